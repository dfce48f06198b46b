/*
 * Checks reading, editing and saving of settings files, both on disk in a temporary folder and in
 * memory through setData and toData. Edits change the object and set its modified flag; a
 * successful UpdateFile writes them out and clears the flag. Lookups ignore the case of section
 * and key names, while the text keeps the spelling it already has. Many checks compare whole texts
 * byte for byte, so order, blank lines and line ends count as behaviour.
 */
#include "platform/ini_file.h"

#include "platform/errors.h"
#include "support/test_support.h"
#include "platform/file_size_limit.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using pf::IniFile;

namespace {

// Googletest builds a new object for each test, so each one starts with an empty folder, which is
// deleted with its contents afterwards.
class IniFileTest : public ::testing::Test {
protected:
    // Builds a path without creating anything, so an IniFile opened on it starts from a missing
    // file unless the test has put one there.
    QString path(const QString& name = QStringLiteral("PLATIQ60.INI")) const { return dir_.filePath(name); }
    // Tests work on a copy because UpdateFile would otherwise overwrite the shared fixture that
    // other tests read.
    QString copyFixture(const QString& name)
    {
        const QString p = path(name);
        bt_test::writeAll(p, bt_test::readAll(bt_test::fixture(QStringLiteral("platform/") + name)));
        return p;
    }
    QTemporaryDir dir_;
};

}  // namespace

TEST_F(IniFileTest, ReadsAHandWrittenFile)
{
    // The fixture has a byte-order mark, CRLF line ends, mixed-case names,
    // blanks around values, a repeated key and a repeated section.
    const IniFile ini(copyFixture(QStringLiteral("handwritten.ini")));
    EXPECT_TRUE(ini.loadError().isEmpty());
    EXPECT_FALSE(ini.modified());

    // The defaults in these checks differ from most expected values, so a key that was not found
    // would show up as a failure.
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("WINDOW"), QStringLiteral("WindowX"), 10), 120);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("window"), QStringLiteral("windowy"), 10), 0x40);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Window"), QStringLiteral("WindowW"), 600), 800);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Window"), QStringLiteral("WindowH"), 400), 400);  // "abc"
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Window"), QStringLiteral("Missing"), -3), -3);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Optionen"), QStringLiteral("Gummiband"), 0), -2);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Optionen"), QStringLiteral("Undo"), 50), 31);

    EXPECT_FALSE(ini.ReadBool(QStringLiteral("Window"), QStringLiteral("WindowMax"), true));
    EXPECT_TRUE(ini.ReadBool(QStringLiteral("Optionen"), QStringLiteral("AutoSave"), false));  // the first of two
    EXPECT_FALSE(ini.ReadBool(QStringLiteral("Optionen"), QStringLiteral("BlinkTest"), true));
    EXPECT_TRUE(ini.ReadBool(QStringLiteral("Optionen"), QStringLiteral("Fang"), false));     // any non-zero
    // Asking twice with opposite defaults shows that the answer is the default itself and not a
    // reading of the text.
    EXPECT_FALSE(ini.ReadBool(QStringLiteral("Optionen"), QStringLiteral("MIL"), false));     // "true" is no number
    EXPECT_TRUE(ini.ReadBool(QStringLiteral("Optionen"), QStringLiteral("MIL"), true));

    // Values are raw: quotes and backslashes stay, UTF-8 is decoded.
    EXPECT_EQ(ini.ReadString(QStringLiteral("Ordner"), QStringLiteral("Layout"), {}),
              QStringLiteral("/home/anna/Platinen/Größe & Form"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Ordner"), QStringLiteral("Makro"), {}), QStringLiteral("C:\\Platiq\\Makros\\"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Ordner"), QStringLiteral("Gerber"), {}), QStringLiteral("\"quoted\""));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Ordner"), QStringLiteral("PLT"), {}), QStringLiteral("/tmp/plt"));

    // A repeated section is listed once, in the spelling the file uses and not the one used for
    // lookups.
    EXPECT_EQ(ini.ReadSections(), (QStringList{"Window", "optionen", "Ordner", "MRU"}));
    // The keys of a repeated section come back as one list, and AutoSave appears once although the
    // file has it twice.
    EXPECT_EQ(ini.ReadSection(QStringLiteral("OPTIONEN")),
              (QStringList{"AutoSave", "BlinkTest", "Fang", "Gummiband", "MIL", "Hotkeys", "Undo"}));
    EXPECT_EQ(ini.ReadSection(QStringLiteral("ordner")), (QStringList{"Layout", "Makro", "Gerber", "PLT"}));
    // The gap between MRU0 and MRU2 stays: entries are neither renumbered nor filled in.
    EXPECT_EQ(ini.ReadSectionValues(QStringLiteral("MRU")), (QStringList{"MRU0=/tmp/a.plq6", "MRU2=/tmp/c.plq6"}));
    EXPECT_TRUE(ini.SectionExists(QStringLiteral("mru")));
    EXPECT_FALSE(ini.SectionExists(QStringLiteral("Drucken")));
    EXPECT_TRUE(ini.ValueExists(QStringLiteral("mru"), QStringLiteral("mru2")));
    EXPECT_FALSE(ini.ValueExists(QStringLiteral("MRU"), QStringLiteral("MRU1")));
    // A line without an equals sign is no key, though it may stand in the file.
    EXPECT_FALSE(ini.ValueExists(QStringLiteral("Ordner"), QStringLiteral("not a key line")));
}

