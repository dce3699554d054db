/*
 * Loads, saves and deletes lists of bills to present at a bank, and keeps the instalments they
 * name marked to match. The readers fill TestataDistinta and RigaDistinta for the window, and
 * salva takes the same structures back. Both kinds of save go through presentaRighe, which first
 * has ritira free the bills the stored rows name, then claims the wanted ones and writes the rows
 * anew. The order matters because ritira finds its bills through those rows. Many reads answer a
 * plain default on failure, so the saves and the deletion also compare the IstruzioniFallite count
 * before and after their work.
 */
#include "receivables/clsDistinteEffetti.h"

#include "core/Avvisi.h"
#include "core/Formattazione.h"
#include "core/RecordCondivisi.h"
#include "core/db/ControlloIstruzioni.h"
#include "core/db/CopiaPostgres.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/DialettoSql.h"
#include "core/db/InserimentoRighe.h"
#include "core/db/IstruzionePostgres.h"
#include "core/db/Query.h"
#include "core/db/TransazioneAzienda.h"
#include "core/ricerche/RicercaChiave.h"
#include "core/ricerche/RicercheBanche.h"
#include "core/ricerche/ScritturaMarcata.h"
#include "rules/CondizioniScadenziario.h"
#include "rules/ProgressiviScadenze.h"

#include <QHash>
#include <QSet>

namespace {

// Key of the lock that salva takes before it checks or picks a new list's number. Saves exclude
// one another only while they pass the same value.
constexpr qint64 BloccoNumeroDistinta = 0x444953; // "DIS"
// Bills named in one statement when presenting or checking them.
constexpr qsizetype PerBlocco = 500;

// Twelve columns read by position, 0 to 11, in leggiRigaDistinta. A column added or moved here
// shifts those indexes, and also index 12, where LocalizzaRecordRighe finds the row's own number
// after these.
const QString ColonneRigaDistinta = QStringLiteral(
    "s.\"Numero Progressivo\", s.\"Tipo di Effetto\", s.\"Codice Cliente\", s.\"Ragione Sociale\", "
    "s.\"Codice banca\", s.\"Codice Agenzia\", s.\"Descrizione Banca\", s.\"Descrizione Agenzia\", "
    "s.\"Data Scadenza\", s.\"Importo Scadenza\", s.\"Cambio\", s.\"Importo Pagato\"");

// Free customer instalments: what a list may take.
const QString EffettiLiberiDistinta = CondizioniScadenziario::DaPresentare(QStringLiteral("s"));

// Trims the text so that codes stored with padding compare equal and build the same bank key; NULL
// becomes an empty string.
QString testoRigaDistinta(const Query &q, int i)
{
    return q.valore(i).isNull() ? QString() : q.valore(i).toString().trimmed();
}

// `abiCab` keeps each debtor bank's codes once read: a list names few banks over many bills.
RigaDistinta leggiRigaDistinta(DatabaseAzienda &db, const Query &q, QHash<QString, QString> &abiCab)
{
    RigaDistinta r;
    r.numeroProgressivo = q.valore(0).toInt();
    r.tipoEffetto = testoRigaDistinta(q, 1);
    r.codiceCliente = testoRigaDistinta(q, 2);
    r.ragioneSociale = testoRigaDistinta(q, 3);
    r.banca = testoRigaDistinta(q, 4);
    r.agenzia = testoRigaDistinta(q, 5);
    r.descrizioneBanca = testoRigaDistinta(q, 6);
    r.descrizioneAgenzia = testoRigaDistinta(q, 7);
    r.scadenza = DialettoSql::dataDaDb(q.valore(8)).date();
    r.importo = Valuta::daDb(q.valore(9));
    r.cambio = q.valore(10).toDouble();
    r.pagato = Valuta::daDb(q.valore(11));
    if (!r.banca.isEmpty() || !r.agenzia.isEmpty()) {
        // The separator keeps different pairs apart: bank 1 with branch 23 gives "1|23", bank 12
        // with branch 3 gives "12|3".
        const QString chiave = r.banca + QLatin1Char('|') + r.agenzia;
        const auto noto = abiCab.constFind(chiave);
        if (noto != abiCab.constEnd()) {
            r.abiCab = *noto;
        } else {
            QString abi, cab;
            GetBancaClienteDaABICAB(db, r.banca, r.agenzia, abi, cab);
            if (!abi.isEmpty() || !cab.isEmpty())
                r.abiCab = abi + QLatin1Char('/') + cab;
            // An empty answer is kept too, so a bank with no codes is looked up once per list and
            // not again for each of its bills.
            abiCab.insert(chiave, r.abiCab);
        }
    }
    return r;
}

// An invalid date becomes a NULL that still carries the date type, so the parameter is bound as an
// empty date and not as an untyped value.
QVariant dataDistintaDb(const QDate &d)
{
    return d.isValid() ? QVariant(d) : QVariant(QMetaType(QMetaType::QDate));
}

// The batch-owned columns of a list as the window holds them.
QVariantMap marcheDistinta(const TestataDistinta &t)
{
    return {{QStringLiteral("Contabilizzata"), t.contabilizzata ? 1 : 0},
            {QStringLiteral("EffettiEmessi"), t.effettiEmessi ? 1 : 0},
            {QStringLiteral("NumeroRegistrazione"), t.numeroRegistrazione},
            {QStringLiteral("DataRegistrazione"), dataDistintaDb(t.dataRegistrazione)}};
}

} // namespace

