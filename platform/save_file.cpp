#include "platform/save_file.h"

#include "platform/errors.h"

#include <QDir>
#include <QSaveFile>

namespace pf {

void saveFileAtomically(const QString& fileName, QByteArrayView data)
{
    QSaveFile f(fileName);
    auto failed = [&]() {
        const QString why = f.errorString();
        f.cancelWriting();
        return IoError(QStringLiteral("%1 could not be written: %2").arg(QDir::toNativeSeparators(fileName), why));
    };
    if (!f.open(QIODevice::WriteOnly))
        throw failed();
    // QSaveFile::commit() does not notice a write error of the final flush of
    // its buffer (a short write on a full disk) and would rename a cut-off
    // file over the old one, so the buffer is flushed and checked first.
    if (f.write(data.data(), data.size()) != data.size() || !f.flush() || f.error() != QFileDevice::NoError)
        throw failed();
    if (!f.commit())
        throw IoError(QStringLiteral("%1 could not be written: %2")
                          .arg(QDir::toNativeSeparators(fileName), f.errorString()));
}

}  // namespace pf