TEST_F(IniFileTest, EditsKeepTheRestOfTheFileAsItWas)
{
    // The expected file was written by hand: untouched lines, comments and
    // blank lines stay; a changed key is rewritten in place under its own
    // spelling; a new key goes after the last key of its section; a new
    // section goes last after a blank line; LF line ends, no byte-order mark.
    const QString p = copyFixture(QStringLiteral("handwritten.ini"));
    IniFile ini(p);
    // The section name differs in case from the file's. It has to find the existing section, or
    // the file would end up with two.
    ini.WriteInteger(QStringLiteral("WINDOW"), QStringLiteral("WindowX"), 10);
    ini.WriteBool(QStringLiteral("Optionen"), QStringLiteral("Neu"), true);
    ini.WriteString(QStringLiteral("Optionen"), QStringLiteral("AutoSave"), QStringLiteral("1"));  // unchanged
    ini.EraseSection(QStringLiteral("mru"));
    // Ordner has no such key yet, so this line is added after PLT, its last one.
    ini.WriteString(QStringLiteral("Ordner"), QStringLiteral("EqualDir"), QStringLiteral("1"));
    ini.WriteString(QStringLiteral("Drucken"), QStringLiteral("Farbe"), QStringLiteral("0"));
    ini.DeleteKey(QStringLiteral("window"), QStringLiteral("WINDOWH"));
    EXPECT_TRUE(ini.modified());
    ini.UpdateFile();
    EXPECT_FALSE(ini.modified());
    // UpdateFile has to come first: until then the edits exist in memory and the file on disk is
    // still the old one.
    EXPECT_EQ(bt_test::readAll(p), bt_test::readAll(bt_test::fixture(QStringLiteral("platform/handwritten-edited.ini"))));

    // Written again without changes, the file stays byte for byte the same.
    IniFile again(p);
    // Nothing was changed since loading, so this shows that parsing and writing lose nothing.
    again.UpdateFile();
    EXPECT_EQ(bt_test::readAll(p), bt_test::readAll(bt_test::fixture(QStringLiteral("platform/handwritten-edited.ini"))));
}

TEST_F(IniFileTest, KeepsKeyOrderAndRewritesIdentically)
{
    {
        IniFile ini(path());
        EXPECT_TRUE(ini.ReadSections().isEmpty());  // a missing file is an empty one
        ini.WriteInteger(QStringLiteral("Optionen"), QStringLiteral("Zeta"), 1);
        ini.WriteInteger(QStringLiteral("Optionen"), QStringLiteral("Alpha"), 2);
        ini.WriteString(QStringLiteral("Ordner"), QStringLiteral("Layout"), QStringLiteral("/a b/c"));
        // Ordner was added in between, yet this key still joins the first section: the name is
        // matched without case and not by what was written last.
        ini.WriteInteger(QStringLiteral("optionen"), QStringLiteral("mid"), 3);
        ini.WriteInteger(QStringLiteral("OPTIONEN"), QStringLiteral("ZETA"), 4);  // keeps its place and spelling
        ini.WriteFloat(QStringLiteral("Optionen"), QStringLiteral("Zoom"), 0.00125);
        ini.WriteBool(QStringLiteral("Optionen"), QStringLiteral("Fang"), false);
        ini.UpdateFile();
    }
    const QByteArray first = bt_test::readAll(path());
    // Zeta was written as 1 and then as 4, and stands first with the later value. The blank line
    // comes from adding Ordner as a new section.
    EXPECT_EQ(first, QByteArray("[Optionen]\nZeta=4\nAlpha=2\nmid=3\nZoom=0.00125\nFang=0\n\n[Ordner]\nLayout=/a b/c\n"));

    IniFile reread(path());
    EXPECT_EQ(reread.ReadFloat(QStringLiteral("Optionen"), QStringLiteral("Zoom"), 0), 0.00125);
    EXPECT_EQ(reread.ReadSection(QStringLiteral("Optionen")), (QStringList{"Zeta", "Alpha", "mid", "Zoom", "Fang"}));
    // Writing every value again unchanged, and saving twice, changes no byte.
    reread.WriteInteger(QStringLiteral("Optionen"), QStringLiteral("Zeta"), 4);
    reread.WriteString(QStringLiteral("Ordner"), QStringLiteral("Layout"), QStringLiteral("/a b/c"));
    // The flag compares values: writing what is already there is no change.
    EXPECT_FALSE(reread.modified());
    reread.UpdateFile();
    reread.UpdateFile();
    EXPECT_EQ(bt_test::readAll(path()), first);
}

