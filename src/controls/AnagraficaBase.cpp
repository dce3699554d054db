/*
 * Reads, saves, deletes and steps through the rows of one table, with hooks where derived engines
 * add their checks. valoriChiave() merges the caller's key text with the other key parts in
 * m_altre, and dove() writes the condition those values are bound to. A load with a token
 * remembers the row in m_caricata and its marks in m_marche; salva() uses both to tell a rewrite
 * of that row from any other write. Moving to a neighbour changes m_altre, so later calls work on
 * the key of the row reached.
 */
#include "controls/AnagraficaBase.h"

#include "core/Avvisi.h"
#include "core/RecordCondivisi.h"
#include "core/Sessione.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/DialettoSql.h"
#include "core/db/Query.h"
#include "core/db/Schema.h"
#include "core/db/TransazioneAzienda.h"
#include "core/ricerche/ScritturaChiave.h"
#include "core/ricerche/ScritturaMarcata.h"

#include <QSqlRecord>

AnagraficaBase::AnagraficaBase(DatabaseAzienda &db, QString tabella, QString colonnaChiave)
    : m_db(db)
    , m_tabella(std::move(tabella))
    , m_chiave(colonnaChiave)
    , m_colonne{colonnaChiave}
{}

AnagraficaBase::AnagraficaBase(DatabaseAzienda &db, QString tabella, const QStringList &colonneChiave, int indiceChiave)
    : m_db(db)
    , m_tabella(std::move(tabella))
    , m_colonne(colonneChiave)
    , m_indice(indiceChiave < 0 ? int(colonneChiave.size()) - 1 : indiceChiave)
{
    m_chiave = m_colonne.value(m_indice);
    // One empty slot for each column other than the window's own: vicina() writes into these by
    // index, so the list needs its full length even before any value is set.
    for (int i = 1; i < m_colonne.size(); ++i)
        m_altre << QString();
}

AnagraficaBase::~AnagraficaBase() = default;

// The fixed columns go in front and the window's own column last, so two fixed columns give
// m_indice 2. The values must match the columns in number and order, since valoriChiave() and
// vicina() pair them by position.
void AnagraficaBase::impostaAmbito(const QStringList &colonne, const QVariantList &valori)
{
    m_colonne = colonne + QStringList{m_chiave};
    m_indice = int(colonne.size());
    m_altre.clear();
    for (const QVariant &v : valori)
        m_altre << v.toString();
    m_ambito = true;
}

QString AnagraficaBase::chiaveDb(const QString &chiave) const
{
    const QString k = chiave.trimmed();
    return k.isEmpty() && m_colonne.size() > 1 ? QStringLiteral(" ") : k;
}

// Builds the values in the order of m_colonne. With three columns, m_indice 1, key "X" and other
// parts "a" and "b", the result is "a", "X", "b"; the second counter advances only on columns that
// are not the window's.
QVariantList AnagraficaBase::valoriChiave(const QString &chiave) const
{
    QVariantList v;
    for (int i = 0, altra = 0; i < m_colonne.size(); ++i)
        v << chiaveDb(i == m_indice ? chiave : m_altre.value(altra++));
    return v;
}

// The placeholders follow the same column order as valoriChiave(), which must supply the bound
// values.
QString AnagraficaBase::dove() const
{
    QStringList parti;
    for (const QString &c : colonneChiave())
        parti << idSql(c) + QStringLiteral(" = ?");
    return parti.join(QStringLiteral(" AND "));
}

int AnagraficaBase::larghezza(const QString &colonna) const
{
    const Tabella *t = Schema::programma().tabella(m_tabella);
    const Colonna *c = t ? t->colonna(colonna) : nullptr;
    return c && c->tipo == TipoColonna::Testo ? c->dimensione : 0;
}

QStringList AnagraficaBase::colonne() const
{
    const Tabella *t = Schema::programma().tabella(m_tabella);
    return t ? t->nomiColonne() : QStringList();
}

