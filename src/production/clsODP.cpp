/*
 * Loads, numbers, saves and deletes production orders with their materials and operations, and
 * posts production movements to the stock ledger. Loading reads the header and both row lists in
 * one transaction. Saving goes through the marked write for an order already loaded, or through a
 * locked insert for a new one, and both end in the same rewriting of the rows. Several readers
 * answer a failed query as they answer "not found", so the multi-step methods take the count of
 * failed statements at the start and refuse to commit if it has moved.
 */
#include "production/clsODP.h"

#include "core/Formattazione.h"
#include "core/RecordCondivisi.h"
#include "core/Sessione.h"
#include "core/db/ControlloIstruzioni.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/DialettoSql.h"
#include "core/db/InserimentoRighe.h"
#include "core/db/Query.h"
#include "core/db/TransazioneAzienda.h"
#include "core/ricerche/RicercheArticoli.h"
#include "core/ricerche/RicercheCausaliIva.h"
#include "core/ricerche/RicercheCliFor.h"
#include "core/ricerche/ScritturaMarcata.h"
#include "rules/DistinteBase.h"
#include "rules/ProgressiviMagazzino.h"
#include "rules/ScritturaMovimenti.h"

#include <QHash>

namespace {

// Key of the transaction lock taken before a new order gets its number. Writers exclude each other
// only while they pass the same key.
constexpr qint64 BloccoNumeroODP = 0x4f4450; // "ODP"

const QString Testate = QStringLiteral("ODP Testate");
const QString Righe = QStringLiteral("ODP Righe");
const QString Lavorazioni = QStringLiteral("ODP Righe Lavorazioni");

// An invalid date becomes a null that still has the date type, so the column is stored as NULL
// instead of as a meaningless date.
QVariant dataDb(const QDate &d)
{
    return d.isValid() ? QVariant(d) : QVariant(QMetaType(QMetaType::QDate));
}

int decimaliQuantita()
{
    return Sessione::corrente().azienda.DecimaliQuantita;
}

int decimaliPrezzi()
{
    return Sessione::corrente().azienda.DecimaliPrezziValutaConto;
}

// The one list of header columns behind the insert, the update and the marks compared at save.
// Values are trimmed and rounded here, so marks and stored values are built alike. The order
// number is absent because it is the key: the insert adds it in front. A column added here must
// also be read in LocalizzaRecord(), or saving a loaded order would write the field's default over
// the stored value.
QList<ScritturaMarcata::Campo> campiTestata(const TestataODP &t)
{
    using C = ScritturaMarcata::Campo;
    return {C{QStringLiteral("Data ODP"), dataDb(t.data)},
            C{QStringLiteral("Codice padre"), t.codicePadre.trimmed()},
            C{QStringLiteral("Descrizione padre"), t.descrizionePadre},
            C{QStringLiteral("Descrizione padre 2"), t.descrizionePadre2},
            C{QStringLiteral("Unità di Misura"), t.unitaMisura.trimmed()},
            C{QStringLiteral("Quantità"), ArrotondaPari(t.quantita, decimaliQuantita())},
            C{QStringLiteral("Quantità prodotta"), ArrotondaPari(t.quantitaProdotta, decimaliQuantita())},
            C{QStringLiteral("Quantità scartata"), ArrotondaPari(t.quantitaScartata, decimaliQuantita())},
            C{QStringLiteral("Stato"), t.stato},
            C{QStringLiteral("Data Consegna"), dataDb(t.dataConsegna)},
            C{QStringLiteral("Commessa"), t.commessa.trimmed()},
            C{QStringLiteral("Deposito prodotti finiti"), t.depositoProdottiFiniti.trimmed()},
            C{QStringLiteral("Deposito componenti"), t.depositoComponenti.trimmed()},
            C{QStringLiteral("Numero movimento carico"), t.movimentoCarico},
            C{QStringLiteral("Numero movimento scarico"), t.movimentoScarico}};
}

// Inserts one row with bound values and quoted column names. The first value that fails its check
// is reported as the database's error and no statement runs, so callers handle it like a failed
// insert.
bool inserisci(DatabaseAzienda &db, const QString &tabella, const QList<ScritturaMarcata::Campo> &campi)
{
    QStringList colonne, segni;
    QVariantList valori;
    for (const auto &c : campi) {
        if (const ErroreDb e = ScritturaChiave::verificaValore(tabella, c.colonna, c.valore)) {
            db.impostaErrore(e);
            return false;
        }
        colonne << db.dialetto().id(c.colonna);
        segni << QStringLiteral("?");
        valori << c.valore;
    }
    return db.esegui(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                         .arg(db.dialetto().id(tabella),
                              colonne.join(QStringLiteral(", ")),
                              segni.join(QStringLiteral(", "))),
                     valori);
}

// The rows of one table, each checked as a single insert checks it, written a block at a time:
// an order's materials cost a statement or two rather than one each.
bool inserisciRigheOrdine(DatabaseAzienda &db,
                          const QString &tabella,
                          const QList<QList<ScritturaMarcata::Campo>> &righe)
{
    // An order without materials or operations is valid, and the column names below come from the
    // first row, which must exist.
    if (righe.isEmpty())
        return true;
    QStringList colonne;
    for (const auto &c : righe.first())
        colonne << c.colonna;
    // The columns are those of the first row, so all rows must list the same fields in the same
    // order.
    InserimentoRighe blocco(db, tabella, colonne);
    for (const auto &campi : righe) {
        QVariantList valori;
        for (const auto &c : campi) {
            if (const ErroreDb e = ScritturaChiave::verificaValore(tabella, c.colonna, c.valore)) {
                db.impostaErrore(e);
                return false;
            }
            valori << c.valore;
        }
        // Rows of earlier blocks may already be in the table when a later one fails, so the
        // caller's transaction has to undo them.
        if (!blocco.aggiungi(valori))
            return false;
    }
    return blocco.concludi();
}

} // namespace

