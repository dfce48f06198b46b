/*
 * Opens files through the system calls, so that type and size are checked before any content is
 * read, then hands the descriptor to QFile for reading. Failures come back as false with a text
 * for the user, and a failed read leaves no partial data behind.
 */
#include "platform/read_file.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pf {

namespace {

QString SystemError(int code) { return QString::fromLocal8Bit(std::strerror(code)); }

QString SizeText(qint64 bytes)
{
    // Whole megabytes, cut down: 1572864 bytes (1.5 MB) read "1 MB".
    constexpr qint64 MB = 1024 * 1024;
    return bytes >= MB ? QStringLiteral("%1 MB").arg(bytes / MB) : QStringLiteral("%1 bytes").arg(bytes);
}

QString TooLarge(qint64 size, qint64 maxBytes)
{
    return QStringLiteral("The file is too large (%1): no file of this kind exceeds %2.")
        .arg(SizeText(size), SizeText(maxBytes));
}

QString notRegularFileReason(mode_t mode)
{
    return S_ISDIR(mode) ? QStringLiteral("It is a folder, not a file.")
                         : QStringLiteral("It is not a regular file (a device, pipe or socket).");
}

}  // namespace

QString notRegularFileAt(const QString& path)
{
    struct stat st {};
    // A path that stat cannot reach counts as nothing there; links are followed to their target.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || S_ISREG(st.st_mode))
        return {};
    return notRegularFileReason(st.st_mode);
}

bool openRegularFile(QFile& file, QString& error, qint64 maxBytes)
{
    // Opened without blocking, so that a pipe with no writer cannot hang the
    // program before the type is known; for a regular file the flag is moot.
    const int fd = ::open(QFile::encodeName(file.fileName()).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = SystemError(errno);
        return false;
    }
    // Asked of the open descriptor, not the name, so the answer holds for the very file that is
    // read even if the name is replaced meanwhile.
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        // Taken before the close, which may change errno.
        error = SystemError(errno);
        ::close(fd);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        error = notRegularFileReason(st.st_mode);
        ::close(fd);
        return false;
    }
    if (st.st_size > maxBytes) {
        error = TooLarge(st.st_size, maxBytes);
        ::close(fd);
        return false;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // From here on `file` owns the descriptor and closes it; the failing paths must close it
    // themselves.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        error = file.errorString();
        ::close(fd);
        return false;
    }
    return true;
}

bool readWholeFile(const QString& fileName, QByteArray& data, QString& error, qint64 maxBytes)
{
    data.clear();
    QFile f(fileName);
    if (!openRegularFile(f, error, maxBytes))
        return false;
    // The file may grow while it is read: never read beyond the limit.
    data.reserve(qsizetype(f.size()));
    constexpr qint64 Chunk = 1 << 20;
    for (;;) {
        const qsizetype at = data.size();
        data.resize(at + Chunk);
        const qint64 got = f.read(data.data() + at, Chunk);
        if (got < 0) {
            error = f.errorString();
            data.clear();
            return false;
        }
        data.resize(at + qsizetype(got));
        // No bytes means the end of the file. Passing the limit also ends the loop, and the check
        // below tells the two apart.
        if (got == 0 || data.size() > maxBytes)
            break;
    }
    if (data.size() > maxBytes) {
        error = TooLarge(data.size(), maxBytes);
        data.clear();
        return false;
    }
    return true;
}

}  // namespace pf
