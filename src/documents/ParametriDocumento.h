#pragma once

#include "core/Valuta.h"

#include <QString>

#include <array>

class DatabaseAzienda;
struct TipoDocumento;

// The fixed amounts of stamp duty ([Importi Fissi], first row; 0 when missing). Named apart from
// the master-data engine's class: two types of one name in two libraries share their inline
// members once the program loads both.
struct ImportiFissiDocumento
{
    std::array<Valuta, 7> finoA;
    std::array<Valuta, 7> importo;
    Valuta importoMinimoFattura;
    Valuta bolloFatturaEsente;
    double bolloTrattaItaliana = 0; // per mille
    Valuta arrotondamentoBolloTratta;
    Valuta valoreMinimoBolloTratta;
};

// What the document window and its engine take from the company parameters and the settings,
// read again at every clear so a change of parameters reaches an open window.
struct ParametriDocumento
{
    ImportiFissiDocumento importiFissi;

    // Per type.
    QString causalePredefinita;
    qint64 coloreDocumento = 0xFFFFC0; // red 192, green 255, blue 255 as a 32-bit colour value
    QString testoLibero;

    // Options of [Tabella Azienda].
    bool bloccaDocumentiStampati = false;
    bool abilitaImporti = false;
    bool gestioneProvvigioni = false;
    bool gestioneProvvigioniSub = false;
    bool abilitaDestinazioneFatture = false;
    bool disabilitaDescrizione2 = false;
    bool nonStampareDescrizione2 = false;
    bool abilitaLotto = false;
    bool abilitaContropartite = false;
    bool statoDaConfermare = false;
    bool noRiferimentiDDTSuDifferite = false;
    bool stampaControvalore = false;
    bool disabilitaStampaAgente = false;
    QString codiceIvaStandard;
    double aliquotaIvaStandard = 0;
    QString codiceIvaSpeseIncasso;
    float aliquotaIvaSpeseIncasso = 0;
    bool avvisaPerInesistenza = false;
    bool richiediQuantitaBarcode = false;
    QString deposito;
    bool stampaColliDDT = false;
    bool specchiettoNoteFatture = false;
    QString noteAggiuntiveFatture;
    QString fontNoteFatture = QStringLiteral("Arial");
    double fontSizeNoteFatture = 8;
    bool fontBoldNoteFatture = false;
    bool specchiettoNoteDDT = false;
    QString noteAggiuntiveDDT;
    QString fontNoteDDT = QStringLiteral("Arial");
    double fontSizeNoteDDT = 8;
    bool fontBoldNoteDDT = false;
    bool emailFatture = false;
    QString oggettoEmailFatture, testoEmailFatture;
    bool emailAltriDoc = false;
    QString oggettoEmailAltriDoc, testoEmailAltriDoc;
    bool stampaSecondaRagioneSociale = false;

    // Settings of [Riferimenti standard].
    QString updateRiferimentoCliFor = QStringLiteral("0");
    QString gestioneAcconto2 = QStringLiteral("0");
    bool gestioneLibero2 = false;
    bool gestioneLibero3 = false;
    int valorePropostoLibero2 = 0;
    int valorePropostoLibero3 = 0;
    bool controllaDataUltimiPrezzi = false;
};

// Reads every value for the type (nullptr: the per-type three are left alone). An empty
// standard VAT code warns, titled with `titolo`, and the reading goes on. The caller validates
// the default causal.
ParametriDocumento LeggiParametriDocumento(DatabaseAzienda &db, const TipoDocumento *tipo, const QString &titolo);

// Captions of the free fields 2 and 3 of the rows, kept per settings prefix ("FATTURA: Libero2"
// for every invoice kind, "DDT: Libero3"): read when the window opens, written when it closes.
QString LeggiDidascaliaLibero(DatabaseAzienda &db, const TipoDocumento &tipo, int campo, const QString &attuale);
[[nodiscard]] bool ScriviDidascaliaLibero(DatabaseAzienda &db,
                                          const TipoDocumento &tipo,
                                          int campo,
                                          const QString &didascalia);
// A caption the user typed for a free field: its first 50 characters, trimmed; blanks keep the
// current one.
QString NuovaDidascaliaLibero(const QString &risposta, const QString &attuale);
