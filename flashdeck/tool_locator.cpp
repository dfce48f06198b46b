/*
 * Looks for the tool by trying each name in each folder and returning the first match. The program
 * folder is listed before the PATH entries, so a copy beside the program wins over an installed
 * one.
 */
#include "flashdeck/tool_locator.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace flashdeck {

QStringList toolNames()
{
    return {QStringLiteral("pic32prog"), QStringLiteral("pic32prog.exe")};
}

QStringList toolSearchFolders(const QString& programFolder, const QString& pathVariable)
{
    QStringList folders;
    if (QDir::isAbsolutePath(programFolder))
        folders << programFolder;
    for (const QString& entry : pathVariable.split(QDir::listSeparator(), Qt::SkipEmptyParts)) {
        if (QDir::isAbsolutePath(entry))
            folders << entry;
    }
    return folders;
}

QString locateTool(const QStringList& folders)
{
    const QStringList names = toolNames();
    for (const QString& folder : folders) {
        // A caller may pass its own list, and a relative folder would resolve against the working
        // folder.
        if (!QDir::isAbsolutePath(folder))
            continue;
        for (const QString& name : names) {
            const QFileInfo fi(QDir(folder).filePath(name));
            // Directories can carry the execute permission too, hence the isFile() test.
            if (fi.isFile() && fi.isExecutable())
                return QDir::cleanPath(fi.absoluteFilePath());
        }
    }
    return QString();
}

QString locateTool()
{
    return locateTool(toolSearchFolders(QCoreApplication::applicationDirPath(), qEnvironmentVariable("PATH")));
}

}  // namespace flashdeck
