/*
 * Turns a price-list selection into one SELECT with bound values and sends it to the shared print
 * routine with the number masks and the controls to hide. The print passes the same Tipo for
 * statement, title and layout file, so the three stay matched. Conditions and values grow together
 * in two lists because the placeholders are positional: adding one without the other, or in
 * another order, would bind values to the wrong columns.
 */
#include "items/StampaListini.h"

#include "core/Ambiente.h"
#include "core/Formattazione.h"
#include "core/Sessione.h"
#include "core/db/Intervallo.h"
#include "printing/StampaArchivio.h"

#include <QStringList>

namespace StampaListini {

QString titolo(Tipo tipo)
{
    return tipo == Tipo::Completa ? QStringLiteral("STAMPA LISTINI COMPLETA")
                                  : QStringLiteral("STAMPA LISTINI PER GRUPPO");
}

QString layout(Tipo tipo)
{
    return tipo == Tipo::Completa ? QStringLiteral("Stampa listini completa.xml")
                                  : QStringLiteral("Stampa listini per gruppo.xml");
}

QString sql(Tipo tipo, bool perDescrizione, const Selezione &s, QVariantList &valori)
{
    // The list is an output: values left from an earlier use would come before the new ones and
    // shift the placeholders.
    valori.clear();
    QStringList dove;
    const auto intervallo = [&](const QString &colonna, const QString &da, const QString &a) {
        CondizioneIntervallo(colonna, da, a, dove, valori);
    };
    // An empty value adds neither a condition nor a bound value, so that column stays unfiltered.
    const auto uguale = [&](const QString &colonna, const QString &valore) {
        if (!valore.isEmpty()) {
            dove << colonna + QStringLiteral(" = ?");
            valori << valore;
        }
    };
    intervallo(QStringLiteral("p.\"Codice Articolo\""), s.daArticolo.trimmed(), s.aArticolo.trimmed());
    uguale(QStringLiteral("a.\"Codice Gruppo\""), s.gruppo.trimmed());
    uguale(QStringLiteral("a.\"Codice Sottogruppo\""), s.sottogruppo.trimmed());
    if (!s.fornitore.trimmed().isEmpty()) {
        // The parentheses keep the OR group whole when the parts are joined with AND. It has four
        // placeholders, hence the four copies of the supplier bound below.
        dove << QStringLiteral(
            "(a.\"Codice Fornitore 1\" = ? OR a.\"Codice Fornitore 2\" = ? OR a.\"Codice Fornitore 3\" = ? "
            "OR a.\"Codice Fornitore 4\" = ?)");
        for (int i = 0; i < 4; ++i)
            valori << s.fornitore.trimmed();
    }
    uguale(QStringLiteral("a.\"Codice linea\""), s.linea.trimmed());
    intervallo(QStringLiteral("p.\"Numero Listino\""), s.daListino.trimmed(), s.aListino.trimmed());
    // A null flag counts as not obsolete. A price row without an item record passes this test too,
    // because the left join gives it nulls.
    if (!s.includiObsoleti)
        dove << QStringLiteral("COALESCE(a.\"Obsoleto\", 0) = 0");

    // The complete print describes groups by the copy on the price row, the group print by
    // the item's own group.
    const QString origine = tipo == Tipo::Completa ? QStringLiteral("p") : QStringLiteral("a");
    // The discounts apply one after the other and a null one counts as zero: a price of 100 with
    // discounts 10 and 5 gives 100 * 0.90 * 0.95 = 85.50, not 85. The alias in origine replaces %1
    // throughout both group joins; the group's own description sits on the row whose subgroup is
    // one blank.
    QString testo
        = QStringLiteral(
              "SELECT p.\"Codice Articolo\", a.\"Descrizione Articolo\", a.\"Descrizione Articolo 2\", "
              "COALESCE(a.\"Descrizione Articolo\", '') || ' ' || COALESCE(a.\"Descrizione Articolo 2\", '') "
              "AS \"Descrizione1e2\", a.\"Unità di Misura\", p.\"Numero Listino\", l.\"Descrizione Listino\", "
              "v.\"Simbolo valuta\", p.\"prezzo\" AS \"Prezzo\", p.\"Sconto 1\", p.\"Sconto 2\", "
              "a.\"Codice Gruppo\", a.\"Codice Sottogruppo\", g.\"Descrizione\" AS \"DesGruppo\", "
              "sg.\"Descrizione\" AS \"DesSottogruppo\", "
              "p.\"prezzo\" * (1 - COALESCE(p.\"Sconto 1\", 0) / 100.0) * (1 - COALESCE(p.\"Sconto 2\", 0) / 100.0) "
              "AS \"PrezzoScontato\", a.\"Codice linea\" "
              "FROM \"Prezzi Di Listino\" p "
              "LEFT JOIN \"Anagrafica Articoli\" a ON a.\"Codice Articolo\" = p.\"Codice Articolo\" "
              "LEFT JOIN \"Anagrafica Listini\" l ON l.\"Numero Listino\" = p.\"Numero Listino\" "
              "LEFT JOIN \"Valute\" v ON v.\"Codice Valuta\" = l.\"Codice Valuta\" "
              "LEFT JOIN \"Gruppi Merceologici\" g ON g.\"Codice Gruppo\" = %1.\"Codice Gruppo\" "
              "AND g.\"Codice Sottogruppo\" = ' ' "
              "LEFT JOIN \"Gruppi Merceologici\" sg ON sg.\"Codice Gruppo\" = %1.\"Codice Gruppo\" "
              "AND sg.\"Codice Sottogruppo\" = %1.\"Codice Sottogruppo\"")
              .arg(origine);
    // No condition exists when no filter is set and obsolete items are included; the WHERE must
    // then be left out.
    if (!dove.isEmpty())
        testo += QStringLiteral(" WHERE ") + dove.join(QStringLiteral(" AND "));
    const QString articolo = perDescrizione ? QStringLiteral("a.\"Descrizione Articolo\"")
                                            : QStringLiteral("p.\"Codice Articolo\"");
    testo += tipo == Tipo::Completa
                 ? QStringLiteral(" ORDER BY p.\"Numero Listino\", ") + articolo
                 : QStringLiteral(" ORDER BY p.\"Numero Listino\", a.\"Codice Gruppo\", a.\"Codice Sottogruppo\", ")
                       + articolo;
    return testo;
}

bool stampa(DatabaseAzienda &db,
            Tipo tipo,
            bool perDescrizione,
            const Selezione &s,
            const Opzioni &o,
            const StampaArchivio::Testi &parametri,
            QObject *finestra)
{
    IstruzioneReport istruzione;
    // The call fills istruzione.valori while it returns the text, so placeholders and values come
    // from the same pass.
    istruzione.sql = sql(tipo, perDescrizione, s, istruzione.valori);
    const QString maschera = MascheraDecimali(Sessione::corrente().azienda.DecimaliPrezziValutaConto);
    QStringList nascosti;
    // Labels are hidden together with their values. soloPrezziScontati wins over stampaSconti:
    // with both true, the four discount controls go here and the two price controls below, while
    // txtPrezzoScontato stays.
    if (!o.stampaSconti || o.soloPrezziScontati)
        nascosti << QStringLiteral("lblSconto1") << QStringLiteral("lblSconto2") << QStringLiteral("txtSconto1")
                 << QStringLiteral("txtSconto2");
    if (o.soloPrezziScontati)
        nascosti << QStringLiteral("lblPrezzo") << QStringLiteral("txtPrezzo");
    return StampaArchivio::stampa(db,
                                  titolo(tipo),
                                  layout(tipo),
                                  istruzione,
                                  parametri,
                                  finestra,
                                  {{QStringLiteral("txtPrezzo"), maschera},
                                   {QStringLiteral("txtPrezzoScontato"), maschera}},
                                  nascosti);
}

} // namespace StampaListini
