#pragma once
// Where the programs find their files. Every folder is returned with a
// trailing "/".
#include <QString>

namespace pf {

// The folder of the running executable (the build copies the resources there).
QString ProgramDir();

// The per-program settings folder, $XDG_DATA_HOME/<sub>/, created when
// missing; the program folder when it cannot be created.
QString SettingsDir(const QString& sub);

// The size of a file, 0 when it cannot be opened for reading.
qint64 FileSizeOf(const QString& path);

// `dir` with a trailing "/" (unchanged when it has one or is empty).
QString withTrailingSlash(const QString& dir);

}  // namespace pf
