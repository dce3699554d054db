/*
 * Holds the rules of the payment terms: how a code is written and accepted, which two-letter codes
 * belong to each group of option buttons, and which fields must be filled in. Apart from the
 * constructor the functions are static and work on their arguments alone, so they can be used
 * without a record or a database.
 */
#include "masterdata/Pagamenti.h"

#include "controls/ConversioniCampi.h"
#include "core/Avvisi.h"
#include "core/Formattazione.h"

Pagamenti::Pagamenti(DatabaseAzienda &db)
    : AnagraficaBase(db, QStringLiteral("Pagamenti"), QStringLiteral("Codice Pagamento"))
{}

// " 7 " becomes "007", while "000" and blanks become empty. Other characters are tested first
// because toLongLong gives 0 for "A1", which would then be wiped instead of returned as typed. A
// number too long for 64 bits also converts to 0 and gives empty text.
QString Pagamenti::formattaCodice(const QString &testo)
{
    const QString t = testo.trimmed();
    if (ContieneNonCifre(t))
        return t;
    if (t.isEmpty() || t.toLongLong() == 0)
        return {};
    return FormattaCodice3Cifre(t);
}

// Applies the rules of formattaCodice as a test, without trimming: "007" passes, while "000", "A1"
// and empty text do not.
bool Pagamenti::codiceAccettabile(const QString &codice)
{
    return !codice.isEmpty() && !ContieneNonCifre(codice) && codice.toLongLong() != 0;
}

// TipoPagToDesPag keeps its own list of the same codes. A type added only here would have an empty
// description.
QList<Pagamenti::Opzione> Pagamenti::tipiPagamento()
{
    return {{QStringLiteral("RD"), QStringLiteral("optRimessaDiretta")},
            {QStringLiteral("CO"), QStringLiteral("optContanti")},
            {QStringLiteral("RB"), QStringLiteral("optRicevutaBancaria")},
            {QStringLiteral("TR"), QStringLiteral("optTratta")},
            {QStringLiteral("AB"), QStringLiteral("optAvvisoBancario")},
            {QStringLiteral("CE"), QStringLiteral("optCessioni")},
            {QStringLiteral("BO"), QStringLiteral("optBonifico")},
            {QStringLiteral("AC"), QStringLiteral("optAssegnoCircolare")},
            {QStringLiteral("CT"), QStringLiteral("optContrassegno")},
            {QStringLiteral("RI"), QStringLiteral("optRID")},
            {QStringLiteral("AS"), QStringLiteral("optAssegnoBancario")},
            {QStringLiteral("CP"), QStringLiteral("optCartaPagamento")},
            {QStringLiteral("GR"), QStringLiteral("optGiroconto")},
            {QStringLiteral("TT"), QStringLiteral("optTrattenute")},
            {QStringLiteral("PA"), QStringLiteral("optPagoPA")}};
}

// "GF" is the code for which verificaObbligatori demands a fixed day.
QList<Pagamenti::Opzione> Pagamenti::iniziScadenza()
{
    return {{QStringLiteral("DF"), QStringLiteral("optDataFattura")},
            {QStringLiteral("FM"), QStringLiteral("optFineMese")},
            {QStringLiteral("DD"), QStringLiteral("optDataDiversa")},
            {QStringLiteral("GF"), QStringLiteral("optGiornoFisso")}};
}

QList<Pagamenti::Opzione> Pagamenti::primeRate()
{
    return {{QStringLiteral("NO"), QStringLiteral("optPRNormale")},
            {QStringLiteral("CI"), QStringLiteral("optPRConIva")},
            {QStringLiteral("IV"), QStringLiteral("optPRSoloIva")},
            {QStringLiteral("SP"), QStringLiteral("optPRConSpese")},
            {QStringLiteral("SI"), QStringLiteral("optPRSpeseIva")},
            {QStringLiteral("SS"), QStringLiteral("optPRSoloIvaSpese")}};
}

// "DF" also occurs in iniziScadenza: a code has a meaning only within its own group.
QList<Pagamenti::Opzione> Pagamenti::calcoliProvvigioni()
{
    return {{QStringLiteral("DF"), QStringLiteral("optAllaDataFattura")},
            {QStringLiteral("DS"), QStringLiteral("optAllaScadenza")}};
}

QList<Pagamenti::Opzione> Pagamenti::maturazioniProvvigioni()
{
    return {{QStringLiteral("AU"), QStringLiteral("optAutomatica")},
            {QStringLiteral("MA"), QStringLiteral("optManuale")}};
}

// The comparison is exact, so "rd" or "RD " finds nothing and gives empty text.
QString Pagamenti::TipoPagToDesPag(const QString &tipo)
{
    static const QList<std::pair<const char *, const char *>> descrizioni = {
        {"RD", "Rimessa diretta"},
        {"CO", "Contanti"},
        {"RB", "Ricevuta bancaria"},
        {"TR", "Tratta"},
        {"AB", "Avviso bancario"},
        {"CE", "Cessioni"},
        {"BO", "Bonifico"},
        {"AC", "Assegno circolare"},
        {"CT", "Contrassegno"},
        {"RI", "R.I.D."},
        {"AS", "Assegno bancario"},
        {"CP", "Carta pagamento"},
        {"GR", "Giroconto"},
        {"TT", "Trattenute"},
        {"PA", "PagoPA"},
    };
    for (const auto &[codice, testo] : descrizioni)
        if (tipo == QLatin1String(codice))
            return QString::fromUtf8(testo);
    return {};
}

// 1 and 31 pass, 0 and 32 do not. verificaObbligatori only checks that the day is not blank, so
// this range has to be tested separately.
bool Pagamenti::giornoFissoValido(const QString &testo)
{
    const double n = NumNullToZero(testo);
    return n > 0 && n <= 31;
}

// Returns the field at fault, so the caller can tell which one to correct. With an empty
// description and no instalments only Descrizione is reported; the instalments come up at the next
// check.
Pagamenti::Campo Pagamenti::verificaObbligatori(const Dati &d, const QString &titolo)
{
    auto rifiuta = [&titolo](const QString &testo, Campo c) {
        avvisi().beep();
        mostraAvviso(testo, titolo);
        return c;
    };
    if (d.descrizione.trimmed().isEmpty())
        return rifiuta(QStringLiteral("La descrizione del pagamento e' un campo obbligatorio."), Campo::Descrizione);
    if (d.tipo.trimmed().isEmpty())
        return rifiuta(QStringLiteral("Il tipo di pagamento e' un campo obbligatorio."), Campo::Tipo);
    // The day is demanded only for terms that start from a fixed day; for the others it may stay
    // blank.
    if (d.inizio == QLatin1String("GF") && d.giornoFisso.trimmed().isEmpty())
        return rifiuta(QStringLiteral("Devi specificare il giorno fisso."), Campo::GiornoFisso);
    // Tested as a number, so "0" is refused like a missing value.
    if (NumNullToZero(d.numeroRate) <= 0)
        return rifiuta(QStringLiteral("Il numero di rate e' un campo obbligatorio."), Campo::NumeroRate);
    return Campo::Nessuno;
}