// Sets three flags from the material's kind and unload kind. "C" gives the first and third; "S"
// unloaded as "S" gives the second and third; "S" unloaded as "N" gives the first and third, like
// a component. "S" unloaded as "0" gives at most the third, and only when
// `scaricaSemiSoloComponenti` is set. Any other combination keeps the default role. Case and
// surrounding blanks do not matter.
RuoloMateriale RuoloMaterialeODP(const MaterialeODP &m, bool scaricaSemiSoloComponenti)
{
    const QString tipo = m.tipo.trimmed().toUpper();
    // An empty unload kind is "S", as the explosion opens it and the re-explosion stores it.
    const QString scarico = m.tipoScarico.trimmed().isEmpty() ? QStringLiteral("S") : m.tipoScarico.trimmed().toUpper();
    if (tipo == QLatin1String("C"))
        return {true, false, true};
    if (tipo != QLatin1String("S"))
        return {};
    if (scarico == QLatin1String("S"))
        return {false, true, true};
    if (scarico == QLatin1String("N"))
        return {true, false, true};
    if (scarico == QLatin1String("0"))
        return {false, false, scaricaSemiSoloComponenti};
    return {};
}

// Adds up the order's costs without rounding. Components and "N" semi-finished items count their
// full cost, other semi-finished items only `costoLavSuSemi`, and a kind other than "C" or "S"
// nothing. A "C" of 10, an "S"/"N" of 20 and an "S"/"S" of 50 with `costoLavSuSemi` 5 give 10 + 20
// + 5 = 35.
TotaliODP TotaliOrdine(const OrdineProduzione &o)
{
    TotaliODP t;
    for (const auto &m : o.materiali) {
        const QString tipo = m.tipo.trimmed().toUpper();
        if (tipo == QLatin1String("C"))
            t.componenti += m.costo;
        else if (tipo == QLatin1String("S"))
            t.componenti += m.tipoScarico.trimmed().toUpper() == QLatin1String("N") ? m.costo : m.costoLavSuSemi;
    }
    for (const auto &l : o.lavorazioni)
        t.lavorazioni += l.costo;
    return t;
}

clsODP::clsODP(DatabaseAzienda &db)
    : m_db(db)
{}

// Highest number plus one: 41 gives 42, and gaps are not filled. On an empty table MAX returns one
// NULL row, read as 0, so the first order is 1. The number is not reserved: only the lock held by
// inserisciNuovo() keeps another workstation from drawing the same one.
std::optional<qint32> clsODP::GetNuovoNumeroODP()
{
    Query q(m_db);
    if (!q.esegui(QStringLiteral("SELECT MAX(\"Numero ODP\") FROM \"ODP Testate\""), {}) || !q.next())
        return std::nullopt;
    return qint32(q.valore(0).toLongLong() + 1);
}

// False also when the query fails, so a caller that acts on "free" or "missing" must compare the
// count of failed statements as well.
bool clsODP::ExistNumeroODP(qint32 numero)
{
    Query q(m_db);
    return q.esegui(QStringLiteral("SELECT 1 FROM \"ODP Testate\" WHERE \"Numero ODP\" = ?"), {numero}) && q.next();
}

