// Library files: listing a folder, reading and writing, and the manager's
// transfers, each in a temporary folder.
#include "library_fixtures.h"

#include "platform/errors.h"
#include "wirla/elements/bauteil.h"
#include "wirla/elements/geometry.h"
#include "wirla/elements/state.h"
#include "wirla/library/library_files.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace wirla {
namespace {

// Checks library files on disk and in memory: listing a folder, reading a name or a whole page,
// saving, and copying, moving or deleting files. Each test that needs files works in its own
// temporary folders, filled with valid libraries from the fixtures or with raw bytes for the
// damaged ones. Results are compared as raw bytes where a file must stay unchanged. Bad data is
// expected to throw when a single library is loaded, while the folder listing, transfers and
// deletion report failures in their results.
void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A file that cannot be opened gives an empty array, just as an empty file does, so tests ask
// QFileInfo when existence itself matters.
QByteArray Bytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(LibraryFolder, ListsByNameAndSkipsUnreadableFiles)
{
    QTemporaryDir dir;
    const QString d = dir.path() + u'/';
    testlib::WriteLibrary(d, "LIB1.LIB", "transistoren", 1);
    testlib::WriteLibrary(d, "LIB2.LIB", "Dioden", 2);
    testlib::WriteLibrary(d, "b.lib", "Logik", 0);  // the extension in any case
    testlib::WriteLibrary(d, "a.LIB", "Logik", 0);  // same name: by path
    WriteBytes(d + "short.LIB", "WIRLA");            // too short for a name
    WriteBytes(d + "notes.txt", "x");

    // Of the six files, four are listed, "short.LIB" is reported as skipped, and "notes.txt"
    // appears in neither list because its extension does not match.
    const TLibraryListing l = ListLibraryFolder(dir.path());
    ASSERT_EQ(l.Entries.size(), 4u);
    const QStringList names{l.Entries[0].Name, l.Entries[1].Name, l.Entries[2].Name, l.Entries[3].Name};
    EXPECT_EQ(names, QStringList({"Dioden", "Logik", "Logik", "transistoren"}));
    EXPECT_EQ(QFileInfo(l.Entries[1].Path).fileName(), "a.LIB");
    EXPECT_EQ(QFileInfo(l.Entries[2].Path).fileName(), "b.lib");
    ASSERT_EQ(l.Skipped.size(), 1);
    EXPECT_TRUE(l.Skipped[0].contains("short.LIB"));
    // The lookup is case-sensitive and returns the first match: "Logik" stands at 1 and 2 and
    // gives 1. No match gives -1.
    EXPECT_EQ(FindLibrary(l.Entries, "Logik"), 1);
    EXPECT_EQ(FindLibrary(l.Entries, "logik"), -1);

    EXPECT_TRUE(ListLibraryFolder(d + "missing/").Entries.empty());
}

TEST(LibraryFile, RoundTripAndFailures)
{
    QTemporaryDir dir;
    const QString path = testlib::WriteLibrary(dir.path(), "LIB1.LIB", "Widerstände", 3);
    EXPECT_EQ(ReadLibraryName(path), QString("Widerstände"));
    const auto page = LoadLibraryFile(path);
    EXPECT_EQ(page->PageName, QString("Widerstände"));
    EXPECT_EQ(page->Elements.size(), 3u);

    // Written again unchanged: the same bytes.
    const QByteArray before = Bytes(path);
    SaveLibraryFile(path, *page);
    EXPECT_EQ(Bytes(path), before);

    // A write that cannot be committed throws and leaves nothing behind.
    EXPECT_THROW(SaveLibraryFile(dir.path() + "/no/such/LIB1.LIB", *page), pf::Error);

    WriteBytes(dir.path() + "/foreign.LIB", QByteArray(200, 'x'));
    EXPECT_THROW(LoadLibraryFile(dir.path() + "/foreign.LIB"), pf::Error);
    EXPECT_THROW(LoadLibraryFile(dir.path() + "/missing.LIB"), pf::Error);
    // Only the last seven bytes are missing, yet the load has to throw rather than return the part
    // of the page it could read.
    QByteArray cut = before.left(before.size() - 7);
    WriteBytes(dir.path() + "/cut.LIB", cut);
    EXPECT_THROW(LoadLibraryFile(dir.path() + "/cut.LIB"), pf::Error);
}

TEST(LibraryFile, FamiliesReadFromBytes)
{
    // A parent with two child parts and a lone symbol, as the panel saves them.
    auto page = testlib::LibraryPage(QStringLiteral("Logik"), 2);
    auto* parent = static_cast<TBauteil*>(page->Elements[0].get());
    parent->IsParent = true;
    for (int i = 0; i < 2; ++i) {
        auto child = testlib::Symbol(500, 500, 40, 40);
        // The child names its parent by id alone here; no pointers are set. Reading the bytes back
        // has to turn the id into the Children and Parent links checked below.
        static_cast<TBauteil&>(*child).ParentId = parent->Id;
        page->Elements.push_back(std::move(child));
    }
    TDocument header;
    const QByteArray bytes = WriteDocument(header, {page.get()}, TContainerKind::Library);

    EXPECT_EQ(ReadLibraryName(bytes, "mem.LIB"), QString("Logik"));
    const auto read = ReadLibraryData(bytes, "mem.LIB");
    ASSERT_EQ(read->Elements.size(), 4u);
    auto* p = static_cast<TBauteil*>(read->Elements[0].get());
    ASSERT_EQ(p->Children.size(), 2u);
    // The page holds the parent, the lone symbol and then the two children, so the first child is
    // element 2, not 1.
    EXPECT_EQ(p->Children[0], read->Elements[2].get());
    EXPECT_EQ(static_cast<TBauteil*>(read->Elements[3].get())->Parent, p);
    // G outlives the page just read, so reading must leave no entries behind in its list.
    EXPECT_TRUE(G.LoadedComponents.empty());

    EXPECT_THROW(ReadLibraryName(bytes.left(40), "mem.LIB"), pf::FormatError);
    EXPECT_THROW(ReadLibraryData(bytes.left(bytes.size() - 3), "mem.LIB"), pf::Error);
}

TEST(LibraryTransfer, CopyAndMoveNeverOverwrite)
{
    QTemporaryDir a, b;
    const QString one = testlib::WriteLibrary(a.path(), "LIB1.LIB", "Eins", 1);
    const QString two = testlib::WriteLibrary(a.path(), "Relais.LIB", "Relais", 2);
    const QString taken = testlib::WriteLibrary(b.path(), "LIB1.LIB", "Besetzt", 0);
    const QByteArray takenBytes = Bytes(taken);

    struct Case {
        bool move;
        QString source;
        QString target;
        bool sourceStays;
    } cases[] = {
        {false, one, b.path() + "/LIB2.LIB", true},    // name taken: the next free LIBn
        {true, two, b.path() + "/Relais.LIB", false},  // moved under its own name
    };
    // The cases share the target folder and run in order: the copy made here as LIB2.LIB decides
    // which number is free further down.
    for (const Case& c : cases) {
        // Read before the transfer, since a move removes the source.
        const QByteArray bytes = Bytes(c.source);
        const auto r = TransferLibraries({c.source}, b.path(), c.move);
        ASSERT_EQ(r.size(), 1u);
        EXPECT_TRUE(r[0].Ok) << r[0].Error.toStdString();
        EXPECT_EQ(r[0].Target, c.target);
        EXPECT_EQ(Bytes(c.target), bytes);
        EXPECT_EQ(QFileInfo::exists(c.source), c.sourceStays);
    }
    EXPECT_EQ(Bytes(taken), takenBytes);

    // A failed copy during a move keeps the source and says so.
    const auto failed = TransferLibraries({one}, a.path() + "/missing", true);
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_FALSE(failed[0].Ok);
    EXPECT_FALSE(failed[0].Error.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(one));
    // A vanished source fails alone; the rest of the selection goes on.
    const auto mixed = TransferLibraries({a.path() + "/gone.LIB", one}, b.path(), false);
    ASSERT_EQ(mixed.size(), 2u);
    EXPECT_FALSE(mixed[0].Ok);
    EXPECT_TRUE(mixed[1].Ok);
    // LIB1.LIB was there from the start and LIB2.LIB came from the first case, so the next free
    // name is LIB3.LIB. The vanished source used up no number.
    EXPECT_EQ(mixed[1].Target, b.path() + "/LIB3.LIB");

    // A pipe named like a library is refused at once, never read.
    const QString pipe = a.path() + "/Pipe.LIB";
    // Opening a pipe for reading normally blocks until a writer appears, so a transfer that tried
    // to read this one would hang the test instead of failing.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const auto piped = TransferLibraries({pipe}, b.path(), true);
    ASSERT_EQ(piped.size(), 1u);
    EXPECT_FALSE(piped[0].Ok);
    EXPECT_TRUE(piped[0].Error.contains("not a regular file")) << piped[0].Error.toStdString();
    // A refused source stays where it is even though a move was asked for.
    EXPECT_TRUE(QFileInfo::exists(pipe));
    EXPECT_FALSE(QFileInfo::exists(b.path() + "/Pipe.LIB"));

    QString error;
    // Deleting comes last because the transfers above still need this file. The second call finds
    // nothing to delete and returns false with a message.
    EXPECT_TRUE(DeleteLibraryFile(one, error));
    EXPECT_FALSE(DeleteLibraryFile(one, error));
    EXPECT_FALSE(error.isEmpty());
}

}  // namespace
}  // namespace wirla