QVariant AnagraficaBase::valorePerColonna(const QString &colonna, const QVariant &valore) const
{
    return ScritturaChiave::perColonna(m_tabella, colonna, valore);
}

QString AnagraficaBase::idSql(const QString &nome) const
{
    return m_db.dialetto().id(nome);
}

// A missing row and a failure both return nullopt; m_errore, cleared at the start, tells them
// apart. The transaction is opened only when a token is given, and the row is returned only if its
// commit succeeds.
std::optional<QVariantMap> AnagraficaBase::carica(const QString &chiave, std::optional<qint32> tokenFinestra)
{
    m_errore = false;
    const QVariantList chiavi = valoriChiave(chiave);
    // A plain read takes no lock; stamping does, and the read stays inside it.
    std::optional<TransazioneAzienda> tr;
    if (tokenFinestra) {
        tr.emplace(m_db);
        if (!tr->valida() || !MarcaRecord(m_db, ChiaveRecord{m_tabella, colonneChiave(), chiavi}, *tokenFinestra)) {
            m_errore = true;
            return std::nullopt;
        }
    }
    Query qy(m_db);
    if (!qy.esegui(QStringLiteral("SELECT * FROM %1 WHERE %2").arg(idSql(m_tabella), dove()), chiavi)) {
        m_errore = true;
        return std::nullopt;
    }
    std::optional<QVariantMap> riga;
    if (qy.next()) {
        riga.emplace();
        const QSqlRecord r = qy.qt().record();
        const Tabella *t = Schema::programma().tabella(m_tabella);
        for (int i = 0; i < r.count(); ++i) {
            // Column names as this table declares them, whatever case the engine gives back
            // (another table may spell the same name otherwise).
            const Colonna *c = t ? t->colonna(r.fieldName(i)) : nullptr;
            const QString nome = c ? c->nome : r.fieldName(i);
            riga->insert(nome, qy.valore(i));
        }
    }
    // Releases the result set before the commit, so the select is no longer active when the
    // transaction ends.
    qy.qt().finish();
    if (tr && !tr->commit()) {
        m_errore = true;
        return std::nullopt;
    }
    // A read without a token leaves the remembered row and marks alone, so an engine can look at
    // another row without losing track of the one its window has open.
    if (tokenFinestra) {
        ricordaCaricata(chiavi, riga.has_value());
        m_marche = riga ? ScritturaMarcata::marcheDi(m_tabella, *riga) : QVariantMap();
    }
    return riga;
}

void AnagraficaBase::ricordaCaricata(const QVariantList &chiave, bool trovata)
{
    if (trovata)
        m_caricata = chiave;
    else
        m_caricata.reset();
}

// Trimming makes an empty key part equal to the single blank stored for it. Keys of different
// length never match, as after the key columns have been changed.
bool AnagraficaBase::caricata(const QVariantList &chiave) const
{
    if (!m_caricata || m_caricata->size() != chiave.size())
        return false;
    // Keys compare as the database compares them: case aside.
    for (qsizetype i = 0; i < chiave.size(); ++i)
        if (m_caricata->at(i).toString().trimmed().compare(chiave.at(i).toString().trimmed(), Qt::CaseInsensitive) != 0)
            return false;
    return true;
}

// A failed query also gives false and does not set m_errore, so false alone does not prove that
// the row is missing.
bool AnagraficaBase::esiste(const QString &chiave)
{
    Query qy(m_db);
    if (!qy.esegui(QStringLiteral("SELECT 1 FROM %1 WHERE %2").arg(idSql(m_tabella), dove()), valoriChiave(chiave)))
        return false;
    return qy.next();
}

