/*
 * Stores agents' commissions as a header and its rows, tied together by "Numero Provvigione".
 * Callers name a header by its document key: agent, type, number, series and date. carica can
 * stamp the header with a window's token, and salva compares the stored stamp with that token to
 * notice a change made elsewhere, then replaces header values and rows in one transaction. The
 * methods that move between documents share vicina, which relies on the same key order as the
 * searches.
 */
#include "masterdata/ProvvigioniAgenti.h"

#include "core/Avvisi.h"
#include "core/RecordCondivisi.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/DialettoSql.h"
#include "core/db/Query.h"
#include "core/db/TransazioneAzienda.h"
#include "rules/Provvigioni.h"

#include <QDateTime>

namespace {

const QString Testate = QStringLiteral("Provvigioni Testate");

// Dates are written and searched as midnight of the day, so that equality on "Data Documento" can
// match. An invalid date becomes Null, which no equality finds.
QVariant giorno(const QDate &d)
{
    return d.isValid() ? QVariant(QDateTime(d, QTime(0, 0))) : QVariant();
}

// The document key as the index orders it; an empty series sorts as one blank would.
const QStringList EspressioniChiave = {QStringLiteral("\"Codice Agente\""),
                                       QStringLiteral("\"Tipo documento\""),
                                       QStringLiteral("\"Numero Doc\""),
                                       QStringLiteral("COALESCE(TRIM(\"Serie Doc\"), '')"),
                                       QStringLiteral("\"Data Documento\"")};
// Must stay below EspressioniChiave: objects of one file are initialised in the order they are
// defined, and the join needs the finished list.
const QString ColonneChiave = EspressioniChiave.join(QStringLiteral(", "));

// The order is that of the placeholders in DoveChiave and of the columns in EspressioniChiave; the
// three must be changed together.
QVariantList valori(const ProvvigioniAgenti::Chiave &k)
{
    // A series never typed is the empty text, not Null: Null would match no stored header.
    const QString serie = k.serie.trimmed();
    return {k.agente.trimmed(), k.tipo, k.numero, serie.isNull() ? QStringLiteral("") : serie, giorno(k.data)};
}

// Null, empty and blank series count as the same one: a header stored with " " is found by a key
// whose series is "".
const QString DoveChiave = QStringLiteral("\"Codice Agente\" = ? AND \"Tipo documento\" = ? AND \"Numero Doc\" = ? AND "
                                          "COALESCE(TRIM(\"Serie Doc\"), '') = ? AND \"Data Documento\" = ?");

// Any stored type other than "N" is read as "F".
ProvvigioniAgenti::Chiave chiaveDa(const Query &q)
{
    ProvvigioniAgenti::Chiave k;
    k.agente = q.testo(QStringLiteral("Codice Agente"));
    k.tipo = q.testo(QStringLiteral("Tipo documento")) == QLatin1String("N") ? QStringLiteral("N")
                                                                             : QStringLiteral("F");
    k.numero = q.intero(QStringLiteral("Numero Doc"));
    k.serie = q.testo(QStringLiteral("Serie Doc")).trimmed();
    k.data = q.data(QStringLiteral("Data Documento")).date();
    return k;
}

} // namespace

ProvvigioniAgenti::ProvvigioniAgenti(DatabaseAzienda &db)
    : m_db(db)
{}

// "  " gives one blank and " A " gives "A". valori trims the series again, so the blank and the
// empty form find the same header.
QString ProvvigioniAgenti::serieChiave(const QString &serie)
{
    const QString s = serie.trimmed();
    return s.isEmpty() ? QStringLiteral(" ") : s;
}

