/*
 * Derives keys from a password and XORs the data with a keystream of encrypted counter blocks, so
 * one routine serves both directions. Encrypting a text goes through UTF-8, the transformation and
 * Base64 lines; decrypting takes the same path backwards. OpenSSL is reached through a table of
 * function pointers, tested once at the start of the transformation. No state outlives a call, so
 * both directions need the same password, salt and key length.
 */
#include "mail/ModAES.h"

#include "core/LibreriaCrypto.h"

#include <QRegularExpression>

#include <memory>

namespace ModAES {

namespace {

// Another salt or number of rounds gives other keys, and texts encrypted with these no longer
// decrypt.
const char SaleInterno[] = "QuorvenTilmaphex";
constexpr int Iterazioni = 1000;

// Takes the oldest entry off OpenSSL's error queue. The table pointer is not tested here, so call
// it only after that test.
QString erroreOpenSsl()
{
    const Crypto::Funzioni *cr = Crypto::funzioni();
    const unsigned long e = cr->ERR_get_error();
    char testo[256] = {};
    cr->ERR_error_string_n(e, testo, sizeof testo);
    return QStringLiteral("[%1] ").arg(e) + QString::fromLatin1(testo);
}

struct Contesto
{
    explicit Contesto(const Crypto::Funzioni &cr)
        : aes(cr.EVP_CIPHER_CTX_new(), cr.EVP_CIPHER_CTX_free)
    {}
    std::unique_ptr<EVP_CIPHER_CTX, decltype(Crypto::Funzioni::EVP_CIPHER_CTX_free)> aes;
    quint64 contatore = 0;
    QByteArray flusso;
    qsizetype posizione = 0;
};

} // namespace

bool TrasformaAESCtr(QByteArray &dati,
                     const QByteArray &password,
                     const QString &sale,
                     int lunghezzaChiave,
                     QString &errore,
                     QByteArray *autenticazione)
{
    // The first byte, read as signed, is the mode: 0 and 0x80 to 0xFF hash before, 0x01 to 0x7F
    // after. An empty array asks for no HMAC.
    const bool hashPrima = autenticazione && !autenticazione->isEmpty()
                           && static_cast<signed char>((*autenticazione)[0]) <= 0;
    const bool hashDopo = autenticazione && !autenticazione->isEmpty() && !hashPrima;
    const QByteArray s = sale.isEmpty() ? QByteArray(SaleInterno) : sale.toUtf8();
    const int k = lunghezzaChiave <= 0 ? 32 : lunghezzaChiave;
    const Crypto::Funzioni *cr = Crypto::funzioni();
    if (!cr) {
        errore = Crypto::messaggioMancante();
        return false;
    }
    const EVP_CIPHER *cifrario = k == 16   ? cr->EVP_aes_128_ecb()
                                 : k == 24 ? cr->EVP_aes_192_ecb()
                                 : k == 32 ? cr->EVP_aes_256_ecb()
                                           : nullptr;
    if (!cifrario) {
        errore = QStringLiteral("Unsupported encryption");
        return false;
    }
    // With k = 32 this is 66 bytes: 0-31 key the cipher, 32-63 the HMAC, and the last two are not
    // read here.
    QByteArray derivati(2 * k + 2, '\0');
    if (cr->PKCS5_PBKDF2_HMAC_SHA1(password.constData(),
                                   static_cast<int>(password.size()),
                                   reinterpret_cast<const unsigned char *>(s.constData()),
                                   static_cast<int>(s.size()),
                                   Iterazioni,
                                   static_cast<int>(derivati.size()),
                                   reinterpret_cast<unsigned char *>(derivati.data()))
        != 1) {
        errore = erroreOpenSsl();
        return false;
    }
    Contesto c(*cr);
    const auto *chiave = reinterpret_cast<const unsigned char *>(derivati.constData());
    // ECB only turns whole counter blocks into keystream, so there is no IV, and with padding off
    // the output is as long as the input, as the in-place call below needs.
    if (!c.aes || cr->EVP_EncryptInit_ex(c.aes.get(), cifrario, nullptr, chiave, nullptr) != 1
        || cr->EVP_CIPHER_CTX_set_padding(c.aes.get(), 0) != 1) {
        errore = erroreOpenSsl();
        return false;
    }
    // The HMAC is keyed with the derived bytes after the cipher's key.
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int lunghezzaMac = 0;
    // Hashes dati as it stands when called, so running it before or after the loop decides which
    // form is signed.
    auto firma = [&] {
        return cr->HMAC(cr->EVP_sha1(),
                        chiave + k,
                        k,
                        reinterpret_cast<const unsigned char *>(dati.constData()),
                        static_cast<size_t>(dati.size()),
                        mac,
                        &lunghezzaMac)
               != nullptr;
    };
    if (hashPrima && !firma()) {
        errore = erroreOpenSsl();
        return false;
    }
    auto *d = reinterpret_cast<unsigned char *>(dati.data());
    for (qsizetype i = 0; i < dati.size(); ++i) {
        if (c.posizione % 16 == 0) {
            // A new keystream for all the rest at once: counter blocks, little-endian, AES-ECB.
            const qsizetype resto = (dati.size() - i + 15) / 16 * 16;
            // Rounded up to whole blocks (20 bytes left give 32). The zero fill also supplies the
            // upper eight bytes of each counter block.
            c.flusso.fill('\0', resto);
            for (qsizetype b = 0; b < resto; b += 16) {
                ++c.contatore;
                for (int j = 0; j < 8; ++j)
                    c.flusso[b + j] = static_cast<char>((c.contatore >> (8 * j)) & 0xFF);
            }
            int scritti = 0;
            auto *f = reinterpret_cast<unsigned char *>(c.flusso.data());
            if (cr->EVP_EncryptUpdate(c.aes.get(), f, &scritti, f, static_cast<int>(resto)) != 1) {
                errore = erroreOpenSsl();
                return false;
            }
            c.posizione = 0;
        }
        d[i] ^= static_cast<unsigned char>(c.flusso[c.posizione++]);
    }
    if (hashDopo && !firma()) {
        errore = erroreOpenSsl();
        return false;
    }
    // HMAC-SHA1 has 20 bytes: an array of 10 gets the first 10, one of 32 gets all 20 and then 12
    // zeros.
    if (autenticazione) {
        QByteArray m(reinterpret_cast<const char *>(mac), lunghezzaMac);
        m.resize(autenticazione->size(), '\0');
        *autenticazione = m;
    }
    return true;
}

QString ByteInBase64(const QByteArray &dati)
{
    const QByteArray b = dati.toBase64();
    QString r;
    for (qsizetype i = 0; i < b.size(); i += 64)
        r += QString::fromLatin1(b.mid(i, 64)) + QStringLiteral("\r\n");
    return r;
}

// The text is checked first because fromBase64 by default skips unknown characters instead of
// refusing them.
QByteArray Base64InByte(const QString &testo)
{
    QString t = testo;
    static const QRegularExpression Spazi(QStringLiteral("\\s"));
    t.remove(Spazi);
    static const QRegularExpression Valido(QStringLiteral("^[A-Za-z0-9+/]*={0,2}$"));
    if (t.size() % 4 != 0 || !Valido.match(t).hasMatch())
        return {};
    return QByteArray::fromBase64(t.toLatin1());
}

// The empty salt and the 0 select the built-in salt and a 32-byte key; DecifraTestoAES must pass
// the same.
QString CifraTestoAES(const QString &testo, const QString &password, QString *errore)
{
    QByteArray dati = testo.toUtf8();
    QString e;
    if (!TrasformaAESCtr(dati, password.toUtf8(), QString(), 0, e)) {
        if (errore)
            *errore = e;
        return {};
    }
    return ByteInBase64(dati);
}

// Input that is not Base64 becomes empty data and so an empty text without an error. A wrong
// password gives other characters, not an error.
QString DecifraTestoAES(const QString &base64, const QString &password, QString *errore)
{
    QByteArray dati = Base64InByte(base64);
    QString e;
    if (!TrasformaAESCtr(dati, password.toUtf8(), QString(), 0, e)) {
        if (errore)
            *errore = e;
        return {};
    }
    return QString::fromUtf8(dati);
}

} // namespace ModAES
