#pragma once
// Small helpers the main window's units share.
#include "platform/folders.h"

#include <QFileInfo>
#include <QString>

namespace wirla::form1 {

// The caption of every message box of the schematic editor.
inline QString Caption() { return QStringLiteral("Wirla"); }
inline QString Quoted(const QString& s) { return u'"' + s + u'"'; }
inline QString FolderOf(const QString& fileName) { return pf::withTrailingSlash(QFileInfo(fileName).absolutePath()); }

}  // namespace wirla::form1