// The order is check, convert, hook, then build the field list. The first refused value stops the
// work, and the error is also left in the database object for whoever reads it later.
bool AnagraficaBase::campiDaSalvare(const QString &chiave,
                                    const QVariantMap &valoriDati,
                                    QList<ScritturaChiave::Campo> &campi,
                                    QVariantMap &valori)
{
    const QString k = chiaveDb(chiave);
    const QVariantList chiavi = valoriChiave(chiave);
    // What the fields hold is checked before it is converted: an amount out of range must
    // not turn into another amount on the way.
    ErroreDb rifiuto = ScritturaChiave::verificaValore(m_tabella, m_chiave, k);
    for (auto it = valoriDati.cbegin(); it != valoriDati.cend() && !rifiuto; ++it)
        rifiuto = ScritturaChiave::verificaValore(m_tabella, it.key(), it.value());
    if (rifiuto) {
        m_db.impostaErrore(rifiuto);
        erroreNonGestito(rifiuto, titoloErrori);
        return false;
    }
    valori.clear();
    // Key columns among the given values are dropped, whatever their case, so the key is written
    // from `chiave` alone and no column appears twice.
    for (auto it = valoriDati.cbegin(); it != valoriDati.cend(); ++it)
        if (!colonneChiave().contains(it.key(), Qt::CaseInsensitive))
            valori.insert(it.key(), valorePerColonna(it.key(), it.value()));
    // The hook gets the converted values by reference and may change them. The field list is built
    // afterwards, so its changes are written, but they do not pass through verificaValore() again.
    if (!prima_di_salvare(k, valori))
        return false;
    campi.clear();
    for (int i = 0; i < chiavi.size(); ++i)
        campi << ScritturaChiave::Campo{colonneChiave().at(i), chiavi.at(i), true};
    for (auto it = valori.cbegin(); it != valori.cend(); ++it)
        campi << ScritturaChiave::Campo{it.key(), it.value()};
    return true;
}

AnagraficaBase::Esito AnagraficaBase::salva(const QString &chiave, const QVariantMap &valoriDati, qint32 tokenFinestra)
{
    QList<ScritturaChiave::Campo> campi;
    QVariantMap valori;
    if (!campiDaSalvare(chiave, valoriDati, campi, valori))
        return Esito::Errore;
    const QVariantList chiavi = valoriChiave(chiave);
    ScritturaMarcata scrittura(m_db, tokenFinestra);
    // Must be worked out before esitoScrittura(), which makes the saved key the loaded one. If the
    // key differs from the loaded row, the marks in m_marche belong to another row, so an empty
    // map is passed instead.
    const bool stessa = caricata(chiavi);
    scrittura.riga(m_tabella, colonneChiave(), chiavi, campi, stessa, stessa ? m_marche : QVariantMap()).poi([&] {
        return dopo_scrittura(chiavi, valori);
    });
    const Esito e = esitoScrittura(scrittura.salva(), chiavi);
    // The marks are replaced only after a successful save; after a refusal or an error, those of
    // the loaded row stay valid for another attempt.
    if (e == Esito::Salvato)
        m_marche = scrittura.marcheSalvate();
    return e;
}

// Giving up shows no message and keeps the remembered row. An error leaves the switch for the
// common tail, where the wait cursor is removed before the message appears.
AnagraficaBase::Esito AnagraficaBase::esitoScrittura(ScritturaMarcata::Esito esito, const QVariantList &chiave)
{
    switch (esito) {
    case ScritturaMarcata::Esito::Salvato:
        ricordaCaricata(chiave, true);
        return Esito::Salvato;
    case ScritturaMarcata::Esito::Rinunciato:
        return Esito::Rinunciato;
    case ScritturaMarcata::Esito::Errore:
        break;
    }
    avvisi().cursoreAttesa(false);
    erroreNonGestito(m_db.ultimoErrore(), titoloErrori);
    return Esito::Errore;
}

bool AnagraficaBase::elimina(const QString &chiave)
{
    // Cleared first so that the flag speaks of this call alone: after a false result it separates
    // a refusal by the hook from a failed delete or commit.
    m_rifiutata = false;
    TransazioneAzienda tr(m_db);
    if (!prima_di_eliminare(chiave.trimmed())) {
        m_rifiutata = true;
        return false;
    }
    if (!m_db.esegui(QStringLiteral("DELETE FROM %1 WHERE %2").arg(idSql(m_tabella), dove()), valoriChiave(chiave))
        || !tr.commit())
        return false;
    // Forgets the loaded row once the delete is committed, so a later save of the same key is not
    // taken for a rewrite of it.
    ricordaCaricata({}, false);
    return true;
}

