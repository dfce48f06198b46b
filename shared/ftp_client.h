#pragma once
// The updater's FTP client, on libcurl: login, change to a folder, a detailed
// listing, and file downloads with progress and cancel. One control
// connection is kept from the first call until Disconnect. TLS is used where
// the server offers it ("AUTH TLS"); the password is given to libcurl apart
// from the address and never appears in a message.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>

namespace shared {

struct TFtpSettings {
    QString Host;
    int Port = 21;
    QString User = QStringLiteral("Software-Update");
    QString Password;
    bool Passive = true;
    int ConnectTimeoutMs = 15000;
    int ReadTimeoutMs = 10000;
    // Certificates that the server's TLS certificate may be issued by, in
    // place of the system's; empty for the system's.
    QString CaFile;
};

class TFtpClient {
public:
    explicit TFtpClient(const TFtpSettings& settings);
    ~TFtpClient();
    TFtpClient(const TFtpClient&) = delete;
    TFtpClient& operator=(const TFtpClient&) = delete;

    // Passive (the default) or active data connections, for the next transfers.
    void SetPassive(bool on) { settings_.Passive = on; }
    bool Passive() const { return settings_.Passive; }

    // Logs in and changes to `folder`. Throws pf::Error.
    void Connect(const QString& folder);
    bool Connected() const { return connected_; }
    // The folder's detailed listing, one raw line per entry. Throws pf::Error.
    QStringList List();
    // Downloads `name` from the folder. `sink` takes each block and returns
    // false on a write error; `progress` gets the bytes so far and may return
    // false to stop. The transfer stops at the first block that would take it
    // beyond `limit` bytes (negative: no limit); that block is not passed on.
    // Throws pf::Error on any failure but these outcomes.
    enum class GetResult { Complete, Stopped, TooLarge };
    using Sink = std::function<bool(const char* data, size_t size)>;
    using Progress = std::function<bool(int64_t bytesSoFar)>;
    GetResult Get(const QString& name, const Sink& sink, const Progress& progress = {}, int64_t limit = -1);
    // A small file into memory; throws pf::Error, also when it exceeds `limit`.
    QByteArray GetSmall(const QString& name, int64_t limit);
    // Stops the transfer under way at its next progress report.
    void Abort() { abort_ = true; }
    void Disconnect();

    // What libcurl's callbacks work on during one transfer.
    struct Transfer;

private:
    void Perform(const QString& name, bool noBody, Transfer& transfer);
    [[noreturn]] void Fail(const QString& message);

    TFtpSettings settings_;
    QString folder_;
    void* curl_ = nullptr;
    bool connected_ = false;
    bool abort_ = false;
};

}  // namespace shared
