#include "core/db/InserimentoNativo.h"

#include "core/db/DatabaseAzienda.h"
#include "core/db/ControlloIstruzioni.h"
#include "core/db/InserimentoRighe.h"
#include "core/db/IstruzioneNativa.h"

#include <algorithm>
#include <cstring>

namespace {

// Past a few dozen rows a statement the per-statement cost is gone; larger blocks only make
// the statement longer to prepare.
constexpr int ValoriPerBlocco = 1200;
constexpr int MassimoRighe = 64;

// A failed block fails the writer, and its caller drops the transaction: the block need not
// undo its own rows, so the engine keeps no copy of each page it changes to undo them (OR FAIL
// in place of the default ABORT, which copies every page a statement of many rows touches).
QString senzaAnnullamento(QString sql)
{
    static const QString Inserisci = QStringLiteral("INSERT INTO ");
    if (sql.startsWith(Inserisci))
        sql.replace(0, Inserisci.size(), QStringLiteral("INSERT OR FAIL INTO "));
    return sql;
}

} // namespace

InserimentoNativo::InserimentoNativo(DatabaseAzienda &db, const QString &tabella, const QStringList &colonne)
    : m_db(db)
    , m_tabella(tabella)
    , m_colonne(colonne)
    , m_righePerBlocco(RighePerBlocco(colonne.size(), ValoriPerBlocco, MassimoRighe))
{
    m_valori.resize(size_t(m_righePerBlocco) * size_t(std::max<qsizetype>(1, colonne.size())));
}

InserimentoNativo::~InserimentoNativo() = default;

InserimentoNativo::Valore &InserimentoNativo::prossimo()
{
    static Valore scarto;
    if (m_campo >= m_colonne.size()) {
        m_fallita = true; // more values than columns: the row is refused at fineRiga()
        return scarto;
    }
    Valore &v = m_valori[m_usati + size_t(m_campo++)];
    v.altro = QVariant();
    return v;
}

void InserimentoNativo::nullo()
{
    prossimo().tipo = Valore::Nullo;
}

void InserimentoNativo::intero(qint64 v)
{
    Valore &x = prossimo();
    x.tipo = Valore::Intero;
    x.intero = v;
}

void InserimentoNativo::numero(double v)
{
    Valore &x = prossimo();
    x.tipo = Valore::Numero;
    x.numero = v;
}

void InserimentoNativo::testo(QStringView v)
{
    if (v.isNull()) {
        nullo();
        return;
    }
    Valore &x = prossimo();
    x.tipo = Valore::Testo;
    // Mostly short ASCII texts: written into the array the slot already holds, not allocated.
    const qsizetype n = v.size();
    x.testo.resize(n);
    char *d = x.testo.data();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = v[i].unicode();
        if (c >= 0x80) {
            x.testo = v.toUtf8();
            return;
        }
        d[i] = char(c);
    }
}

void InserimentoNativo::utf8(QByteArrayView v)
{
    if (v.isNull()) {
        nullo();
        return;
    }
    Valore &x = prossimo();
    x.tipo = Valore::Testo;
    x.testo.resize(v.size());
    if (!v.isEmpty())
        std::memcpy(x.testo.data(), v.data(), size_t(v.size()));
}

void InserimentoNativo::utf8Condiviso(const QByteArray &v)
{
    if (v.isNull()) {
        nullo();
        return;
    }
    Valore &x = prossimo();
    x.tipo = Valore::Testo;
    x.testo = v;
}

void InserimentoNativo::valore(const QVariant &v)
{
    if (v.isNull() && v.typeId() != QMetaType::QString) {
        nullo();
        return;
    }
    switch (v.typeId()) {
    case QMetaType::Double:
        numero(v.toDouble());
        return;
    case QMetaType::Int:
    case QMetaType::LongLong:
        intero(v.toLongLong());
        return;
    case QMetaType::QString:
        testo(*static_cast<const QString *>(v.constData()));
        return;
    default: {
        Valore &x = prossimo();
        x.tipo = Valore::Altro;
        x.altro = v;
        return;
    }
    }
}

void InserimentoNativo::fineRiga()
{
    if (m_fallita)
        return;
    // A short row ends with Nulls, as an INSERT that names fewer columns.
    while (m_campo < m_colonne.size())
        nullo();
    m_campo = 0;
    m_usati += size_t(m_colonne.size());
    ++m_righe;
    if (m_usati == m_valori.size())
        (void) scrivi();
}

bool InserimentoNativo::scrivi()
{
    const int righe = int(m_usati / size_t(std::max<qsizetype>(1, m_colonne.size())));
    m_usati = 0;
    if (righe == 0 || m_fallita)
        return !m_fallita;
    // Kept with the connection: the next writer of the same rows (the next save) parses nothing.
    const bool pieno = righe == m_righePerBlocco;
    if (pieno && m_testoPieno.isEmpty())
        m_testoPieno = TestoInserimentoRighe(m_tabella, m_colonne, righe);
    const QString sql = pieno ? m_testoPieno : TestoInserimentoRighe(m_tabella, m_colonne, righe);
    if (GuastoDiProvaNativo(m_db, sql)) {
        m_fallita = true;
        return false;
    }
    std::shared_ptr<IstruzioneNativa> q = pieno ? m_pieno : nullptr;
    if (!q)
        q = IstruzioneNativaConservata(m_db, senzaAnnullamento(sql));
    if (!q) {
        m_fallita = true;
        return false;
    }
    if (pieno)
        m_pieno = q;
    const size_t n = size_t(righe) * size_t(m_colonne.size());
    for (size_t i = 0; i < n; ++i) {
        const Valore &v = m_valori[i];
        switch (v.tipo) {
        case Valore::Nullo:
            q->bindNullo(int(i));
            break;
        case Valore::Intero:
            q->bindIntero(int(i), v.intero);
            break;
        case Valore::Numero:
            q->bindNumero(int(i), v.numero);
            break;
        case Valore::Testo: // the block's values stay as they are until the reset below
            q->bindUtf8SenzaCopia(int(i), v.testo);
            break;
        case Valore::Altro:
            q->bindValore(int(i), v.altro);
            break;
        }
    }
    const bool ok = q->esegui();
    q->reset();
    if (!ok)
        m_fallita = true;
    return ok;
}

bool InserimentoNativo::chiudi()
{
    if (m_campo != 0) // a row begun and not ended
        m_fallita = true;
    return scrivi() && !m_fallita;
}
