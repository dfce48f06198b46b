#pragma once
// What the updater tests share: a local FTP server (Debian's python3-pyftpdlib
// running tests/shared/ftp_server.py on 127.0.0.1) and publisher keys made
// for the test.
#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <openssl/evp.h>

#include <memory>

namespace bt_test {

class TestFtpServer {
public:
    TestFtpServer() = default;
    ~TestFtpServer();
    TestFtpServer(const TestFtpServer&) = delete;
    TestFtpServer& operator=(const TestFtpServer&) = delete;

    // Serves `root` to the user "Software-Update" with `password`; with
    // `tls` the server requires TLS and CertFile() names its certificate.
    // Returns an empty string when it runs, else why not.
    QString Start(const QString& root, const QString& password, bool tls = false);
    void Stop();
    int Port() const { return port_; }
    // Every command the server received, one per line (passwords hidden).
    QString Commands() const;
    // Every file the server sent, one per line: "RETR NAME complete BYTES" or
    // "... incomplete BYTES" for a transfer the client ended early.
    QString Transfers() const;
    QString CertFile() const { return dir_.path() + QStringLiteral("/cert.pem"); }
    // A port on which nobody listens.
    static int FreePort();

private:
    QProcess process_;
    QTemporaryDir dir_;
    int port_ = 0;
};

// A publisher key pair of the given OpenSSL type ("ED25519", or "EC" for
// P-256 signing SHA-256 digests).
class TestKey {
public:
    explicit TestKey(const char* type = "ED25519");
    // Base64 of the DER public key, as the updater's settings hold it.
    QByteArray PublicBase64() const;
    // A detached signature over `data`.
    QByteArray Sign(const QByteArray& data) const;

private:
    struct Free {
        void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
    };
    std::unique_ptr<EVP_PKEY, Free> key_;
    bool pure_ = true;
};

}  // namespace bt_test