// The next higher number, or the last order when no number is given. With orders 3, 5 and 9, 5
// leads to 9 and no number leads to 9.
std::optional<qint32> clsODP::RecordSuccessivo(std::optional<qint32> numero)
{
    Query q(m_db);
    const bool ok = numero ? q.esegui(QStringLiteral(
                                          "SELECT MIN(\"Numero ODP\") FROM \"ODP Testate\" WHERE \"Numero ODP\" > ?"),
                                      {*numero})
                           : q.esegui(QStringLiteral("SELECT MAX(\"Numero ODP\") FROM \"ODP Testate\""), {});
    // MIN and MAX return a row even when nothing matches, so the end of the list shows as NULL
    // rather than as a missing row. After 9 in the example the result is nullopt, the same as for
    // a failed query.
    if (!ok || !q.next() || q.valore(0).isNull())
        return std::nullopt;
    return qint32(q.valore(0).toLongLong());
}

// The mirror of RecordSuccessivo(): the next lower number, or the first order when none is given.
// With 3, 5 and 9, 5 leads to 3, no number leads to 3, and 3 leads to nullopt.
std::optional<qint32> clsODP::RecordPrecedente(std::optional<qint32> numero)
{
    Query q(m_db);
    const bool ok = numero ? q.esegui(QStringLiteral(
                                          "SELECT MAX(\"Numero ODP\") FROM \"ODP Testate\" WHERE \"Numero ODP\" < ?"),
                                      {*numero})
                           : q.esegui(QStringLiteral("SELECT MIN(\"Numero ODP\") FROM \"ODP Testate\""), {});
    if (!ok || !q.next() || q.valore(0).isNull())
        return std::nullopt;
    return qint32(q.valore(0).toLongLong());
}

// Returns nullopt both for a missing order and for a failed read; only the failure sets
// `m_errore`. The flag is not reset here, so it keeps an earlier failure until Carica() clears it.
std::optional<TestataODP> clsODP::LocalizzaRecord(qint32 numero)
{
    Query q(m_db);
    if (!q.esegui(QStringLiteral("SELECT * FROM \"ODP Testate\" WHERE \"Numero ODP\" = ?"), {numero})) {
        m_errore = true;
        return std::nullopt;
    }
    if (!q.next())
        return std::nullopt;
    TestataODP t;
    t.numero = numero;
    t.data = q.data(QStringLiteral("Data ODP")).date();
    t.codicePadre = q.testo(QStringLiteral("Codice padre")).trimmed();
    t.descrizionePadre = q.testo(QStringLiteral("Descrizione padre"));
    t.descrizionePadre2 = q.testo(QStringLiteral("Descrizione padre 2"));
    t.unitaMisura = q.testo(QStringLiteral("Unità di Misura")).trimmed();
    t.quantita = q.numero(QStringLiteral("Quantità"));
    t.quantitaProdotta = q.numero(QStringLiteral("Quantità prodotta"));
    t.quantitaScartata = q.numero(QStringLiteral("Quantità scartata"));
    t.stato = int(q.intero(QStringLiteral("Stato")));
    t.dataConsegna = q.data(QStringLiteral("Data Consegna")).date();
    t.commessa = q.testo(QStringLiteral("Commessa")).trimmed();
    t.depositoProdottiFiniti = q.testo(QStringLiteral("Deposito prodotti finiti")).trimmed();
    t.depositoComponenti = q.testo(QStringLiteral("Deposito componenti")).trimmed();
    t.movimentoCarico = qint32(q.intero(QStringLiteral("Numero movimento carico")));
    t.movimentoScarico = qint32(q.intero(QStringLiteral("Numero movimento scarico")));
    // Taken last, once every header field is filled. Salva() hands these marks back with the
    // update as the state the user started from.
    t.marcheLette = marcheTestata(t);
    return t;
}

