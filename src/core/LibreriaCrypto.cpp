/*
 * Fills one table of libcrypto function pointers at the first request and gives that same table,
 * or nullptr, to every later caller.
 */
#include "core/LibreriaCrypto.h"

#include "core/LibreriaDinamica.h"

#include <openssl/opensslv.h>

namespace Crypto {

namespace {

// The pointer types come from the headers, the code from the file named below: another major
// version must stop the build rather than give mismatched calls.
static_assert(OPENSSL_VERSION_MAJOR == 3, "the library's file name below is OpenSSL 3's");
const char *const NomeLibreria = "libcrypto.so.3";

} // namespace

const Funzioni *funzioni()
{
    // Threads arriving during the first load wait for it; a failed load is not tried again.
    return LibreriaDinamica::tabella<Funzioni>(NomeLibreria, [](LibreriaDinamica &l, Funzioni &f) {
#define PRENDI(n) l.prendi(f.n, #n)
        // A field of Funzioni with no line here stays null while the table still counts as
        // complete.
        PRENDI(BIO_ctrl);
        PRENDI(BIO_free);
        PRENDI(BIO_new);
        PRENDI(BIO_new_mem_buf);
        PRENDI(BIO_s_mem);
        PRENDI(CMS_ContentInfo_free);
        PRENDI(CMS_get0_content);
        PRENDI(CMS_get0_type);
        PRENDI(CMS_verify);
        PRENDI(CRYPTO_memcmp);
        PRENDI(ERR_clear_error);
        PRENDI(ERR_error_string_n);
        PRENDI(ERR_get_error);
        PRENDI(EVP_CIPHER_CTX_free);
        PRENDI(EVP_CIPHER_CTX_new);
        PRENDI(EVP_CIPHER_CTX_set_padding);
        PRENDI(EVP_EncryptInit_ex);
        PRENDI(EVP_EncryptUpdate);
        PRENDI(EVP_aes_128_ecb);
        PRENDI(EVP_aes_192_ecb);
        PRENDI(EVP_aes_256_ecb);
        PRENDI(EVP_sha1);
        PRENDI(EVP_sha256);
        PRENDI(HMAC);
        PRENDI(OBJ_obj2nid);
        PRENDI(PKCS5_PBKDF2_HMAC);
        PRENDI(PKCS5_PBKDF2_HMAC_SHA1);
        PRENDI(RAND_bytes);
        PRENDI(d2i_CMS_bio);
#undef PRENDI
    });
}

QString messaggioMancante()
{
    return LibreriaDinamica::messaggioMancante(NomeLibreria);
}

} // namespace Crypto