// The database is held by reference, so it must outlive this object.
clsDistinteEffetti::clsDistinteEffetti(DatabaseAzienda &db)
    : m_db(db)
{}

// With a token, the stamp and the read share one transaction, so the header returned is the one
// just stamped. A nullopt has two meanings that errore() tells apart: false when the list does not
// exist, true when a statement, the stamp or the commit failed.
std::optional<TestataDistinta> clsDistinteEffetti::LocalizzaRecord(qint32 numero, std::optional<qint32> token)
{
    m_errore = false;
    const quint64 falliti = IstruzioniFallite();
    std::optional<TransazioneAzienda> tr;
    if (token) {
        tr.emplace(m_db);
        const ChiaveRecord k{QStringLiteral("Distinte"), {QStringLiteral("Numero Distinta")}, {numero}};
        // Only an existing list is stamped. For a missing number the stamp is skipped, and the
        // select below finds nothing and answers nullopt without an error.
        if (!tr->valida() || (ExistNumeroDistinta(numero) && !MarcaRecord(m_db, k, *token))) {
            m_errore = true;
            return std::nullopt;
        }
    }
    Query q(m_db);
    if (!q.esegui(QStringLiteral("SELECT * FROM \"Distinte\" WHERE \"Numero Distinta\" = ?"), {numero})) {
        m_errore = true;
        return std::nullopt;
    }
    if (!q.next())
        return std::nullopt;
    TestataDistinta t;
    t.numero = numero;
    const auto data = [&q](const char *c) { return q.data(QString::fromUtf8(c)).date(); };
    t.data = data("Data Distinta");
    t.banca = q.testo(QStringLiteral("Codice banca")).trimmed();
    t.agenzia = q.testo(QStringLiteral("Codice Agenzia")).trimmed();
    t.tipoPresentazione = q.testo(QStringLiteral("Tipo presentazione")).trimmed().toInt();
    t.limiteRB = q.valuta(QStringLiteral("ImportoLimiteRB"));
    t.limiteTR = q.valuta(QStringLiteral("ImportoLimiteTR"));
    t.limiteAB = q.valuta(QStringLiteral("ImportoLimiteAB"));
    t.dataRB = data("DataLimiteRB");
    t.dataTR = data("DataLimiteTR");
    t.dataAB = data("DataLimiteAB");
    t.importo = q.valuta(QStringLiteral("ImportoDistinta"));
    t.contabilizzata = q.flag(QStringLiteral("Contabilizzata"));
    t.effettiEmessi = q.flag(QStringLiteral("EffettiEmessi"));
    t.numeroRegistrazione = q.testo(QStringLiteral("NumeroRegistrazione"));
    t.dataRegistrazione = data("DataRegistrazione");
    t.sottoconto = q.testo(QStringLiteral("SottocontoBanca")).trimmed();
    // Taken after every mark has been read, this is the starting point against which a later save
    // judges whether the window changed them.
    t.marcheLette = marcheDistinta(t);
    // Closes the select before the commit, so that no open result is left on the connection when
    // the transaction ends.
    q.qt().finish();
    // The count catches a failed statement whose caller saw only a default, such as
    // ExistNumeroDistinta answering false.
    if (IstruzioniFallite() != falliti || (tr && !tr->commit())) {
        m_errore = true;
        return std::nullopt;
    }
    return t;
}