// A nullopt has two meanings, told apart by m_errore: false when the key has no header, true when
// a read, the stamp or the commit failed. The rows are cleared first, so those of a previous
// document do not remain when the key has no header.
std::optional<ProvvigioniAgenti::Testata> ProvvigioniAgenti::carica(const Chiave &k,
                                                                    QList<Riga> &righe,
                                                                    std::optional<qint32> token)
{
    m_errore = false;
    righe.clear();
    // Only stamping writes, so a transaction is opened only when a token is given. It then spans
    // the header, the stamp and the rows.
    std::optional<TransazioneAzienda> tr;
    if (token)
        tr.emplace(m_db);
    Query q(m_db);
    if (!q.esegui(QStringLiteral("SELECT \"Numero Provvigione\", \"Codice Cliente\", \"Totale Documento\", "
                                 "\"Totale Imponibile\", \"Totale Provvigione\" FROM \"Provvigioni Testate\" WHERE ")
                      + DoveChiave + QStringLiteral(" ORDER BY \"Numero Provvigione\""),
                  valori(k))) {
        m_errore = true;
        return std::nullopt;
    }
    // If several headers share the key, the one with the lowest number is taken; salva sorts the
    // same way and so picks the same one.
    if (!q.next())
        return std::nullopt;
    Testata t;
    t.numero = qint32(q.intero(QStringLiteral("Numero Provvigione")));
    t.cliente = q.testo(QStringLiteral("Codice Cliente")).trimmed();
    t.totaleDocumento = q.valuta(QStringLiteral("Totale Documento"));
    t.totaleImponibile = q.valuta(QStringLiteral("Totale Imponibile"));
    t.totaleProvvigione = q.valuta(QStringLiteral("Totale Provvigione"));
    // This stamp is what salva later finds in the header and compares with its token.
    if (token && !MarcaRecord(m_db, ChiaveRecord{Testate, {QStringLiteral("Numero Provvigione")}, {t.numero}}, *token)) {
        m_errore = true;
        return std::nullopt;
    }
    Query r(m_db);
    if (!r.esegui(QStringLiteral("SELECT * FROM \"Provvigioni Righe\" WHERE \"Numero Provvigione\" = ? "
                                 "ORDER BY \"Numero Riga\""),
                  {t.numero})) {
        m_errore = true;
        return std::nullopt;
    }
    while (r.next()) {
        Riga x;
        x.scadenza = r.data(QStringLiteral("Data Scadenza")).date();
        x.imponibile = r.valuta(QStringLiteral("Imponibile"));
        x.provvigione = r.valuta(QStringLiteral("Provvigione"));
        x.tipoPagamento = r.testo(QStringLiteral("Tipo di Pagamento"));
        x.effetto = r.intero(QStringLiteral("Numero Effetto"));
        x.maturata = r.flag(QStringLiteral("Maturata"));
        x.stampata = r.flag(QStringLiteral("Stampata"));
        x.descrizione = r.testo(QStringLiteral("descrizione"));
        righe << x;
    }
    // Without the commit the stamp is not stored, and a later save could not rely on it, so this
    // counts as an error although the data has been read.
    if (tr && !tr->commit()) {
        m_errore = true;
        return std::nullopt;
    }
    return t;
}

// A proposal that reserves nothing: a highest number of 41 gives 42, and an empty table, where MAX
// is Null, gives 1. A failed query gives 1 too. On insert salva takes its own number, which may
// differ if another workstation has saved meanwhile.
qint32 ProvvigioniAgenti::numeroProposto()
{
    Query q(m_db);
    if (q.esegui(QStringLiteral("SELECT MAX(\"Numero Provvigione\") FROM \"Provvigioni Testate\""), {}) && q.next())
        return qint32(q.valore(0).toLongLong()) + 1;
    return 1;
}

