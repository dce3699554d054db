/*
 * Posts a sales document into the register "Scadenziario" and the commission tables within a
 * transaction. corpo claims the document's "Stampata" mark, checks and deletes the rows of an
 * earlier posting, then gathers new rows in memory; scriviRighe writes them with the register
 * counter at the end. On PostgreSQL, in a transaction of its own, the same steps take fewer
 * statements, chosen by m_server and by whether m_letti is filled. The list form of
 * AggiornaScadenziario preloads shared records and, where it can, posts up to 50 documents per
 * transaction, going back to one each when a group fails.
 */
#include "documents/RegistrazioneStampa.h"

#include "core/Avvisi.h"
#include "core/Formattazione.h"
#include "core/db/ControlloIstruzioni.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/InserimentoRighe.h"
#include "core/db/IstruzionePostgres.h"
#include "core/db/LetturaPerElenco.h"
#include "core/db/MemoriaLetture.h"
#include "core/db/Query.h"
#include "core/RecordCondivisi.h"
#include "core/Sessione.h"
#include "core/db/TransazioneAzienda.h"
#include "core/ricerche/RicercaChiave.h"
#include "core/ricerche/RicercheTabelle.h"
#include "documents/DocumentoVendita.h"
#include "rules/GenerazioneScadenze.h"
#include "rules/ProgressiviScadenze.h"
#include "rules/Provvigioni.h"
#include "rules/RegoleFatturaElettronica.h"
#include "rules/SerieDocumenti.h"

#include <QHash>
#include <QSet>

#include <cmath>
#include <functional>

namespace {

// Used in two places: corpo adds it when the payment terms cannot be read, and
// AggiornaScadenziario supplies it when a posting fails without it. The failure path picks it out
// of the notices by its text, so both must go on using this one constant.
const QString ErrorePagamenti = QStringLiteral(
    "Errore non gestito durante la consultazione dell'archivio 'Pagamenti'.");

// The counterpart's values the rows copy from its master record.
struct Anagrafica
{
    QString contoCorrente, iban, bban;
    EsclusioniCliFor esclusioni;
    // When set, totaliProvvigioni takes the items' purchase cost off each row before the discounts
    // and the commission; otherwise the commission is worked out on the discounted amount.
    bool provvigioniSuRicavo = false;
};

// One object posts one document. Rows, totals and numbers pile up in its fields and are not reset
// between runs, so a second document needs a new object. It holds references to the database and
// the document, which must outlive it.
class Registrazione
{
public:
    // Build it after the transaction has begun: level 1 means that transaction is the outermost
    // one. Built before it, or inside a caller's transaction, the level differs and the posting
    // takes the general path with separate statements.
    Registrazione(DatabaseAzienda &db, const DocumentoVendita &doc)
        : m_db(db)
        , m_doc(doc)
        , t(doc.documento().testata)
        , m_nota(t.tipoDocumento == QLatin1String("NOTA CREDITO"))
        , m_server(IstruzionePostgres::disponibile(db) && db.livelloTransazione() == 1)
    {}

    // In a transaction of several postings: whether this one took the numbering locks (held then
    // until the transaction ends), and whether an earlier one did.
    bool bloccoPreso() const { return m_bloccoPreso; }
    // Call it before esegui, and only when this same transaction really holds the locks: segna
    // then reads the highest numbers together with the mark and takes no lock of its own, so
    // without them two postings could read the same number.
    void bloccoGiaPreso() { m_bloccoPreso = true; }

    bool esegui(EsitoRegistrazione &e)
    {
        // scriviRighe also runs after the early exits of corpo, where few rows or none were
        // gathered; writing nothing still counts as success, so the mark just set is kept. The
        // counts are copied even on failure, but the callers then discard this result.
        const bool ok = corpo(e) && scriviRighe();
        e.scadenze = m_scadenze;
        e.righeProvvigione = m_righeProvvigione;
        return ok;
    }

private:
    bool corpo(EsitoRegistrazione &e);
    // The mark claimed: false on failure, `segnata` false when it was already set.
    bool segna(bool daRegistrare, bool &segnata);
    // The two statements that count the document's register and commission rows (as n, the
    // locked ones as b), and their values in that order.
    struct Controllo
    {
        // Values are bound by position: valori holds five for scadenze, then five for provvigioni,
        // so a statement that embeds both must place scadenze first.
        QString scadenze, provvigioni;
        QVariantList valori;
    };
    Controllo controllo() const;
    bool scadenzeBloccate(bool &bloccate, bool &presenti);
    // On a server, once the numbering locks are held: the check above, the next numbers and the
    // agents' headers of the document, in one statement.
    bool leggiSulServer(bool &bloccate, bool &presenti);
    std::pair<QString, QVariantList> letturaSulServer() const;
    // What that statement's row (the current one of `q`) says, kept for the posting.
    void letti(const std::function<QVariant(int)> &valore, bool &bloccate, bool &presenti);
    // A statement run through libpq as Query would run it (values bound, a test's failure
    // honoured); `riga` is called for each row.
    bool sulServer(const QString &sql,
                   const QVariantList &valori,
                   const std::function<void(IstruzionePostgres &)> &riga);
    bool eliminaPrecedenti();
    QVariantList chiave(const QString &tipo, const QString &serie) const;
    bool riga(const QDate &scadenza,
              const QString &effetto,
              Valuta importo,
              bool saldata,
              Valuta bollo,
              const QString &nota,
              qint32 &numero);
    bool provvigione(const QString &agente,
                     Valuta totaleAgente,
                     const QDate &data,
                     Valuta imponibile,
                     Valuta valore,
                     const QString &tipoPagamento,
                     qint32 effetto,
                     bool &scritta);
    // The agent's header of this document (added when missing) and the number of its next row.
    std::optional<std::pair<qint64, qint64>> testataProvvigione(const QString &codice, Valuta totaleAgente);
    bool provvigioni(const QDate &data, Valuta imponibile, const QString &tipoPagamento, qint32 effetto);
    void totaliProvvigioni();
    // The register and commission rows gathered, each table in a few multi-row statements, and
    // the register counter at the last number given; on a server all of it in one statement.
    bool scriviRighe();
    bool scriviRigheSulServer();
    QString tipoProvvigione() const { return m_nota ? QStringLiteral("N") : QStringLiteral("F"); }
    Valuta segno(Valuta v) const { return m_nota ? -v : v; }

    DatabaseAzienda &m_db;
    const DocumentoVendita &m_doc;
    const TestataDocumento &t;
    // A credit note changes the sign of the register amounts (segno) and the kind of its
    // commission headers, "N" instead of "F". The commission amounts do not go through segno.
    bool m_nota;
    Anagrafica m_cf;
    int m_scadenze = 0;
    int m_righeProvvigione = 0;
    QString m_codicePagamento;
    bool m_maturata = false;
    // Commissionable amount, agent's total, sub-agent's total and document total, in the account
    // currency. A new commission header copies them, so corpo fills them before it asks for the
    // first commission row.
    Valuta m_impProvvigioni, m_totProvvigioni, m_totProvvigioniSub, m_totDocProvvigioni;
    // The next register number: the first taken under the counter's lock, the others after it
    // (the lock holds until the transaction ends).
    qint32 m_prossimo = 0;
    // Rows wait here until scriviRighe, each list in the column order of ColonneScadenze or
    // ColonneProvvigioni. A failure halfway through corpo therefore leaves no register or
    // commission row to take back, only what the transaction undoes.
    QList<QVariantList> m_righeScadenze, m_righeProvvigioni;
    // Each agent's commission header (by the code as the database compares it) and its next row.
    QHash<QString, std::pair<qint64, qint64>> m_testateProvvigioni;