// The left join keeps stored rows whose instalment has left the register. A failed select gives an
// empty list, the same as a list without rows.
QList<RigaDistinta> clsDistinteEffetti::LocalizzaRecordRighe(qint32 numero)
{
    QList<RigaDistinta> r;
    Query q(m_db);
    if (!q.esegui(QStringLiteral("SELECT %1, r.\"Numero Progressivo\" FROM \"Distinte Righe\" r LEFT JOIN "
                                 "\"Scadenziario\" s ON s.\"Numero Progressivo\" = r.\"Numero Progressivo\" WHERE "
                                 "r.\"Numero Distinta\" = ? ORDER BY r.\"Progressivo Riga\", s.\"Data Scadenza\"")
                      .arg(ColonneRigaDistinta),
                  {numero}))
        return r;
    QHash<QString, QString> abiCab;
    while (q.next()) {
        // A NULL instalment number can only come from the join finding no match, so the number is
        // taken from the row itself, at index 12 after the twelve shared columns.
        if (q.valore(0).isNull()) {
            RigaDistinta x;
            x.numeroProgressivo = q.valore(12).toInt();
            x.esiste = false;
            r.append(x);
        } else {
            r.append(leggiRigaDistinta(m_db, q, abiCab));
        }
    }
    return r;
}

// Besides the invalid limit, a failed select also gives an empty list.
QList<RigaDistinta> clsDistinteEffetti::LocalizzaEffettiDaEmettere(const QString &tipo, const QDate &limite)
{
    QList<RigaDistinta> r;
    if (!limite.isValid())
        return r;
    Query q(m_db);
    if (!q.esegui(QStringLiteral("SELECT %1 FROM \"Scadenziario\" s WHERE s.\"Tipo di Effetto\" = ? AND "
                                 "s.\"Data Scadenza\" <= ? AND %2 ORDER BY s.\"Data Scadenza\", s.\"Codice Cliente\"")
                      .arg(ColonneRigaDistinta, EffettiLiberiDistinta),
                  {tipo, QDateTime(limite, QTime(23, 59, 59))}))
        return r;
    QHash<QString, QString> abiCab;
    while (q.next())
        r.append(leggiRigaDistinta(m_db, q, abiCab));
    return r;
}

// Finds the list beside a number, or an end of the numbering when there is none. With lists 3, 5
// and 9, from 5 it gives 9 going on and 3 going back; from no number it gives 9 going on and 3
// going back. Past either end, or when the query fails, it gives nullopt.
std::optional<qint32> clsDistinteEffetti::vicina(std::optional<qint32> numero, bool avanti)
{
    Query q(m_db);
    QString sql = QStringLiteral("SELECT \"Numero Distinta\" FROM \"Distinte\"");
    QVariantList v;
    // From no number: the highest going on, the lowest going back.
    bool discendente = !avanti;
    // With a number, the order must run away from it so that LIMIT 1 takes the nearest list:
    // ascending going on, descending going back. Without one the order is reversed, to land on the
    // far end.
    if (numero) {
        sql += avanti ? QStringLiteral(" WHERE \"Numero Distinta\" > ?")
                      : QStringLiteral(" WHERE \"Numero Distinta\" < ?");
        v << *numero;
    } else {
        discendente = avanti;
    }
    sql += QStringLiteral(" ORDER BY \"Numero Distinta\"") + (discendente ? QStringLiteral(" DESC") : QString())
           + QStringLiteral(" LIMIT 1");
    if (!q.esegui(sql, v) || !q.next())
        return std::nullopt;
    return q.valore(0).toInt();
}

std::optional<qint32> clsDistinteEffetti::RecordSuccessivo(std::optional<qint32> numero)
{
    return vicina(numero, true);
}

std::optional<qint32> clsDistinteEffetti::RecordPrecedente(std::optional<qint32> numero)
{
    return vicina(numero, false);
}

// MAX over an empty table still returns one record holding NULL, which reads as 0. A failed query
// gives 0 as well, so a caller that numbers from this must check for failed statements, as salva
// does.
qint32 clsDistinteEffetti::GetMaxDiNumeroDistinta()
{
    Query q(m_db);
    if (!q.esegui(QStringLiteral("SELECT MAX(\"Numero Distinta\") FROM \"Distinte\""), {}) || !q.next())
        return 0;
    return q.valore(0).toInt();
}

