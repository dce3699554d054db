#include "core/db/ProtezioneDb.h"

#include "core/db/DatabaseAzienda.h"
#include "core/db/Query.h"

#include <QSqlError>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace {
constexpr int IterazioniPredefinite = 60000;
const QString TabellaProtezione = QStringLiteral("Protezione Database");
} // namespace

namespace ProtezioneDb {

QByteArray nuovoSale()
{
    QByteArray s(16, '\0');
    RAND_bytes(reinterpret_cast<unsigned char *>(s.data()), int(s.size()));
    return s;
}

QString impronta(const QString &password, const QByteArray &sale, int iterazioni)
{
    const QByteArray p = password.toUtf8();
    QByteArray out(32, '\0');
    PKCS5_PBKDF2_HMAC(p.constData(),
                      int(p.size()),
                      reinterpret_cast<const unsigned char *>(sale.constData()),
                      int(sale.size()),
                      iterazioni,
                      EVP_sha256(),
                      int(out.size()),
                      reinterpret_cast<unsigned char *>(out.data()));
    return QString::fromLatin1(out.toHex());
}

bool protetto(DatabaseAzienda &db)
{
    if (db.motore() != MotoreDb::Sqlite || !db.esisteTabella(TabellaProtezione))
        return false;
    Query q(db, QStringLiteral("SELECT \"Impronta\" FROM \"Protezione Database\""));
    return q.esegui() && q.next() && !q.testo(QStringLiteral("Impronta")).isEmpty();
}

bool verifica(DatabaseAzienda &db, const QString &password)
{
    if (db.motore() != MotoreDb::Sqlite || !db.esisteTabella(TabellaProtezione))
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
    const QString calcolata = impronta(password, sale, int(q.intero(QStringLiteral("Iterazioni"))));
    return calcolata.size() == attesa.size()
           && CRYPTO_memcmp(calcolata.toLatin1().constData(), attesa.toLatin1().constData(), size_t(calcolata.size()))
                  == 0;
}

bool imposta(DatabaseAzienda &db, const QString &password)
{
    if (!db.esegui(QStringLiteral("DELETE FROM \"Protezione Database\"")))
        return false;
    if (password.isEmpty())
        return true;
    const QByteArray sale = nuovoSale();
    return db.esegui(
        QStringLiteral("INSERT INTO \"Protezione Database\" (\"Sale\", \"Impronta\", \"Iterazioni\") VALUES (?, ?, ?)"),
        {QString::fromLatin1(sale.toHex()), impronta(password, sale, IterazioniPredefinite), IterazioniPredefinite});
}

} // namespace ProtezioneDb