// Each round reads the header and its stamp afresh, asks the user if the stamp is another's, and
// then writes header and rows in one transaction. A header stamped between the question and the
// write starts a new round, up to ten, after which the save ends as an error.
ProvvigioniAgenti::Esito ProvvigioniAgenti::salva(const Chiave &k, Testata &t, const QList<Riga> &righe, qint32 token)
{
    const auto errore = [this] {
        avvisi().cursoreAttesa(false);
        avvisi().beep();
        mostraAvviso(QStringLiteral("Errore non gestito. Codice: %1").arg(m_db.ultimoErrore().numero),
                     QStringLiteral("Provvigioni"));
        return Esito::Errore;
    };
    for (int prova = 0; prova < 10; ++prova) {
        // The stored header of the key and its stamp, asked about before any lock is taken.
        Query q(m_db);
        if (!q.esegui(QStringLiteral(
                          "SELECT \"Numero Provvigione\", \"hWnd\", \"ClientName\" FROM \"Provvigioni Testate\" "
                          "WHERE ")
                          + DoveChiave + QStringLiteral(" ORDER BY \"Numero Provvigione\""),
                      valori(k)))
            return errore();
        // Decides the path below: with a number the header is updated, without one it is inserted.
        std::optional<qint32> numero;
        MarcaRecordLetta letta;
        if (q.next()) {
            numero = qint32(q.intero(QStringLiteral("Numero Provvigione")));
            letta.esiste = true;
            letta.hWnd = q.intero(QStringLiteral("hWnd"));
            letta.clientName = q.testo(QStringLiteral("ClientName"));
            // The question is put only when the stamp is another's. A true answer means not to
            // overwrite, and the save ends before anything is written.
            if (RecordVariatoDaAltri(letta, token) && ChiediSeNonSovrascrivere())
                return Esito::Rinunciato;
        }
        TransazioneAzienda tr(m_db);
        if (!tr.valida())
            return errore();
        // Two values in this order: the window, then the workstation's name.
        const QVariantList marca = ValoriMarca(token);
        if (numero) {
            // Written only while the stamp is the one the user was asked about.
            Query u(m_db);
            // The SET part writes the new stamp, while the last two placeholders carry the one
            // read above. COALESCE on both sides lets a header without a stamp match, since Null =
            // Null is not true in SQL. The series is the only part of the key rewritten; the
            // search ignored its outer blanks, and here it is stored without them.
            if (!u.esegui(
                    QStringLiteral(
                        "UPDATE \"Provvigioni Testate\" SET \"Codice Cliente\" = ?, \"Totale Documento\" = ?, "
                        "\"Totale Imponibile\" = ?, \"Totale Provvigione\" = ?, \"Serie Doc\" = ?, "
                        "\"hWnd\" = ?, \"ClientName\" = ? WHERE \"Numero Provvigione\" = ? AND "
                        "COALESCE(\"hWnd\", 0) = COALESCE(?, 0) AND COALESCE(\"ClientName\", '') = COALESCE(?, '')"),
                    {t.cliente.trimmed(),
                     QVariant::fromValue(t.totaleDocumento),
                     QVariant::fromValue(t.totaleImponibile),
                     QVariant::fromValue(t.totaleProvvigione),
                     k.serie.trimmed(),
                     marca.value(0),
                     marca.value(1),
                     *numero,
                     letta.hWnd,
                     letta.clientName}))
                return errore();
            // The round is left without a commit. No row is found either if the header was deleted
            // meanwhile; the next round then sees no header and inserts a new one.
            if (u.righeInteressate() != 1)
                continue; // stamped meanwhile: asked again
        } else {
            // The number is taken here, under the lock of the highest header.
            numero = GetNuovoNumeroProvvigione(m_db);
            Query i(m_db);
            // A series never typed may be stored as Null here; DoveChiave reads Null as empty, so
            // the header is still found by its key.
            if (!i.esegui(QStringLiteral(
                              "INSERT INTO \"Provvigioni Testate\" (\"Numero Provvigione\", \"Codice Agente\", "
                              "\"Tipo documento\", \"Numero Doc\", \"Serie Doc\", \"Data Documento\", "
                              "\"Codice Cliente\", \"Totale Documento\", \"Totale Imponibile\", "
                              "\"Totale Provvigione\", \"hWnd\", \"ClientName\") "
                              "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                          {*numero,
                           k.agente.trimmed(),
                           k.tipo,
                           k.numero,
                           k.serie.trimmed(),
                           giorno(k.data),
                           t.cliente.trimmed(),
                           QVariant::fromValue(t.totaleDocumento),
                           QVariant::fromValue(t.totaleImponibile),
                           QVariant::fromValue(t.totaleProvvigione),
                           marca.value(0),
                           marca.value(1)}))
                return errore();
        }
        // Every row is replaced, numbered from 0 in the order given.
        if (!m_db.esegui(QStringLiteral("DELETE FROM \"Provvigioni Righe\" WHERE \"Numero Provvigione\" = ?"),
                         {*numero}))
            return errore();
        // The old rows had to go first, or a shorter list would leave some of them behind. The row
        // number is the position in the list, and carica sorts by it, so the order given here
        // comes back on reading.
        for (int n = 0; n < righe.size(); ++n) {
            const Riga &x = righe.at(n);
            Query i(m_db);
            if (!i.esegui(QStringLiteral("INSERT INTO \"Provvigioni Righe\" (\"Numero Provvigione\", \"Numero Riga\", "
                                         "\"Data Scadenza\", \"Imponibile\", \"Provvigione\", \"Tipo di Pagamento\", "
                                         "\"Numero Effetto\", \"Maturata\", \"Stampata\", \"descrizione\") "
                                         "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                          {*numero,
                           n,
                           giorno(x.scadenza),
                           QVariant::fromValue(x.imponibile),
                           QVariant::fromValue(x.provvigione),
                           x.tipoPagamento.trimmed(),
                           x.effetto,
                           x.maturata ? 1 : 0,
                           x.stampata ? 1 : 0,
                           x.descrizione}))
                return errore();
        }
        if (!tr.commit())
            return errore();
        // Set only after the commit: a failed save leaves the caller's header with the number it
        // had.
        t.numero = *numero;
        return Esito::Salvato;
    }
    // The header kept changing under the save.
    return errore();
}

