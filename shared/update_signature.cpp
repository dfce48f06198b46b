/*
 * Decides whether a detached signature matches some data under a given public key. The key is
 * decoded from base64 and parsed, the digest is picked by its type, and the signature is verified;
 * the first step that fails ends the check. A bad key or signature is reported through the
 * verdict's reason, not thrown.
 */
#include "shared/update_signature.h"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <memory>

namespace shared {

namespace {

struct PkeyFree {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct MdCtxFree {
    void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};

// A failed check leaves OpenSSL's error queue as it found it.
struct ErrorQueueClear {
    ~ErrorQueueClear() { ERR_clear_error(); }
};

TSignatureVerdict Refused(const char* reason) { return {false, QString::fromLatin1(reason)}; }

}  // namespace

TSignatureVerdict VerifyDetachedSignature(const QByteArray& data, const QByteArray& signature,
                                          const QByteArray& publisherKey)
{
    // Declared first so that it is destroyed last, emptying this thread's OpenSSL error queue
    // after the key and context are freed, on every return path.
    const ErrorQueueClear clearErrors;
    const QByteArray trimmed = publisherKey.trimmed();
    if (trimmed.isEmpty())
        return Refused("no publisher key is set");
    const auto decoded = QByteArray::fromBase64Encoding(trimmed, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty())
        return Refused("the publisher key is not valid base64");
    const QByteArray& bytes = decoded.decoded;
    const auto* der = reinterpret_cast<const unsigned char*>(bytes.constData());
    std::unique_ptr<EVP_PKEY, PkeyFree> key(d2i_PUBKEY(nullptr, &der, bytes.size()));
    // d2i_PUBKEY() moves der past what it parsed, so bytes left over after the key lead to a
    // refusal.
    if (!key || der != reinterpret_cast<const unsigned char*>(bytes.constData()) + bytes.size())
        return Refused("the publisher key cannot be read");
    if (signature.isEmpty())
        return Refused("the signature is missing");

    const int type = EVP_PKEY_get_base_id(key.get());
    // These two types take the message whole: OpenSSL wants a null digest for them and the
    // one-shot EVP_DigestVerify().
    const bool pure = type == EVP_PKEY_ED25519 || type == EVP_PKEY_ED448;
    std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx(EVP_MD_CTX_new());
    if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, pure ? nullptr : EVP_sha256(), nullptr, key.get()) != 1)
        return Refused("the publisher key cannot check signatures");
    const int r = EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(signature.constData()),
                                   static_cast<size_t>(signature.size()),
                                   reinterpret_cast<const unsigned char*>(data.constData()),
                                   static_cast<size_t>(data.size()));
    // The result is 1 for a match, 0 for a mismatch and can be negative on other errors, so only 1
    // counts.
    if (r != 1)
        return Refused("the signature does not match the file and the publisher key");
    return {true, QString()};
}

}  // namespace shared
