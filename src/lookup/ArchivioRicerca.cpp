#include "lookup/ArchivioRicerca.h"

#include "core/Impostazioni.h"
#include "core/db/Query.h"
#include "lookup/IstruzioneRicerca.h"

#include <QSqlField>
#include <QSqlRecord>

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
    Query qr(m_db);
    if (!qr.prepara(istr.sqlPagina(ordinamento, &m_db.dialetto())))
        return false;
    for (const auto &v : istr.valori())
        qr.aggiungi(v);
    qr.aggiungi(quante).aggiungi(inizio);
    if (!qr.esegui())
        return false;
    const int n = istr.numeroColonne();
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