// Removes every header with this key, together with its rows, and does not look at the stamp. A
// key without a header counts as success, since there is nothing to delete.
bool ProvvigioniAgenti::elimina(const Chiave &k)
{
    TransazioneAzienda tr(m_db);
    Query q(m_db);
    if (!tr.valida()
        || !q.esegui(QStringLiteral("SELECT \"Numero Provvigione\" FROM \"Provvigioni Testate\" WHERE ") + DoveChiave,
                     valori(k)))
        return false;
    // The numbers are all read before the first deletion, so the loop does not walk through a
    // table it is changing.
    QVariantList numeri;
    while (q.next())
        numeri << q.valore(0);
    // Rows go before their header, and the first failure leaves without a commit, so a document is
    // not left half deleted.
    for (const QVariant &n : std::as_const(numeri))
        if (!m_db.esegui(QStringLiteral("DELETE FROM \"Provvigioni Righe\" WHERE \"Numero Provvigione\" = ?"), {n})
            || !m_db.esegui(QStringLiteral("DELETE FROM \"Provvigioni Testate\" WHERE \"Numero Provvigione\" = ?"), {n}))
            return false;
    return tr.commit();
}

// Finds the header nearest to a key. The row comparison goes from left to right: for the same
// agent and type, number 5 comes before 6 whatever the series and date. confronto and ordine must
// agree, because "<" with ascending order would return the first header of all instead of the one
// just before. Both become SQL text, and the callers below pass literals.
std::optional<ProvvigioniAgenti::Chiave> ProvvigioniAgenti::vicina(const QString &confronto,
                                                                   const QString &ordine,
                                                                   const Chiave &k,
                                                                   bool conChiave)
{
    QString sql = QStringLiteral("SELECT \"Codice Agente\", \"Tipo documento\", \"Numero Doc\", \"Serie Doc\", "
                                 "\"Data Documento\" FROM \"Provvigioni Testate\"");
    QVariantList v;
    if (conChiave) {
        sql += QStringLiteral(" WHERE (") + ColonneChiave + QStringLiteral(") ") + confronto
               + QStringLiteral(" (?, ?, ?, ?, ?)");
        v = valori(k);
    }
    QStringList ordini;
    // The direction is added to each expression, since one DESC after the joined list would apply
    // to the last column alone.
    for (const QString &c : EspressioniChiave)
        ordini << c + ordine;
    sql += QStringLiteral(" ORDER BY ") + ordini.join(QStringLiteral(", ")) + QStringLiteral(" LIMIT 1");
    Query q(m_db);
    // A failed query and the end of the list both give nullopt, and m_errore is not touched.
    if (!q.esegui(sql, v) || !q.next())
        return std::nullopt;
    return chiaveDa(q);
}

// The comparison is strict and k need not be stored: with numbers 3, 5 and 8 for one agent and
// type, 5 leads to 3 and 6 leads to 5.
std::optional<ProvvigioniAgenti::Chiave> ProvvigioniAgenti::precedente(const Chiave &k)
{
    return vicina(QStringLiteral("<"), QStringLiteral(" DESC"), k, true);
}

// The mirror of precedente: with the same numbers, 5 leads to 8, and 8 to the next type or agent
// if there is one.
std::optional<ProvvigioniAgenti::Chiave> ProvvigioniAgenti::successivo(const Chiave &k)
{
    return vicina(QStringLiteral(">"), QString(), k, true);
}

// The empty key is a mere filler: without conChiave it is not bound, and the sort order alone
// picks the header.
std::optional<ProvvigioniAgenti::Chiave> ProvvigioniAgenti::primo()
{
    return vicina(QString(), QString(), {}, false);
}

std::optional<ProvvigioniAgenti::Chiave> ProvvigioniAgenti::ultimo()
{
    return vicina(QString(), QStringLiteral(" DESC"), {}, false);
}

// Unlike successivo it accepts the key itself: with numbers 3, 5 and 8 for one agent and type, 5
// gives 5 and 4 gives 5 as well.
std::optional<ProvvigioniAgenti::Chiave> ProvvigioniAgenti::daChiave(const Chiave &k)
{
    Chiave c = k;
    // An invalid date would be bound as Null, and headers equal in the other four parts would then
    // be skipped, because a comparison with Null is not true.
    if (!c.data.isValid())
        c.data = QDate(1899, 12, 30); // a key without a date starts at the zero date
    return vicina(QStringLiteral(">="), QString(), c, true);
}
