#pragma once

#include "lookup/IstruzioneRicerca.h"

#include <QString>

// Everything a lookup hands to the result window: title (which also names the saved column
// widths), statement and window options.
struct DefinizioneRicerca
{
    QString titolo;
    IstruzioneRicerca istruzione;
    int colonnaCodice = 0;   // counted from 1; 0 = the first column
    int larghezza = 0;       // twips; 0 = the window's design width
    int margineSchermo = -1; // >= 0: width = screen width - this many twips
    bool pulsanteFiltri = false;
    int colonnaSort1 = 0; // counted from 1, 0 = none
    int colonnaSort2 = 0;
    bool nessunaFinestra = false; // nothing to search: the lookup returns "" at once
};

// The counterpart filter values.
struct FiltriAnagrafiche
{
    QString Codice;
    QString Ragione_Sociale;
    QString Partita_Iva;
    QString Telefono;
    QString Fax;
    int IncludiObsoleti = 0;
    QString Cellulare;
    QString Contatto;
    QString Libero1;
    QString Libero2;
};

// The place filter values: town, province and post code.
struct FiltriLocalita
{
    QString Localita;
    QString Provincia;
    QString Cap;
};

// The public-office filter values: code, name and town.
struct FiltriPAUO
{
    QString Codice;
    QString Denominazione;
    QString Localita;
};

// The item filter values.
struct FiltriArticoli
{
    QString CodiceFin;
    QString DescrizioneFin;
    QString GruppoFin;
    QString SottogruppoFin;
    QString FornitoreFin;
    QString CodiceLineaFin;
    int IncludiObsoleti = 0;
    int MostraGiacenza = 0;
    QString CodiceListino;
    QString Libero1Fin;
    QString Libero2Fin;
    bool AncheNonCodificatiFin = false;
    QString Contiene; // the text after a leading "%" of the item field
};

// The document filter values: a comparison flag per list ("Ug" equal, "Ma" greater, "Mi"
// less; anything else, "Tu" of "Tutti" included, no condition) and the trimmed field texts.
struct FiltriDocumenti
{
    QString FlagCauMagInt;
    QString FlagNumeroDocInt;
    QString FlagDataDocInt;
    QString FlagControparteInt;
    QString CauMagInt;
    QString NumeroDocInt;
    QString SerieDocInt;
    QString DataDocInt; // "dd/mm/yyyy", empty for no date
    QString ControparteInt;
};

// The movement filter values: list indexes (0 = no condition) and the trimmed field texts.
struct FiltriMovimenti
{
    int FlagTipoMovimento = 0;   // 1 plain movements, 2 invoices, 3 transport documents, 4 supplier
                                 // orders, 5 customer commitments, 6 quotes
    int FlagNumeroDocumento = 0; // 1 equal to, 2 greater than, 3 less than
    QString NumeroDocumento;
    QString SerieDocumento;
    int FlagDataDocumento = 0;
    QString DataDocumento; // "dd/mm/yyyy", empty for no date
    int FlagDataRegistrazione = 0;
    QString DataRegistrazione;
    QString CodiceArticolo;
    QString Lotto;
    int FlagControparte = 0; // 1 customers, 2 suppliers
    QString Controparte;
    QString CausaleMagazzino;
    QString Deposito;
};

// The production-order filter values.
struct FiltriODP
{
    int FlagNumeroDocumento = 0; // 1 equal to, 2 greater than, 3 less than
    QString NumeroDocumento;
    int FlagDataDocumento = 0;
    QString DataDocumento; // "dd/mm/yyyy", empty for no date
    QString Commessa;
    QString CodiceArticolo;
};

// The periodic-contract filter values: each narrows by "contains".
struct FiltriContrattiPeriodici
{
    QString CodiceContratto;
    QString Codice;
    QString RagioneSociale;
};

// The document chosen in the document lookup: number and series, and the key text the result
// window returned (the number padded to six characters, then the series), empty when none.
struct DocumentoScelto
{
    qint64 Numero = 0;
    QString Serie;
    QString KeyDoc;

    bool scelto() const { return !KeyDoc.isEmpty(); }
    static DocumentoScelto daKeyDoc(const QString &keyDoc);
};