// Reads the materials in row order, which scriviRighe() turns back into row numbers. The left join
// keeps a material whose item is no longer in the item register, with empty descriptions. A failed
// query gives an empty list and sets `m_errore`, which tells it from an order without materials.
QList<MaterialeODP> clsODP::LocalizzaRecordRighe(qint32 numero)
{
    QList<MaterialeODP> righe;
    Query q(m_db);
    if (!q.esegui(QStringLiteral(
                      "SELECT r.\"Codice componente\", a.\"Descrizione Articolo\", a.\"Descrizione Articolo 2\", "
                      "r.\"Unità di Misura\", r.\"Quantità richiesta\", r.\"Quantità prelevata\", r.\"Costo\", "
                      "r.\"Tipo\", r.\"Tipo scarico\", r.\"CostoLavSuSemi\" FROM \"ODP Righe\" r LEFT JOIN "
                      "\"Anagrafica Articoli\" a ON a.\"Codice Articolo\" = r.\"Codice componente\" "
                      "WHERE r.\"Numero ODP\" = ? ORDER BY r.\"Numero Riga\""),
                  {numero})) {
        m_errore = true;
        return righe;
    }
    while (q.next()) {
        MaterialeODP m;
        m.componente = q.valore(0).toString().trimmed();
        m.descrizione = q.valore(1).toString();
        m.descrizione2 = q.valore(2).toString();
        m.unitaMisura = q.valore(3).toString().trimmed();
        m.quantitaRichiesta = q.valore(4).toDouble();
        m.quantitaPrelevata = q.valore(5).toDouble();
        m.costo = q.valore(6).toDouble();
        m.tipo = q.valore(7).toString().trimmed();
        // A row stored without a kind counts as a component, and the next save of the order writes
        // "C" to it.
        if (m.tipo.isEmpty())
            m.tipo = QStringLiteral("C");
        m.tipoScarico = q.valore(8).toString().trimmed();
        m.costoLavSuSemi = q.valore(9).toDouble();
        righe << m;
    }
    return righe;
}

// Reads the operations in row order. The processing type comes from a MIN subquery rather than a
// second join, so several rows of a centre with the same processing id cannot repeat an operation
// of the order. Failures are signalled as for the materials.
QList<LavorazioneODP> clsODP::LocalizzaRecordRigheLavorazioni(qint32 numero)
{
    QList<LavorazioneODP> righe;
    Query q(m_db);
    // The centre's own row (operation 0) describes it; the operation's row its processing type.
    if (!q.esegui(QStringLiteral(
                      "SELECT r.\"Codice centro\", c.\"Descrizione centro\", r.\"Unità di Misura\", "
                      "r.\"ID Lavorazione\", (SELECT MIN(l.\"Tipo lavorazione\") FROM \"Centri di Lavoro\" l "
                      "WHERE l.\"Codice centro\" = r.\"Codice centro\" AND l.\"ID Lavorazione\" = "
                      "r.\"ID Lavorazione\"), r.\"Quantità\", r.\"Costo\" FROM \"ODP Righe Lavorazioni\" r "
                      "LEFT JOIN \"Centri di Lavoro\" c ON c.\"Codice centro\" = r.\"Codice centro\" AND "
                      "c.\"Numero Lavorazione\" = 0 WHERE r.\"Numero ODP\" = ? ORDER BY r.\"Numero Riga\""),
                  {numero})) {
        m_errore = true;
        return righe;
    }
    while (q.next()) {
        LavorazioneODP l;
        l.centro = q.valore(0).toString().trimmed();
        l.descrizioneCentro = q.valore(1).toString();
        l.unitaMisura = q.valore(2).toString().trimmed();
        l.idLavorazione = q.valore(3).toString().trimmed();
        l.tipoLavorazione = q.valore(4).toString();
        l.quantita = q.valore(5).toDouble();
        l.costo = q.valore(6).toDouble();
        righe << l;
    }
    return righe;
}

// Loads a whole order, or nothing. With a token the order is first marked for that window. After a
// nullopt, `m_errore` tells the two cases apart: false means that the order does not exist, true
// that something failed.
std::optional<OrdineProduzione> clsODP::Carica(qint32 numero, std::optional<qint32> token)
{
    m_errore = false;
    // Baseline for the checks below: a failed statement is noticed even when the method that ran
    // it answered only "false" or "empty".
    const quint64 falliti = IstruzioniFallite();
    TransazioneAzienda tr(m_db);
    if (!tr.valida()) {
        m_errore = true;
        return std::nullopt;
    }
    // The mark is written before the header is read, in the same transaction. A missing order is
    // not marked and falls through to the "not found" return below.
    if (token && ExistNumeroODP(numero)
        && !MarcaRecord(m_db, ChiaveRecord{Testate, {QStringLiteral("Numero ODP")}, {numero}}, *token)) {
        m_errore = true;
        return std::nullopt;
    }
    const auto t = LocalizzaRecord(numero);
    if (!t) {
        // No header can also follow from a failed statement, such as the existence check above;
        // that must be reported as an error and not as a missing order.
        if (IstruzioniFallite() != falliti)
            m_errore = true;
        return std::nullopt;
    }
    OrdineProduzione o;
    o.testata = *t;
    o.materiali = LocalizzaRecordRighe(numero);
    o.lavorazioni = LocalizzaRecordRigheLavorazioni(numero);
    // The row readers return plain lists, so their failures are collected here. The commit also
    // makes the mark permanent, and an order whose commit failed is not handed out.
    if (m_errore || IstruzioniFallite() != falliti || !tr.commit()) {
        m_errore = true;
        return std::nullopt;
    }
    return o;
}

