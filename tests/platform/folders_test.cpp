/*
 * Checks where the program looks for its own folder and its settings folder, how file sizes are
 * reported, and how the language index is read and used to pick a text. The folder tests redirect
 * XDG_DATA_HOME to a temporary folder through a scoped guard, so the user's own data folder is not
 * touched. Failures are expected to show as fallback values: the program folder, size 0, or
 * language 0.
 */
#include "platform/folders.h"
#include "platform/language.h"

#include "support/test_support.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Points XDG_DATA_HOME elsewhere for one test.
class DataHome {
public:
    // The old value is taken in the initializer list, which runs before the body overwrites the
    // variable.
    explicit DataHome(const QString& path) : old_(qgetenv("XDG_DATA_HOME")) { qputenv("XDG_DATA_HOME", path.toLocal8Bit()); }
    ~DataHome() { qputenv("XDG_DATA_HOME", old_); }

private:
    QByteArray old_;
};

}  // namespace

TEST(Folders, ProgramDirIsTheExecutablesFolder)
{
    const QString dir = pf::ProgramDir();
    EXPECT_TRUE(dir.endsWith(u'/'));
    EXPECT_EQ(QFileInfo(dir).canonicalFilePath(), QFileInfo(QStringLiteral(BT_BIN_DIR)).canonicalFilePath());
}

TEST(Folders, SettingsDirIsCreatedUnderTheDataHome)
{
    QTemporaryDir home;
    // Declared after home, so it is destroyed first: the variable is restored before the temporary
    // folder is removed. The "share" level does not exist yet, so SettingsDir has to create two
    // levels.
    const DataHome data(home.path() + QStringLiteral("/share"));
    const QString dir = pf::SettingsDir(QStringLiteral("Platiq60"));
    EXPECT_EQ(dir, home.path() + QStringLiteral("/share/Platiq60/"));
    EXPECT_TRUE(QFileInfo(dir).isDir());
    EXPECT_EQ(pf::SettingsDir(QStringLiteral("Platiq60")), dir);  // existing: found again
}

TEST(Folders, SettingsDirFallsBackToTheProgramFolder)
{
    // A file where the data folder should be: no folder can be made below it, even as root.
    QTemporaryDir home;
    bt_test::writeAll(home.filePath(QStringLiteral("file")), "x");
    const DataHome data(home.filePath(QStringLiteral("file")));
    // The caller gets no error, just the program folder in place of the settings folder.
    EXPECT_EQ(pf::SettingsDir(QStringLiteral("Wirla70")), pf::ProgramDir());
}

TEST(Folders, FileSizeOf)
{
    QTemporaryDir dir;
    bt_test::writeAll(dir.filePath(QStringLiteral("a")), QByteArray(1234, 'a'));
    bt_test::writeAll(dir.filePath(QStringLiteral("empty")), {});
    EXPECT_EQ(pf::FileSizeOf(dir.filePath(QStringLiteral("a"))), 1234);
    EXPECT_EQ(pf::FileSizeOf(dir.filePath(QStringLiteral("empty"))), 0);
    // A missing file gives the same 0 as an empty one, so the size alone cannot tell them apart.
    EXPECT_EQ(pf::FileSizeOf(dir.filePath(QStringLiteral("missing"))), 0);
    EXPECT_EQ(pf::FileSizeOf(dir.path()), 0);  // a folder is no file
}

TEST(Language, ReadsTheIndexFromTheProgramFolder)
{
    struct Case { const char* fileName; QByteArray content; int expected; };
    // File names are case-sensitive on Linux, so the "Sprache.ini" row needs a lookup that ignores
    // case.
    const Case cases[] = {
        {"SPRACHE.INI", "[Sprache]\r\nSprache=1\r\n", 1},
        {"SPRACHE.INI", "[SPRACHE]\nsprache = 2\n", 2},
        {"Sprache.ini", "[Sprache]\nSprache=1\n", 1},  // spelt as Windows users may have it
        {"SPRACHE.INI", "[Sprache]\nSprache=3\n", 0},  // no texts exist for other values
        {"SPRACHE.INI", "[Sprache]\nSprache=-1\n", 0},
        {"SPRACHE.INI", "[Sprache]\nSprache=English\n", 0},
        {"SPRACHE.INI", "[Other]\nSprache=1\n", 0},
        {"OTHER.INI", "[Sprache]\nSprache=1\n", 0},
    };
    for (const Case& c : cases) {
        // A new folder for each row keeps the file of one case from being found by the next.
        QTemporaryDir dir;
        bt_test::writeAll(dir.filePath(QString::fromLatin1(c.fileName)), c.content);
        EXPECT_EQ(pf::ReadLanguageIndex(dir.path()), c.expected) << c.fileName << " " << c.content.toStdString();
        // The folder may be given with or without its trailing slash.
        EXPECT_EQ(pf::ReadLanguageIndex(dir.path() + u'/'), c.expected);
    }
    QTemporaryDir folderInstead;
    QDir(folderInstead.path()).mkdir(QStringLiteral("SPRACHE.INI"));
    EXPECT_EQ(pf::ReadLanguageIndex(folderInstead.path()), 0);
    EXPECT_EQ(pf::ReadLanguageIndex(QStringLiteral("/no/such/folder")), 0);
}

TEST(Language, Tr3PicksTheText)
{
    EXPECT_EQ(pf::Tr3(0, "Größe", "Size", "Taille"), QStringLiteral("Größe"));
    EXPECT_EQ(pf::Tr3(1, "Größe", "Size", "Taille"), QStringLiteral("Size"));
    EXPECT_EQ(pf::Tr3(2, "Größe", "Size", "Taille"), QStringLiteral("Taille"));
    // An index outside 0 to 2 picks the first text, the same as index 0.
    EXPECT_EQ(pf::Tr3(7, "Größe", "Size", "Taille"), QStringLiteral("Größe"));
    EXPECT_EQ(pf::Tr3(-1, "Größe", "Size", "Taille"), QStringLiteral("Größe"));
}
