#pragma once
// The library files of a folder: listing them by display name, reading and
// writing one, and the library manager's copy, move and delete. Headless;
// every failure comes back to the caller to report.
#include "wirla/elements/document.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace wirla {

struct TLibraryEntry {
    QString Name;  // the display name stored in the file
    QString Path;  // full path
};

struct TLibraryListing {
    std::vector<TLibraryEntry> Entries;  // by display name, then path, case-insensitive
    // Files that could not be read, each "path: reason"; they are left out.
    QStringList Skipped;
};

// The *.LIB files of a folder (extension in any case). A missing folder gives
// an empty listing.
TLibraryListing ListLibraryFolder(const QString& folder);

// The library page of a file; throws pf::Error with a message for a file that
// cannot be read, is foreign or newer.
std::unique_ptr<TPage> LoadLibraryFile(const QString& fileName);
// The same from the file's bytes; `fileName` names it in the messages.
std::unique_ptr<TPage> ReadLibraryData(QByteArrayView data, const QString& fileName);
// Writes a library page through a temporary file, so a failed write leaves
// the old file intact; throws pf::Error.
void SaveLibraryFile(const QString& fileName, const TPage& page);

// The folder path with a trailing slash.
QString WithTrailingSlash(const QString& folder);

struct TTransferResult {
    QString Source;
    QString Target;  // empty when none was chosen
    bool Ok = false;
    QString Error;
};

// Copies (or moves) each file into `targetFolder` under its own name, or
// under the next free LIBn.LIB when that name is taken: nothing is ever
// overwritten, and a move deletes its source only after the copy succeeded.
std::vector<TTransferResult> TransferLibraries(const QStringList& files, const QString& targetFolder, bool move);
// Deletes one library file; false with the reason when it stays.
bool DeleteLibraryFile(const QString& fileName, QString& error);

// Index of the first name equal to `name` (case-sensitive), -1 when none.
int FindLibrary(const std::vector<TLibraryEntry>& entries, const QString& name);

}  // namespace wirla