// Replaces all rows of the order: both tables are emptied for its number and written again from
// the lists. Between the deletes and the inserts the order has no rows, so this must run inside
// the caller's transaction. Each row carries the same window and workstation mark.
bool clsODP::scriviRighe(const OrdineProduzione &o, qint32 token)
{
    using C = ScritturaMarcata::Campo;
    const qint32 n = o.testata.numero;
    if (!m_db.esegui(QStringLiteral("DELETE FROM \"ODP Righe\" WHERE \"Numero ODP\" = ?"), {n})
        || !m_db.esegui(QStringLiteral("DELETE FROM \"ODP Righe Lavorazioni\" WHERE \"Numero ODP\" = ?"), {n}))
        return false;
    const QVariantList marca = ValoriMarca(token);
    QList<QList<C>> materiali;
    // Row numbers restart from 1 in list order, so removing the second of three materials makes
    // the third one row 2. Nothing may rely on a row number surviving a save.
    int riga = 0;
    for (const auto &m : o.materiali)
        materiali << QList<C>{C{QStringLiteral("Numero ODP"), n},
                              C{QStringLiteral("Numero Riga"), ++riga},
                              C{QStringLiteral("Codice componente"), m.componente.trimmed()},
                              C{QStringLiteral("Unità di Misura"), m.unitaMisura.trimmed()},
                              C{QStringLiteral("Quantità richiesta"),
                                ArrotondaPari(m.quantitaRichiesta, decimaliQuantita())},
                              C{QStringLiteral("Quantità prelevata"),
                                ArrotondaPari(m.quantitaPrelevata, decimaliQuantita())},
                              C{QStringLiteral("Costo"), ArrotondaPari(m.costo, decimaliPrezzi())},
                              C{QStringLiteral("Tipo"), m.tipo.trimmed()},
                              C{QStringLiteral("Tipo scarico"), m.tipoScarico.trimmed()},
                              C{QStringLiteral("CostoLavSuSemi"), m.costoLavSuSemi},
                              C{QStringLiteral("hWnd"), marca.value(0)},
                              C{QStringLiteral("ClientName"), marca.value(1)}};
    QList<QList<C>> lavorazioni;
    // Operations are numbered on their own from 1, separately from the materials.
    riga = 0;
    for (const auto &l : o.lavorazioni)
        lavorazioni << QList<C>{C{QStringLiteral("Numero ODP"), n},
                                C{QStringLiteral("Numero Riga"), ++riga},
                                C{QStringLiteral("Codice centro"), l.centro.trimmed()},
                                C{QStringLiteral("Unità di Misura"), l.unitaMisura.trimmed()},
                                C{QStringLiteral("ID Lavorazione"), l.idLavorazione.trimmed()},
                                C{QStringLiteral("Quantità"), ArrotondaPari(l.quantita, decimaliQuantita())},
                                C{QStringLiteral("Costo"), ArrotondaPari(l.costo, decimaliPrezzi())},
                                C{QStringLiteral("hWnd"), marca.value(0)},
                                C{QStringLiteral("ClientName"), marca.value(1)}};
    return inserisciRigheOrdine(m_db, Righe, materiali) && inserisciRigheOrdine(m_db, Lavorazioni, lavorazioni);
}