// Each amount is converted before it is added, because instalments may carry different rates: 100
// at rate 2 and 30 at rate 1 add 50 and 30, giving 80. A failed select gives a zero total.
Valuta clsDistinteEffetti::GetResiduiTipoEffetto(const QString &tipo)
{
    Valuta totale;
    Query q(m_db);
    if (!q.esegui(QStringLiteral("SELECT s.\"Importo Scadenza\", s.\"Cambio\" FROM \"Scadenziario\" s WHERE "
                                 "s.\"Tipo di Effetto\" = ? AND ")
                      + EffettiLiberiDistinta,
                  {tipo}))
        return totale;
    while (q.next()) {
        double cambio = q.valore(1).toDouble();
        totale = totale + DividiImportoPerCambio(Valuta::daDb(q.valore(0)), cambio);
    }
    return totale;
}

// One issued bill is enough to answer true. A row whose instalment is gone does not count, since
// the inner join drops it, and a failed query answers false.
bool clsDistinteEffetti::ExistEffettiEmessiDistinta(qint32 numero)
{
    Query q(m_db);
    return q.esegui(QStringLiteral("SELECT 1 FROM \"Distinte Righe\" r INNER JOIN \"Scadenziario\" s ON "
                                   "s.\"Numero Progressivo\" = r.\"Numero Progressivo\" WHERE s.\"Emesso\" <> 0 AND "
                                   "r.\"Numero Distinta\" = ? LIMIT 1"),
                    {numero})
           && q.next();
}

// False means either no such list or a failed query; where the difference matters, the callers
// compare the count of failed statements.
bool clsDistinteEffetti::ExistNumeroDistinta(qint32 numero)
{
    Query q(m_db);
    return q.esegui(QStringLiteral("SELECT 1 FROM \"Distinte\" WHERE \"Numero Distinta\" = ?"), {numero}) && q.next();
}

// The same codes 0 to 2 index the table of stored abbreviations in presentaRighe, so a new kind
// has to be added in both places. Any other code has no description.
QString clsDistinteEffetti::GetDesTipoPresentazione(int tipo)
{
    switch (tipo) {
    case 0:
        return QStringLiteral("Sconto");
    case 1:
        return QStringLiteral("Incasso");
    case 2:
        return QStringLiteral("S.B.F.");
    default:
        return {};
    }
}

// Mode 0 is also the answer when the settings record cannot be found.
int clsDistinteEffetti::GetModalitaElaborazioneEffetti()
{
    const auto r = RicercaChiave::primoRecord(m_db,
                                              QStringLiteral("Tabella Azienda"),
                                              {QStringLiteral("ModalitaContabilizzEffetti")});
    return r ? r->VT(0).toInt() : 0;
}

bool clsDistinteEffetti::LocalizzaDatiBancaAzienda(
    const QString &banca, const QString &agenzia, QString &des, QString &abi, QString &cab)
{
    // Cleared first, so a caller that reuses its strings never keeps another bank's data when the
    // answer is false.
    des.clear();
    abi.clear();
    cab.clear();
    Query q(m_db);
    if (!q.esegui(QStringLiteral("SELECT \"descrizione\", \"Codice ABI\", \"Codice CAB\" FROM \"Banche Azienda\" WHERE "
                                 "\"Codice banca\" = ? AND \"Codice Agenzia\" = ?"),
                  {banca, agenzia})
        || !q.next())
        return false;
    des = q.testo(QStringLiteral("descrizione"));
    abi = q.testo(QStringLiteral("Codice ABI"));
    cab = q.testo(QStringLiteral("Codice CAB"));
    return true;
}

// A column name cannot be bound as a parameter, so it is quoted by the dialect and put into the
// text; it must name a column of the company banks table. No record, an empty column and a failed
// query all give an empty string.
QString clsDistinteEffetti::SottocontoBancaAzienda(const QString &banca, const QString &agenzia, const QString &colonna)
{
    Query q(m_db);
    if (!q.esegui(QStringLiteral(
                      "SELECT %1 FROM \"Banche Azienda\" WHERE \"Codice banca\" = ? AND \"Codice Agenzia\" = ?")
                      .arg(m_db.dialetto().id(colonna)),
                  {banca, agenzia})
        || !q.next())
        return {};
    return q.valore(0).toString().trimmed();
}

