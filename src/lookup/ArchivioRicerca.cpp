#include "lookup/ArchivioRicerca.h"

#include "core/Impostazioni.h"
#include "core/db/FunzioniSqlite.h"
#include "core/db/Query.h"
#include "lookup/IstruzioneRicerca.h"

#include <QSqlField>
#include <QSqlRecord>

#include <limits>

namespace {

bool stessi(const ParametriConnessione &a, const ParametriConnessione &b)
{
    return a.motore == b.motore && a.percorso == b.percorso && a.database == b.database && a.utente == b.utente
           && a.password == b.password;
}

} // namespace

bool ArchivioRicerca::apri(const ParametriConnessione &p)
{
    if (m_db.aperto() && stessi(m_db.parametri(), p))
        return true;
    ParametriConnessione mia = p;
    mia.nomeApplicazione = QStringLiteral("quiblon");
    return m_db.apri(mia);
}

bool ArchivioRicerca::pagina(
    const IstruzioneRicerca &istr, const QString &ordinamento, int inizio, int quante, QList<QVariantList> &righe)
{
    // A search narrowed by an index that numbers its rows in the statement's order: the rows of
    // the blocks that hold the first matches come before all others, so when they fill the
    // page it is the page. The other conditions may rule matches out: then more blocks, and in
    // the end the whole statement.
    const DialettoSql &d = m_db.dialetto();
    const IstruzioneRicerca::TrigrammiOrdinati ordinati = istr.trigrammiOrdinati(ordinamento, d);
    if (ordinati.indice && quante > 0) {
        const QString sqlPosto = d.postoTrigrammi(*ordinati.indice);
        const QString sqlLimitata = istr.sqlPaginaLimitata(ordinati, ordinamento, d);
        // Twice at most: where the other conditions rule out most matches, the whole statement
        // (which may go by another index) costs less than more blocks.
        for (qint64 n = qint64(inizio) + quante; n <= (qint64(inizio) + quante) * 16; n *= 16) {
            Query posto(m_db);
            if (!posto.prepara(sqlPosto))
                return false;
            posto.aggiungi(istr.valori().at(ordinati.valore)).aggiungi(n - 1);
            if (!posto.esegui())
                return false;
            if (!posto.next())
                break; // fewer matches than that: the whole statement reads them all
            const quint64 limite = ((quint64(posto.valore(0).toLongLong()) >> FunzioniSqlite::BitsPosto) + 1)
                                   << FunzioniSqlite::BitsPosto;
            if (limite > quint64(std::numeric_limits<qint64>::max()))
                break;
            QList<QVariantList> trovate;
            if (!leggi(sqlLimitata, istr.valoriLimitati(ordinati, qint64(limite)), istr.numeroColonne(), inizio, quante, trovate))
                return false;
            if (trovate.size() == quante) {
                righe.append(std::move(trovate));
                return true;
            }
        }
    }
    return leggi(istr.sqlPagina(ordinamento, &d), istr.valori(), istr.numeroColonne(), inizio, quante, righe);
}

bool ArchivioRicerca::leggi(
    const QString &sql, const QVariantList &valori, int n, int inizio, int quante, QList<QVariantList> &righe)
{
    Query qr(m_db);
    if (!qr.prepara(sql))
        return false;
    for (const auto &v : valori)
        qr.aggiungi(v);
    qr.aggiungi(quante).aggiungi(inizio);
    if (!qr.esegui())
        return false;
    // Floating-point results come back as exact text on PostgreSQL: the grid wants numbers.
    QList<bool> doppio;
    const QSqlRecord rec = qr.qt().record();
    for (int i = 0; i < n; ++i)
        doppio << (rec.field(i).metaType().id() == QMetaType::Double);
    while (qr.next()) {
        QVariantList r;
        r.reserve(n);
        for (int i = 0; i < n; ++i) {
            const QVariant v = qr.valore(i);
            r.append(doppio.at(i) && !v.isNull() && v.typeId() == QMetaType::QString ? QVariant(v.toDouble()) : v);
        }
        righe.append(std::move(r));
    }
    return true;
}

QString ArchivioRicerca::riferimento(const QString &nome, const QString &predefinito)
{
    return LeggiRiferimento(m_db, nome, predefinito);
}

QString ArchivioRicerca::riferimentoMemo(const QString &nome)
{
    return LeggiRiferimentoMemo(m_db, nome, {});
}

bool ArchivioRicerca::scriviRiferimento(const QString &nome, const QString &valore)
{
    return ScriviRiferimento(m_db, nome, valore);
}

bool ArchivioRicerca::scriviRiferimentoMemo(const QString &nome, const QString &valore)
{
    return ScriviRiferimentoMemo(m_db, nome, valore);
}