// Writes the order and then runs `poi`, if given, as part of the same save: when it returns false
// the save fails. `caricato` chooses between updating the stored order and inserting a new one.
// The order passed in is changed as well: it receives the stored progress fields after an update,
// or the number actually used after an insert.
clsODP::Esito clsODP::Salva(OrdineProduzione &o, qint32 token, bool caricato, const std::function<bool()> &poi)
{
    m_avviso.clear();
    const quint64 falliti = IstruzioniFallite();
    // Evaluated after the rows and `poi`, so that it also covers statements whose failure they did
    // not report.
    const auto senzaGuasti = [&] { return IstruzioniFallite() == falliti; };
    if (caricato) {
        ScritturaMarcata s(m_db, token);
        // The header goes with the marks taken at loading. The rows are written from the follow-up
        // step, so they belong to the same save as the header and a failure in them fails it.
        s.riga(Testate,
               {QStringLiteral("Numero ODP")},
               {o.testata.numero},
               campiTestata(o.testata),
               true,
               o.testata.marcheLette)
            .poi([&] { return scriviRighe(o, token) && (!poi || poi()) && senzaGuasti(); });
        switch (s.salva()) {
        case ScritturaMarcata::Esito::Salvato: {
            // A pay-in made meanwhile stays: the window shows it from now on.
            const QVariantMap m = s.marcheSalvate();
            auto &t = o.testata;
            t.quantitaProdotta = NumNullToZero(m.value(QStringLiteral("Quantità prodotta")));
            t.quantitaScartata = NumNullToZero(m.value(QStringLiteral("Quantità scartata")));
            t.stato = int(NumNullToZero(m.value(QStringLiteral("Stato"))));
            t.movimentoCarico = qint32(NumNullToZero(m.value(QStringLiteral("Numero movimento carico"))));
            t.movimentoScarico = qint32(NumNullToZero(m.value(QStringLiteral("Numero movimento scarico"))));
            // The marks are rebuilt from the refreshed header. Without this, a second save from
            // the same window would still compare with the values of the first loading.
            t.marcheLette = marcheTestata(t);
            return Esito::Salvato;
        }
        case ScritturaMarcata::Esito::Rinunciato:
            return Esito::Rinunciato;
        case ScritturaMarcata::Esito::Errore:
            return Esito::Errore;
        }
        return Esito::Errore;
    }
    // A new order: its number checked under the numbering lock, never written over another's.
    const qint32 proposto = o.testata.numero;
    TransazioneAzienda tr(m_db);
    // Each step runs only if the one before succeeded, with the count of failed statements checked
    // last before the commit.
    const bool ok = tr.valida() && inserisciNuovo(o, token) && (!poi || poi()) && senzaGuasti() && tr.commit();
    if (!ok) {
        // inserisciNuovo() may already have put a new number in the order. The proposed one is
        // restored, so the window does not show a number that was never stored.
        o.testata.numero = proposto;
        return Esito::Errore;
    }
    // Warns only when a proposed number was replaced: with 12 proposed but taken and 15 the
    // highest, the order is saved as 16 and both numbers are shown. An order that came with 0 gets
    // its number silently.
    if (proposto > 0 && o.testata.numero != proposto)
        m_avviso = QStringLiteral("Il numero %1 è stato appena usato da un'altra postazione: l'ordine di produzione è "
                                  "stato salvato con il numero %2.")
                       .arg(proposto)
                       .arg(o.testata.numero);
    return Esito::Salvato;
}

// Builds the marks from the values as they would be written, trimmed and rounded, so that a
// difference in blanks or extra decimals alone does not count as a change.
QVariantMap clsODP::marcheTestata(const TestataODP &t)
{
    QVariantMap riga;
    for (const auto &c : campiTestata(t))
        riga.insert(c.colonna, c.valore);
    return ScritturaMarcata::marcheDi(Testate, riga);
}

// The header values in the column order of campiTestata(), without the order number.
QVariantList clsODP::valoriTestata(const TestataODP &t)
{
    QVariantList v;
    for (const auto &c : campiTestata(t))
        v << c.valore;
    return v;
}

// Gives the order its number and inserts header and rows. It needs the transaction opened by
// Salva(): the lock, the number check and the inserts must hold together until the commit.
bool clsODP::inserisciNuovo(OrdineProduzione &o, qint32 token)
{
    const quint64 falliti = IstruzioniFallite();
    // A dialect may have no lock statement, and then this step is skipped. Where there is one, it
    // comes before the existence check, so that two workstations cannot both find the same number
    // free.
    const QString blocco = m_db.dialetto().bloccoTransazione();
    if (!blocco.isEmpty() && !m_db.esegui(blocco, {BloccoNumeroODP}))
        return false;
    // A proposed number is kept if it is positive and free; otherwise the order takes the highest
    // number plus one.
    if (o.testata.numero <= 0 || ExistNumeroODP(o.testata.numero)) {
        const auto n = GetNuovoNumeroODP();
        if (!n)
            return false;
        o.testata.numero = *n;
    }
    using C = ScritturaMarcata::Campo;
    const QVariantList marca = ValoriMarca(token);
    QList<C> campi{C{QStringLiteral("Numero ODP"), o.testata.numero}};
    campi << campiTestata(o.testata) << C{QStringLiteral("hWnd"), marca.value(0)}
          << C{QStringLiteral("ClientName"), marca.value(1)};
    // A failed existence check looks like a free number. Comparing the count here stops the insert
    // in that case. The header goes in before its rows.
    return IstruzioniFallite() == falliti && inserisci(m_db, Testate, campi) && scriviRighe(o, token);
}