    // On a server every round trip counts: the numbering locks go with the mark, the numbers
    // and the document's headers are read with the check, and the headers written with the rows.
    // Only in a transaction of its own: what it sets for the transaction ends with it.
    bool m_server = false;
    struct LettiSulServer
    {
        // The starting values for empty tables: the first register row and the first header are
        // both numbered 1.
        qint32 prossimaScadenza = 1;
        qint64 prossimaTestata = 1;
        QHash<QString, std::pair<qint64, qint64>> testate; // found, by the agent's folded code
    };
    // Being filled also selects the path: riga and testataProvvigione then take numbers from
    // memory, and scriviRighe uses the single statement. It stays empty when the document was
    // already marked or is not one to post.
    std::optional<LettiSulServer> m_letti;
    // The outcome of the check when it was read together with the mark, kept until leggiSulServer
    // is asked for it.
    bool m_lettiBloccate = false, m_lettiPresenti = false;
    bool m_bloccoPreso = false;
    // New headers whose number was given in memory; they reach the database with their rows in
    // scriviRigheSulServer. The general path inserts its headers at once and leaves this empty.
    QList<QVariantList> m_testateNuove;
};

// riga lists its values in exactly this order, 35 of them. A column added, removed or moved here
// needs the same change there, or values land in the wrong columns.
const QStringList ColonneScadenze{QStringLiteral("Numero Progressivo"),
                                  QStringLiteral("Data Scadenza"),
                                  QStringLiteral("tipo"),
                                  QStringLiteral("Tipo di Effetto"),
                                  QStringLiteral("Nostra Banca"),
                                  QStringLiteral("Codice Cliente"),
                                  QStringLiteral("Ragione Sociale"),
                                  QStringLiteral("Indirizzo"),
                                  QStringLiteral("Cap"),
                                  QStringLiteral("Località"),
                                  QStringLiteral("Provincia"),
                                  QStringLiteral("Codice recap"),
                                  QStringLiteral("Codice banca"),
                                  QStringLiteral("Descrizione Banca"),
                                  QStringLiteral("Codice Agenzia"),
                                  QStringLiteral("Descrizione Agenzia"),
                                  QStringLiteral("Numero Documento"),
                                  QStringLiteral("Serie"),
                                  QStringLiteral("Data Documento"),
                                  QStringLiteral("Importo Documento"),
                                  QStringLiteral("Importo Scadenza"),
                                  QStringLiteral("Importo Pagato"),
                                  QStringLiteral("Importo Bollo"),
                                  QStringLiteral("Codice Valuta"),
                                  QStringLiteral("Cambio"),
                                  QStringLiteral("descrizione"),
                                  QStringLiteral("Conto corrente"),
                                  QStringLiteral("IBAN"),
                                  QStringLiteral("BBAN"),
                                  QStringLiteral("NOTE"),
                                  QStringLiteral("PA codice contratto 1"),
                                  QStringLiteral("Distinta"),
                                  QStringLiteral("Emesso"),
                                  QStringLiteral("Sospeso"),
                                  QStringLiteral("Insoluto")};
// Matched position by position by the list that provvigione appends.
const QStringList ColonneProvvigioni{QStringLiteral("Numero Provvigione"),
                                     QStringLiteral("Numero Riga"),
                                     QStringLiteral("Data Scadenza"),
                                     QStringLiteral("Imponibile"),
                                     QStringLiteral("Provvigione"),
                                     QStringLiteral("Tipo di Pagamento"),
                                     QStringLiteral("Numero Effetto"),
                                     QStringLiteral("Maturata"),
                                     QStringLiteral("Stampata"),
                                     QStringLiteral("descrizione")};
// Matched position by position by nuovaTestata in testataProvvigione, which serves both the
// immediate insert and the gathered one.
const QStringList ColonneTestate{QStringLiteral("Numero Provvigione"),
                                 QStringLiteral("Codice Agente"),
                                 QStringLiteral("Tipo documento"),
                                 QStringLiteral("Numero Doc"),
                                 QStringLiteral("Serie Doc"),
                                 QStringLiteral("Data Documento"),
                                 QStringLiteral("Codice Cliente"),
                                 QStringLiteral("Totale Documento"),
                                 QStringLiteral("Totale Imponibile"),
                                 QStringLiteral("Totale Provvigione")};

// Any kind other than "F" is looked up among the customers, in step with the "CL" and "FO" codes
// the register rows carry.
QString tabellaCliFor(const QString &tipo)
{
    return tipo == QLatin1String("F") ? QStringLiteral("Anagrafica Fornitori") : QStringLiteral("Anagrafica Clienti");
}

// A counterpart that is not found, or cannot be read, gives the defaults: empty bank details,
// default exclusions and no cost deduction. A read that failed is still caught, because the
// callers compare the count of failed statements.
Anagrafica leggiAnagrafica(DatabaseAzienda &db, const TestataDocumento &t)
{
    Anagrafica a;
    const auto r = RicercaChiave::leggi(db,
                                        tabellaCliFor(t.tipoCliFor),
                                        {t.controparte.trimmed()},
                                        {QStringLiteral("Numero C/C"),
                                         QStringLiteral("IBAN"),
                                         QStringLiteral("BBAN"),
                                         QStringLiteral("1 Mese Escluso"),
                                         QStringLiteral("2 Mese Escluso"),
                                         QStringLiteral("Scadenza al"),
                                         QStringLiteral("Provvigioni su ricavo")});
    if (!r)
        return a;
    a.contoCorrente = r->VT(0);
    a.iban = r->VT(1);
    a.bban = r->VT(2);
    a.esclusioni.mese1 = int(std::lround(r->N(3)));
    a.esclusioni.mese2 = int(std::lround(r->N(4)));
    a.esclusioni.scadenzaAl = int(std::lround(r->N(5)));
    // Both 1 and -1 count as set, so the flag is recognised whichever way a true value was stored.
    a.provvigioniSuRicavo = std::fabs(r->N(6)) == 1;
    return a;
}

// The rows of the document in the register, by the document's own key: kind, number, series
// and year. Neither the date within the year nor the counterpart is part of it, so the rows of a
// first posting are found again after either changed.
const QString CondizioneScadenze = QStringLiteral("\"tipo\" = ? AND \"Numero Documento\" = ? AND \"Data Documento\" "
                                                  ">= ? AND \"Data Documento\" < ? AND %1");
// Same placeholders in the same order as CondizioneScadenze, so chiave supplies the values for
// both; the %1 left for the series condition must take exactly one value.
const QString CondizioneTestate = QStringLiteral("\"Tipo documento\" = ? AND \"Numero Doc\" = ? AND \"Data Documento\" "
                                                 ">= ? AND \"Data Documento\" < ? AND %1");

// Gives five values: kind, number, first day of the year, first day of the next year, series. For
// a document of 15 March 2024 the range runs from 1 January 2024 up to but not including 1 January
// 2025, so 31 December is covered. Without a valid date the current year is used.
QVariantList Registrazione::chiave(const QString &tipo, const QString &serie) const
{
    // The year the rows were posted in: the document's, as its number belongs to it.
    const int anno = (t.data.isValid() ? t.data : QDate::currentDate()).year();
    return {tipo, double(t.numero), QDate(anno, 1, 1), QDate(anno + 1, 1, 1), serie};
}

Registrazione::Controllo Registrazione::controllo() const
{
    const QString serie = ValoreSerie(t.serie);
    const QString tipo = t.tipoCliFor == QLatin1String("F") ? QStringLiteral("FO") : QStringLiteral("CL");
    // Paid, presented, issued, merged or exported rows belong to the receivables now; the
    // settled-part rows are paid by construction and carry their label. The register's rows and
    // the commission rows counted in one statement.
    const QString scadenze
        = QStringLiteral("SELECT COUNT(*) AS n, SUM(CASE WHEN \"Data Pagamento\" IS NOT NULL OR \"Distinta\" <> 0 "
                         "OR \"Emesso\" <> 0 OR \"Contabilizzato\" <> 0 OR \"Insoluto\" <> 0 OR "
                         "COALESCE(\"Flag Unificata\", 0) <> 0 OR COALESCE(\"Progressivo Distinta\", 0) <> 0 "
                         "OR (COALESCE(\"Importo Pagato\", 0) <> 0 AND COALESCE(\"NOTE\", '') NOT LIKE "
                         "'Rilevaz.%') THEN 1 ELSE 0 END) AS b FROM \"Scadenziario\" WHERE ")
          + CondizioneScadenze.arg(CondizioneSerie(QStringLiteral("\"Serie\""), serie));
    // The replaces touch only the condition, since the member calls bind before the +. They give
    // the header's columns the h. prefix the join uses, and leave the order of the placeholders as
    // chiave fills it.
    const QString provvigioni
        = QStringLiteral("SELECT COUNT(*) AS n, SUM(CASE WHEN r.\"Stampata\" <> 0 THEN 1 ELSE 0 END) AS b FROM "
                         "\"Provvigioni Righe\" r JOIN \"Provvigioni Testate\" h ON h.\"Numero Provvigione\" = "
                         "r.\"Numero Provvigione\" WHERE ")
          + CondizioneTestate.arg(CondizioneSerie(QStringLiteral("h.\"Serie Doc\""), serie))
                .replace(QStringLiteral("\"Tipo documento\""), QStringLiteral("h.\"Tipo documento\""))
                .replace(QStringLiteral("\"Data Documento\""), QStringLiteral("h.\"Data Documento\""))
                .replace(QStringLiteral("\"Numero Doc\""), QStringLiteral("h.\"Numero Doc\""));
    return {scadenze, provvigioni, chiave(tipo, serie) + chiave(tipoProvvigione(), serie)};
}

// Both counts are aggregates, so each yields exactly one row and the cross join one as well; no
// row at all is treated as a failure. SUM over no rows is NULL, which is why b goes through
// NumNullToZero and n does not.
bool Registrazione::scadenzeBloccate(bool &bloccate, bool &presenti)
{
    const Controllo c = controllo();
    Query q(m_db);
    if (!q.esegui(QStringLiteral("SELECT s.n, s.b, p.n, p.b FROM (%1) s CROSS JOIN (%2) p")
                      .arg(c.scadenze, c.provvigioni),
                  c.valori)
        || !q.next())
        return false;
    presenti = q.valore(0).toLongLong() > 0 || q.valore(2).toLongLong() > 0;
    bloccate = NumNullToZero(q.valore(1)) > 0 || NumNullToZero(q.valore(3)) > 0;
    return true;
}

// Values are bound from index 0 in the order of the placeholders. A loop that ends may have run
// out of rows or hit an error, so the result comes from fallita and not from the number of rows
// seen; `riga` may be empty when the rows do not matter.
bool Registrazione::sulServer(const QString &sql,
                              const QVariantList &valori,
                              const std::function<void(IstruzionePostgres &)> &riga)
{
    if (GuastoDiProvaNativo(m_db, sql))
        return false;
    IstruzionePostgres q(m_db);
    if (!q.prepara(sql))
        return false;
    for (int i = 0; i < valori.size(); ++i)
        q.bindValore(i, valori.at(i));
    while (q.passo())
        if (riga)
            riga(q);
    return !q.fallita();
}

std::pair<QString, QVariantList> Registrazione::letturaSulServer() const
{
    // Kept prepared and planned with sequential scans off, for this statement alone: a plan made
    // while the register was empty would otherwise go on reading it whole as it grows. The
    // statement before it turns them off, and it turns them on again.
    const QString serie = ValoreSerie(t.serie);
    // The check's ten values come first, then five for the agent's header and five for the
    // sub-agent's, as the subqueries appear in the text.
    const Controllo c = controllo();
    QVariantList valori = c.valori;
    // Unlike the check, which covers the whole year, a header is reused only when the document's
    // exact date matches.
    const QString testata = QStringLiteral(
                                "(SELECT \"Numero Provvigione\" AS n FROM \"Provvigioni Testate\" WHERE \"Codice "
                                "Agente\" = ? AND \"Tipo documento\" = ? AND \"Numero Doc\" = ? AND \"Data "
                                "Documento\" = ? AND ")
                            + CondizioneSerie(QStringLiteral("\"Serie Doc\""), serie) + QStringLiteral(" LIMIT 1)");
    const QString righe = QStringLiteral(
        "(SELECT MAX(\"Numero Riga\") FROM \"Provvigioni Righe\" WHERE \"Numero Provvigione\" = %1.n)");
    // The two counts give one row and the headers are LEFT JOINs limited to one, so the result is
    // exactly one row even when no header exists. segna relies on this: joined to its UPDATE, an
    // empty result would leave the document unmarked. The c0 to c10 aliases are read by position
    // in letti, and keep the inner column names from clashing with those of the document's table.
    const QString sql
        = QStringLiteral("SELECT s.n AS c0, s.b AS c1, p.n AS c2, p.b AS c3, (SELECT \"Progressivo\" FROM "
                         "\"Progressivi Scadenze\" WHERE \"IndicatoreFisso\" = 'SCA' FOR UPDATE) AS c4, (SELECT "
                         "MAX(\"Numero Progressivo\") FROM \"Scadenziario\") AS c5, (SELECT MAX(\"Numero "
                         "Provvigione\") FROM \"Provvigioni Testate\") AS c6, a.n AS c7, %1 AS c8, u.n AS c9, %2 AS "
                         "c10 FROM (%3) s CROSS JOIN (%4) p LEFT JOIN %5 a ON TRUE LEFT JOIN %5 u ON TRUE")
              .arg(righe.arg(QLatin1Char('a')), righe.arg(QLatin1Char('u')), c.scadenze, c.provvigioni, testata);
    const QString agente = t.agente.trimmed(), subagente = t.subagente.trimmed();
    // Both sets of values are added even when a code is empty, because the text has the
    // placeholders in any case; letti ignores a header found for an empty code.
    for (const QString &codice : {agente, subagente})
        valori << codice << tipoProvvigione() << double(t.numero) << t.data << serie;
    return {sql, valori};
}

// When the mark took the locks itself, this read must be a later statement: under PostgreSQL's
// default isolation each statement sees the data as it was when it started, so one that waits for
// a lock along the way could miss rows committed meanwhile and give their numbers again.
bool Registrazione::leggiSulServer(bool &bloccate, bool &presenti)
{
    if (m_letti) {
        // Read with the mark.
        bloccate = m_lettiBloccate;
        presenti = m_lettiPresenti;
        return true;
    }
    // Planned with scans off (set by the mark), which its run turns on again.
    const auto [sql, valori] = letturaSulServer();
    Query q(m_db);
    // The first 7 characters are "SELECT ", so the setting becomes column 0 and the columns letti
    // expects move up by one, hence i + 1 below.
    if (!q.esegui(sql.left(7) + QStringLiteral("set_config('enable_seqscan', 'on', true) AS riattiva, ") + sql.mid(7),
                  valori)
        || !q.next())
        return false;
    letti([&q](int i) { return q.valore(i + 1); }, bloccate, presenti);
    return true;
}

// `valore` takes column indexes from 0 to 10 as letturaSulServer names them, so each caller hides
// any extra leading column. Replaces m_letti as a whole, which switches the rest of the posting to
// numbers kept in memory.
void Registrazione::letti(const std::function<QVariant(int)> &valore, bool &bloccate, bool &presenti)
{
    const QString agente = t.agente.trimmed(), subagente = t.subagente.trimmed();
    LettiSulServer l;
    {
        const auto intero = [&valore](int i) { return qint64(NumNullToZero(valore(i))); };
        presenti = intero(0) > 0 || intero(2) > 0;
        bloccate = intero(1) > 0 || intero(3) > 0;
        // The counter holds the last number given, and the next is the larger of counter + 1 and
        // highest row + 1. With the counter at 120 and a highest row of 134 the next is 135, so a
        // counter left behind does not give a number twice; with no counter row it starts from 1.
        const qint32 contatore = valore(4).isNull() ? 1 : qint32(intero(4)) + 1;
        l.prossimaScadenza = std::max(contatore, qint32(intero(5)) + 1);
        l.prossimaTestata = intero(6) + 1;
        // The pair is the header number and its next row number. A header with rows 0 to 2
        // continues at 3; one without rows has a NULL maximum and continues at 1, while a header
        // made new starts at 0.
        if (!valore(7).isNull() && !agente.isEmpty())
            l.testate.insert(agente.toCaseFolded(), {intero(7), intero(8) + 1});
        // When the sub-agent is the same person as the agent, apart from letter case, the agent's
        // entry serves for both; a second one would restart the row numbers they share.
        if (!valore(9).isNull() && !subagente.isEmpty() && !l.testate.contains(subagente.toCaseFolded()))
            l.testate.insert(subagente.toCaseFolded(), {intero(9), intero(10) + 1});
    }
    m_letti = std::move(l);
}

// The order matters: the commission rows are found through their headers, so deleting the headers
// first would leave the rows behind with nothing to find them by. Runs only after the check has
// shown that no row is in use. The && stops at the first failure.
bool Registrazione::eliminaPrecedenti()
{
    const QString serie = ValoreSerie(t.serie);
    const QString tipo = t.tipoCliFor == QLatin1String("F") ? QStringLiteral("FO") : QStringLiteral("CL");
    const QString testate = QStringLiteral("SELECT \"Numero Provvigione\" FROM \"Provvigioni Testate\" WHERE ")
                            + CondizioneTestate.arg(CondizioneSerie(QStringLiteral("\"Serie Doc\""), serie));
    Query r(m_db), h(m_db), s(m_db);
    return r.esegui(QStringLiteral("DELETE FROM \"Provvigioni Righe\" WHERE \"Numero Provvigione\" IN (") + testate
                        + QLatin1Char(')'),
                    chiave(tipoProvvigione(), serie))
           && h.esegui(QStringLiteral("DELETE FROM \"Provvigioni Testate\" WHERE ")
                           + CondizioneTestate.arg(CondizioneSerie(QStringLiteral("\"Serie Doc\""), serie)),
                       chiave(tipoProvvigione(), serie))
           && s.esegui(QStringLiteral("DELETE FROM \"Scadenziario\" WHERE ")
                           + CondizioneScadenze.arg(CondizioneSerie(QStringLiteral("\"Serie\""), serie)),
                       chiave(tipo, serie));
}

// Adds one register row to the list and hands its number back, so that a commission row can refer
// to it. A settled row ignores the due date passed in: it takes the document's date, its paid
// amount equals its amount, and it carries the note. On a credit note an amount of 122 is stored
// as -122.
bool Registrazione::riga(const QDate &scadenza,
                         const QString &effetto,
                         Valuta importo,
                         bool saldata,
                         Valuta bollo,
                         const QString &nota,
                         qint32 &numero)
{
    // Zero means no number has been taken yet. Only the first row asks for one; later rows count
    // on in memory, which holds because the numbering lock is kept until the transaction ends.
    if (m_prossimo == 0 && m_letti) {
        m_prossimo = m_letti->prossimaScadenza;
    } else if (m_prossimo == 0) {
        // Clears any earlier error, so that the test below speaks of this call alone.
        m_db.azzeraErrore();
        m_prossimo = GetNuovoProgressivoScadenze(m_db);
        if (m_db.ultimoErrore() || m_prossimo == 0) {
            // Back to zero, so that no number counts as taken and none would be saved as the
            // counter.
            m_prossimo = 0;
            return false;
        }
    }
    numero = m_prossimo++;
    const QDate data = t.data.isValid() ? t.data : QDate::currentDate();
    m_righeScadenze.append(QVariantList{numero,
                                        saldata ? data : scadenza,
                                        t.tipoCliFor == QLatin1String("F") ? QStringLiteral("FO") : QStringLiteral("CL"),
                                        effetto,
                                        QString(),
                                        t.controparte.trimmed(),
                                        t.ragioneSociale,
                                        t.indirizzo,
                                        t.cap,
                                        t.localita,
                                        t.provincia,
                                        t.codiceRecapito,
                                        t.codiceBanca,
                                        t.descrizioneBanca,
                                        t.codiceAgenzia,
                                        t.descrizioneAgenzia,
                                        double(t.numero),
                                        ValoreSerie(t.serie),
                                        t.data,
                                        segno(m_doc.totali().totaleDocumento).perDb(),
                                        segno(importo).perDb(),
                                        (saldata ? segno(importo) : Valuta()).perDb(),
                                        segno(bollo).perDb(),
                                        t.valuta,
                                        t.cambio,
                                        QString(),
                                        m_cf.contoCorrente,
                                        m_cf.iban,
                                        m_cf.bban,
                                        saldata ? QVariant(nota) : QVariant(QMetaType::fromType<QString>()),
                                        t.paCodiceContratto[0].trimmed(),
                                        0,
                                        0,
                                        0,
                                        0});
    ++m_scadenze;
    return true;
}

bool Registrazione::scriviRighe()
{
    if (m_letti)
        return scriviRigheSulServer();
    // m_prossimo is already the number after the last one used: with rows 41, 42 and 43 it stands
    // at 44 and 43 is saved. Zero means no register row, and the counter is left alone.
    if (m_prossimo != 0 && !SalvaProgressivoScadenze(m_db, m_prossimo - 1, m_doc.token()))
        return false;
    InserimentoRighe scadenze(m_db, QStringLiteral("Scadenziario"), ColonneScadenze);
    for (const QVariantList &r : std::as_const(m_righeScadenze))
        if (!scadenze.aggiungi(r))
            return false;
    // concludi has to be called even when every aggiungi succeeded, as the rows go out in batches
    // and its result is the last word on them.
    if (!scadenze.concludi())
        return false;
    InserimentoRighe provvigioni(m_db, QStringLiteral("Provvigioni Righe"), ColonneProvvigioni);
    for (const QVariantList &r : std::as_const(m_righeProvvigioni))
        if (!provvigioni.aggiungi(r))
            return false;
    return provvigioni.concludi();
}

bool Registrazione::scriviRigheSulServer()
{
    // The new headers, the counter, the register rows and the commission rows as the parts of
    // one statement: none of them reads what another writes.
    QStringList parti;
    QVariantList valori;
    // Adds the text and the values together, so the two lists stay in the same order; the values
    // are bound by position over the whole statement. An empty list adds no part, since an INSERT
    // needs at least one row.
    const auto inserisci = [&](const QString &tabella, const QStringList &colonne, const QList<QVariantList> &righe) {
        if (righe.isEmpty())
            return;
        parti << TestoInserimentoRighe(tabella, colonne, int(righe.size()));
        for (const QVariantList &r : righe)
            valori += r;
    };
    inserisci(QStringLiteral("Provvigioni Testate"), ColonneTestate, m_testateNuove);
    if (m_prossimo != 0) {
        parti << m_db.dialetto().upsert(QStringLiteral("Progressivi Scadenze"),
                                        {QStringLiteral("IndicatoreFisso"),
                                         QStringLiteral("Progressivo"),
                                         QStringLiteral("hWnd"),
                                         QStringLiteral("ClientName")},
                                        {QStringLiteral("IndicatoreFisso")});
        // Four values for the four columns above: the key, the last number given, and the two of
        // the window's stamp.
        valori << QStringLiteral("SCA") << m_prossimo - 1 << ValoriMarca(m_doc.token());
    }
    inserisci(QStringLiteral("Scadenziario"), ColonneScadenze, m_righeScadenze);
    inserisci(QStringLiteral("Provvigioni Righe"), ColonneProvvigioni, m_righeProvvigioni);
    // Reached for instance when the earlier rows are in use and stay as they are.
    if (parti.isEmpty())
        return true;
    QString sql;
    // Every part but the last becomes a WITH entry, and the last is the main statement. Four parts
    // give p0, p1 and p2 plus a final INSERT; a single part gives no WITH at all. PostgreSQL runs
    // data-modifying WITH entries to the end even though nothing refers to them.
    for (int i = 0; i + 1 < parti.size(); ++i)
        sql += (i == 0 ? QStringLiteral("WITH ") : QStringLiteral(", ")) + QStringLiteral("p%1 AS (").arg(i)
               + parti.at(i) + QLatin1Char(')');
    // Kept prepared with the connection: a run's invoices come in a few shapes. Sequential scans
    // are left off for the next posting's mark and read of a run, which turn them on again.
    Query q(m_db);
    return q.esegui(sql + QLatin1Char(' ') + parti.last()
                        + QStringLiteral(" RETURNING set_config('enable_seqscan', 'off', true)"),
                    valori);
}

// Gift rows (VAT codes of the 8 and 9 series) earn no commission.
bool rigaSenzaProvvigione(const RigaDocumento &r)
{
    // A numeric code is padded to three digits before its first digit is looked at: "800" is a
    // gift, while "8" becomes "008" and "80" becomes "080", and both earn commission. A code that
    // is not a number is compared as written.
    bool numero = false;
    const int codice = r.codiceIva.trimmed().toInt(&numero);
    const QString iva = numero ? QStringLiteral("%1").arg(codice, 3, 10, QLatin1Char('0')) : r.codiceIva.trimmed();
    return iva.startsWith(QLatin1Char('8')) || iva.startsWith(QLatin1Char('9'));
}

// The last purchase cost of the rows' items, in a few statements whatever the rows, by the code
// folded as the database compares codes; an item missing from the registry costs nothing.
bool costiArticoli(DatabaseAzienda &db, const QList<RigaDocumento> &righe, QHash<QString, double> &costi)
{
    // Each code is asked for once, whatever its letter case, and gift rows are left out because
    // totaliProvvigioni skips them too. The result is keyed by the trimmed, folded code, and must
    // be looked up the same way.
    QVariantList codici;
    QSet<QString> visti;
    for (const RigaDocumento &r : righe) {
        const QString c = r.articolo.trimmed();
        if (!rigaSenzaProvvigione(r) && !c.isEmpty() && !visti.contains(c.toCaseFolded())) {
            visti.insert(c.toCaseFolded());
            codici << c;
        }
    }
    return LeggiPerElenco(db,
                          QStringLiteral("SELECT \"Codice Articolo\", \"Ultimo Costo Acquisto\" FROM \"Anagrafica "
                                         "Articoli\" WHERE \"Codice Articolo\" IN (%1)"),
                          {},
                          codici,
                          [&costi](Query &q) {
                              costi.insert(q.testo(QStringLiteral("Codice Articolo")).trimmed().toCaseFolded(),
                                           q.numero(QStringLiteral("Ultimo Costo Acquisto")));
                          });
}

// The commissionable amount and both commissions of the rows, in the account currency.
void Registrazione::totaliProvvigioni()
{
    // A failed read fails the whole posting (the caller counts failed statements).
    QHash<QString, double> costi;
    // Costs are read only when the counterpart's record asks for commission net of cost.
    if (m_cf.provvigioniSuRicavo)
        (void) costiArticoli(m_db, m_doc.righe(), costi);
    for (const RigaDocumento &r : m_doc.righe()) {
        if (rigaSenzaProvvigione(r))
            continue;
        // A fresh copy of the rate for each row, so nothing the conversion may do to its argument
        // carries over to the next row or to the header.
        double cambio = t.cambio;
        // The amount is converted first, so cost and commission are worked out in the account
        // currency. For 1000 with 10 pieces costing 30 each, 700 is left; discounts of 10 and 5
        // apply one after the other, giving 630 and then 598.50, and a commission of 3 per cent is
        // 17.955.
        double a = DividiImportoPerCambio(r.importo, cambio).toDouble();
        if (m_cf.provvigioniSuRicavo) {
            // A multiplier of 0 is taken as 1, which also avoids a division by zero.
            const double moltiplicatore = r.moltiplicatore == 0 ? 1 : r.moltiplicatore;
            a -= r.quantita * costi.value(r.articolo.trimmed().toCaseFolded(), 0) / moltiplicatore;
        }
        for (const double sconto : {t.scontoCliente, t.scontoCliente2, t.scontoPagamento})
            a -= a * sconto / 100;
        m_impProvvigioni += Valuta::daDouble(a);
        m_totProvvigioni += Valuta::daDouble(r.provvigione * a / 100);
        m_totProvvigioniSub += Valuta::daDouble(r.provvigioneSub * a / 100);
    }
}

bool Registrazione::provvigione(const QString &agente,
                                Valuta totaleAgente,
                                const QDate &data,
                                Valuta imponibile,
                                Valuta valore,
                                const QString &tipoPagamento,
                                qint32 effetto,
                                bool &scritta)
{
    // Adds one commission row under the agent's header, which is looked up or made on the first
    // call for that agent and then kept. An empty agent code is no error: nothing is added and the
    // result is true, so callers can pass agent and sub-agent alike. totaleAgente matters only
    // when a header has to be made.
    scritta = false;
    const QString codice = agente.trimmed();
    if (codice.isEmpty())
        return true;
    // The code is folded so that "ab1" and "AB1" share one header and one run of row numbers.
    auto testata = m_testateProvvigioni.find(codice.toCaseFolded());
    if (testata == m_testateProvvigioni.end()) {
        const auto letta = testataProvvigione(codice, totaleAgente);
        if (!letta)
            return false;
        testata = m_testateProvvigioni.insert(codice.toCaseFolded(), *letta);
    }
    m_righeProvvigioni.append(QVariantList{testata->first,
                                           testata->second++,
                                           data,
                                           imponibile.perDb(),
                                           valore.perDb(),
                                           tipoPagamento,
                                           effetto,
                                           m_maturata ? 1 : 0,
                                           0,
                                           QString()});
    scritta = true;
    ++m_righeProvvigione;
    return true;
}

std::optional<std::pair<qint64, qint64>> Registrazione::testataProvvigione(const QString &codice, Valuta totaleAgente)
{
    const QString serie = ValoreSerie(t.serie);
    // A new header's values, in the order of ColonneTestate.
    const auto nuovaTestata = [&](qint64 numero) {
        return QVariantList{numero,
                            codice,
                            tipoProvvigione(),
                            double(t.numero),
                            serie,
                            t.data,
                            t.controparte.trimmed(),
                            m_totDocProvvigioni.perDb(),
                            m_impProvvigioni.perDb(),
                            totaleAgente.perDb()};
    };
    // With the numbers already read there is no statement here: a header found is reused, a new
    // one gets the next number in memory and waits in m_testateNuove. An agent and a sub-agent
    // both new get consecutive numbers.
    if (m_letti) {
        if (const auto trovata = m_letti->testate.constFind(codice.toCaseFolded()); trovata != m_letti->testate.cend())
            return *trovata;
        const qint64 numero = m_letti->prossimaTestata++;
        m_testateNuove.append(nuovaTestata(numero));
        return std::pair<qint64, qint64>{numero, 0};
    }
    // The general path: the header is looked up in the database and, when missing, inserted at
    // once, so it is in place before its rows are written at the end.
    Query h(m_db);
    if (!h.esegui(QStringLiteral(
                      "SELECT \"Numero Provvigione\" FROM \"Provvigioni Testate\" WHERE \"Codice Agente\" "
                      "= ? AND \"Tipo documento\" = ? AND \"Numero Doc\" = ? AND \"Data Documento\" = ? AND ")
                      + CondizioneSerie(QStringLiteral("\"Serie Doc\""), serie),
                  {codice, tipoProvvigione(), double(t.numero), t.data, serie}))
        return std::nullopt;
    qint64 numero = 0;
    qint64 numeroRiga = 0;
    if (h.next()) {
        numero = h.intero(QStringLiteral("Numero Provvigione"));
        Query m(m_db);
        if (!m.esegui(QStringLiteral("SELECT MAX(\"Numero Riga\") FROM \"Provvigioni Righe\" WHERE \"Numero "
                                     "Provvigione\" = ?"),
                      {numero})
            || !m.next())
            return std::nullopt;
        // A header found without rows has a NULL maximum and goes on from 1; with rows up to 4 it
        // goes on from 5.
        numeroRiga = qint64(NumNullToZero(m.valore(0))) + 1;
    } else {
        numero = GetNuovoNumeroProvvigione(m_db);
        Query n(m_db);
        if (!n.esegui(TestoInserimentoRighe(QStringLiteral("Provvigioni Testate"), ColonneTestate, 1),
                      nuovaTestata(numero)))
            return std::nullopt;
    }
    return std::pair{numero, numeroRiga};
}

// One maturing date, for the agent then the sub-agent, each with its share of its total.
bool Registrazione::provvigioni(const QDate &data, Valuta imponibile, const QString &tipoPagamento, qint32 effetto)
{
    // The share of a total that belongs to this part of the commissionable amount: 250 out of 1000
    // with a total of 30 gives 7.50. A commissionable amount of zero gives zero instead of a
    // division by zero.
    const auto quota = [&](Valuta totale) {
        return m_impProvvigioni.zero()
                   ? Valuta()
                   : Valuta::daDouble(imponibile.toDouble() / m_impProvvigioni.toDouble() * totale.toDouble());
    };
    bool scritta = false;
    return provvigione(t.agente,
                       m_totProvvigioni,
                       data,
                       imponibile,
                       quota(m_totProvvigioni),
                       tipoPagamento,
                       effetto,
                       scritta)
           && provvigione(t.subagente,
                          m_totProvvigioniSub,
                          data,
                          imponibile,
                          quota(m_totProvvigioniSub),
                          tipoPagamento,
                          effetto,
                          scritta);
}

// The mark is claimed by one conditional UPDATE that matches only while "Stampata" is 0 or NULL:
// of two postings at the same time, one changes the row and the other finds none. Being already
// marked is therefore a success with `segnata` false, while a false return means a statement
// failed.
bool Registrazione::segna(bool daRegistrare, bool &segnata)
{
    // %1 is the table, %2 an extra condition placed first, %3 the series condition and %4 a
    // RETURNING clause. The placeholders of %2 come before number and series, those of %4 after,
    // and the value lists below follow that.
    const QString sql = QStringLiteral("UPDATE \"%1\" SET \"Stampata\" = 1 WHERE %2\"Numero\" = ? AND %3 AND "
                                       "COALESCE(\"Stampata\", 0) = 0%4");
    const QString tabella = m_doc.tipo().tabella;
    // The document's own table is matched with SerieDocumento, while the register and the
    // commissions use ValoreSerie; the two are not to be swapped.
    const QString serie = CondizioneSerie(QStringLiteral("\"Serie\""), SerieDocumento(t.serie));
    const QVariantList valori{double(t.numero), SerieDocumento(t.serie)};
    if (m_server && daRegistrare && m_bloccoPreso) {
        // The locks already held by the transaction: the document's read goes with its mark, its
        // snapshot taken under the locks.
        const auto [lettura, letturaValori] = letturaSulServer();
        const QString marca = QString::number(m_doc.token()) + QLatin1Char('|') + Sessione::corrente().IdPostazione;
        // Planned with scans off, left so by the write before it, and turned on again.
        Query q(m_db);
        // The set_config in the condition declares the stamp and is not NULL, so it filters
        // nothing out. The read becomes a FROM source placed ahead of the WHERE, which is why its
        // values are bound before the stamp and the key.
        if (!q.esegui(sql.arg(tabella,
                              QStringLiteral("set_config('corvella.marca_propria', ?, true) IS NOT NULL AND "),
                              serie,
                              QStringLiteral(" RETURNING set_config('enable_seqscan', 'on', true), x.*"))
                          .replace(QStringLiteral(" = 1 WHERE "),
                                   QStringLiteral(" = 1 FROM (%1) x WHERE ").arg(lettura)),
                      letturaValori + QVariantList{marca} + valori))
            return false;
        // No row means the document was already marked; m_letti then stays empty, and corpo leaves
        // before anything would need it.
        segnata = q.next();
        if (segnata)
            letti([&q](int i) { return q.valore(i + 1); }, m_lettiBloccate, m_lettiPresenti);
        return true;
    }
    if (m_server) {
        // In one round trip: the document's stamp declared as this posting's own before its row
        // is changed; once it is marked, the numbering locks of the register and the commissions
        // in the order of every writer (its row, then the numberings).
        const QString marca = QString::number(m_doc.token()) + QLatin1Char('|') + Sessione::corrente().IdPostazione;
        // Bound in the order of the text: the stamp in the condition, number and series, then the
        // two lock keys of the RETURNING clause.
        QVariantList v = QVariantList{marca} + valori;
        if (daRegistrare)
            v << BloccoProgressivoScadenze << BloccoNumeroProvvigione;
        int righe = 0;
        if (!sulServer(sql.arg(tabella,
                               QStringLiteral("set_config('corvella.marca_propria', ?, true) IS NOT NULL AND "),
                               serie,
                               daRegistrare ? QStringLiteral(" RETURNING pg_advisory_xact_lock(?), "
                                                             "pg_advisory_xact_lock(?), set_config('enable_seqscan', "
                                                             "'off', true)")
                                            : QStringLiteral(" RETURNING 1")),
                       v,
                       [&righe](IstruzionePostgres &) { ++righe; }))
            return false;
        segnata = righe > 0;
        // The locks sit in the RETURNING clause, which runs for changed rows only; a document
        // found already marked has taken none, and the next one in the group must still take them.
        m_bloccoPreso = daRegistrare && segnata;
        return true;
    }
    // In the general path the stamp is declared by a separate call, which must come before the
    // UPDATE it applies to.
    if (!m_db.dichiaraMarcaPropria(m_doc.token(), Sessione::corrente().IdPostazione))
        return false;
    Query marca(m_db);
    if (!marca.esegui(sql.arg(tabella, QString(), serie, QString()), valori))
        return false;
    segnata = marca.righeInteressate() > 0;
    return true;
}

// Gathers everything the posting will write. False means failure and the transaction is undone.
// True also covers the early exits: already marked, not a kind to post, earlier rows in use, or
// payment code not found; these leave before `registrata` is set.
bool Registrazione::corpo(EsitoRegistrazione &e)
{
    const TotaliDocumento &tot = m_doc.totali();
    // The mark is claimed first: a document marked meanwhile, here or elsewhere, posts nothing.
    // Printed from the window that holds it, the document keeps that window's stamp.
    const bool daRegistrare = IsDocumentoDaRegistrare(t.tipoDocumento, t.tipoFattura);
    bool segnata = false;
    if (!segna(daRegistrare, segnata))
        return false;
    if (!segnata) {
        e.giaStampata = true;
        return true;
    }
    // Other kinds of document are marked as printed and get no register or commission rows.
    if (!daRegistrare)
        return true;

    bool bloccate = false, presenti = false;
    if (!(m_server ? leggiSulServer(bloccate, presenti) : scadenzeBloccate(bloccate, presenti)))
        return false;
    if (bloccate) {
        e.avvisi << QStringLiteral("Le scadenze e le provvigioni di questo documento sono già registrate e in parte "
                                   "pagate, presentate in distinta, emesse o contabilizzate: restano come sono, "
                                   "senza nuove righe.");
        return true;
    }
    // Earlier rows are replaced as a whole. On the server path the next numbers were read before
    // this deletion, so the new rows are numbered after the deleted ones and the old numbers are
    // not used again.
    if (presenti && !eliminaPrecedenti())
        return false;
    // The document's own headers went with its rows.
    if (presenti && m_letti)
        m_letti->testate.clear();
    // Needed before the first call of riga, which copies the bank details into each row.
    m_cf = leggiAnagrafica(m_db, t);

    struct Saldato
    {
        Valuta importo;
        const char *effetto;
        const char *nota;
    };
    // Parts of the total already settled another way, each written as a row paid in full. Every
    // note begins with "Rilevaz." because controllo tells these rows from real payments by that
    // prefix: with a different label, an acconto of 100 would look like a payment received and
    // block the next posting of the same document.
    const Saldato saldati[] = {
        {t.acconto, "CO", "Rilevaz. acconto"},
        {t.acconto2, "CO", "Rilevaz. acconto 2"},
        {t.ritenute[0].importo, "RD", "Rilevaz. ritenuta 1"},
        {t.ritenute[1].importo, "RD", "Rilevaz. ritenuta 2"},
        {t.abbuono, "RD", "Rilevaz. abbuono"},
        {tot.omaggi, "CO", "Rilevaz. omaggi"},
        {tot.totaleSplitPayment, "RD", "Rilevaz. Split Payment"},
    };
    for (const auto &s : saldati) {
        // The number is not needed here: commissions on the acconti are posted with effect number
        // 0 further down.
        qint32 n = 0;
        if (!s.importo.zero()
            && !riga({}, QString::fromLatin1(s.effetto), s.importo, true, {}, QString::fromLatin1(s.nota), n))
            return false;
    }

    bool letto = false;
    const auto termini = LeggiTerminiPagamento(m_db, t.codicePagamento, letto);
    // letto tells a failed read from a missing code. The first undoes the posting. The second only
    // warns: the settled rows gathered above are still written and the mark is kept, but there are
    // no instalments and no commissions.
    if (!letto) {
        e.avvisi << ErrorePagamenti;
        return false;
    }
    if (!termini) {
        e.avvisi << QStringLiteral("Codice pagamento non trovato in archivio.");
        return true;
    }
    m_codicePagamento = t.codicePagamento.trimmed();
    // The commissions' two flags of the payment in one read.
    const auto flag = RicercaChiave::leggi(m_db,
                                           QStringLiteral("Pagamenti"),
                                           RicercaChiave::codice(m_codicePagamento),
                                           {QStringLiteral("Flag maturazione provvigioni"),
                                            QStringLiteral("Flag calcolo provvigioni")});
    m_maturata = flag && flag->VT(0) == QLatin1String("AU");
    // The value picks how commissions are posted: "DS" gives a row for the acconti and one for
    // each instalment, "DF" a single row for the whole amount, and any other value none.
    const QString flagCalcolo = flag ? flag->VT(1).trimmed() : QString();
    const bool provvigioniAttive = m_doc.parametri().gestioneProvvigioni;

    // Must come before any commission is asked for, as the headers and the shares are built from
    // these totals.
    if (provvigioniAttive) {
        totaliProvvigioni();
        double c = t.cambio;
        m_totDocProvvigioni = DividiImportoPerCambio((tot.totaleDocumento - tot.omaggi) - t.ritenute[0].importo
                                                         - t.ritenute[1].importo - t.abbuono,
                                                     c);
    }
    // The commissionable part of an amount, in proportion to the document total. With 1000
    // commissionable out of 1220, an instalment of 610 counts for 500; if the agent's total is 30,
    // quota then gives 15. Both amounts must be in the account currency.
    const auto perDocumento = [&](Valuta importo) {
        return m_totDocProvvigioni.zero() ? Valuta()
                                          : Valuta::daDouble(m_impProvvigioni.toDouble() * importo.toDouble()
                                                             / m_totDocProvvigioni.toDouble());
    };
    if (provvigioniAttive && flagCalcolo == QLatin1String("DS")) {
        double c = t.cambio;
        const Valuta acconti = DividiImportoPerCambio(t.acconto + t.acconto2, c);
        if (!acconti.zero() && !provvigioni(t.data, perDocumento(acconti), QStringLiteral("CO"), 0))
            return false;
    }

    // The stamp table and the bill-of-exchange values in the document currency.
    ImportiBolli bolli = LeggiImportiBolli(m_db);
    const int decimali = GetDecimaliValuta(m_db, t.valuta);
    // The table is converted with the document's rate, so that CalcolaRate compares it with
    // instalments in the same currency. Both members are changed in place, and each value gets its
    // own copy of the rate.
    for (auto *v : {&bolli.finoA, &bolli.importo})
        for (Valuta &x : *v) {
            double c = t.cambio;
            x = MoltiplicaImportoPerCambio(x, c);
        }
    {
        double c = t.cambio;
        bolli.arrotondamentoTratta = MoltiplicaImportoPerCambio(bolli.arrotondamentoTratta, c);
        // Without a rounding step, one unit of the currency's last decimal is used: 2 decimals
        // give a raw value of 10^2 = 100, none gives 10^4 = 10000. The clamp keeps the exponent
        // between 0 and 4.
        if (bolli.arrotondamentoTratta.zero())
            bolli.arrotondamentoTratta = Valuta::daGrezzo(qint64(std::pow(10, 4 - std::clamp(decimali, 0, 4))));
        c = t.cambio;
        bolli.minimoTratta = MoltiplicaImportoPerCambio(bolli.minimoTratta, c);
    }
    const Valuta iva = ImpostaTabellaIva(tot.tabella, t.valuta);
    const Valuta spese = t.speseTrasporto + tot.bolli + t.speseIncasso;
    const QString prima = termini->primaRata.trimmed();
    // Only a warning: the instalments are still worked out and posted from the terms as they are.
    if ((prima == QLatin1String("IV") || prima == QLatin1String("SS")) && termini->rate <= 1)
        e.avvisi << QStringLiteral("Calcolo delle scadenze incompleto, il pagamento deve avere almeno 2 rate.");
    // The other start date counts only when the terms say "DD" and it is valid; otherwise the
    // document's date is used, and today's when that is not valid either.
    const QDate inizio = termini->inizio == QLatin1String("DD") && t.dataDiversaInizio.isValid() ? t.dataDiversaInizio
                                                                                                 : t.data;
    const auto rate = CalcolaRate(*termini,
                                  m_cf.esclusioni,
                                  bolli,
                                  tot.totaleDaPagare,
                                  iva,
                                  spese,
                                  decimali,
                                  inizio.isValid() ? inizio : QDate::currentDate());
    for (const Rata &r : rate) {
        qint32 n = 0;
        // The instalment's register number comes back in n and goes into the commission row as
        // "Numero Effetto", which ties the two together. The register row therefore has to be made
        // first.
        if (!riga(r.scadenza, termini->tipo, r.importo, false, r.bollo, {}, n))
            return false;
        if (provvigioniAttive && flagCalcolo == QLatin1String("DS")) {
            double c = t.cambio;
            // The instalment is converted to the account currency before its share is taken, since
            // perDocumento works against a total already converted.
            if (!provvigioni(r.scadenza, perDocumento(DividiImportoPerCambio(r.importo, c)), termini->tipo, n))
                return false;
        }
    }
    if (provvigioniAttive && flagCalcolo == QLatin1String("DF")) {
        bool scritta = false;
        // The whole commissionable amount and the full totals go in one row each for agent and
        // sub-agent, dated as the document and tied to no instalment (effect number 0).
        if (!provvigione(t.agente, m_totProvvigioni, t.data, m_impProvvigioni, m_totProvvigioni, termini->tipo, 0, scritta)
            || !provvigione(t.subagente,
                            m_totProvvigioniSub,
                            t.data,
                            m_impProvvigioni,
                            m_totProvvigioniSub,
                            termini->tipo,
                            0,
                            scritta))
            return false;
    }
    if (m_righeProvvigione > 0)
        e.avvisi << QStringLiteral("Calcolate e registrate n.%1 nuove righe provvigione.").arg(m_righeProvvigione);
    // Set before the rows are written; if scriviRighe or the commit then fails, the callers drop
    // this result.
    e.registrata = true;
    return true;
}

} // namespace

