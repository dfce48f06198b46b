/*
 * Downloads listings and files from one FTP folder through a single reusable libcurl handle.
 * Connect stores the folder, and List, Get and GetSmall each fill a Transfer and hand it to
 * Perform, which builds the address, sets the options and blocks until libcurl is done. Meanwhile
 * WriteBlock and ReportProgress work on that Transfer and record in its flags why they ended it.
 * Perform returns normally for a stop or an exceeded limit, so its callers read the flags before
 * they use the data.
 */
#include "shared/ftp_client.h"

#include "platform/errors.h"
#include "shared/update_listing.h"

#include <curl/curl.h>

#include <mutex>

namespace shared {

namespace {

// libcurl's global set-up has to come before its other calls and may not be thread-safe, so
// call_once runs it for the first client only.
void GlobalInit()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Lets unique_ptr free the URL handle on the throwing paths too.
struct UrlFree {
    void operator()(CURLU* u) const { curl_url_cleanup(u); }
};

// The address of a folder or of a file in it, each part encoded by libcurl so
// that a host or a name cannot change what the address means.
QByteArray BuildUrl(const TFtpSettings& s, const QString& folder, const QString& name)
{
    std::unique_ptr<CURLU, UrlFree> url(curl_url());
    if (!url)
        throw pf::Error(QStringLiteral("Out of memory"));
    const QByteArray host = s.Host.trimmed().toUtf8();
    // An empty name leaves a trailing slash, which libcurl takes as the folder itself: "updates"
    // gives "/updates/".
    const QString path = u'/' + folder + u'/' + name;
    if (host.isEmpty() || s.Port < 1 || s.Port > 65535 ||
        curl_url_set(url.get(), CURLUPART_SCHEME, "ftp", 0) != CURLUE_OK ||
        curl_url_set(url.get(), CURLUPART_HOST, host.constData(), 0) != CURLUE_OK ||
        curl_url_set(url.get(), CURLUPART_PORT, QByteArray::number(s.Port).constData(), 0) != CURLUE_OK ||
        curl_url_set(url.get(), CURLUPART_PATH, path.toUtf8().constData(), CURLU_URLENCODE) != CURLUE_OK)
        throw pf::Error(QStringLiteral("The update server \"%1\" is not a valid host name").arg(s.Host));
    char* text = nullptr;
    if (curl_url_get(url.get(), CURLUPART_URL, &text, 0) != CURLUE_OK || !text)
        throw pf::Error(QStringLiteral("The update server \"%1\" is not a valid host name").arg(s.Host));
    QByteArray result(text);
    curl_free(text);
    return result;
}

}  // namespace

// The state of one call, living on the caller's stack. Data goes to memory if that is set,
// otherwise to sink; with neither it is counted and dropped. The three flags let Perform tell a
// deliberate end from a real failure.
struct TFtpClient::Transfer {
    const Sink* sink = nullptr;
    const Progress* progress = nullptr;
    QByteArray* memory = nullptr;
    int64_t limit = -1;
    int64_t received = 0;
    bool* abort = nullptr;
    bool stopped = false;
    bool tooLarge = false;
    bool sinkFailed = false;
};

namespace {

// Returning anything but the block's size makes libcurl end the transfer with a write error, so
// each refusal sets its flag first. With a limit of 1000 and 900 bytes received, a block of 200 is
// refused whole and received stays at 900.
size_t WriteBlock(char* data, size_t size, size_t count, void* user)
{
    auto* t = static_cast<TFtpClient::Transfer*>(user);
    const size_t n = size * count;
    // Checked before the block goes anywhere, so that a file larger than the
    // caller expects never lands in full.
    if (t->limit >= 0 && static_cast<uint64_t>(t->received) + n > static_cast<uint64_t>(t->limit)) {
        t->tooLarge = true;
        return 0;
    }
    t->received += static_cast<int64_t>(n);
    if (t->memory) {
        t->memory->append(data, static_cast<qsizetype>(n));
        return n;
    }
    if (t->sink && *t->sink && !(*t->sink)(data, n)) {
        t->sinkFailed = true;
        return 0;
    }
    return n;
}

// A non-zero result makes libcurl abort. It is also called while no data flows, so a stop works
// during a wait as well.
int ReportProgress(void* user, curl_off_t, curl_off_t now, curl_off_t, curl_off_t)
{
    auto* t = static_cast<TFtpClient::Transfer*>(user);
    if (t->progress && *t->progress && !(*t->progress)(now))
        t->stopped = true;
    if (t->abort && *t->abort)
        t->stopped = true;
    return t->stopped ? 1 : 0;
}

}  // namespace

TFtpClient::TFtpClient(const TFtpSettings& settings) : settings_(settings) { GlobalInit(); }

TFtpClient::~TFtpClient() { Disconnect(); }

void TFtpClient::Fail(const QString& message)
{
    // libcurl's texts name the host and the user at most; the password is
    // taken out all the same should a server echo it.
    QString text = message;
    // Replacing an empty string would insert the stars between all the characters of the message.
    if (!settings_.Password.isEmpty())
        text.replace(settings_.Password, QStringLiteral("***"));
    throw pf::Error(text);
}

// Returns on success and also after a stop or an exceeded limit; other failures throw. The handle
// is kept between calls so that libcurl can reuse the logged-in connection. It keeps its options
// too, so each one is set again here.
void TFtpClient::Perform(const QString& name, bool noBody, Transfer& transfer)
{
    const QByteArray url = BuildUrl(settings_, folder_, name);
    if (!curl_) {
        curl_ = curl_easy_init();
        if (!curl_)
            Fail(QStringLiteral("Out of memory"));
    }
    CURL* c = static_cast<CURL*>(curl_);
    const QByteArray user = settings_.User.toUtf8();
    const QByteArray password = settings_.Password.toUtf8();
    const QByteArray caFile = settings_.CaFile.toLocal8Bit();
    char error[CURL_ERROR_SIZE] = {};

    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(c, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(c, CURLOPT_PASSWORD, password.constData());
    curl_easy_setopt(c, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_TRY));
    curl_easy_setopt(c, CURLOPT_CAINFO, caFile.isEmpty() ? nullptr : caFile.constData());
    // An empty string turns proxies off, including those named in environment variables.
    curl_easy_setopt(c, CURLOPT_PROXY, "");
    // Without this libcurl may use signals for time-outs, which is unsuitable in a program with
    // several threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(settings_.ConnectTimeoutMs));
    // libcurl takes whole seconds here, so the value is rounded up: 1500 ms becomes 2 s, where
    // plain division would give 1.
    curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, static_cast<long>((settings_.ReadTimeoutMs + 999) / 1000));
    // A transfer that stalls for the read time-out ends.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, static_cast<long>((settings_.ReadTimeoutMs + 999) / 1000));
    // "-" asks for active mode with the machine's default address; a null pointer selects passive
    // mode.
    curl_easy_setopt(c, CURLOPT_FTPPORT, settings_.Passive ? nullptr : "-");
    curl_easy_setopt(c, CURLOPT_FTP_USE_EPRT, 1L);
    curl_easy_setopt(c, CURLOPT_DIRLISTONLY, 0L);
    curl_easy_setopt(c, CURLOPT_NOBODY, noBody ? 1L : 0L);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &WriteBlock);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &ReportProgress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &transfer);
    // libcurl calls the progress function only when this is off; without it neither progress nor
    // Abort would work.
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);

    // Cleared for each transfer, so an Abort from before this point has no effect on it.
    abort_ = false;
    transfer.abort = &abort_;
    const CURLcode r = curl_easy_perform(c);
    // The buffer is on this stack frame while the handle lives on, so the pointer must not stay
    // behind.
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, nullptr);
    if (r == CURLE_OK)
        return;
    if ((r == CURLE_ABORTED_BY_CALLBACK && transfer.stopped) || transfer.tooLarge) {
        // The control connection is in an unknown state after an abort.
        Disconnect();
        return;
    }
    connected_ = false;
    if (transfer.sinkFailed)
        Fail(QStringLiteral("The download of \"%1\" could not be written").arg(name));
    // The buffer holds the more specific text but can be empty; the general text for the code then
    // stands in.
    QString detail = QString::fromUtf8(error).trimmed();
    if (detail.isEmpty())
        detail = QString::fromUtf8(curl_easy_strerror(r));
    Fail(detail);
}