// Detaches the order's movements of document type 'I' by setting their order number to 0. The
// movements themselves stay, and those of other document types keep the number.
bool clsODP::LiberaImpegni(qint32 numero)
{
    return m_db.esegui(QStringLiteral(
                           "UPDATE \"Movimenti Magazzino\" SET \"Numero ODP\" = 0 WHERE \"Numero ODP\" = ? AND "
                           "\"Tipo documento\" = 'I'"),
                       {numero});
}

// Deletes an order with its rows and releases its commitments; `Salvato` here means deleted. With
// a token, the mark is read first and the user is asked if another window has changed the order.
// The question comes before the transaction opens, so this method holds none of its own while
// waiting for the answer.
clsODP::Esito clsODP::Elimina(qint32 numero, std::optional<qint32> token)
{
    const ChiaveRecord k{Testate, {QStringLiteral("Numero ODP")}, {numero}};
    std::optional<MarcaRecordLetta> vista;
    if (token) {
        vista = LeggiMarca(m_db, k);
        if (!vista)
            return Esito::Errore;
        // A yes to the question means "do not overwrite", so it ends the deletion before anything
        // is touched.
        if (vista->esiste && RecordVariatoDaAltri(*vista, *token) && ChiediSeNonSovrascrivere())
            return Esito::Rinunciato;
    }
    const quint64 falliti = IstruzioniFallite();
    TransazioneAzienda tr(m_db);
    if (!tr.valida())
        return Esito::Errore;
    if (vista && vista->esiste) {
        // Whoever wrote the order after the question sends the deletion back.
        Query d(m_db);
        // The delete matches only if the mark is still the one seen before the question. COALESCE
        // lets a row never marked compare as 0 and empty text, since NULL would match nothing.
        if (!d.esegui(QStringLiteral(
                          "DELETE FROM \"ODP Testate\" WHERE \"Numero ODP\" = ? AND COALESCE(\"hWnd\", 0) = ? "
                          "AND COALESCE(\"ClientName\", '') = ?"),
                      {numero, vista->hWnd, vista->clientName}))
            return Esito::Errore;
        // No row deleted means that the order was marked anew or removed in the meantime. The
        // method returns before touching rows or movements, with the reason in `m_avviso`.
        if (d.righeInteressate() != 1) {
            m_avviso = QStringLiteral("L'ordine di produzione è stato appena modificato da un'altra postazione.");
            return Esito::Rinunciato;
        }
    } else if (!m_db.esegui(QStringLiteral("DELETE FROM \"ODP Testate\" WHERE \"Numero ODP\" = ?"), {numero}))
        return Esito::Errore;
    // Reached also when the header was already missing, so rows left under that number are removed
    // too. Header, rows and released movements become final with the one commit.
    const bool ok = m_db.esegui(QStringLiteral("DELETE FROM \"ODP Righe\" WHERE \"Numero ODP\" = ?"), {numero})
                    && m_db.esegui(QStringLiteral("DELETE FROM \"ODP Righe Lavorazioni\" WHERE \"Numero ODP\" = ?"),
                                   {numero})
                    && LiberaImpegni(numero) && IstruzioniFallite() == falliti && tr.commit();
    return ok ? Esito::Salvato : Esito::Errore;
}

// Turns a production movement into a ledger row of document type "M", never a reversal. The
// descriptions of the reason code and of the counterparty are left empty here, because
// ScriviMovimentoMagazzino() looks them up once for many rows.
RigaMagazzino clsODP::RigaLedger(const MovimentoProduzione &m)
{
    RigaMagazzino r;
    r.numeroMovimento = m.numeroMovimento;
    r.numeroRiga = m.numeroRiga;
    // Text that is not a whole number becomes 0.
    r.numero = m.numero.trimmed().toLongLong();
    r.serie = m.serie;
    r.tipoDocumento = QStringLiteral("M");
    r.storno = false;
    r.deposito = m.deposito;
    r.dataDocumento = m.dataDocumento;
    r.dataRegistrazione = m.dataRegistrazione;
    r.causale = m.causale;
    r.tipoCliFor = m.tipoCliFor;
    r.controparte = m.controparte;
    r.codiceValuta = m.codiceValuta;
    // An exchange rate of 0 means that none was given and becomes 1, which leaves amounts
    // unchanged.
    r.cambio = m.cambio == 0 ? 1 : m.cambio;
    r.articolo = m.articolo;
    r.descrizione = m.descrizione;
    r.descrizione2 = m.descrizione2;
    r.unitaMisura = m.unitaMisura.left(2);
    r.moltiplicatore = 1;
    r.quantita = m.quantita;
    r.importo = Valuta::daDouble(m.importo);
    // The unit price is derived from the amount: 50 for 4 units gives 12.5. A movement without
    // quantity gets 0 instead of a division by zero.
    r.prezzoUnitario = m.quantita == 0 ? 0 : m.importo / m.quantita;
    r.lotto = m.lotto;
    r.altri.insert(QStringLiteral("Commesso"), m.commesso);
    r.altri.insert(QStringLiteral("Libero2"), m.libero2);
    r.altri.insert(QStringLiteral("Libero3"), m.libero3);
    // Stamped for no window.
    const QVariantList marca = ValoriMarca(0);
    r.altri.insert(QStringLiteral("hWnd"), 0);
    r.altri.insert(QStringLiteral("ClientName"), marca.value(1));
    return r;
}