// A document is posted only when its kind is one of these four, compared exactly as written, and
// its invoice type is not an integration one.
bool IsDocumentoDaRegistrare(const QString &docVe, int tipoFattura)
{
    static const QStringList tipi{QStringLiteral("FATTURA"),
                                  QStringLiteral("FATTURA ACCOMPAGNATORIA"),
                                  QStringLiteral("FATTURA DIFFERITA"),
                                  QStringLiteral("NOTA CREDITO")};
    return tipi.contains(docVe) && !IsTipoFatturaIntegrazione(tipoFattura);
}

EsitoRegistrazione AggiornaScadenziario(DatabaseAzienda &db, const DocumentoVendita &doc)
{
    EsitoRegistrazione e;
    avvisi().cursoreAttesa(true);
    {
        // A lookup that fails answers a default: any failed statement undoes the whole posting.
        const quint64 fallite = IstruzioniFallite();
        // Declared before the Registrazione, whose constructor looks at the transaction level.
        // Leaving the block without a commit undoes everything, the mark included, so the document
        // can be posted again later.
        TransazioneAzienda tr(db);
        Registrazione r(db, doc);
        EsitoRegistrazione parziale;
        // The commit comes last in the chain, so it is tried only when every step succeeded and
        // the count of failed statements has not moved.
        if (tr.valida() && r.esegui(parziale) && IstruzioniFallite() == fallite && tr.commit()) {
            e = parziale;
            e.riuscita = true;
        } else {
            // The other notices speak of rows that are now undone, so only the payment error is
            // kept; when it is not there it is added, so a failed posting has at least one message
            // to show.
            e.avvisi = parziale.avvisi.filter(ErrorePagamenti);
            if (e.avvisi.isEmpty())
                e.avvisi << ErrorePagamenti;
        }
    }
    avvisi().cursoreAttesa(false);
    return e;
}

