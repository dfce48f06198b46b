#include "platform/save_file.h"

#include "platform/errors.h"
#include "platform/read_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pf {

void saveFileAtomically(const QString& fileName, QByteArrayView data)
{
    QSaveFile f(fileName);
    // Qt words a failed write of its buffer "Unknown error"; the system's own
    // reason (a full disk, a size limit) is what the user needs to read.
    auto failed = [&](int code) {
        const QString why = code != 0 ? QString::fromLocal8Bit(std::strerror(code)) : f.errorString();
        f.cancelWriting();
        return IoError(QStringLiteral("%1 could not be written: %2").arg(QDir::toNativeSeparators(fileName), why));
    };
    // The new file is renamed over the old name: over a device or a pipe that
    // would replace the device itself (as root) instead of writing to it.
    if (const QString why = notRegularFileAt(fileName); !why.isEmpty())
        throw IoError(QStringLiteral("%1 could not be written: %2").arg(QDir::toNativeSeparators(fileName), why));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw failed(0);
    // Unbuffered, a short write (a full disk) fails right here with its errno;
    // QSaveFile::commit() alone would not notice it in a final buffer flush
    // and would rename a cut-off file over the old one.
    errno = 0;
    if (f.write(data.data(), data.size()) != data.size() || f.error() != QFileDevice::NoError)
        throw failed(errno);
    if (!f.commit())
        throw IoError(QStringLiteral("%1 could not be written: %2")
                          .arg(QDir::toNativeSeparators(fileName), f.errorString()));
}

namespace {

QString systemError(int code) { return QString::fromLocal8Bit(std::strerror(code)); }

// Writes all of `data` at the start of the open file, cuts it to that
// length and waits for the disk; the reason when any step fails.
QString overwrite(int fd, QByteArrayView data)
{
    qsizetype done = 0;
    while (done < data.size()) {
        const ssize_t n = ::pwrite(fd, data.data() + done, size_t(data.size() - done), off_t(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return systemError(n < 0 ? errno : ENOSPC);
        done += n;
    }
    if (::ftruncate(fd, off_t(data.size())) != 0 || ::fsync(fd) != 0)
        return systemError(errno);
    return {};
}

}  // namespace

void saveFileInPlace(const QString& fileName, QByteArrayView data)
{
    const QString shown = QDir::toNativeSeparators(fileName);
    struct stat st {};
    if (::stat(QFile::encodeName(fileName).constData(), &st) != 0 || !S_ISREG(st.st_mode)) {
        saveFileAtomically(fileName, data);
        return;
    }
    // 1. The new contents beside the file, on the disk and read back.
    QTemporaryFile beside(fileName + QStringLiteral(".XXXXXX"));
    if (!beside.open())
        throw IoError(QStringLiteral("%1 could not be written: %2").arg(shown, beside.errorString()));
    const QString keptName = beside.fileName();
    {
        const QString why = overwrite(beside.handle(), data);
        if (!why.isEmpty())
            throw IoError(QStringLiteral("%1 could not be written: %2").arg(shown, why));
        QByteArray back;
        QString error;
        beside.close();
        if (!readWholeFile(keptName, back, error, qMax<qint64>(data.size(), 1)) || back != data)
            throw IoError(QStringLiteral("%1 could not be written: %2")
                              .arg(shown, error.isEmpty() ? QStringLiteral("the written data did not read back") : error));
    }
    // 2. The old contents, so that a copy that fails part way can be undone.
    QByteArray old;
    QString error;
    if (!readWholeFile(fileName, old, error))
        throw IoError(QStringLiteral("%1 could not be written: %2").arg(shown, error));
    // 3. Into the file itself.
    const int fd = ::open(QFile::encodeName(fileName).constData(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        throw IoError(QStringLiteral("%1 could not be written: %2").arg(shown, systemError(errno)));
    const QString why = overwrite(fd, data);
    if (why.isEmpty()) {
        ::close(fd);
        return;  // the temporary file goes with `beside`
    }
    const bool restored = overwrite(fd, old).isEmpty();
    ::close(fd);
    if (restored)
        throw IoError(QStringLiteral("%1 could not be written: %2").arg(shown, why));
    beside.setAutoRemove(false);
    throw IoError(QStringLiteral("%1 could not be written (%2) and is damaged; the complete new contents are in %3")
                      .arg(shown, why, QDir::toNativeSeparators(keptName)));
}

}  // namespace pf
