#include "platform/folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace pf {

QString withTrailingSlash(const QString& dir)
{
    return dir.isEmpty() || dir.endsWith(u'/') ? dir : dir + u'/';
}

QString ProgramDir()
{
    // Without an application object Qt cannot tell; the kernel can.
    const QString dir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath()
                                                     : QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
    return withTrailingSlash(dir);
}

QString SettingsDir(const QString& sub)
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty())
        return ProgramDir();
    const QString dir = withTrailingSlash(base) + sub;
    if (!QDir().mkpath(dir) || !QFileInfo(dir).isDir())
        return ProgramDir();
    return withTrailingSlash(dir);
}

qint64 FileSizeOf(const QString& path)
{
    // Measured without opening: a pipe would block an open.
    const QFileInfo info(path);
    return info.isFile() ? info.size() : 0;
}

}  // namespace pf