namespace {

// The documents posted in one transaction, each as AggiornaScadenziario posts it; nothing when any
// of them fails (the transaction undone).
std::optional<QList<EsitoRegistrazione>> inGruppo(DatabaseAzienda &db, const QList<const DocumentoVendita *> &gruppo)
{
    avvisi().cursoreAttesa(true);
    // Taken once for the whole group: a failed statement in any document stops the loop and keeps
    // the commit from being tried.
    const quint64 fallite = IstruzioniFallite();
    std::optional<QList<EsitoRegistrazione>> esiti;
    {
        TransazioneAzienda tr(db);
        QList<EsitoRegistrazione> registrati;
        bool ok = tr.valida();
        bool bloccoPreso = false;
        for (qsizetype i = 0; ok && i < gruppo.size(); ++i) {
            Registrazione r(db, *gruppo.at(i));
            // Once one document has taken the locks they last until the group ends, so each later
            // one can read its numbers along with its mark and save a round trip.
            if (bloccoPreso)
                r.bloccoGiaPreso();
            EsitoRegistrazione e;
            ok = r.esegui(e) && IstruzioniFallite() == fallite;
            bloccoPreso = bloccoPreso || r.bloccoPreso();
            // Set ahead of the commit, which is harmless because the list is handed over only when
            // the commit succeeds.
            e.riuscita = true;
            registrati << e;
        }
        if (ok && tr.commit())
            esiti = std::move(registrati);
    }
    avvisi().cursoreAttesa(false);
    return esiti;
}

} // namespace

