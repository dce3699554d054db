/*
 * Collects the known prices of an item into one list to choose from, and converts the chosen one
 * for the row. linee adds costs, average load price, supplier purchases, the party's last two
 * prices, list prices and, on request, list prices with mark-up, in that order. Only the lines
 * built from price lists can carry a currency code, which prezzoScelto and testoPrezzo use to find
 * the exchange rate and the decimals. Zero prices are left out, except those of the lists. A
 * failed query does not stop the rest: the lines or names it would have given are just missing.
 */
#include "items/SceltaPrezzo.h"

#include "core/ControlliCodici.h"
#include "core/Formattazione.h"
#include "core/Sessione.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/Query.h"
#include "core/ricerche/RicercheTabelle.h"
#include "rules/DeterminaPrezzo.h"
#include "rules/UltimiPrezzi.h"
#include "rules/VariazioniPrezzo.h"

namespace {

Valuta valutaScelta(const QVariant &v)
{
    return v.isNull() ? Valuta{} : Valuta::daDouble(v.toDouble());
}

// A NULL discount is formatted as a default Valuta, not left as empty text.
QString sconto(const QVariant &v)
{
    return FormattaMaschera(valutaScelta(v), QStringLiteral("###,###,##0.00"));
}

} // namespace

QList<SceltaPrezzo::Linea> SceltaPrezzo::linee(const QString &articolo,
                                               const QString &tipo,
                                               const QString &codiceCliFor,
                                               bool conRicarico)
{
    QList<Linea> l;
    const QString k = articolo.trimmed();
    // Answered before any query is run.
    if (k.isEmpty() || IsCodiceArticoloSpeciale(k))
        return l;
    const QString archivio = QStringLiteral("Anagrafica articoli");
    // For lines in the account currency and without discounts. A price of zero means that there is
    // none, so no line is added.
    const auto aggiungi =
        [&l](const QString &codice, const QString &descrizione, const QString &archivio, Valuta prezzo) {
            if (!prezzo.zero())
                l.append({codice, descrizione, archivio, {}, {}, prezzo, {}, {}});
        };
    // The item once: costs, mark-up and supplier slots.
    const auto articoloLetto = LeggiArticoloPrezzo(m_db, k);
    // Stays zero when the item is not read, which also switches off the marked-up list lines at
    // the end.
    Valuta ricarico;
    if (articoloLetto) {
        const ArticoloPrezzo &a = *articoloLetto;
        aggiungi(QStringLiteral("CS"), QStringLiteral("Costo standard"), archivio, Valuta::daDouble(a.costoStandard));
        aggiungi(QStringLiteral("MUC"),
                 QStringLiteral("Max di ultimo costo di acquisto (da tabella dati di acquisto)"),
                 archivio,
                 Valuta::daDouble(ImportoUltimoAcquistoFornitore(a, tipo, codiceCliFor)));
        aggiungi(QStringLiteral("UC"),
                 QStringLiteral("Ultimo costo di acquisto (da dati contabili)"),
                 archivio,
                 Valuta::daDouble(a.ultimoCostoAcquisto));
        aggiungi(QStringLiteral("PC"),
                 QStringLiteral("Penultimo costo di acquisto (da dati contabili)"),
                 archivio,
                 Valuta::daDouble(a.penultimoCostoAcquisto));
        ricarico = Valuta::daDouble(a.ricaricoStandard);
    }
    // One Query serves the reads below, so the values of each result must be taken before the next
    // esegui replaces it.
    Query q(m_db);
    // Sums without grouping return one row even for an item with no records; the NULL sums then
    // read as 0 and the quantity test drops the line.
    if (q.esegui(QStringLiteral(
                     "SELECT SUM(\"Valore Giacenza Iniziale\"), SUM(\"Valore Carichi\"), "
                     "SUM(\"Quantità Giacenza Iniziale\"), SUM(\"Quantità Carichi\"), "
                     "SUM(\"Quantità altri Carichi\") FROM \"Contabile Articoli\" WHERE \"Codice Articolo\" = ?"),
                 {k})
        && q.next()) {
        // Example: values 100 + 300 over quantities 10 + 30 + 10 give 400 / 50 = 8. The test for
        // more than 0 also keeps the division from a zero divisor.
        const double quantita = q.valore(2).toDouble() + q.valore(3).toDouble() + q.valore(4).toDouble();
        if (quantita > 0)
            aggiungi(QStringLiteral("PM "),
                     QStringLiteral("Prezzo medio di carico"),
                     QStringLiteral("Contabile articoli"),
                     Valuta::daDouble((q.valore(0).toDouble() + q.valore(1).toDouble()) / quantita));
    }
    if (articoloLetto) {
        for (int i = 0; i < 4; ++i) {
            // The line code keeps the slot's number, so an empty slot leaves a gap: with only
            // slots 1 and 3 filled the lines are F1 and F3.
            const auto &f = articoloLetto->fornitori.at(std::size_t(i));
            if (f.importoUltimoAcquisto == 0)
                continue;
            // Declared inside the loop, so that a supplier not found gets an empty name and not
            // the previous one's.
            QString nome;
            if (q.esegui(QStringLiteral(
                             "SELECT \"Ragione Sociale\" FROM \"Anagrafica Fornitori\" WHERE \"Codice Cliente\" = ?"),
                         {f.codice})
                && q.next())
                nome = q.valore(0).toString().trimmed();
            aggiungi(QStringLiteral("F%1").arg(i + 1),
                     QStringLiteral("Fornitore %1: ").arg(i + 1) + nome + QStringLiteral(" acquisto del ")
                         + (f.dataUltimoAcquisto.isValid() ? f.dataUltimoAcquisto.toString(QStringLiteral("dd/MM/yyyy"))
                                                           : QString())
                         + QLatin1Char(' '),
                     archivio,
                     Valuta::daDouble(f.importoUltimoAcquisto));
        }
    }
    // Any type other than "F", compared without case or outer blanks, is handled as a customer.
    // This picks the table and the wording; both tables are searched by "Codice Cliente".
    const bool fornitore = tipo.trimmed().toUpper() == QLatin1String("F");
    QString nomeParte;
    if (q.esegui(fornitore ? QStringLiteral(
                     "SELECT \"Ragione Sociale\" FROM \"Anagrafica Fornitori\" WHERE \"Codice Cliente\" = ?")
                           : QStringLiteral(
                               "SELECT \"Ragione Sociale\" FROM \"Anagrafica Clienti\" WHERE \"Codice Cliente\" = ?"),
                 {codiceCliFor.trimmed()})
        && q.next())
        nomeParte = q.valore(0).toString().trimmed();
    // The last price and the one before it are tested separately, so either can appear without the
    // other.
    const UltimiPrezziParte u = LeggiUltimiPrezzi(m_db, tipo, codiceCliFor, k);
    if (u.ultimo != 0)
        l.append(
            {QStringLiteral("UP"),
             (fornitore ? QStringLiteral("Ultimo prezzo di acquisto: ") : QStringLiteral("Ultimo prezzo di vendita: "))
                 + nomeParte + QStringLiteral(" il ") + u.dataUltimo,
             QStringLiteral("Ultimi prezzi"),
             {},
             {},
             Valuta::daDouble(u.ultimo),
             sconto(u.sconto1Ultimo),
             sconto(u.sconto2Ultimo)});
    if (u.penultimo != 0)
        l.append({QStringLiteral("PP"),
                  (fornitore ? QStringLiteral("Penultimo prezzo di acquisto: ")
                             : QStringLiteral("Penultimo prezzo di vendita: "))
                      + nomeParte + QStringLiteral(" il ") + u.dataPenultimo,
                  QStringLiteral("Ultimi prezzi"),
                  {},
                  {},
                  Valuta::daDouble(u.penultimo),
                  sconto(u.sconto1Penultimo),
                  sconto(u.sconto2Penultimo)});

    // Held apart from l because the mark-up lines below are built from these alone. The left joins
    // keep a price whose list or currency has no record, with empty texts.
    QList<Linea> listini;
    if (q.esegui(QStringLiteral(
                     "SELECT p.\"Numero Listino\", l.\"Descrizione Listino\", p.\"prezzo\", p.\"Sconto 1\", "
                     "p.\"Sconto 2\", l.\"Codice Valuta\", v.\"Simbolo valuta\" FROM \"Prezzi Di Listino\" p "
                     "LEFT JOIN \"Anagrafica Listini\" l ON l.\"Numero Listino\" = p.\"Numero Listino\" "
                     "LEFT JOIN \"Valute\" v ON v.\"Codice Valuta\" = l.\"Codice Valuta\" "
                     "WHERE p.\"Codice Articolo\" = ? ORDER BY p.\"Numero Listino\""),
                 {k}))
        while (q.next())
            listini.append({q.valore(0).toString(),
                            q.valore(1).toString().trimmed(),
                            QStringLiteral("Prezzi di listino"),
                            q.valore(5).toString().trimmed(),
                            q.valore(6).toString().trimmed(),
                            valutaScelta(q.valore(2)),
                            sconto(q.valore(3)),
                            sconto(q.valore(4))});
    l += listini;
    if (conRicarico && !ricarico.zero()) {
        const QString testoRicarico = FormattaNumero(ricarico.toDouble(), 2);
        for (const Linea &x : std::as_const(listini)) {
            // The copy keeps the list's currency and discounts; only code, description and price
            // change, so list "2" gives a line "2R".
            Linea r = x;
            r.codice = x.codice + QLatin1Char('R');
            r.descrizione = QStringLiteral("Listino ") + x.codice + QStringLiteral(" + ricarico standard articolo del ")
                            + testoRicarico + QStringLiteral(" %");
            // When the variation yields no value, the line shows the plain list price.
            r.prezzo = VariazioniPrezzo::variaPrezzo(x.prezzo,
                                                     VariazioniPrezzo::Variazione::AumentoPercentuale,
                                                     ricarico)
                           .value_or(x.prezzo);
            l.append(r);
        }
    }
    return l;
}

Valuta SceltaPrezzo::prezzoScelto(const Linea &l, Valuta ricarico)
{
    Valuta p = l.prezzo;
    // The currency comes first, then the mark-up: 200 at a rate of 2 becomes 100, and 10 percent
    // on top makes 110. Lines without a currency code are already in the account currency.
    if (!l.codiceValuta.isEmpty()) {
        double cambio = GetCambioValuta(m_db, l.codiceValuta);
        p = DividiImportoPerCambio(p, cambio);
    }
    // A variation that yields no value leaves the converted price as it is.
    if (!ricarico.zero())
        p = VariazioniPrezzo::variaPrezzo(p, VariazioniPrezzo::Variazione::AumentoPercentuale, ricarico).value_or(p);
    return p;
}

QString SceltaPrezzo::testoPrezzo(const Linea &l)
{
    // linee has already trimmed the currency code, so isEmpty is enough to recognise the account
    // currency.
    const int decimali = l.codiceValuta.isEmpty() ? Sessione::corrente().azienda.DecimaliPrezziValutaConto
                                                  : GetDecimaliValuta(m_db, l.codiceValuta);
    return FormattaMaschera(l.prezzo, MascheraDecimali(qMax(0, decimali)));
}
