/*
 * Holds the rules of a currency's code and required fields, and the query of its print. The
 * functions beside the constructor keep no state: they work on the texts they are given, and the
 * required check reports to the user itself.
 */
#include "masterdata/Valute.h"

#include "controls/ConversioniCampi.h"
#include "core/Avvisi.h"

Valute::Valute(DatabaseAzienda &db)
    : AnagraficaBase(db, QStringLiteral("Valute"), QStringLiteral("Codice Valuta"))
{}

// "5" becomes "05" and "0" becomes empty; "123" stays as it is, because padding does not shorten,
// and "US" comes back unchanged.
QString Valute::formattaCodice(const QString &testo)
{
    const QString t = testo.trimmed();
    if (ContieneNonCifre(t))
        return t;
    // toLongLong() also answers 0 for a number too long for 64 bits, so such a code comes back
    // empty as well.
    if (t.isEmpty() || t.toLongLong() == 0)
        return {};
    return t.rightJustified(2, QLatin1Char('0'));
}

// Stricter than formattaCodice(): text with other characters, which that one lets through for a
// search, is refused here as a code.
bool Valute::codiceAccettabile(const QString &codice)
{
    return !codice.isEmpty() && !ContieneNonCifre(codice) && codice.toLongLong() != 0;
}

QString Valute::didascaliaCambio(bool emu)
{
    return emu ? QStringLiteral("Cambio fisso contro 1 Euro") : QStringLiteral("Cambio variabile contro 1 Euro");
}

// The checks run in the order code, description, rate. An empty rate and a typed 0 are both
// refused, unlike in the rate history, where empty is allowed.
Valute::Campo Valute::verificaObbligatori(const QString &codice,
                                          const QString &descrizione,
                                          const QString &cambio,
                                          const QString &titolo)
{
    auto rifiuta = [&titolo](const QString &testo, Campo c) {
        avvisi().beep();
        mostraAvviso(testo, titolo);
        return c;
    };
    if (codice.trimmed().isEmpty())
        return rifiuta(QStringLiteral("Il codice valuta e' un campo obbligatorio."), Campo::Codice);
    if (descrizione.trimmed().isEmpty())
        return rifiuta(QStringLiteral("La descrizione valuta e' un campo obbligatorio."), Campo::Descrizione);
    if (MyCdbl(cambio) == 0)
        return rifiuta(QStringLiteral("Campo obbligatorio."), Campo::Cambio);
    return Campo::Nessuno;
}

QString Valute::sqlStampa()
{
    return QStringLiteral("SELECT \"Valute\".\"Codice valuta\", \"Valute\".\"Descrizione valuta\", "
                          "\"Valute\".\"Simbolo valuta\", \"Valute\".\"Numero decimali valuta\", "
                          "\"Valute\".\"Flag valuta EMU\", \"Valute\".\"Cambio\", \"Valute\".\"Data cambio\" "
                          "FROM \"Valute\" ORDER BY \"Valute\".\"Codice valuta\"");
}