TEST_F(IniFileTest, EraseSectionAndDeleteKey)
{
    // Made without a file name, so setData and toData take the place of loading and saving.
    IniFile ini;
    ini.setData("[A]\nx=1\n[B]\ny=2\nz=3\n[C]\nw=4\n");
    ini.EraseSection(QStringLiteral("b"));
    EXPECT_EQ(ini.ReadSections(), (QStringList{"A", "C"}));
    EXPECT_EQ(ini.ReadString(QStringLiteral("B"), QStringLiteral("y"), QStringLiteral("gone")), QStringLiteral("gone"));
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("C"), QStringLiteral("w"), 0), 4);  // later sections still found
    // The MRU list is written by erasing its section and adding it again: it goes last.
    ini.WriteString(QStringLiteral("B"), QStringLiteral("MRU0"), QStringLiteral("/x"));
    EXPECT_EQ(ini.ReadSections(), (QStringList{"A", "C", "B"}));
    ini.DeleteKey(QStringLiteral("a"), QStringLiteral("X"));
    EXPECT_FALSE(ini.ValueExists(QStringLiteral("A"), QStringLiteral("x")));
    // The two answers differ on purpose: SectionExists asks for keys, while ReadSections also
    // lists a header with nothing under it. Code that wants to know whether settings are present
    // needs the former.
    EXPECT_FALSE(ini.SectionExists(QStringLiteral("A")));  // no keys left
    EXPECT_EQ(ini.ReadSections(), (QStringList{"A", "C", "B"}));
    // Removing what is not there does nothing; it neither throws nor adds an empty section.
    ini.DeleteKey(QStringLiteral("nowhere"), QStringLiteral("x"));
    ini.EraseSection(QStringLiteral("nowhere"));
    // The blank line stands before the section that was added. The loaded sections had none
    // between them and get none.
    EXPECT_EQ(ini.toData(), QByteArray("[A]\n[C]\nw=4\n\n[B]\nMRU0=/x\n"));
}

TEST_F(IniFileTest, AFailedSaveLeavesTheOldFileIntact)
{
    const QString p = copyFixture(QStringLiteral("handwritten.ini"));
    const QByteArray before = bt_test::readAll(p);
    IniFile ini(p);
    // 4096 characters make the new file far longer than the limit set below.
    ini.WriteString(QStringLiteral("Ordner"), QStringLiteral("Big"), QString(4096, u'x'));
    {
        // The temporary file cannot grow past 100 bytes: the write fails half way.
        bt_test::FileSizeLimit limit(100);
        // The limit is lifted when the block ends, which the later save depends on.
        EXPECT_THROW(ini.UpdateFile(), pf::IoError);
    }
    EXPECT_EQ(bt_test::readAll(p), before);
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), QStringList{"handwritten.ini"});  // no temporary file left
    // A failed save must leave the flag set, or the program would take the changes as stored.
    EXPECT_TRUE(ini.modified());
    ini.UpdateFile();  // the changes are still there to be saved
    // A new object reads from disk, so the length proves what was saved and not what is still in
    // memory.
    EXPECT_EQ(IniFile(p).ReadString(QStringLiteral("Ordner"), QStringLiteral("Big"), {}).size(), 4096);
}

