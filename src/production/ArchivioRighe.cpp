/*
 * Loads, looks up, saves and deletes a record held as several table rows that share one key and
 * are numbered consecutively from a first number given at construction. Loading with a window
 * token stamps the rows and keeps the stamps beside the key they belong to. Saving and deleting
 * hand those stamps back to ScritturaMarcata, after dropping them if they were taken for another
 * key. A deletion is the same marked write with an empty row list.
 */
#include "production/ArchivioRighe.h"

#include "core/Avvisi.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/DialettoSql.h"
#include "core/db/Query.h"
#include "core/db/Schema.h"

#include <QDebug>
#include <QSqlRecord>

ArchivioRighe::ArchivioRighe(
    DatabaseAzienda &db, QString tabella, QString colonnaChiave, QString colonnaRiga, int primaRiga)
    : AnagraficaBase(db, std::move(tabella), std::move(colonnaChiave))
    , m_colonnaRiga(std::move(colonnaRiga))
    , m_primaRiga(primaRiga)
{}

// Returns the first row, while the whole run of rows stays in m_righe. Both a missing record and a
// failed read give nullopt; only a failure sets the error flag again after the reset, so that flag
// tells them apart. Without a token, stamps from an earlier read are left as they were.
std::optional<QVariantMap> ArchivioRighe::carica(const QString &chiave, std::optional<qint32> tokenFinestra)
{
    const QString k = chiaveNormale(chiave);
    m_righe.clear();
    segnaErrore(false);
    if (tokenFinestra) {
        // What the window shows is what its stamps cover: stamped first, read after.
        const auto m
            = ScritturaMarcata::marcaRighe(db(), tabella(), {colonnaChiave()}, {k}, {m_colonnaRiga}, *tokenFinestra);
        if (!m) {
            // The key goes with the stamps, so a later save cannot take this record for one the
            // window has read.
            m_marche = {};
            m_lettoCodice.clear();
            segnaErrore();
            return std::nullopt;
        }
        m_marche = *m;
        m_lettoCodice = k;
        m_token = *tokenFinestra;
    }
    const DialettoSql &d = db().dialetto();
    Query q(db());
    if (!q.esegui(QStringLiteral("SELECT * FROM %1 WHERE %2 = ? ORDER BY %3")
                      .arg(d.id(tabella()), d.id(colonnaChiave()), d.id(m_colonnaRiga)),
                  {k})) {
        segnaErrore();
        return std::nullopt;
    }
    const Tabella *t = Schema::programma().tabella(tabella());
    // With m_primaRiga 1 and stored rows 1, 2 and 4, the loop keeps 1 and 2 and stops at 4. If the
    // first row is absent, nothing is kept and the record counts as not found.
    int atteso = m_primaRiga;
    while (q.next()) {
        const QSqlRecord r = q.qt().record();
        QVariantMap riga;
        for (int i = 0; i < r.count(); ++i) {
            // QVariantMap keys are case-sensitive, so the schema's spelling of a column is
            // preferred to the driver's; the lookup by m_colonnaRiga below depends on the names
            // matching.
            const Colonna *c = t ? t->colonna(r.fieldName(i)) : nullptr;
            riga.insert(c ? c->nome : r.fieldName(i), q.valore(i));
        }
        // Readers walk a record by number: rows after a gap are not part of it.
        if (riga.value(m_colonnaRiga).toInt() != atteso)
            break;
        ++atteso;
        m_righe << riga;
    }
    if (m_righe.isEmpty())
        return std::nullopt;
    return m_righe.first();
}

// Looks for the first row alone, in line with carica(), which finds no record without it. A failed
// query also gives false.
bool ArchivioRighe::esiste(const QString &chiave)
{
    const DialettoSql &d = db().dialetto();
    Query q(db());
    return q.esegui(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ? AND %3 = ?")
                        .arg(d.id(tabella()), d.id(colonnaChiave()), d.id(m_colonnaRiga)),
                    {chiaveNormale(chiave), m_primaRiga})
           && q.next();
}

AnagraficaBase::Esito ArchivioRighe::salvaRighe(const QString &chiave,
                                                const QList<QList<ScritturaMarcata::Campo>> &righe,
                                                qint32 tokenFinestra,
                                                std::function<bool()> prima,
                                                const std::pair<QString, QVariantList> &blocco,
                                                const std::pair<QString, QVariantList> &lettura,
                                                ScritturaMarcata::LeggiInsieme leggi)
{
    const QString k = chiaveNormale(chiave);
    // Rows never read by this window are checked by their stamps alone.
    if (m_lettoCodice.compare(k, Qt::CaseInsensitive) != 0) {
        m_marche = {};
        m_lettoCodice = k;
    }
    QList<QList<ScritturaMarcata::Campo>> numerate;
    numerate.reserve(righe.size());
    for (int i = 0; i < righe.size(); ++i) {
        QList<ScritturaMarcata::Campo> r;
        r.reserve(righe.at(i).size() + 1);
        // The number comes from the position in the list, so saved rows have no gap: with
        // m_primaRiga 1, three rows get 1, 2 and 3.
        r << ScritturaMarcata::Campo{m_colonnaRiga, m_primaRiga + i} << righe.at(i);
        numerate << std::move(r);
    }
    ScritturaMarcata scrittura(db(), tokenFinestra);
    // Tells a refusal by prima from a database failure: both end as Errore, but a refusal is not
    // logged.
    bool rifiutata = false;
    // A bill of hundreds of rows where the user changed a few: the others stay put.
    scrittura.righe(tabella(), {colonnaChiave()}, {k}, {m_colonnaRiga}, numerate, &m_marche).lasciaRigheUguali();
    if (!blocco.first.isEmpty())
        scrittura.dopoLettura(blocco.first, blocco.second);
    if (leggi)
        scrittura.leggiInsieme(lettura.first, lettura.second, std::move(leggi));
    if (prima)
        scrittura.primaDiSostituire([&] {
            rifiutata = !prima();
            return !rifiutata;
        });
    const ScritturaMarcata::Esito e = scrittura.salva();
    if (e == ScritturaMarcata::Esito::Errore && rifiutata)
        return Esito::Errore;
    if (e == ScritturaMarcata::Esito::Salvato)
        m_token = tokenFinestra;
    else if (e == ScritturaMarcata::Esito::Errore)
        qWarning() << tabella() << "save:" << db().ultimoErrore().descrizione;
    return esitoScrittura(e, {k});
}

bool ArchivioRighe::elimina(const QString &chiave)
{
    segnaEliminazioneRifiutata(false);
    const QString k = chiaveNormale(chiave);
    // Case is ignored, so a key typed in another case keeps its stamps.
    if (m_lettoCodice.compare(k, Qt::CaseInsensitive) != 0) {
        m_marche = {};
        m_lettoCodice = k;
    }
    ScritturaMarcata scrittura(db(), m_token);
    scrittura.righe(tabella(), {colonnaChiave()}, {k}, {m_colonnaRiga}, {}, &m_marche);
    switch (scrittura.salva()) {
    case ScritturaMarcata::Esito::Salvato:
        m_righe.clear();
        m_marche = {};
        m_lettoCodice.clear();
        return true;
    case ScritturaMarcata::Esito::Rinunciato:
        // The user kept the other window's record: nothing more to say.
        segnaEliminazioneRifiutata();
        return false;
    case ScritturaMarcata::Esito::Errore:
        // Only this outcome reaches the log, and the refusal flag stays off, which separates it
        // from Rinunciato.
        break;
    }
    qWarning() << tabella() << "delete:" << db().ultimoErrore().descrizione;
    return false;
}
