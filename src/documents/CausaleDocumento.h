#pragma once

#include <QChar>
#include <QString>

#include <optional>

class DatabaseAzienda;
struct ParametriDocumento;
struct TestataDocumento;
struct TipoDocumento;

// What a warehouse causal gives a document, read once.
struct CausaleDocumento
{
    QString codice;
    QString descrizione;
    QString controparte; // "C", "F", or another letter
    QString deposito;
    QString causaleContabile;
    QString codCausaleTrasporto, desCausaleTrasporto;
    int tipoDdt = 0;
    QString prezzoProposto = QStringLiteral("N");
    QString serieProposta;
    QString obblighi = QStringLiteral("000"); // documents data, quantity, value: "1" or "0" each
    int tipoFattura = 0;
    QChar ordinato = QLatin1Char(' ');
    QChar impegnato = QLatin1Char(' ');

    bool quantitaObbligatoria() const { return obblighi.mid(1, 1) == QLatin1String("1"); }
    bool valoreObbligatorio() const { return obblighi.mid(2, 1) == QLatin1String("1"); }
};

// The causal by its trimmed code; nullopt when it is missing or could not be read.
std::optional<CausaleDocumento> LeggiCausaleDocumento(DatabaseAzienda &db, const QString &codice);

// The delivery-note state the causal's "Tipo ddt" gives: 0 and 2 "Da non fatturare", 1 "Da
// fatturare"; any other value leaves the state as it is.
void StatoDdtDaCausale(const CausaleDocumento &c, TestataDocumento &testata);

// The message refusing the causal for the type, empty when it fits.
QString RequisitoCausaleNonSoddisfatto(const TipoDocumento &tipo, const CausaleDocumento &c);

// The result of applying a causal typed on a document.
struct EsitoCausale
{
    enum Stato { Vuota, NonTrovata, NonAdatta, Accettata };
    Stato stato = Vuota;
    std::optional<CausaleDocumento> causale; // set unless Vuota or NonTrovata
    QString descrizioneDeposito;
    QString descrizioneCausaleContabile;
    bool controparteAzzerata = false; // the counterpart kind changed: the caller clears the counterpart
    QString testoRicaricoStandard;    // the mark-up notice, empty when hidden
};

// Validates the causal code (zero-padded to three digits in the header) and applies it to the
// header: description, deposit (the company's when the causal has none), accounting causal,
// kind, transport causal and DDT state by type. A missing causal warns and changes nothing; one
// that does not fit the type warns and is applied all the same, as the user sees it while the
// focus stays on the code. `titolo` is the window caption.
EsitoCausale ApplicaCausaleDocumento(DatabaseAzienda &db,
                                     const TipoDocumento &tipo,
                                     const ParametriDocumento &parametri,
                                     const QString &titolo,
                                     TestataDocumento &testata);