TEST_F(IniFileTest, RefusesToReplaceWhatItCouldNotRead)
{
    // A folder where the file should be: nothing can be read, and saving must
    // neither replace the folder nor report success.
    QDir(dir_.path()).mkdir(QStringLiteral("PLATIQ60.INI"));
    // Something inside the folder gives the last check a way to show that the folder was not
    // emptied or replaced.
    QFile(path() + QStringLiteral("/keep")).open(QIODevice::WriteOnly);
    IniFile ini(path());
    // The constructor does not throw when the path cannot be read. It keeps the reason in
    // loadError, and reads then return their defaults, as the next check shows.
    EXPECT_FALSE(ini.loadError().isEmpty());
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Window"), QStringLiteral("WindowW"), 600), 600);
    ini.WriteInteger(QStringLiteral("Window"), QStringLiteral("WindowW"), 1);
    // Written as try and catch because the text of the exception is checked too: it has to name
    // the file.
    try {
        ini.UpdateFile();
        ADD_FAILURE() << "saving over a folder succeeded";
    } catch (const pf::IoError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("PLATIQ60.INI"))) << e.message().toStdString();
    }
    EXPECT_TRUE(QFile::exists(path() + QStringLiteral("/keep")));

    // UpdateFile does not create missing folders, so saving fails here.
    IniFile nowhere(dir_.filePath(QStringLiteral("no/such/folder/x.ini")));
    nowhere.WriteInteger(QStringLiteral("A"), QStringLiteral("b"), 1);
    EXPECT_THROW(nowhere.UpdateFile(), pf::IoError);
    // With no file name there is nowhere to save, which is an error and not a silent success.
    EXPECT_THROW(IniFile().UpdateFile(), pf::IoError);
}

TEST_F(IniFileTest, ReadsOldWindowsFilesAsCp1252)
{
    IniFile ini;
    // 0xF6 cannot start a valid UTF-8 sequence, so the bytes are taken as Windows-1252, where 0xF6
    // is ö and 0xDF is ß.
    ini.setData("[Ordner]\r\nLayout=C:\\Gr\xF6\xDF" "e\r\n");  // not UTF-8
    EXPECT_EQ(ini.ReadString(QStringLiteral("Ordner"), QStringLiteral("Layout"), {}), QStringLiteral("C:\\Größe"));
    // Output is UTF-8 whatever the input was: ö becomes C3 B6 and ß becomes C3 9F. CRLF becomes LF
    // as well, so saving such a file converts it.
    EXPECT_EQ(ini.toData(), QByteArray("[Ordner]\nLayout=C:\\Gr\xC3\xB6\xC3\x9F" "e\n"));
}

TEST_F(IniFileTest, WritesNothingTheFormatCannotHold)
{
    IniFile ini;
    // Written as it is, this value would end its line and open a second section on the next load.
    ini.WriteString(QStringLiteral("MRU"), QStringLiteral("MRU0"), QStringLiteral("/tmp/a\n[Optionen]\nAutoUpdate=1"));
    // Each of these names would read back as something else: "k=v" as key k with value "v=1", "[k"
    // like a header, " k" without its blank, "A]" with the header closed early. Such writes are
    // dropped without an exception.
    ini.WriteString(QStringLiteral("A"), QStringLiteral("k=v"), QStringLiteral("1"));
    ini.WriteString(QStringLiteral("A"), QStringLiteral("[k"), QStringLiteral("1"));
    ini.WriteString(QStringLiteral("A"), QStringLiteral(" k"), QStringLiteral("1"));
    ini.WriteString(QStringLiteral("A]"), QStringLiteral("k"), QStringLiteral("1"));
    ini.WriteString(QString(), QStringLiteral("k"), QStringLiteral("1"));
    ini.WriteString(QStringLiteral("A"), QString(), QStringLiteral("1"));
    IniFile reread;
    reread.setData(ini.toData());
    // Section A is missing altogether: a refused write does not leave an empty header behind.
    EXPECT_EQ(reread.ReadSections(), QStringList{"MRU"});
    // Both line breaks became blanks, so the text stays on one line and remains a single value.
    EXPECT_EQ(reread.ReadSectionValues(QStringLiteral("MRU")), QStringList{"MRU0=/tmp/a [Optionen] AutoUpdate=1"});
}

TEST_F(IniFileTest, AnotherIniReaderAgrees)
{
    const QString crudini = QStandardPaths::findExecutable(QStringLiteral("crudini"));
    if (crudini.isEmpty())
        GTEST_SKIP() << "crudini is not installed";
    IniFile ini(path());
    ini.WriteInteger(QStringLiteral("Window"), QStringLiteral("WindowW"), 800);
    ini.WriteString(QStringLiteral("Ordner"), QStringLiteral("Layout"), QStringLiteral("/home/anna/Größe"));
    ini.WriteFloat(QStringLiteral("Optionen"), QStringLiteral("Zoom"), 2.5);
    // The other program reads the file from disk, so the save has to come before the first call of
    // get.
    ini.UpdateFile();
    // Asks crudini for one value and trims the line end it prints. If the program fails, its
    // output is empty and the comparison fails with it.
    auto get = [&](const char* section, const char* key) {
        QProcess p;
        p.start(crudini, {QStringLiteral("--get"), path(), QString::fromLatin1(section), QString::fromLatin1(key)});
        p.waitForFinished();
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    };
    EXPECT_EQ(get("Window", "WindowW"), QStringLiteral("800"));
    EXPECT_EQ(get("Ordner", "Layout"), QStringLiteral("/home/anna/Größe"));
    EXPECT_EQ(get("Optionen", "Zoom"), QStringLiteral("2.5"));
}