QList<EsitoRegistrazione> AggiornaScadenziario(DatabaseAzienda &db, const QList<const DocumentoVendita *> &documenti)
{
    // The posting writes none of these tables.
    MemoriaLetture corsa(db, MemoriaLetture::Ambito::Tutte);
    // The keys are gathered for the whole run, so the lookups each posting makes can be answered
    // from the preloaded records. The same key may appear many times, once per document.
    QList<QVariantList> clienti, fornitori, pagamenti, valute;
    for (const DocumentoVendita *d : documenti) {
        const TestataDocumento &t = d->documento().testata;
        (t.tipoCliFor == QLatin1String("F") ? fornitori : clienti) << RicercaChiave::codice(t.controparte);
        pagamenti << RicercaChiave::codice(t.codicePagamento);
        valute << RicercaChiave::codice(t.valuta);
    }
    if (!clienti.isEmpty())
        RicercaChiave::precarica(db, tabellaCliFor(QStringLiteral("C")), clienti);
    if (!fornitori.isEmpty())
        RicercaChiave::precarica(db, tabellaCliFor(QStringLiteral("F")), fornitori);
    RicercaChiave::precarica(db, QStringLiteral("Pagamenti"), pagamenti);
    RicercaChiave::precarica(db, QStringLiteral("Valute"), valute);
    RicercaChiave::precaricaPrimoRecord(db, QStringLiteral("Importi Fissi"));
    QList<EsitoRegistrazione> esiti;
    esiti.reserve(documenti.size());
    // On a server a few documents share a transaction, their round trips of its begin and end:
    // should any of them fail, the group is undone and each posts alone again, so a failure
    // still leaves only its own document unposted, with its message.
    const bool inGruppi = IstruzionePostgres::disponibile(db) && db.livelloTransazione() == 0;
    constexpr qsizetype Gruppo = 50;
    // In steps of 50, a run of 120 documents makes groups of 50, 50 and 20. Without grouping the
    // step is 1, and each document goes straight to the single form below.
    for (qsizetype i = 0; i < documenti.size(); i += inGruppi ? Gruppo : 1) {
        const QList<const DocumentoVendita *> gruppo = documenti.mid(i, inGruppi ? Gruppo : 1);
        if (inGruppi) {
            if (const auto registrati = inGruppo(db, gruppo)) {
                esiti += *registrati;
                continue;
            }
        }
        // After a failed group each of its documents gets its own transaction and its own message.
        // The results keep the order of `documenti` either way, so callers can match them by
        // position.
        for (const DocumentoVendita *d : gruppo)
            esiti << AggiornaScadenziario(db, *d);
    }
    return esiti;
}
