/*
 * Reads and rewrites the list prices of one item, taking care of changes made meanwhile in another
 * window. carica stamps and reads the item's rows in one transaction, then keeps the stamps in
 * m_lette and the item code in m_articoloLetto. salva turns the edited rows into one field list
 * per price list and gives them to the stamped writer, with those stamps if they belong to the
 * same item. listino and testoPrezzo use neither of the two fields and can be called at any time.
 */
#include "items/PrezziArticolo.h"

#include "core/Avvisi.h"
#include "core/Formattazione.h"
#include "core/RecordCondivisi.h"
#include "core/Sessione.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/DialettoSql.h"
#include "core/db/Query.h"
#include "core/db/TransazioneAzienda.h"
#include "core/ricerche/RicercaChiave.h"
#include "core/ricerche/RicercheTabelle.h"

#include <QMap>

namespace {

// A NULL price or discount becomes a default Valuta.
Valuta numero(const QVariant &v)
{
    return v.isNull() ? Valuta{} : Valuta::daDouble(v.toDouble());
}

} // namespace

std::optional<QList<PrezziArticolo::Riga>> PrezziArticolo::carica(const QString &articolo, qint32 tokenFinestra)
{
    const QString k = articolo.trimmed();
    // Forgotten before anything can fail: after a failed load, salva must not take the stamps of
    // an earlier item for this one's.
    m_articoloLetto.clear();
    // Stamped and read in one transaction; the stamps read are the ones the save compares.
    TransazioneAzienda tr(m_db);
    const auto lette = tr.valida() ? ScritturaMarcata::marcaRighe(m_db,
                                                                  QStringLiteral("Prezzi Di Listino"),
                                                                  {QStringLiteral("Codice Articolo")},
                                                                  {k},
                                                                  {QStringLiteral("Numero Listino")},
                                                                  tokenFinestra)
                                   : std::nullopt;
    Query q(m_db);
    QList<Riga> righe;
    // If the transaction or the stamping failed, the query is not run and the error branch below
    // is taken. The left joins keep a price whose list or currency has no record; its currency
    // texts are then empty.
    bool ok = lette
              && q.esegui(QStringLiteral(
                              "SELECT p.\"Numero Listino\", p.\"Descrizione Listino\", p.\"prezzo\", "
                              "p.\"Sconto 1\", p.\"Sconto 2\", l.\"Codice Valuta\", v.\"Descrizione valuta\" "
                              "FROM \"Prezzi Di Listino\" p "
                              "LEFT JOIN \"Anagrafica Listini\" l ON l.\"Numero Listino\" = p.\"Numero Listino\" "
                              "LEFT JOIN \"Valute\" v ON v.\"Codice Valuta\" = l.\"Codice Valuta\" "
                              "WHERE p.\"Codice Articolo\" = ? ORDER BY p.\"Numero Listino\""),
                          {k});
    while (ok && q.next()) {
        Riga r;
        r.listino = q.valore(0).toString();
        r.descrizioneListino = q.valore(1).toString();
        r.prezzo = numero(q.valore(2));
        r.sconto1 = numero(q.valore(3));
        r.sconto2 = numero(q.valore(4));
        r.valuta = q.valore(5).toString().trimmed();
        r.descrizioneValuta = q.valore(6).toString().trimmed();
        righe.append(r);
    }
    q.qt().finish();
    // A failed commit discards the rows already read, because the stamps that go with them were
    // not kept.
    if (!ok || !tr.commit()) {
        avvisi().messaggio(QStringLiteral("Errore non gestito.\r\n\r\nCodice: ")
                               + QString::number(m_db.ultimoErrore().numero) + QLatin1Char(' ')
                               + m_db.ultimoErrore().descrizione,
                           titoloErrori,
                           Avvisi::Icona::Avviso);
        return std::nullopt;
    }
    // Code and stamps are set together, after the commit, so that salva can tell from the code
    // which item the stamps belong to.
    m_articoloLetto = k;
    m_lette = *lette;
    return righe;
}

std::optional<PrezziArticolo::Listino> PrezziArticolo::listino(const QString &numero)
{
    const auto r = RicercaChiave::leggi(m_db,
                                        QStringLiteral("Anagrafica Listini"),
                                        {numero.trimmed()},
                                        {QStringLiteral("Descrizione Listino"), QStringLiteral("Codice Valuta")});
    if (!r)
        return std::nullopt;
    Listino l;
    l.descrizione = r->VT(0).trimmed();
    l.valuta = r->VT(1).trimmed();
    // A currency code without a record of its own is still returned, with an empty description.
    if (!l.valuta.isEmpty()) {
        const auto v = RicercaChiave::leggi(m_db,
                                            QStringLiteral("Valute"),
                                            {l.valuta},
                                            {QStringLiteral("Descrizione valuta")});
        if (v)
            l.descrizioneValuta = v->VT(0).trimmed();
    }
    return l;
}