// Frees the bills named by the list's stored rows, clearing what presentaRighe set on them. It
// must run before those rows are deleted, or the subselect finds nothing and the bills stay
// marked. It opens no transaction: both callers rely on one already around it.
bool clsDistinteEffetti::ritira(qint32 numero)
{
    // The bills the stored rows point to: by the unique index, this list's own.
    const QString dove = QStringLiteral(" WHERE \"Numero Progressivo\" IN (SELECT \"Numero Progressivo\" FROM "
                                        "\"Distinte Righe\" WHERE \"Numero Distinta\" = ?)");
    // Payment is undone only under the setting that makes presenting count as payment; otherwise
    // the paid amount and its date do not belong to the list and are left alone.
    const QString pagato = IsChiudiEffettiEmessi(m_db)
                               ? QStringLiteral(", \"Importo Pagato\" = 0, \"Data Pagamento\" = NULL")
                               : QString();
    return m_db.esegui(QStringLiteral("UPDATE \"Scadenziario\" SET \"Distinta\" = 0, \"Tipo presentazione\" = '', "
                                      "\"Codice Banca presentazione\" = '', \"Codice Agenzia presentazione\" = '', "
                                      "\"Data presentazione\" = NULL, \"Progressivo Distinta\" = 0")
                           + pagato + dove,
                       {numero});
}

