#pragma once
// The trust check of a downloaded update: a detached signature over the whole
// file, made with the publisher's private key, checked against the publisher's
// public key from the updater's settings. Ed25519 and Ed448 keys sign the file
// itself; RSA and EC keys sign its SHA-256 digest (what
// "openssl dgst -sha256 -sign" writes).
#include <QByteArray>
#include <QString>

namespace shared {

struct TSignatureVerdict {
    bool Valid = false;
    QString Reason;  // why not, in English; empty when valid
};

// `publisherKey`: the base64 text of the DER public key (SubjectPublicKeyInfo,
// as "openssl pkey -pubout -outform DER | base64 -w0" prints it).
TSignatureVerdict VerifyDetachedSignature(const QByteArray& data, const QByteArray& signature,
                                          const QByteArray& publisherKey);

}  // namespace shared
