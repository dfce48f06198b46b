/*
 * Gives the updater tests a real FTP server in a process of its own and key pairs to sign with.
 * Start launches the script and waits for the port number on its standard output; the logs, the
 * error output and, with TLS, the certificate go to one temporary folder, from which Commands and
 * Transfers read. TestKey wraps an OpenSSL key and hands out its public half and signatures.
 */
#include "updater_test_support.h"

#include <QFile>

#include <openssl/x509.h>

#include <stdexcept>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace bt_test {

// Members are destroyed in reverse order, the folder before the process, so the server is stopped
// here while its folder still exists.
TestFtpServer::~TestFtpServer() { Stop(); }

QString TestFtpServer::Start(const QString& root, const QString& password, bool tls)
{
    // Debian's interpreter: the one that has python3-pyftpdlib.
    QStringList args{QStringLiteral(BT_SOURCE_DIR "/tests/shared/ftp_server.py"), root,
                     QStringLiteral("--password"), password,
                     QStringLiteral("--log"), dir_.path() + QStringLiteral("/commands.log"),
                     QStringLiteral("--transfers"), dir_.path() + QStringLiteral("/transfers.log")};
    if (tls)
        args << QStringLiteral("--tls") << dir_.path();
    // Keeps error output apart from standard output, whose first line must be the port. The error
    // file is quoted when the start fails.
    process_.setProcessChannelMode(QProcess::SeparateChannels);
    process_.setStandardErrorFile(dir_.path() + QStringLiteral("/server.log"));
    process_.start(QStringLiteral("/usr/bin/python3"), args);
    if (!process_.waitForStarted(5000))
        return QStringLiteral("/usr/bin/python3 did not start");
    // Data may arrive in pieces, so this waits for a whole line. A wait fails after 15 seconds of
    // silence or when the process ends.
    while (!process_.canReadLine()) {
        if (!process_.waitForReadyRead(15000)) {
            QFile log(dir_.path() + QStringLiteral("/server.log"));
            log.open(QIODevice::ReadOnly);
            return QStringLiteral("the FTP server did not report its port: ") + QString::fromLocal8Bit(log.readAll());
        }
    }
    // Text that is no number becomes 0 and is reported as "no port".
    port_ = process_.readLine().trimmed().toInt();
    return port_ > 0 ? QString() : QStringLiteral("no port");
}

void TestFtpServer::Stop()
{
    // Makes a second Stop, such as the one from the destructor, do nothing.
    if (process_.state() != QProcess::NotRunning) {
        process_.kill();
        process_.waitForFinished(5000);
    }
}

QString TestFtpServer::Commands() const
{
    QFile f(dir_.path() + QStringLiteral("/commands.log"));
    // The log is read afresh at each call; a log that cannot be opened gives an empty text.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

QString TestFtpServer::Transfers() const
{
    QFile f(dir_.path() + QStringLiteral("/transfers.log"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

int TestFtpServer::FreePort()
{
    // The port the system hands out and takes back at once.
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    // The port stays 0, which asks bind for a free one; getsockname then tells which it was.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    close(fd);
    return ntohs(a.sin_port);
}

TestKey::TestKey(const char* type)
{
    const bool ec = QByteArray(type) == "EC";
    // "EC" also needs a curve name, so it has a call of its own.
    key_.reset(ec ? EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256") : EVP_PKEY_Q_keygen(nullptr, nullptr, type));
    if (!key_)
        throw std::runtime_error("key generation failed");
    // Ed25519 takes the message itself, so Sign must pass no digest for it.
    pure_ = !ec;
}

QByteArray TestKey::PublicBase64() const
{
    unsigned char* der = nullptr;
    // With a null pointer OpenSSL allocates the buffer. The byte array copies it, so it can be
    // freed at once.
    const int n = i2d_PUBKEY(key_.get(), &der);
    QByteArray bytes(reinterpret_cast<const char*>(der), n);
    OPENSSL_free(der);
    return bytes.toBase64();
}

QByteArray TestKey::Sign(const QByteArray& data) const
{
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    size_t size = 0;
    QByteArray signature;
    // The call without a buffer asks for the largest possible size. The second call stores the
    // real one, which can be smaller for EC because its DER numbers vary in length, hence the
    // second resize. If the setup fails, the result is an empty array.
    if (EVP_DigestSignInit(ctx, nullptr, pure_ ? nullptr : EVP_sha256(), nullptr, key_.get()) == 1 &&
        EVP_DigestSign(ctx, nullptr, &size, reinterpret_cast<const unsigned char*>(data.constData()),
                       static_cast<size_t>(data.size())) == 1) {
        signature.resize(static_cast<qsizetype>(size));
        EVP_DigestSign(ctx, reinterpret_cast<unsigned char*>(signature.data()), &size,
                       reinterpret_cast<const unsigned char*>(data.constData()), static_cast<size_t>(data.size()));
        signature.resize(static_cast<qsizetype>(size));
    }
    EVP_MD_CTX_free(ctx);
    return signature;
}

}  // namespace bt_test
