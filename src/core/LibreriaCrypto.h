#pragma once

// OpenSSL's libcrypto, loaded at its first use (a password fingerprint, the mail's text
// encryption, a signed e-invoice's envelope) instead of with the program: its loading is about a
// fifth of the loader's work at start, and the start can have it done on another core.
#include <openssl/bio.h>
#include <openssl/cms.h>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/objects.h>
#include <openssl/rand.h>

#include <QString>

namespace Crypto {

struct Funzioni
{
    decltype(&::BIO_ctrl) BIO_ctrl;
    decltype(&::BIO_free) BIO_free;
    decltype(&::BIO_new) BIO_new;
    decltype(&::BIO_new_mem_buf) BIO_new_mem_buf;
    decltype(&::BIO_s_mem) BIO_s_mem;
    decltype(&::CMS_ContentInfo_free) CMS_ContentInfo_free;
    decltype(&::CMS_get0_content) CMS_get0_content;
    decltype(&::CMS_get0_type) CMS_get0_type;
    decltype(&::CMS_verify) CMS_verify;
    decltype(&::CRYPTO_memcmp) CRYPTO_memcmp;
    decltype(&::ERR_clear_error) ERR_clear_error;
    decltype(&::ERR_error_string_n) ERR_error_string_n;
    decltype(&::ERR_get_error) ERR_get_error;
    decltype(&::EVP_CIPHER_CTX_free) EVP_CIPHER_CTX_free;
    decltype(&::EVP_CIPHER_CTX_new) EVP_CIPHER_CTX_new;
    decltype(&::EVP_CIPHER_CTX_set_padding) EVP_CIPHER_CTX_set_padding;
    decltype(&::EVP_EncryptInit_ex) EVP_EncryptInit_ex;
    decltype(&::EVP_EncryptUpdate) EVP_EncryptUpdate;
    decltype(&::EVP_aes_128_ecb) EVP_aes_128_ecb;
    decltype(&::EVP_aes_192_ecb) EVP_aes_192_ecb;
    decltype(&::EVP_aes_256_ecb) EVP_aes_256_ecb;
    decltype(&::EVP_sha1) EVP_sha1;
    decltype(&::EVP_sha256) EVP_sha256;
    decltype(&::HMAC) HMAC;
    decltype(&::OBJ_obj2nid) OBJ_obj2nid;
    decltype(&::PKCS5_PBKDF2_HMAC) PKCS5_PBKDF2_HMAC;
    decltype(&::PKCS5_PBKDF2_HMAC_SHA1) PKCS5_PBKDF2_HMAC_SHA1;
    decltype(&::RAND_bytes) RAND_bytes;
    decltype(&::d2i_CMS_bio) d2i_CMS_bio;

    // BIO_get_mem_data, a macro over BIO_ctrl.
    long datiMemoria(BIO *b, char **dati) const { return BIO_ctrl(b, BIO_CTRL_INFO, 0, dati); }
};

// The functions, or nullptr (told once in the log) when libcrypto cannot be loaded.
const Funzioni *funzioni();

// "Libreria libcrypto.so.3 non disponibile: ..." for the failure of a feature that needs it.
QString messaggioMancante();

} // namespace Crypto