// Transfers no data: the empty name addresses the folder, and noBody leaves out the listing. The
// folder is kept for all later calls.
void TFtpClient::Connect(const QString& folder)
{
    folder_ = folder;
    Transfer t;
    Perform(QString(), true, t);
    connected_ = true;
}

QStringList TFtpClient::List()
{
    QByteArray text;
    Transfer t;
    t.memory = &text;
    // Caps the listing at 4 MiB, as it is collected in memory.
    t.limit = 4 * 1024 * 1024;
    Perform(QString(), false, t);
    if (t.tooLarge)
        Fail(QStringLiteral("The folder listing of the update server is larger than expected"));
    // A stopped listing yields an empty list, not the lines received so far.
    if (t.stopped)
        return {};
    connected_ = true;
    return SplitListing(text);
}

// The Transfer only points to sink and progress; that holds because Perform returns before they go
// out of scope. Blocks already passed to sink before a stop or the limit are left to the caller.
TFtpClient::GetResult TFtpClient::Get(const QString& name, const Sink& sink, const Progress& progress, int64_t limit)
{
    if (name.isEmpty())
        Fail(QStringLiteral("No file name"));
    Transfer t;
    t.sink = &sink;
    t.progress = &progress;
    t.limit = limit;
    Perform(name, false, t);
    if (t.tooLarge)
        return GetResult::TooLarge;
    if (t.stopped)
        return GetResult::Stopped;
    connected_ = true;
    return GetResult::Complete;
}

QByteArray TFtpClient::GetSmall(const QString& name, int64_t limit)
{
    if (name.isEmpty())
        Fail(QStringLiteral("No file name"));
    QByteArray data;
    Transfer t;
    t.memory = &data;
    t.limit = limit;
    Perform(name, false, t);
    if (t.tooLarge)
        Fail(QStringLiteral("\"%1\" on the update server is larger than expected").arg(name));
    // Unlike Get, a stop is an error here, so the caller never gets partial data.
    if (t.stopped)
        Fail(QStringLiteral("The transfer was cancelled"));
    connected_ = true;
    return data;
}

// May be called repeatedly. Settings and folder survive, so the next transfer creates a new handle
// and logs in again.
void TFtpClient::Disconnect()
{
    if (curl_)
        curl_easy_cleanup(static_cast<CURL*>(curl_));
    curl_ = nullptr;
    connected_ = false;
}

}  // namespace shared