TEST_F(IniFileTest, FloatsAlwaysUseThePoint)
{
    // Whatever the user's locale, the settings file must read the same.
    const QLocale saved;
    // The default locale belongs to the whole process, so it is put back below; tests that run
    // later would otherwise see German number formats.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    IniFile ini;
    ini.WriteFloat(QStringLiteral("Optionen"), QStringLiteral("Zoom"), 2.54);
    ini.WriteFloat(QStringLiteral("Optionen"), QStringLiteral("Tiny"), 1.5e-7);
    ini.WriteString(QStringLiteral("Optionen"), QStringLiteral("Comma"), QStringLiteral("1,5"));
    QLocale::setDefault(saved);
    EXPECT_EQ(ini.toData(), QByteArray("[Optionen]\nZoom=2.54\nTiny=1.5E-7\nComma=1,5\n"));
    EXPECT_EQ(ini.ReadFloat(QStringLiteral("Optionen"), QStringLiteral("Tiny"), 0), 1.5e-7);
    // "1,5" is stored untouched as a string, but it is no number with a point, so ReadFloat gives
    // the default.
    EXPECT_EQ(ini.ReadFloat(QStringLiteral("Optionen"), QStringLiteral("Comma"), -1), -1);
}

// Sections are shared between copies until one of them changes.
TEST_F(IniFileTest, ACopyKeepsItsValuesWhenTheOriginalChanges)
{
    IniFile ini;
    ini.setData("[Window]\nWindowX=120\nWindowY=80\n");
    const IniFile copy = ini;
    // One change and one deletion, since either would show in the copy if the two objects still
    // shared the section.
    ini.WriteInteger(QStringLiteral("Window"), QStringLiteral("WindowX"), 7);
    ini.DeleteKey(QStringLiteral("Window"), QStringLiteral("WindowY"));
    EXPECT_EQ(copy.ReadInteger(QStringLiteral("Window"), QStringLiteral("WindowX"), 0), 120);
    EXPECT_EQ(copy.ReadInteger(QStringLiteral("Window"), QStringLiteral("WindowY"), 0), 80);
    EXPECT_EQ(copy.toData(), QByteArray("[Window]\nWindowX=120\nWindowY=80\n"));
}

TEST_F(IniFileTest, AnUnclosedHeaderIsNoSection)
{
    // "[Optionen" lacks its bracket: it neither opens a section nor is it
    // written back as one; what stands under it stays where it was.
    IniFile ini;
    // Two lines lack the bracket. "[x=1" also has an equals sign, and must not be taken for a key
    // named "[x".
    ini.setData("[Window]\nWindowX=5\n[Optionen\nAutoUpdate=1\n[Ordner]\nLayout=/tmp\n[x=1\n");
    EXPECT_EQ(ini.ReadSections(), (QStringList{"Window", "Ordner"}));
    // The broken header opens nothing, so AutoUpdate still belongs to Window, the last section
    // that was opened properly.
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Window"), QStringLiteral("AutoUpdate"), 0), 1);
    EXPECT_FALSE(ini.SectionExists(QStringLiteral("Optionen")));
    EXPECT_EQ(ini.ReadSectionValues(QStringLiteral("Ordner")), QStringList{"Layout=/tmp"});

    // This has to add a proper section at the end. Reusing the broken line would lose the value on
    // the next load.
    ini.WriteInteger(QStringLiteral("Optionen"), QStringLiteral("AutoUpdate"), 0);
    IniFile reread;
    reread.setData(ini.toData());
    EXPECT_EQ(reread.ReadSections(), (QStringList{"Window", "Ordner", "Optionen"}));
    // The default is 1, so the 0 can come from nowhere but the new section; the AutoUpdate under
    // Window is 1 as well.
    EXPECT_EQ(reread.ReadInteger(QStringLiteral("Optionen"), QStringLiteral("AutoUpdate"), 1), 0);
    // Loading and writing once more gives the same text, so the broken lines do not shift or
    // multiply from save to save.
    EXPECT_EQ(reread.toData(), ini.toData());
}
