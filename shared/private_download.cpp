/*
 * Holds one downloaded file in a private folder through its stages on disk. Create() makes folder
 * and file, Write() appends through the writing descriptor, and Finish() swaps that for a
 * read-only one, which ReadContent() and StillSameFile() need. A descriptor of -1 means not open,
 * and that is how the methods tell which stage has been reached. Write() and StillSameFile()
 * report failure as false, the other steps throw pf::IoError.
 */
#include "shared/private_download.h"

#include "platform/errors.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace shared {

namespace {

// Reads errno, so call it before another system call can overwrite the value.
QString SystemError(const QString& what, const QString& path)
{
    return QStringLiteral("%1 \"%2\": %3").arg(what, path, QString::fromLocal8Bit(std::strerror(errno)));
}

// Inode numbers are unique only within one file system, so the device must match too.
bool SameInode(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

}  // namespace

TPrivateDownload::~TPrivateDownload()
{
    if (keep_)
        CloseHandles();
    else
        Remove();
}

void TPrivateDownload::CloseHandles()
{
    if (writeFd_ >= 0)
        ::close(writeFd_);
    if (readFd_ >= 0)
        ::close(readFd_);
    writeFd_ = readFd_ = -1;
}

void TPrivateDownload::Remove()
{
    CloseHandles();
    if (!path_.isEmpty())
        ::unlink(QFile::encodeName(path_).constData());
    if (!folder_.isEmpty())
        ::rmdir(QFile::encodeName(folder_).constData());
    path_.clear();
    folder_.clear();
    keep_ = false;
}

void TPrivateDownload::Create(const QString& tempRoot, const QString& name)
{
    Remove();
    // The name must be a plain entry of the new folder; one like ".." would point elsewhere.
    if (name.isEmpty() || name.contains(u'/') || name == QStringLiteral(".") || name == QStringLiteral(".."))
        throw pf::IoError(QStringLiteral("Unusable file name \"%1\"").arg(name));
    QByteArray pattern = QFile::encodeName(QDir(tempRoot).absoluteFilePath(QStringLiteral("update-XXXXXX")));
    if (!::mkdtemp(pattern.data()))
        throw pf::IoError(SystemError(QStringLiteral("Cannot create a folder in"), tempRoot));
    folder_ = QFile::decodeName(pattern);
    path_ = folder_ + u'/' + name;
    writeFd_ = ::open(QFile::encodeName(path_).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                      S_IRUSR | S_IWUSR);
    if (writeFd_ < 0) {
        const QString message = SystemError(QStringLiteral("Cannot create"), path_);
        // With O_EXCL a file already there is not ours, so the path is cleared and Remove()
        // deletes only the folder. The message is built first because it needs errno and path_.
        path_.clear();
        Remove();
        throw pf::IoError(message);
    }
}

bool TPrivateDownload::Write(const char* data, size_t size)
{
    if (writeFd_ < 0)
        return false;
    // write() may take only a part: if 4096 of 10000 bytes went out, the next round sends the
    // remaining 5904.
    while (size > 0) {
        const ssize_t n = ::write(writeFd_, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

void TPrivateDownload::Finish()
{
    if (writeFd_ < 0)
        throw pf::IoError(QStringLiteral("No download is open"));
    if (::fchmod(writeFd_, S_IRWXU) != 0)
        throw pf::IoError(SystemError(QStringLiteral("Cannot make executable"), path_));
    // Starting a program fails while a handle may still write to it, so the
    // writing handle goes once a read-only one holds the same file.
    readFd_ = ::open(QFile::encodeName(path_).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (readFd_ < 0)
        throw pf::IoError(SystemError(QStringLiteral("Cannot reopen"), path_));
    struct stat written {};
    struct stat reopened {};
    // The path was opened anew by name, so only equal inodes show that it still leads to the file
    // behind writeFd_.
    if (::fstat(writeFd_, &written) != 0 || ::fstat(readFd_, &reopened) != 0 || !SameInode(written, reopened) ||
        !S_ISREG(reopened.st_mode))
        throw pf::IoError(QStringLiteral("\"%1\" was replaced during the download").arg(path_));
    ::close(writeFd_);
    writeFd_ = -1;
}

QByteArray TPrivateDownload::ReadContent(int64_t limit) const
{
    struct stat st {};
    if (readFd_ < 0 || ::fstat(readFd_, &st) != 0)
        throw pf::IoError(QStringLiteral("The download is not complete"));
    if (st.st_size > limit)
        throw pf::IoError(QStringLiteral("\"%1\" is too large").arg(path_));
    QByteArray data(static_cast<qsizetype>(st.st_size), Qt::Uninitialized);
    qsizetype done = 0;
    while (done < data.size()) {
        // pread() takes its own offset and leaves the file position alone, so the content can be
        // read repeatedly. Zero bytes before the end means the file shrank, which is an error.
        const ssize_t n = ::pread(readFd_, data.data() + done, static_cast<size_t>(data.size() - done), done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            throw pf::IoError(SystemError(QStringLiteral("Cannot read"), path_));
        done += n;
    }
    return data;
}

bool TPrivateDownload::StillSameFile() const
{
    if (readFd_ < 0)
        return false;
    struct stat open {};
    struct stat named {};
    struct stat folder {};
    if (::fstat(readFd_, &open) != 0 || ::lstat(QFile::encodeName(path_).constData(), &named) != 0 ||
        ::lstat(QFile::encodeName(folder_).constData(), &folder) != 0)
        return false;
    // lstat() does not follow links, so a link fails the regular-file test. A folder of mode 0700
    // passes; 0750 has group bits set and fails.
    return S_ISREG(named.st_mode) && SameInode(open, named) && S_ISDIR(folder.st_mode) &&
           folder.st_uid == ::geteuid() && (folder.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

}  // namespace shared