// Replaces the whole content of a list. It runs inside the caller's transaction and undoes nothing
// itself: on false the bills may already be freed and the rows deleted, so the caller must not
// commit. The number in `t` has to be final, because it is written on the bills and on the rows.
bool clsDistinteEffetti::presentaRighe(const TestataDistinta &t,
                                       const QList<RigaDistinta> &righe,
                                       qint32 token,
                                       Valuta *totale)
{
    // Withdrawing first makes this list's own bills free again, so the update below, which takes
    // only free ones, can claim the kept bills along with the new ones. A bill dropped from the
    // list simply stays free.
    if (!ritira(t.numero)
        || !m_db.esegui(QStringLiteral("DELETE FROM \"Distinte Righe\" WHERE \"Numero Distinta\" = ?"), {t.numero}))
        return false;
    static const char *const Codici[] = {"SC", "IN", "SB"};
    const bool chiudi = IsChiudiEffettiEmessi(m_db);
    QString set = QStringLiteral("\"Distinta\" = 1, \"Codice Banca presentazione\" = ?, \"Codice Agenzia "
                                 "presentazione\" = ?, \"Data presentazione\" = ?, \"Progressivo Distinta\" = ?");
    // The values follow the order of the question marks in `set`: each optional piece added below
    // must append its text and its value together.
    QVariantList valori{t.banca, t.agenzia, dataDistintaDb(t.data), t.numero};
    // Guards the table index. A kind outside 0 to 2 leaves the column out of the update.
    if (t.tipoPresentazione >= 0 && t.tipoPresentazione <= 2) {
        set += QStringLiteral(", \"Tipo presentazione\" = ?");
        valori << QString::fromLatin1(Codici[t.tipoPresentazione]);
    }
    if (chiudi) {
        // Presenting closes the bill as paid.
        set += QStringLiteral(", \"Importo Pagato\" = COALESCE(\"Importo Scadenza\", 0), \"Data Pagamento\" = ?");
        valori << dataDistintaDb(t.data);
    }
    // The bills presented a block at a time, each only while free: a set of statements rather
    // than one a bill, which a server answers in a few round trips.
    QSet<qint32> presentati;
    // 1200 bills go in blocks of 500, 500 and 200. A statement binds at most 506 values: up to six
    // for the columns, then one for each bill.
    for (qsizetype i = 0; i < righe.size(); i += PerBlocco) {
        QStringList segni;
        QVariantList numeri = valori;
        for (const RigaDistinta &r : righe.mid(i, PerBlocco)) {
            segni << QStringLiteral("?");
            numeri << r.numeroProgressivo;
        }
        Query u(m_db);
        if (!u.esegui(QStringLiteral("UPDATE \"Scadenziario\" SET ") + set
                          + QStringLiteral(" WHERE \"Distinta\" = 0 AND \"Numero Progressivo\" IN (%1) RETURNING "
                                           "\"Numero Progressivo\", \"Importo Scadenza\"")
                                .arg(segni.join(QLatin1Char(','))),
                      numeri))
            return false;
        // RETURNING names only the bills this statement really claimed, with the register's
        // amounts and not the window's. That is how a bill already taken is noticed and kept out
        // of the total.
        while (u.next()) {
            presentati.insert(u.valore(0).toInt());
            if (totale)
                *totale = *totale + Valuta::daDb(u.valore(1));
        }
    }
    // Each bill takes its own presentation; one named twice finds itself already in this list.
    QList<qint32> occupati;
    QList<const RigaDistinta *> scritte;
    for (const RigaDistinta &r : righe) {
        // Removing the number as it is matched lets a bill be written once. If bill 42 is named
        // twice, the first row takes it and the second falls among the occupied.
        if (presentati.remove(r.numeroProgressivo))
            scritte << &r;
        else
            occupati << r.numeroProgressivo;
    }
    if (!occupati.isEmpty()) {
        // Gone from the register: nothing to present; still there: the first stops the save.
        QHash<qint32, qint32> inDistinta;
        for (qsizetype i = 0; i < occupati.size(); i += PerBlocco) {
            QStringList segni;
            QVariantList numeri;
            for (const qint32 n : occupati.mid(i, PerBlocco)) {
                segni << QStringLiteral("?");
                numeri << n;
            }
            Query c(m_db);
            if (!c.esegui(QStringLiteral("SELECT \"Numero Progressivo\", \"Progressivo Distinta\" FROM "
                                         "\"Scadenziario\" WHERE \"Numero Progressivo\" IN (%1)")
                              .arg(segni.join(QLatin1Char(','))),
                          numeri))
                return false;
            while (c.next())
                inDistinta.insert(c.valore(0).toInt(), c.valore(1).toInt());
        }
        for (const qint32 n : std::as_const(occupati)) {
            const auto it = inDistinta.constFind(n);
            // A number the register no longer has is skipped, so its row is left out and the save
            // goes on.
            if (it == inDistinta.constEnd())
                continue;
            // The message names the bill and the list that holds it. It goes both to the database
            // error and to avviso(), so either way of reporting the refusal finds it.
            m_db.impostaErrore({ErroreDb::TabellaBloccata,
                                QStringLiteral("L'effetto n. %1 è già presente nella distinta n. %2.").arg(n).arg(*it)});
            m_avviso = m_db.ultimoErrore().descrizione;
            return false;
        }
    }
    const QVariantList marca = ValoriMarca(token);
    // Both ways of writing below supply their values in exactly this order; the last two columns
    // are filled by the values of `marca`.
    const QStringList colonne{QStringLiteral("Numero Distinta"),
                              QStringLiteral("Progressivo Riga"),
                              QStringLiteral("Numero Progressivo"),
                              QStringLiteral("Tipo effetto"),
                              QStringLiteral("hWnd"),
                              QStringLiteral("ClientName")};
    // Counts only the rows written, so the numbering has no gaps: if the second of three bills is
    // gone, the others become 1 and 2. LocalizzaRecordRighe sorts by this number, which keeps the
    // order of `righe`.
    int progressivo = 0;
    if (IstruzionePostgres::disponibile(m_db)) {
        // On a server the rows go in one COPY.
        CopiaPostgres copia(m_db, QStringLiteral("Distinte Righe"), colonne);
        for (const RigaDistinta *r : std::as_const(scritte)) {
            copia.intero(t.numero);
            copia.intero(++progressivo);
            copia.intero(r->numeroProgressivo);
            copia.testo(r->tipoEffetto.trimmed().left(2));
            for (const QVariant &v : marca)
                copia.valore(v);
            copia.fineRiga();
        }
        // The single fields are not tested as they are sent; the outcome of the copy is the one
        // given here.
        return copia.chiudi();
    }
    InserimentoRighe ins(m_db, QStringLiteral("Distinte Righe"), colonne);
    for (const RigaDistinta *r : std::as_const(scritte))
        if (!ins.aggiungi(QVariantList{t.numero, ++progressivo, r->numeroProgressivo, r->tipoEffetto.trimmed().left(2)}
                          + marca))
            return false;
    return ins.concludi();
}

