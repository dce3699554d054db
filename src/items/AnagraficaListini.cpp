/*
 * Keeps the price-list records on top of the generic record class: a typed list number is brought
 * to its stored form, and the other fields are put in order just before they are written.
 * Formatting and checking the number need no database, so they can run before a record is loaded
 * or saved. The currency lookup and the print query only read.
 */
#include "items/AnagraficaListini.h"

#include "controls/ConversioniCampi.h"
#include "core/Formattazione.h"
#include "core/db/DatabaseAzienda.h"
#include "core/ricerche/RicercaChiave.h"

AnagraficaListini::AnagraficaListini(DatabaseAzienda &db)
    : AnagraficaBase(db, QStringLiteral("Anagrafica Listini"), QStringLiteral("Numero Listino"))
{}

QString AnagraficaListini::formattaNumero(const QString &testo)
{
    const QString t = testo.trimmed();
    // Text that is blank or holds a non-digit skips the padding: "7" becomes "07", while "AB"
    // comes back as "AB".
    if (t.isEmpty() || ContieneNonCifre(t))
        return t;
    return FormattaCodiceTesto(t, QStringLiteral("00"));
}

bool AnagraficaListini::numeroValido(const QString &numero)
{
    bool ok = false;
    // The left operand runs first, so ok is already set when it is read. "07" passes as 7, "00"
    // fails by its value, "AB" and blank text fail the conversion.
    return numero.trimmed().toInt(&ok) != 0 && ok;
}

std::optional<QString> AnagraficaListini::descrizioneValuta(const QString &codice)
{
    const auto r = RicercaChiave::leggi(db(),
                                        QStringLiteral("Valute"),
                                        {codice.trimmed()},
                                        {QStringLiteral("Descrizione valuta")});
    if (!r)
        return std::nullopt;
    return r->VT(0);
}

QString AnagraficaListini::sqlStampa()
{
    // The left join keeps a list whose currency code has no row in the currency table; its
    // currency columns are then null.
    return QStringLiteral("SELECT l.\"Numero Listino\", l.\"Descrizione Listino\", l.\"Codice Valuta\", "
                          "l.\"Flag Prezzo Iva Inclusa\", l.\"Note 1\", l.\"Note 2\", l.\"Obsoleto\", "
                          "v.\"Descrizione valuta\", v.\"Simbolo valuta\" FROM \"Anagrafica Listini\" l "
                          "LEFT JOIN \"Valute\" v ON v.\"Codice Valuta\" = l.\"Codice Valuta\" "
                          "ORDER BY l.\"Numero Listino\"");
}

bool AnagraficaListini::prima_di_salvare(const QString &, QVariantMap &valori)
{
    // Codes and notes are stored trimmed; the description as typed.
    for (const char *c : {"Codice Valuta", "Note 1", "Note 2"}) {
        const QString nome = QString::fromLatin1(c);
        // Only fields present in the map are touched, so a save of some fields does not blank the
        // others.
        if (valori.contains(nome))
            valori.insert(nome, valori.value(nome).toString().trimmed());
    }
    for (const char *c : {"Flag Prezzo Iva Inclusa", "Obsoleto"}) {
        const QString nome = QString::fromLatin1(c);
        // Whatever type the window hands over, the column gets 1 or 0; as text, "", "0" and
        // "false" count as 0.
        if (valori.contains(nome))
            valori.insert(nome, valori.value(nome).toBool() ? 1 : 0);
    }
    return true;
}

QList<CampoRichiesto> AnagraficaListini::richiesti()
{
    return {{QStringLiteral("txtNumeroListino"),
             QStringLiteral("Il numero di listino e' un campo obbligatorio."),
             {},
             true},
            {QStringLiteral("txtDescrizioneListino"),
             QStringLiteral("La descrizione listino e' un campo obbligatorio.")}};
}