// Posts the movements to the ledger and updates the stock progressives with the same rows. All
// descriptions are looked up before the transaction opens, which keeps it short. An empty list
// succeeds without opening one.
bool clsODP::ScriviMovimentoMagazzino(const QList<MovimentoProduzione> &righe)
{
    if (righe.isEmpty())
        return true;
    const quint64 falliti = IstruzioniFallite();
    // Descriptions already found in this call, so that a reason code or counterparty repeated on
    // many rows is looked up once.
    QHash<QString, QString> causali, ragioni;
    QList<RigaMagazzino> scritte;
    scritte.reserve(righe.size());
    for (const auto &m : righe) {
        RigaMagazzino r = RigaLedger(m);
        auto c = causali.find(m.causale);
        if (c == causali.end())
            c = causali.insert(m.causale, GetDescrizioneCausale(m_db, m.causale));
        r.descrizioneCausale = *c;
        if (!m.controparte.trimmed().isEmpty()) {
            const QString tipo = m.tipoCliFor.trimmed().toUpper() == QLatin1String("F") ? QStringLiteral("F")
                                                                                        : QStringLiteral("C");
            // The kind is part of the key because a customer and a supplier may share a code. Any
            // kind other than "F" is looked up as a customer.
            const QString chiave = tipo + m.controparte;
            auto g = ragioni.find(chiave);
            if (g == ragioni.end())
                g = ragioni.insert(chiave, GetRagioneSocialeCliFor(m_db, m.controparte, tipo));
            r.ragioneSociale = *g;
        }
        scritte << r;
    }
    TransazioneAzienda tr(m_db);
    // The first count check keeps rows from being written after a failed description lookup.
    // Ledger and progressives share one commit, because a movement stored without its progressives
    // would leave the stock totals out of step.
    return tr.valida() && IstruzioniFallite() == falliti && InserisciRigheMagazzino(m_db, scritte)
           && ApplicaMovimentiAProgressivi(m_db, scritte) && IstruzioniFallite() == falliti && tr.commit();
}

// Returns the print's statement and its value without running it. The inner join means that an
// order without materials prints no rows. Any kind other than 'C' is titled "Semilavorati", and
// sorting by kind first keeps each group together. The second quantity is the requested one times
// the item's multiplier, so 12 at 0.5 gives 6, and it is 0 when the item or its multiplier is
// missing.
std::pair<QString, QVariantList> clsODP::IstruzioneStampa(qint32 numero)
{
    return {
        QStringLiteral(
            "SELECT t.\"Numero ODP\", t.\"Data ODP\", t.\"Codice padre\", t.\"Descrizione padre\", "
            "t.\"Descrizione padre 2\", t.\"Quantità\", t.\"Data Consegna\", t.\"Commessa\", r.\"Tipo\", "
            "CASE WHEN r.\"Tipo\" = 'C' THEN 'Componenti' ELSE 'Semilavorati' END AS \"DesTipo\", r.\"Numero Riga\", "
            "r.\"Codice componente\", a.\"Descrizione Articolo\" AS \"DesComponente\", a.\"Descrizione Articolo 2\" "
            "AS \"DesComponente2\", r.\"Unità di Misura\", r.\"Quantità richiesta\", a.\"Unità di Misura 2\" AS "
            "\"UM2\", r.\"Quantità richiesta\" * COALESCE(a.\"moltiplicatore\", 0) AS \"QtaUM2\" FROM (\"ODP Righe\" r "
            "INNER JOIN \"ODP Testate\" t ON r.\"Numero ODP\" = t.\"Numero ODP\") LEFT JOIN \"Anagrafica Articoli\" a "
            "ON r.\"Codice componente\" = a.\"Codice Articolo\" WHERE t.\"Numero ODP\" = ? ORDER BY r.\"Tipo\", "
            "r.\"Numero Riga\""),
        {numero}};
}