// An existing list has its header and rows written through ScritturaMarcata; a new one is inserted
// in a transaction opened here. Both change `t`: the total, then the marks for an existing list or
// perhaps the number for a new one. The caller should go on with `t` as it comes back.
clsDistinteEffetti::Esito clsDistinteEffetti::salva(TestataDistinta &t,
                                                    const QList<RigaDistinta> &righe,
                                                    bool nuova,
                                                    qint32 token)
{
    m_avviso.clear();
    m_db.azzeraErrore();
    // Any failed statement, a read that answers a default included, stops the save.
    const quint64 falliti = IstruzioniFallite();
    const auto nessunGuasto = [falliti] { return IstruzioniFallite() == falliti; };
    // The total as the register holds the amounts now: a new list's is added up by the
    // statements that present its bills, before its header is written.
    if (!nuova) {
        Query q(m_db);
        QStringList segni;
        QVariantList numeri;
        for (const RigaDistinta &r : righe) {
            segni << QStringLiteral("?");
            numeri << r.numeroProgressivo;
        }
        Valuta totale;
        // `segni` and `numeri` have one entry for each row, so the same slice of both always gives
        // as many question marks as values.
        for (qsizetype i = 0; i < numeri.size(); i += PerBlocco) {
            const QVariantList parte = numeri.mid(i, PerBlocco);
            if (!q.esegui(QStringLiteral("SELECT \"Importo Scadenza\" FROM \"Scadenziario\" WHERE \"Numero "
                                         "Progressivo\" IN (%1)")
                              .arg(segni.mid(i, PerBlocco).join(QLatin1Char(','))),
                          parte))
                return Esito::Errore;
            while (q.next())
                totale = totale + Valuta::daDb(q.valore(0));
        }
        // Must be set before campi() is called, since that copies the total into the header
        // fields, and for an existing list it is called before presentaRighe can run.
        t.importo = totale;
    }
    // Reads `t` at the moment of the call, not when it is defined, so a new list gets its final
    // number and total. The key is included only for the insert; the update passes it apart.
    const auto campi = [&t](bool chiave) {
        QList<ScritturaMarcata::Campo> c;
        if (chiave)
            c << ScritturaMarcata::Campo{QStringLiteral("Numero Distinta"), t.numero};
        c << ScritturaMarcata::Campo{QStringLiteral("Data Distinta"), dataDistintaDb(t.data)}
          << ScritturaMarcata::Campo{QStringLiteral("Codice banca"), t.banca}
          << ScritturaMarcata::Campo{QStringLiteral("Codice Agenzia"), t.agenzia}
          << ScritturaMarcata::Campo{QStringLiteral("Tipo presentazione"), QString::number(t.tipoPresentazione)}
          << ScritturaMarcata::Campo{QStringLiteral("ImportoLimiteRB"), QVariant::fromValue(t.limiteRB)}
          << ScritturaMarcata::Campo{QStringLiteral("DataLimiteRB"), dataDistintaDb(t.dataRB)}
          << ScritturaMarcata::Campo{QStringLiteral("ImportoLimiteTR"), QVariant::fromValue(t.limiteTR)}
          << ScritturaMarcata::Campo{QStringLiteral("DataLimiteTR"), dataDistintaDb(t.dataTR)}
          << ScritturaMarcata::Campo{QStringLiteral("ImportoLimiteAB"), QVariant::fromValue(t.limiteAB)}
          << ScritturaMarcata::Campo{QStringLiteral("DataLimiteAB"), dataDistintaDb(t.dataAB)}
          << ScritturaMarcata::Campo{QStringLiteral("ImportoDistinta"), QVariant::fromValue(t.importo)}
          << ScritturaMarcata::Campo{QStringLiteral("Contabilizzata"), t.contabilizzata ? 1 : 0}
          << ScritturaMarcata::Campo{QStringLiteral("EffettiEmessi"), t.effettiEmessi ? 1 : 0}
          << ScritturaMarcata::Campo{QStringLiteral("NumeroRegistrazione"), t.numeroRegistrazione}
          << ScritturaMarcata::Campo{QStringLiteral("DataRegistrazione"), dataDistintaDb(t.dataRegistrazione)}
          << ScritturaMarcata::Campo{QStringLiteral("SottocontoBanca"), t.sottoconto};
        return c;
    };

    if (!nuova) {
        ScritturaMarcata s(m_db, token);
        s.riga(QStringLiteral("Distinte"),
               {QStringLiteral("Numero Distinta")},
               {t.numero},
               campi(false),
               true,
               t.marcheLette)
            .poi([&] { return presentaRighe(t, righe, token) && nessunGuasto(); });
        switch (s.salva()) {
        case ScritturaMarcata::Esito::Salvato: {
            // An issue or a posting made meanwhile is what the window shows from now on.
            const QVariantMap m = s.marcheSalvate();
            t.contabilizzata = NumNullToZero(m.value(QStringLiteral("Contabilizzata"))) != 0;
            t.effettiEmessi = NumNullToZero(m.value(QStringLiteral("EffettiEmessi"))) != 0;
            t.numeroRegistrazione = m.value(QStringLiteral("NumeroRegistrazione")).toString();
            t.dataRegistrazione = DialettoSql::dataDaDb(m.value(QStringLiteral("DataRegistrazione"))).date();
            // Refreshed from the values just taken over, so the next save from the same window
            // compares with what is stored now and not with what was first loaded.
            t.marcheLette = marcheDistinta(t);
            return Esito::Salvato;
        }
        case ScritturaMarcata::Esito::Rinunciato:
            return Esito::Rinunciato;
        case ScritturaMarcata::Esito::Errore:
            return Esito::Errore;
        }
        return Esito::Errore;
    }

    // A new list: its number checked under the numbering's lock, never written over another.
    const qint32 proposto = t.numero;
    TransazioneAzienda tr(m_db);
    if (!tr.valida())
        return Esito::Errore;
    const QString blocco = m_db.dialetto().bloccoTransazione();
    // Taken before the number is checked, so two saves proposing the same number cannot both find
    // it unused. A dialect that gives no lock statement skips this step.
    if (!blocco.isEmpty() && !m_db.esegui(blocco, {BloccoNumeroDistinta}))
        return Esito::Errore;
    // A number still unused is kept as proposed. If 12 was proposed but exists, and the highest is
    // 15, the list becomes 16.
    if (ExistNumeroDistinta(t.numero))
        t.numero = GetMaxDiNumeroDistinta() + 1;
    // Needed before the number is used: a failed check would pass a taken number as unused, and a
    // failed maximum would give 0 and so number 1.
    if (!nessunGuasto())
        return Esito::Errore;
    Valuta totale;
    if (!presentaRighe(t, righe, token, &totale) || !nessunGuasto()) {
        // Gives the caller back the number it proposed, since nothing was saved under the new one.
        t.numero = proposto;
        return Esito::Errore;
    }
    t.importo = totale;
    QStringList colonne, segni;
    QVariantList valori;
    // Names, question marks and values are gathered in one pass, so they stay aligned whatever
    // campi() lists. The two stamp columns come last, in the order of the values ValoriMarca
    // gives.
    for (const auto &c : campi(true)) {
        colonne << m_db.dialetto().id(c.colonna);
        segni << QStringLiteral("?");
        valori << c.valore;
    }
    colonne << QStringLiteral("\"hWnd\"") << QStringLiteral("\"ClientName\"");
    segni << QStringLiteral("?") << QStringLiteral("?");
    valori << ValoriMarca(token);
    const bool ok = m_db.esegui(QStringLiteral("INSERT INTO \"Distinte\" (%1) VALUES (%2)")
                                    .arg(colonne.join(QStringLiteral(", ")), segni.join(QStringLiteral(", "))),
                                valori)
                    && nessunGuasto() && tr.commit();
    if (!ok) {
        t.numero = proposto;
        return Esito::Errore;
    }
    if (t.numero != proposto)
        m_avviso = QStringLiteral("Il numero distinta %1 è stato appena usato da un altro utente: la distinta è stata "
                                  "salvata con il numero %2.")
                       .arg(proposto)
                       .arg(t.numero);
    return Esito::Salvato;
}

