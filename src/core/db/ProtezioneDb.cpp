#include "core/db/ProtezioneDb.h"

#include "core/LibreriaCrypto.h"

#include "core/db/DatabaseAzienda.h"
#include "core/db/Query.h"
#include "core/db/TransazioneAzienda.h"

#include <QElapsedTimer>
#include <QSqlError>

#include <atomic>

namespace {
// OWASP's current advice for PBKDF2-HMAC-SHA256.
constexpr int IterazioniPredefinite = 600000;
int g_iterazioniProve = 0;
std::atomic<qint64> g_tempoImpronte{0};
const QString TabellaProtezione = QStringLiteral("Protezione Database");
const QString Prefisso = QStringLiteral("pbkdf2-sha256$");

// Asked at every opening, before anything else needs the program's table declarations: the
// SQLite catalogue answers alone, without building them (the table name is plain ASCII, which
// NOCASE folds as the declarations would).
bool tabellaPresente(DatabaseAzienda &db)
{
    Query q(db);
    return q.esegui(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"),
                    {TabellaProtezione})
           && q.next();
}

bool uguali(const QByteArray &a, const QByteArray &b)
{
    const Crypto::Funzioni *c = Crypto::funzioni();
    return c && a.size() == b.size() && c->CRYPTO_memcmp(a.constData(), b.constData(), size_t(a.size())) == 0;
}

// The count of a stored fingerprint, 0 when the text is not one.
int iterazioniDi(const QString &memorizzata, QStringList *parti = nullptr)
{
    if (!memorizzata.startsWith(Prefisso))
        return 0;
    const QStringList p = memorizzata.mid(Prefisso.size()).split(QLatin1Char('$'));
    bool numero = false;
    const int n = p.value(0).toInt(&numero);
    if (p.size() != 3 || !numero || n <= 0)
        return 0;
    if (parti)
        *parti = p;
    return n;
}
} // namespace

namespace ProtezioneDb {

QByteArray nuovoSale()
{
    QByteArray s(16, '\0');
    if (const Crypto::Funzioni *c = Crypto::funzioni())
        c->RAND_bytes(reinterpret_cast<unsigned char *>(s.data()), int(s.size()));
    return s;
}

QString impronta(const QString &password, const QByteArray &sale, int iterazioni)
{
    // Loaded before the clock starts: loading the library is no part of the check's time.
    const Crypto::Funzioni *c = Crypto::funzioni();
    if (!c)
        return {};
    const QByteArray p = password.toUtf8();
    QByteArray out(32, '\0');
    QElapsedTimer orologio;
    orologio.start();
    c->PKCS5_PBKDF2_HMAC(p.constData(),
                         int(p.size()),
                         reinterpret_cast<const unsigned char *>(sale.constData()),
                         int(sale.size()),
                         iterazioni,
                         c->EVP_sha256(),
                         int(out.size()),
                         reinterpret_cast<unsigned char *>(out.data()));
    g_tempoImpronte += orologio.nsecsElapsed();
    return QString::fromLatin1(out.toHex());
}

qint64 tempoImpronte()
{
    return g_tempoImpronte;
}

int iterazioniCorrenti()
{
    return g_iterazioniProve > 0 ? g_iterazioniProve : IterazioniPredefinite;
}

void impostaIterazioniPerProve(int iterazioni)
{
    g_iterazioniProve = iterazioni;
}

QString creaImpronta(const QString &password)
{
    const QByteArray sale = nuovoSale();
    const int n = iterazioniCorrenti();
    return Prefisso + QString::number(n) + QLatin1Char('$') + QString::fromLatin1(sale.toHex()) + QLatin1Char('$')
           + impronta(password, sale, n);
}

bool eImpronta(const QString &memorizzata)
{
    return iterazioniDi(memorizzata) > 0;
}

bool improntaCorrisponde(const QString &memorizzata, const QString &digitata)
{
    QStringList parti;
    const int n = iterazioniDi(memorizzata, &parti);
    if (n == 0)
        return false;
    return uguali(parti[2].toLatin1(), impronta(digitata, QByteArray::fromHex(parti[1].toLatin1()), n).toLatin1());
}

bool improntaDaAggiornare(const QString &memorizzata)
{
    const int n = iterazioniDi(memorizzata);
    return n > 0 && n < iterazioniCorrenti();
}

bool protetto(DatabaseAzienda &db)
{
    if (db.motore() != MotoreDb::Sqlite || !tabellaPresente(db))
        return false;
    Query q(db, QStringLiteral("SELECT \"Impronta\" FROM \"Protezione Database\""));
    return q.esegui() && q.next() && !q.testo(QStringLiteral("Impronta")).isEmpty();
}

bool verifica(DatabaseAzienda &db, const QString &password)
{
    if (db.motore() != MotoreDb::Sqlite || !tabellaPresente(db))
        return true;
    Query q(db, QStringLiteral("SELECT \"Sale\", \"Impronta\", \"Iterazioni\" FROM \"Protezione Database\""));
    // A fingerprint that cannot be read never lets the database open.
    if (!q.esegui())
        return false;
    if (!q.next())
        return q.qt().lastError().type() == QSqlError::NoError;
    const QString attesa = q.testo(QStringLiteral("Impronta"));
    if (attesa.isEmpty())
        return true;
    const QByteArray sale = QByteArray::fromHex(q.testo(QStringLiteral("Sale")).toLatin1());
    const int iterazioni = int(q.intero(QStringLiteral("Iterazioni")));
    if (!uguali(impronta(password, sale, iterazioni).toLatin1(), attesa.toLatin1()))
        return false;
    q.qt().finish();
    // A fingerprint made with fewer rounds is remade now that the password is known.
    if (iterazioni < iterazioniCorrenti() && !imposta(db, password))
        qWarning("database: password fingerprint not upgraded");
    return true;
}

bool imposta(DatabaseAzienda &db, const QString &password)
{
    const QByteArray sale = nuovoSale();
    const int iterazioni = iterazioniCorrenti();
    const QString calcolata = password.isEmpty() ? QString() : impronta(password, sale, iterazioni);
    // Without the library no fingerprint is made: the password is not taken away instead.
    if (!password.isEmpty() && calcolata.isEmpty()) {
        db.impostaErrore({ErroreDb::ErroreGenerico, Crypto::messaggioMancante()});
        return false;
    }
    // The old fingerprint goes only together with the new one coming in.
    TransazioneAzienda tr(db);
    if (!tr.valida() || !db.esegui(QStringLiteral("DELETE FROM \"Protezione Database\"")))
        return false;
    if (!password.isEmpty()
        && !db.esegui(
            QStringLiteral(
                "INSERT INTO \"Protezione Database\" (\"Sale\", \"Impronta\", \"Iterazioni\") VALUES (?, ?, ?)"),
            {QString::fromLatin1(sale.toHex()), calcolata, iterazioni}))
        return false;
    return tr.commit();
}

} // namespace ProtezioneDb
