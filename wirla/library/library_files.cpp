// Library files of a folder: listing, reading, writing, and the manager's
// copy, move and delete.
#include "wirla/library/library_files.h"

#include "platform/errors.h"
#include "platform/read_file.h"
#include "platform/save_file.h"
#include "wirla/elements/geometry.h"
#include "wirla/elements/state.h"
#include "wirla/library/bibo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace wirla {

// Turns library files into pages and back, and lists, copies, moves or deletes them. Reading goes
// from the bytes through ReadDocument to the first page, whose components are linked before the
// caller gets it. Reading and saving report failure by throwing, while listing, transfer and
// delete hand it back as text, so that one bad file does not stop the rest. Listing and transfer
// build their paths with this function, which accepts either slash as the end of a folder.
QString WithTrailingSlash(const QString& folder)
{
    return folder.endsWith(u'/') || folder.endsWith(u'\\') ? folder : folder + u'/';
}

TLibraryListing ListLibraryFolder(const QString& folder)
{
    TLibraryListing out;
    const QDir dir(folder);
    if (!dir.exists())
        return out;
    const QFileInfoList all = dir.entryInfoList(QDir::Files, QDir::Name);
    for (const QFileInfo& fi : all) {
        if (fi.suffix().compare(QLatin1String("LIB"), Qt::CaseInsensitive) != 0)
            continue;
        const QString path = WithTrailingSlash(folder) + fi.fileName();
        try {
            out.Entries.push_back({ReadLibraryName(path), path});
        } catch (const pf::Error& e) {
            // One damaged file must not hide the others.
            out.Skipped << path + QStringLiteral(": ") + e.message();
        }
    }
    std::stable_sort(out.Entries.begin(), out.Entries.end(), [](const TLibraryEntry& a, const TLibraryEntry& b) {
        // The line feed sorts before printable characters, so "A" stays ahead of "A1" whatever
        // their paths; equal names go by path.
        const QString ka = a.Name + u'\n' + a.Path, kb = b.Name + u'\n' + b.Path;
        return ka.compare(kb, Qt::CaseInsensitive) < 0;
    });
    return out;
}

std::unique_ptr<TPage> LoadLibraryFile(const QString& fileName)
{
    QByteArray data;
    QString error;
    if (!pf::readWholeFile(fileName, data, error))
        throw pf::IoError(fileName + QStringLiteral(": ") + error);
    return ReadLibraryData(data, fileName);
}

std::unique_ptr<TPage> ReadLibraryData(QByteArrayView data, const QString& fileName)
{
    TReadOptions o;
    o.Kind = TContainerKind::Library;
    o.FileName = fileName;
    // The reader collects components in this global list; pointers left from an earlier read must
    // not mix with this file's.
    G.LoadedComponents.clear();
    TReadResult res = ReadDocument(data, o);
    if (res.Status == TReadStatus::Foreign)
        throw pf::Error(fileName + QStringLiteral(" has not the Wirla file format."));
    // The version is stored in tenths: 45 is shown as 4.5.
    if (res.Status == TReadStatus::TooNew)
        throw pf::Error(fileName + QStringLiteral(" was created with a newer version of Wirla (Version %1).")
                                       .arg(res.Version / 10.0, 0, 'f', 1));
    if (res.Document.Pages.empty())
        throw pf::Error(fileName + QStringLiteral(": no library page"));
    // Only the first page is kept; any others are freed with res. All its elements are new, hence
    // the linking from 0.
    std::unique_ptr<TPage> page = std::move(res.Document.Pages[0]);
    LinkComponents(page->Elements, 0);
    return page;
}

void SaveLibraryFile(const QString& fileName, const TPage& page)
{
    // An empty document serves as the header, and the page is only borrowed. The bytes are
    // complete before the file is touched.
    TDocument header;
    pf::saveFileAtomically(fileName, WriteDocument(header, {&page}, TContainerKind::Library));
}

std::vector<TTransferResult> TransferLibraries(const QStringList& files, const QString& targetFolder, bool move)
{
    std::vector<TTransferResult> out;
    const QString folder = WithTrailingSlash(targetFolder);
    for (const QString& source : files) {
        TTransferResult r;
        r.Source = source;
        r.Target = folder + QFileInfo(source).fileName();
        // Tested for each file after the earlier copies: two sources named A.LIB from different
        // folders give A.LIB and then a free name.
        if (QFileInfo::exists(r.Target))
            r.Target = NewLibraryFileName(folder);
        // A pipe named like a library would block the copy for ever.
        r.Error = pf::notRegularFileAt(source);
        if (!r.Error.isEmpty()) {
            out.push_back(r);
            continue;
        }
        QFile in(source);
        // QFile::copy never replaces an existing file: a name taken meanwhile fails.
        if (!in.copy(r.Target)) {
            r.Error = in.errorString();
            out.push_back(r);
            continue;
        }
        if (move) {
            QFile src(source);
            // The copy is in place by now and stays, so a failed delete leaves both files and Ok
            // false.
            if (!src.remove()) {
                r.Error = src.errorString();
                out.push_back(r);
                continue;
            }
        }
        r.Ok = true;
        out.push_back(r);
    }
    return out;
}

bool DeleteLibraryFile(const QString& fileName, QString& error)
{
    QFile f(fileName);
    if (f.remove())
        return true;
    error = f.errorString();
    return false;
}

int FindLibrary(const std::vector<TLibraryEntry>& entries, const QString& name)
{
    // Display names can repeat; the first in list order wins.
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].Name == name)
            return int(i);
    return -1;
}

}  // namespace wirla