PrezziArticolo::Esito PrezziArticolo::salva(const QString &articolo,
                                            const QString &descrizioneArticolo,
                                            const QList<Riga> &righe,
                                            qint32 tokenFinestra)
{
    const QString k = articolo.trimmed();
    // Keyed by the trimmed number, so "2" and " 2 " meet in one entry and the later row replaces
    // the earlier. The map runs in text order: "10" comes before "2".
    QMap<QString, Riga> perListino;
    for (const Riga &r : righe) {
        const QString n = r.listino.trimmed();
        bool cifre = false;
        // toInt has already set cifre when the second test reads it. "abc", "" and "0" are
        // dropped, "3" is kept.
        if (n.toInt(&cifre) != 0 && cifre)
            perListino.insert(n, r);
    }
    // The item's group and subgroup are copied onto each price row. When the item is not found
    // they stay empty and the save goes on.
    QString gruppo, sottogruppo;
    if (const auto a = RicercaChiave::leggi(m_db,
                                            QStringLiteral("Anagrafica Articoli"),
                                            {k},
                                            {QStringLiteral("Codice Gruppo"), QStringLiteral("Codice Sottogruppo")})) {
        gruppo = a->VT(0);
        sottogruppo = a->VT(1);
    }
    using Campo = ScritturaMarcata::Campo;
    // One inner list per row. The item code is not among the fields, since it is passed to the
    // writer as the fixed part of the key; the list description is cut to 30 characters.
    QList<QList<Campo>> nuove;
    for (auto it = perListino.cbegin(); it != perListino.cend(); ++it) {
        const Riga &r = it.value();
        nuove << QList<Campo>{{QStringLiteral("Numero Listino"), it.key()},
                              {QStringLiteral("Descrizione Listino"), r.descrizioneListino.left(30)},
                              {QStringLiteral("prezzo"), r.prezzo.toDouble()},
                              {QStringLiteral("Sconto 1"), r.sconto1.toDouble()},
                              {QStringLiteral("Sconto 2"), r.sconto2.toDouble()},
                              {QStringLiteral("Codice Gruppo"), gruppo},
                              {QStringLiteral("Codice Sottogruppo"), sottogruppo},
                              {QStringLiteral("Descrizione Articolo"), descrizioneArticolo}};
    }
    // Rows never loaded here: checked by their stamps alone.
    if (m_articoloLetto.compare(k, Qt::CaseInsensitive) != 0) {
        // Stamps left from another item, or from before a failed load, say nothing about these
        // rows and must not be compared with them.
        m_lette = {};
        m_articoloLetto = k;
    }
    ScritturaMarcata scrittura(m_db, tokenFinestra);
    // The item first, as the item window's save holds it: the two meet in one order.
    scrittura.blocca(QStringLiteral("Anagrafica Articoli"), {QStringLiteral("Codice Articolo")}, {k})
        .righe(QStringLiteral("Prezzi Di Listino"),
               {QStringLiteral("Codice Articolo")},
               {k},
               {QStringLiteral("Numero Listino")},
               nuove,
               &m_lette);
    // Giving up is the user's own choice and returns without a message; only Errore leaves the
    // switch and reaches the beep and the error text.
    switch (scrittura.salva()) {
    case ScritturaMarcata::Esito::Salvato:
        return Esito::Salvato;
    case ScritturaMarcata::Esito::Rinunciato:
        return Esito::Rinunciato;
    case ScritturaMarcata::Esito::Errore:
        break;
    }
    avvisi().beep();
    MostraErroreArchivi(m_db.ultimoErrore(), titoloErrori);
    return Esito::Errore;
}

QString PrezziArticolo::testoPrezzo(Valuta prezzo, const QString &valuta)
{
    // An empty currency means the account currency. The qMax below keeps a negative number of
    // decimals from reaching the mask.
    const int decimali = valuta.trimmed().isEmpty() ? Sessione::corrente().azienda.DecimaliPrezziValutaConto
                                                    : GetDecimaliValuta(m_db, valuta.trimmed());
    return FormattaMaschera(prezzo, MascheraDecimali(qMax(0, decimali)));
}