// Finds one row by ordering on the whole key and taking the first. With columns A and B and no
// fixed scope, the step back is WHERE (A, B) < (?, ?) ORDER BY A DESC, B DESC LIMIT 1. An empty
// comparison drops that condition and gives an end of the table or of the scope.
std::optional<QString> AnagraficaBase::vicina(const QString &confronto,
                                              const QString &ordine,
                                              const QVariantList &valori)
{
    const QStringList colonne = colonneChiave();
    QStringList ids, ordini;
    for (const QString &c : colonne) {
        ids << idSql(c);
        // The direction goes on every column because the tuple comparison runs across the whole
        // key; reversing just one column would pick a row that is not the neighbour.
        ordini << idSql(c) + ordine;
    }
    const QString tupla = QStringLiteral("(") + ids.join(QStringLiteral(", ")) + QStringLiteral(")");
    QString sql = QStringLiteral("SELECT %1 FROM %2").arg(ids.join(QStringLiteral(", ")), idSql(m_tabella));
    QStringList condizioni;
    QVariantList parametri;
    // The window's slot in these values is empty and is skipped by index; its real value comes
    // from `valori`, and only when there is a comparison.
    if (m_ambito) {
        // Only the rows of the fixed values, compared by the window's part of the key.
        const QVariantList tutti = valoriChiave(QString());
        for (int i = 0; i < colonne.size(); ++i)
            if (i != m_indice) {
                condizioni << idSql(colonne.at(i)) + QStringLiteral(" = ?");
                parametri << tutti.at(i);
            }
        if (!confronto.isEmpty()) {
            condizioni << idSql(m_chiave) + QStringLiteral(" ") + confronto + QStringLiteral(" ?");
            parametri << valori.value(m_indice);
        }
    } else if (!confronto.isEmpty()) {
        QStringList segnaposti;
        for (int i = 0; i < colonne.size(); ++i)
            segnaposti << QStringLiteral("?");
        condizioni << QStringLiteral("%1 %2 (%3)").arg(tupla, confronto, segnaposti.join(QStringLiteral(", ")));
        parametri = valori;
    }
    if (!condizioni.isEmpty())
        sql += QStringLiteral(" WHERE ") + condizioni.join(QStringLiteral(" AND "));
    sql += QStringLiteral(" ORDER BY ") + ordini.join(QStringLiteral(", ")) + QStringLiteral(" LIMIT 1");
    Query qy(m_db);
    // No neighbour and a failed query give the same nullopt, and m_altre is left unchanged in both
    // cases.
    if (!qy.esegui(sql, parametri) || !qy.next())
        return std::nullopt;
    // Takes over the other key parts of the row reached, so that loading the returned text finds
    // that same row. A stored blank is trimmed to empty here and chiaveDb() turns it back into a
    // blank.
    for (int i = 0, altra = 0; i < colonne.size(); ++i)
        if (i != m_indice)
            m_altre[altra++] = qy.valore(i).toString().trimmed();
    return qy.valore(m_indice).toString();
}

// Descending order is what makes this the nearest smaller key: among 1, 2 and 3, going back from 3
// leaves 1 and 2, and the first in descending order is 2.
std::optional<QString> AnagraficaBase::precedente(const QString &chiave)
{
    return vicina(QStringLiteral("<"), QStringLiteral(" DESC"), valoriChiave(chiave));
}

std::optional<QString> AnagraficaBase::successivo(const QString &chiave)
{
    return vicina(QStringLiteral(">"), QString(), valoriChiave(chiave));
}

std::optional<QString> AnagraficaBase::primo()
{
    return vicina(QString(), QString(), {});
}

std::optional<QString> AnagraficaBase::ultimo()
{
    return vicina(QString(), QStringLiteral(" DESC"), {});
}
