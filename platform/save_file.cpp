#include "platform/save_file.h"

#include "platform/errors.h"
#include "platform/read_file.h"

#include <QDir>
#include <QSaveFile>

#include <cerrno>
#include <cstring>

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

}  // namespace pf