// The statements of the lookups: pure functions of the search text and filters, so every
// condition can be checked without a window.
namespace Ricerche {

// True when the text holds any character other than the digits 0-9 (a description search).
bool contieneNonCifre(const QString &testo);
// The dotted account key: 12345 -> 12.34.5, at most 2.2.3 digits.
QString formattaSottoconto(const QString &testo);
// "WHERE (" + the conditions before the first empty one joined by " AND " + ")".
QString makeSqlCondizione(const QStringList &condizioni);

// The code or the description contains the text.
DefinizioneRicerca pagamenti(const QString &testo);
DefinizioneRicerca contropartite(const QString &testo);
DefinizioneRicerca gruppiCliFor(const QString &testo);
DefinizioneRicerca contratti(const QString &testo);
DefinizioneRicerca linee(const QString &testo);
DefinizioneRicerca causaliMagazzino(const QString &testo);
DefinizioneRicerca codiciIva(const QString &testo);
DefinizioneRicerca valute(const QString &testo);
DefinizioneRicerca nazioni(const QString &testo);
DefinizioneRicerca depositi(const QString &testo);
DefinizioneRicerca causaliContabili(const QString &testo);
DefinizioneRicerca causaliContabiliColl(const QString &testo);
DefinizioneRicerca listini(const QString &testo);
DefinizioneRicerca spedizioni(const QString &testo, const QString &tipoArchivio);

// Searches with conditions of their own.
// `dotted` receives the search text rewritten as a dotted key when it is a code.
DefinizioneRicerca pianoDeiConti(const QString &testo, QString *dotted);
// tipoRecord: "D" destinations, "S" other premises, "" both.
DefinizioneRicerca destinazioni(const QString &codiceAnagrafico,
                                const QString &tipoArchivio,
                                const QString &stringaIniziale,
                                const QString &tipoRecord);
DefinizioneRicerca gruppi(const QString &testo);
DefinizioneRicerca zone(const QString &testo);
DefinizioneRicerca banche(const QString &testo, const QString &tipoArchivio);
DefinizioneRicerca lavorazioni(const QString &testo);
DefinizioneRicerca centri(const QString &testo, const QString &tipoArchivio);
DefinizioneRicerca noteAggiuntive(const QString &testo);
DefinizioneRicerca lotti(const QString &articolo, const QString &lotto);
DefinizioneRicerca distinteEffetti(const QString &numero);
DefinizioneRicerca lingue();
DefinizioneRicerca struttureCodici();
DefinizioneRicerca vettori(const QString &testo);
DefinizioneRicerca paContratti(const QString &testo);
// Places whose town, province and post code contain the given values, by town; the key is
// the place's ID.
DefinizioneRicerca localita(const FiltriLocalita &f);
// The offices of the public administration ([PA UO]), ordered by code.
DefinizioneRicerca paUO(const FiltriPAUO &f);

// Counterparts: "F" suppliers, "C" customers, "A" agents, anything else the common registry.
FiltriAnagrafiche filtriDaTesto(const QString &testo);
DefinizioneRicerca cliFor(const FiltriAnagrafiche &f, const QString &tipoArchivio);

// Items. colonnaOrdinamento: the setting "F4Articoli: ColonnaOrdinamento" ("" when unset).
DefinizioneRicerca articoli(const FiltriArticoli &f, const QString &colonnaOrdinamento);
DefinizioneRicerca diba(const FiltriArticoli &f);

// Document headers of a kind: "D" transport documents, "O" supplier orders, "I" customer
// commitments, "P" quotes, anything else invoices and credit notes.
DefinizioneRicerca documenti(const FiltriDocumenti &f, const QString &tipoArchivio);
// The caption of the document filter window for a kind.
QString titoloFiltriDocumenti(const QString &tipoArchivio);

// Rows of the stock ledger, by movement and row; the key is the movement number.
DefinizioneRicerca movimenti(const FiltriMovimenti &f);

// Production orders by number; the key is the order number.
DefinizioneRicerca odp(const FiltriODP &f);
// Periodic contracts, ordered by the field searched; the key (tenth column) is the contract
// code padded with blanks to ten characters, then the customer code.
DefinizioneRicerca contrattiPeriodici(const FiltriContrattiPeriodici &f);

} // namespace Ricerche