// The bills are freed while the rows still name them, and only then are header and rows deleted.
// The failure count is compared after ritira because a failed read inside it would not show in its
// own result. Deleting a number that does not exist changes nothing and still succeeds.
bool clsDistinteEffetti::elimina(qint32 numero)
{
    const quint64 falliti = IstruzioniFallite();
    TransazioneAzienda tr(m_db);
    return tr.valida() && ritira(numero) && IstruzioniFallite() == falliti
           && m_db.esegui(QStringLiteral("DELETE FROM \"Distinte\" WHERE \"Numero Distinta\" = ?"), {numero})
           && m_db.esegui(QStringLiteral("DELETE FROM \"Distinte Righe\" WHERE \"Numero Distinta\" = ?"), {numero})
           && tr.commit();
}

// Sets or clears the issued mark on the instalments the list's stored rows name, in a single
// statement. The header's own EffettiEmessi is not touched here, and rows not yet saved have no
// effect.
bool clsDistinteEffetti::AggiornaFlagEffettiEmessi(qint32 numero, bool stato)
{
    return m_db.esegui(QStringLiteral("UPDATE \"Scadenziario\" SET \"Emesso\" = ? WHERE \"Numero Progressivo\" IN "
                                      "(SELECT \"Numero Progressivo\" FROM \"Distinte Righe\" WHERE \"Numero "
                                      "Distinta\" = ?)"),
                       {stato ? 1 : 0, numero});
}
