#pragma once
// Finds the pic32prog executable. Only the program folder and the absolute
// folders of PATH are searched, never the working folder: the file dialog
// may have been pointed at a download folder holding anything.
#include <QString>
#include <QStringList>

namespace flashdeck {

// Names tried in each folder, in this order.
QStringList toolNames();

// The program folder, then every absolute folder of `pathVariable`
// (relative and empty entries, which would mean the working folder, are skipped).
QStringList toolSearchFolders(const QString& programFolder, const QString& pathVariable);

// Absolute path of the first executable regular file named after toolNames()
// in `folders`, or an empty string.
QString locateTool(const QStringList& folders);

// locateTool over the running program's folder and PATH.
QString locateTool();

}  // namespace flashdeck
