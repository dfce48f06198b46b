/*
 * Sends settings through an INI file and back, comparing both the values and the text that comes
 * out. Restart tests use StartAndClose, which reads and rewrites a real file in the test's
 * settings folder, so errors that build up from one start to the next show as changed bytes. Tests
 * of odd input use Read and IniWith, which take their text from memory. The last test leaves files
 * aside for the settings themselves and passes them through G, where the colour schemes must be
 * loaded before the settings are applied.
 */
#include "platiq/editor/settings_file.h"

#include "editor_test_support.h"
#include "platiq/editor/color_schemes.h"
#include "platform/ini_file.h"
#include "support/test_support.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>

using namespace plq;

namespace {

// Fixed folders, so that the file written from the defaults is always the
// same. The settings folder does not exist: its macro folder cannot either.
TSettingsEnv TestEnv(int language = 0)
{
    // Both paths end in a slash because names are appended directly: the default macro folder
    // comes out as /nonexistent/Platiq60/Makros. The second path is also the default of the five
    // _Last keys in kDefaults.
    return {language, QStringLiteral("/nonexistent/Platiq60/"), QStringLiteral("/home/user/Documents/")};
}

// An empty value still means that the key is written, just with nothing after it. The crudini test
// compares by position, so a new key must go into the table at the place where it is written.
struct Key {
    const char* section;
    const char* key;
    const char* value;
};

// Every key the program writes when it closes after a first start, with its
// default, in the order it is written.
const Key kDefaults[] = {
    {"Window", "WindowMax", "1"},
    {"Optionen", "AutoUpdate", "0"},
    {"Optionen", "Bauteil", "1"},
    {"Optionen", "BezSichtbarDefault", "1"},
    {"Optionen", "WertSichtbarDefault", "1"},
    {"Optionen", "Makro", "1"},
    {"Optionen", "MakroBreite", "176"},
    {"Optionen", "MakroHoehe", "350"},
    {"Optionen", "DRC", "0"},
    {"Optionen", "Eigenschaften", "0"},
    {"Optionen", "Bauteile", "0"},
    {"Optionen", "BauteileBreite", "124"},
    {"Optionen", "Selector", "0"},
    {"Optionen", "AutoSave", "0"},
    {"Optionen", "AutoSaveTime", "300000"},
    {"Optionen", "Punktraster", "0"},
    {"Optionen", "RasterMarkierung", "4"},
    {"Optionen", "RasterSichtbar", "1"},
    {"Optionen", "Farbschema", "0"},
    {"Optionen", "PlatinenZoom", "0"},
    {"Optionen", "Undo", "50"},
    {"Optionen", "MIL", "0"},
    {"Optionen", "RotWinkel", "450"},
    {"Optionen", "UserRotWinkel", "225"},
    {"Optionen", "Imax_CU", "35"},
    {"Optionen", "Imax_DT", "20"},
    {"Optionen", "FK_Diagonal", "1"},
    {"Optionen", "FK_TextBox", "1"},
    {"Optionen", "FK_TextBig", "0"},
    {"Optionen", "FK_Transparent", "1"},
    {"Optionen", "FK_TextBlack", "1"},
    {"Optionen", "BohrlochFarbe", "0"},
    {"Optionen", "BlinkTest", "1"},
    {"Optionen", "TestLuftlinien", "0"},
    {"Optionen", "SchrifthoeheBegrenzen", "0"},
    {"Optionen", "BezWertFlip", "1"},
    {"Optionen", "TracksOptimieren", "1"},
    {"Optionen", "NullpunktOben", "0"},
    {"Optionen", "StrgZumFangen", "1"},
    {"Optionen", "AutoMasseDunkel", "1"},
    {"Optionen", "AlleAutoMassen", "1"},
    {"Optionen", "CAM_Nullpunkt", "1"},
    {"Optionen", "Transparent", "0"},
    {"Optionen", "Fang", "1"},
    {"Optionen", "Gummiband", "0"},
    {"Optionen", "Hotkeys", "ZLPSRQFNTCAXMVO"},
    {"Settings", "Track", "8000"},
    {"Settings", "Circle1", "18000"},
    {"Settings", "Circle2", "6000"},
    {"Settings", "SMDX", "9000"},
    {"Settings", "SMDY", "18000"},
    {"Ordner", "Layout", ""},
    {"Ordner", "Gerber", ""},
    {"Ordner", "Bitmap", ""},
    {"Ordner", "Vorlage", ""},
    {"Ordner", "PLT", ""},
    {"Ordner", "Layout_Last", "/home/user/Documents/"},
    {"Ordner", "Gerber_Last", "/home/user/Documents/"},
    {"Ordner", "Bitmap_Last", "/home/user/Documents/"},
    {"Ordner", "Vorlage_Last", "/home/user/Documents/"},
    {"Ordner", "PLT_Last", "/home/user/Documents/"},
    {"Ordner", "EqualDir", "1"},
    {"Ordner", "Makro", "/nonexistent/Platiq60/Makros"},
    {"Ordner", "MakroOrdner", ""},
    {"RasterHotkeys", "1", "10002545"},
    {"RasterHotkeys", "2", "10001275"},
    {"RasterHotkeys", "3", "10006354"},
    {"RasterHotkeys", "4", "10031753"},
    {"RasterHotkeys", "5", "10158752"},
    {"RasterHotkeys", "6", "20793754"},
    {"RasterHotkeys", "7", "23968753"},
    {"RasterHotkeys", "8", "10001005"},
    {"RasterHotkeys", "9", "10000105"},
};

class SettingsFileTest : public EditorTest {
protected:
    // Plain concatenation works because settingsDir() ends in a slash.
    QString iniPath() const { return settingsDir() + SettingsFileName; }

    // One start and close of the program: read everything, write it back.
    TPlqSettings StartAndClose(const TSettingsEnv& env = TestEnv())
    {
        // The struct starts without DefaultSettings, so the first-start test shows that reading an
        // absent file fills in the defaults by itself. Read, below, begins with the defaults
        // instead.
        pf::IniFile ini(iniPath());
        TPlqSettings s;
        ReadSettings(ini, s, env);
        ReadSplashSettings(ini, s);
        WriteSettings(ini, s);
        // Has to follow WriteSettings: callers compare the bytes on disk as soon as this function
        // returns.
        ini.UpdateFile();
        return s;
    }

    pf::IniFile IniWith(const QByteArray& text) const
    {
        // No path is given, so the text comes from memory and the test's settings folder is left
        // untouched.
        pf::IniFile ini;
        ini.setData(text);
        return ini;
    }

    TPlqSettings Read(const QByteArray& text, const TSettingsEnv& env = TestEnv()) const
    {
        const pf::IniFile ini = IniWith(text);
        // Nothing is written back here, so a test sees the effect of reading alone, without a
        // writer that could hide or repair a wrong value.
        TPlqSettings s = DefaultSettings(env);
        ReadSettings(ini, s, env);
        ReadSplashSettings(ini, s);
        return s;
    }
};

// A non-default value in every field.
TPlqSettings Changed()
{
    // MakroDir keeps its default from TestEnv. A read falls back to the same path because that
    // folder does not exist, so the field still compares equal after a restart.
    TPlqSettings s = DefaultSettings(TestEnv());
    // Must be Normal for the four placement values below to survive, since a maximised or
    // minimised window writes WindowMax alone.
    s.WindowState = TWindowState::Normal;
    s.WindowX = 33;
    s.WindowY = -4;
    s.WindowW = 1024;
    s.WindowH = 700;
    s.AutoSave = true;
    s.AutoSaveTime = 120000;
    s.Farbschema = 2;
    s.PlatinenZoom = true;
    s.UndoDepth = 9;
    s.ImaxCU = 70;
    s.ImaxDT = 30;
    s.Bauteil = false;
    s.BezSichtbarDefault = false;
    s.WertSichtbarDefault = false;
    s.DrillHoleColor = 2;
    s.BlinkTest = false;
    s.TestRatsNest = true;
    s.LimitTextHeight = true;
    s.BezWertFlip = false;
    s.OptimizeTracks = false;
    s.NullpunktOben = true;
    s.CaptureWithCtrl = false;
    s.AutoMasseDunkel = false;
    s.AllGroundPlanes = false;
    s.CamNullpunkt = false;
    s.FK_Diagonal = false;
    s.FK_TextBox = false;
    s.FK_TextBig = true;
    s.FK_Transparent = false;
    s.FK_TextBlack = false;
    s.AutoUpdate = true;
    // Fifteen characters, one per tool. The two underscores are kept as characters, not as 0,
    // because 0 would come back from the file as an underscore and the comparison would fail.
    s.ToolHotkeys = ToolHotkeysFromText(QStringLiteral("ABC_EFGHIJKLMN_"));
    s.TransparentLayers = true;
    s.MagneticSnapOn = false;
    s.RubberBandLevel = 2;
    s.GridMark = 10;
    s.DotGrid = true;
    s.GridVisible = false;
    // Angles are stored as tenths of a degree, so both values here come out as whole numbers: 15
    // as 150 and 7.5 as 75.
    s.RotationAngle = 15;
    s.UserRotationAngle = 7.5;
    s.UnitMil = true;
    s.MakroBreite = 200;
    s.MakroHoehe = 300;
    s.BauteileBreite = 150;
    s.MakroPanel = false;
    s.DrcPanel = true;
    s.PropertiesPanel = true;
    s.ComponentPanel = true;
    s.SelectorPanel = true;
    s.Track = 2540;
    s.Circle1 = 16000;
    s.Circle2 = 8000;
    s.SMDX = 6000;
    s.SMDY = 15000;
    // The order is layout, Gerber, bitmap, template, PLT. Where a fixed folder is set, the last
    // folder below must be the same one, because reading lets the fixed folder override it. The
    // two empty entries leave room for last folders of their own, /q/gerber and /q/vorlage.
    s.FixedDirs = {"/p/layout", "", "/p/bitmap", "", "/p/plt"};
    s.LastDirs = {"/p/layout", "/q/gerber", "/p/bitmap", "/q/vorlage", "/p/plt"};
    s.EqualDir = false;
    s.MakroOrdner = QStringLiteral("/nonexistent/Platiq60/Makros/Stecker");
    // The names differ from one another because reading drops repeats. One holds a space, to show
    // that it survives the file.
    s.RecentFiles = {"/b/one.plq6", "/b/two words.plq6", "/b/three.plq6"};
    s.GridHotkeys = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    return s;
}

// Runs crudini and returns its standard output. The checks are EXPECT because ASSERT cannot be
// used in a function that returns a value; after a failure the caller still gets whatever output
// there was. The wait is limited to one minute.
QString Crudini(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral("crudini"), args);
    EXPECT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

}  // namespace

TEST_F(SettingsFileTest, FirstStartWritesEveryDefaultAndASecondStartReproducesTheFile)
{
    // The settings folder is still empty here, so every value comes from the defaults and the file
    // is created by this call.
    const TPlqSettings first = StartAndClose();
    EXPECT_EQ(first, DefaultSettings(TestEnv())) << "an empty folder gives the defaults";
    const QByteArray written = bt_test::readAll(iniPath());
    // The expected file was checked key by key with crudini (test below).
    EXPECT_EQ(written, bt_test::readAll(bt_test::fixture("platiq_editor/PLATIQ60-defaults.ini")));

    // This start reads the file that the first one wrote. Equal structs alone would not reveal a
    // change in key order or number format, hence the byte comparison as well.
    const TPlqSettings second = StartAndClose();
    EXPECT_EQ(second, first);
    EXPECT_EQ(bt_test::readAll(iniPath()), written) << "unchanged settings rewrite the file byte for byte";
}

TEST_F(SettingsFileTest, CrudiniReadsEveryDefaultKeyInTheWrittenOrder)
{
    // A machine without crudini fails the test here, before an attempt to start it.
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("crudini")).isEmpty());
    StartAndClose();
    const QStringList lines =
        Crudini({QStringLiteral("--get"), QStringLiteral("--format=lines"), iniPath()}).split(u'\n', Qt::SkipEmptyParts);
    // ASSERT rather than EXPECT: the loop below uses the line number as an index into kDefaults,
    // and extra lines would run past its end.
    ASSERT_EQ(lines.size(), qsizetype(std::size(kDefaults)));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const Key& k = kDefaults[i];
        // crudini leaves out the equals sign when a value is empty. The first entry is expected as
        // "[ Window ] WindowMax = 1", the empty Layout folder as "[ Ordner ] Layout".
        const QString expected = *k.value ? QStringLiteral("[ %1 ] %2 = %3").arg(k.section, k.key, k.value)
                                          : QStringLiteral("[ %1 ] %2").arg(k.section, k.key);
        EXPECT_EQ(lines[i].trimmed(), expected) << "line " << i;
    }
    // And single values, the way a user's script would ask.
    EXPECT_EQ(Crudini({"--get", iniPath(), "Optionen", "Hotkeys"}).trimmed(), "ZLPSRQFNTCAXMVO");
    EXPECT_EQ(Crudini({"--get", iniPath(), "RasterHotkeys", "6"}).trimmed(), "20793754");
}

TEST_F(SettingsFileTest, EveryValueSurvivesARestartAndTheFileStaysTheSame)
{
    {
        // The inner scope ends the life of this object before the restart, so StartAndClose can
        // learn the values from the file alone.
        pf::IniFile ini(iniPath());
        WriteSettings(ini, Changed());
        ini.UpdateFile();
    }
    // Taken before StartAndClose, which rewrites the same file.
    const QByteArray written = bt_test::readAll(iniPath());
    const TPlqSettings read = StartAndClose();
    EXPECT_EQ(read, Changed());
    EXPECT_EQ(bt_test::readAll(iniPath()), written);

    const pf::IniFile ini(iniPath());
    // The raw texts are checked too, since a scaling error made in both reading and writing would
    // cancel out in the struct comparison. Angles of 15 and 7.5 must stand as 150 and 75.
    EXPECT_EQ(ini.ReadString("Optionen", "Hotkeys", ""), "ABC_EFGHIJKLMN_");
    EXPECT_EQ(ini.ReadString("Optionen", "RotWinkel", ""), "150");
    EXPECT_EQ(ini.ReadString("Optionen", "UserRotWinkel", ""), "75");
    EXPECT_EQ(ini.ReadSection("MRU"), QStringList({"MRU0", "MRU1", "MRU2"}));
    EXPECT_EQ(ini.ReadString("MRU", "MRU0", ""), "/b/one.plq6");
}

TEST_F(SettingsFileTest, ToolWithoutHotkeyStaysWithoutOneAcrossRestarts)
{
    // A tool without key (0) is written as "_"; the next start keeps the
    // character "_" as it stands, and so does every start after it.
    TPlqSettings s = DefaultSettings(TestEnv());
    // Index 4 is the R in ZLPSRQFNTCAXMVO, so the expected text at the end has the gap there:
    // ZLPS_QFNTCAXMVO.
    s.ToolHotkeys[4] = 0;
    {
        pf::IniFile ini(iniPath());
        WriteSettings(ini, s);
        ini.UpdateFile();
    }
    // From here on s is the expected result. The 0 does not come back as 0, because its written
    // form is read as an ordinary character.
    s.ToolHotkeys[4] = '_';
    // Each round reads what the round before wrote, so a value that drifts by one step per start
    // would be caught.
    for (int start = 0; start < 3; ++start) {
        const TPlqSettings read = StartAndClose();
        EXPECT_EQ(read.ToolHotkeys[4], '_') << "start " << start;
        EXPECT_EQ(read.ToolHotkeys, s.ToolHotkeys);
    }
    EXPECT_EQ(pf::IniFile(iniPath()).ReadString("Optionen", "Hotkeys", ""), "ZLPS_QFNTCAXMVO");
}

TEST_F(SettingsFileTest, HotkeyTexts)
{
    // The expected result has 15 places whatever the input length: short texts are filled up with
    // underscores and long ones cut. Places count characters, not UTF-8 bytes. In the text with
    // the euro sign, Ä keeps place 0, the euro sign becomes an underscore in place 1, and the
    // final O, the sixteenth character, drops out.
    struct Case {
        const char* text;
        const char* keys;
    };
    const Case cases[] = {
        {"ZLPSRQFNTCAXMVO", "ZLPSRQFNTCAXMVO"},
        {"Z_PSRQFNTCAXMV_", "Z_PSRQFNTCAXMV_"},  // "_" as it stands
        {"ZLP", "ZLP____________"},              // nothing is taken from beyond the text
        {"", "_______________"},
        {"ZLPSRQFNTCAXMVOXYZ", "ZLPSRQFNTCAXMVO"},
        {"Ä€LPSRQFNTCAXMVO", "Ä_LPSRQFNTCAXMV"},  // the euro sign is no single byte
        // Nothing the file would not give back: no spaces (a trailing one
        // is trimmed when read), no control characters, no NUL.
        {"Z L\xc2\xa0P\tS\x01R\x7f", "Z_L_P_S_R______"},
    };
    for (const Case& c : cases) {
        const TToolHotkeys keys = ToolHotkeysFromText(QString::fromUtf8(c.text));
        // Built straight from the key codes instead of with ToolHotkeysText, so that the writer
        // cannot mask an error of the reader. A code above 127 is taken as Latin-1, which gives Ä
        // again.
        QString shown;
        for (const uint8_t k : keys)
            shown += QChar(k);
        EXPECT_EQ(shown, QString::fromUtf8(c.keys)) << c.text;
        EXPECT_EQ(ToolHotkeysFromText(ToolHotkeysText(keys)), keys) << c.text << ": read back as written";
    }
    // Fifteen zeros, a state that ToolHotkeysFromText does not produce in the cases above, so the
    // writer is checked for it separately.
    TToolHotkeys none{};
    EXPECT_EQ(ToolHotkeysText(none), "_______________");
    // The NUL is put in afterwards because the table holds C strings, which would end at it. It
    // sits at index 3, and the A's after it must still be read.
    QString nul(15, QChar(u'A'));
    nul[3] = QChar(0);
    EXPECT_EQ(ToolHotkeysText(ToolHotkeysFromText(nul)), "AAA_AAAAAAAAAAA");

    // Language 1 swaps two letters: T stands at index 1 and L at index 8, the reverse of languages
    // 0 and 2.
    EXPECT_EQ(ToolHotkeysText(DefaultSettings(TestEnv(0)).ToolHotkeys), "ZLPSRQFNTCAXMVO");
    EXPECT_EQ(ToolHotkeysText(DefaultSettings(TestEnv(1)).ToolHotkeys), "ZTPSRQFNLCAXMVO");
    EXPECT_EQ(ToolHotkeysText(DefaultSettings(TestEnv(2)).ToolHotkeys), "ZLPSRQFNTCAXMVO");
    EXPECT_EQ(ToolHotkeysText(Read("", TestEnv(1)).ToolHotkeys), "ZTPSRQFNLCAXMVO")
        << "an English first start gets the English letters";
}

TEST_F(SettingsFileTest, MalformedAndOutOfRangeValuesReadAsDefaults)
{
    // Broken and valid values are mixed in one text, so a bad line must not disturb its
    // neighbours. Spaces around 2540 are accepted, and $20 is read as 2 * 16 = 32.
    const TPlqSettings s = Read("[Optionen]\n"
                                "AutoSaveTime=five minutes\n"
                                "Undo=$20\n"
                                "Fang=x\n"
                                "BlinkTest=2\n"
                                "AutoSave=-1\n"
                                "Farbschema=7\n"
                                "Gummiband=3\n"
                                "BohrlochFarbe=-1\n"
                                "RotWinkel=150\n"
                                "UserRotWinkel=\n"
                                "MakroBreite=wide\n"
                                "[Settings]\n"
                                "Track= 2540 \n"
                                "SMDX=1.5\n"
                                "[RasterHotkeys]\n"
                                "3=abc\n"
                                "9=10000255\n"
                                "[PRINT_CORRECTION]\n"
                                "X=1001234\n");
    EXPECT_EQ(s.AutoSaveTime, 300000);
    EXPECT_EQ(s.UndoDepth, 32) << "hexadecimal integers are integers";
    EXPECT_TRUE(s.MagneticSnapOn) << "a non-numeric boolean is the default";
    EXPECT_TRUE(s.BlinkTest);
    EXPECT_TRUE(s.AutoSave) << "any non-zero number is true";
    // Values outside the range are replaced by the default, not moved to the nearest limit: 7
    // gives scheme 0, not 3.
    EXPECT_EQ(s.Farbschema, 0) << "only the four schemes exist";
    EXPECT_EQ(s.RubberBandLevel, 0);
    EXPECT_EQ(s.DrillHoleColor, 0);
    EXPECT_EQ(s.RotationAngle, 15.0);
    EXPECT_EQ(s.UserRotationAngle, 22.5);
    EXPECT_EQ(s.MakroBreite, 176);
    EXPECT_EQ(s.Track, 2540);
    EXPECT_EQ(s.SMDX, 9000);
    // The file numbers these keys from 1 and the array from 0, so key 3 is element 2 and key 9 is
    // element 8.
    EXPECT_EQ(s.GridHotkeys[2], 10006354);
    EXPECT_EQ(s.GridHotkeys[8], 10000255);
    EXPECT_EQ(s.PrintCorrectionX, 1001234);
    // Y is absent from the text, so 1000000 is its default. This section is not among the keys
    // written at a first start.
    EXPECT_EQ(s.PrintCorrectionY, 1000000);

    // The opposite direction for half degrees: 22.5 * 10 is written as 225, with no decimal point.
    TPlqSettings r = DefaultSettings(TestEnv());
    r.RotationAngle = 22.5;
    pf::IniFile ini;
    WriteSettings(ini, r);
    EXPECT_EQ(ini.ReadString("Optionen", "RotWinkel", ""), "225");
}

TEST_F(SettingsFileTest, WindowPlacement)
{
    const QByteArray geometry = "WindowX=50\nWindowY=60\nWindowW=800\nWindowH=500\n";
    TPlqSettings s = Read("[Window]\nWindowMax=1\n" + geometry);
    EXPECT_EQ(s.WindowState, TWindowState::Maximized);
    EXPECT_EQ(s.WindowW, 600) << "the placement of a maximised window is not read";

    s = Read("[Window]\nWindowMax=0\n" + geometry);
    EXPECT_EQ(s.WindowState, TWindowState::Normal);
    // The extra parentheses are needed: the preprocessor does not treat braces as grouping, so the
    // commas inside them would split the macro's arguments.
    EXPECT_EQ((std::array{s.WindowX, s.WindowY, s.WindowW, s.WindowH}), (std::array{50, 60, 800, 500}));

    // Only a normal window writes its placement; WindowMax is always written.
    for (const TWindowState state : {TWindowState::Maximized, TWindowState::Minimized}) {
        s.WindowState = state;
        pf::IniFile ini;
        WriteSettings(ini, s);
        // This check also gives the next one its meaning: for a minimised window ReadBool returns
        // false for a missing key as well, so the key must first be known to exist.
        EXPECT_EQ(ini.ReadSection("Window"), QStringList{"WindowMax"});
        EXPECT_EQ(ini.ReadBool("Window", "WindowMax", false), state == TWindowState::Maximized);
    }
}

TEST_F(SettingsFileTest, Folders)
{
    // The folder has to exist on disk, or the Makro entry below would be dropped in favour of the
    // default. MakroOrdner is not held to this: its Sub folder is never created here and is still
    // expected back.
    QDir(settingsDir()).mkdir("MyMacros");
    const QByteArray myMacros = (settingsDir() + "MyMacros").toUtf8();
    const TSettingsEnv env{0, settingsDir(), "/docs/"};
    TPlqSettings s = Read("[Ordner]\n"
                          "Layout=/fixed/layout\n"
                          "Layout_Last=/somewhere/else\n"
                          "Gerber_Last=/last/gerber\n"
                          "Makro=" + myMacros + "\n"
                          "MakroOrdner=" + myMacros + "/Sub\n",
                          env);
    EXPECT_EQ(s.LastDirs[FolderLayout], "/fixed/layout") << "a fixed folder overrides the last one used";
    EXPECT_EQ(s.LastDirs[FolderGerber], "/last/gerber");
    EXPECT_EQ(s.LastDirs[FolderBitmap], "/docs/");
    EXPECT_EQ(s.MakroDir, QString::fromUtf8(myMacros));
    EXPECT_EQ(s.MakroOrdner, QString::fromUtf8(myMacros) + "/Sub");

    s = Read("[Ordner]\nMakro=/gone/Makros\n", env);
    EXPECT_EQ(s.MakroDir, settingsDir() + "Makros") << "a macro folder that does not exist falls back";

    // The last folder used is written back even for a fixed kind.
    s.FixedDirs[FolderLayout] = "/fixed/layout";
    // Differs from the fixed folder on purpose. Reading this file again would replace it with
    // /fixed/layout, so the check has to look at the written text.
    s.LastDirs[FolderLayout] = "/fixed/layout/project7";
    pf::IniFile ini;
    WriteSettings(ini, s);
    EXPECT_EQ(ini.ReadString("Ordner", "Layout_Last", ""), "/fixed/layout/project7");
    // Five fixed folders, five last folders, then EqualDir, Makro and MakroOrdner make 13, so
    // empty folders are written too.
    EXPECT_EQ(ini.ReadSection("Ordner").size(), 13);
}

TEST_F(SettingsFileTest, RecentFiles)
{
    TPlqSettings s = Read("[MRU]\nMRU2=/b/two.plq6\nMRU0=/b/zero.plq6\n");
    EXPECT_EQ(s.RecentFiles, QStringList({"/b/zero.plq6", "/b/two.plq6"})) << "entry 0 first, gaps skipped";

    // MRU0 is taken, MRU1 repeats it, MRU3 is empty and MRU9 is not a key the reader knows, which
    // leaves one name.
    s = Read("[MRU]\nMRU0=/b/a.plq6\nMRU1=/b/a.plq6\nMRU3=\nMRU9=/b/z.plq6\n");
    EXPECT_EQ(s.RecentFiles, QStringList({"/b/a.plq6"})) << "a name is listed once; empty and unknown keys skipped";

    // Writing leaves exactly the list in the section, wherever it stands.
    pf::IniFile ini = IniWith("[MRU]\nMRU0=/x\nMRU1=/y\nMRU2=/z\nMRU3=/w\nOther=1\n[After]\nK=1\n");
    // The old section is longer than the new list and holds a foreign key. MRU2, MRU3 and Other
    // must all go, while the section stays ahead of After.
    s.RecentFiles = {"/n/one.plq6", "/n/two.plq6"};
    WriteSettings(ini, s);
    EXPECT_EQ(ini.ReadSectionValues("MRU"), QStringList({"MRU0=/n/one.plq6", "MRU1=/n/two.plq6"}));
    EXPECT_EQ(ini.ReadSections().indexOf("MRU"), 0);

    // With an empty list the section itself disappears, instead of staying behind without keys.
    s.RecentFiles.clear();
    WriteSettings(ini, s);
    EXPECT_FALSE(ini.SectionExists("MRU"));
}

TEST_F(SettingsFileTest, ExportBitmapKeys)
{
    TPlqSettings s;
    ReadExportBitmapSettings(IniWith("[Optionen]\nExportBitmapDPI=13\nExportBitmapFarbe=0\n"), s);
    EXPECT_EQ(s.ExportBitmapDPI, 6) << "the slider has 12 positions";
    EXPECT_FALSE(s.ExportBitmapFarbe);
    // The same struct is read into again, with ExportBitmapFarbe still false from the first read.
    // The missing key must turn it to true, so the default comes from the reader and not from the
    // old value.
    ReadExportBitmapSettings(IniWith("[Optionen]\nExportBitmapDPI=12\n"), s);
    EXPECT_EQ(s.ExportBitmapDPI, 12);
    EXPECT_TRUE(s.ExportBitmapFarbe);

    pf::IniFile ini;
    s.ExportBitmapDPI = 3;
    WriteExportBitmapSettings(ini, s);
    EXPECT_EQ(ini.ReadSectionValues("Optionen"), QStringList({"ExportBitmapDPI=3", "ExportBitmapFarbe=1"}));
}

TEST_F(SettingsFileTest, StateTakesTheSettingsAndGivesThemBack)
{
    // User scheme 2 on file: choosing it in the settings makes it active.
    TColorTable user2 = StandardColors();
    user2[0] = 0xFFFFFF;
    // The order matters: the file must exist before LoadColorSchemes reads it, and the scheme must
    // be loaded before ApplySettingsToState selects number 2, the Farbschema set in Changed().
    WriteUserColorFile(UserColorFileName(settingsDir(), 2), user2);
    LoadColorSchemes();

    const TPlqSettings s = Changed();
    ApplySettingsToState(s);
    EXPECT_EQ(G.Colors, user2);
    EXPECT_EQ(G.MarkColor, 0x000000u);
    EXPECT_EQ(G.SelectionColor, 0xFF00FFu);
    // G keeps these switches as numbers, so the true and false of the settings are compared with 1
    // and 0.
    EXPECT_EQ(G.UnitMil, 1);
    EXPECT_EQ(G.RotationAngle, 15.0);
    EXPECT_EQ(G.RubberBandLevel, 2);
    EXPECT_EQ(G.DrillHoleColor, 2);
    EXPECT_EQ(G.MagneticSnapOn, 0);
    EXPECT_EQ(G.LimitTextHeight, 1);
    EXPECT_EQ(G.CamNullpunkt, 0);
    EXPECT_EQ(G.ToolHotkeys, s.ToolHotkeys);
    EXPECT_EQ(G.GridHotkeys, s.GridHotkeys);

    // Starts from the defaults, which differ from Changed() in the fields compared below, so a
    // field that is not taken over from G fails its check.
    TPlqSettings back = DefaultSettings(TestEnv());
    TakeSettingsFromState(back);
    EXPECT_EQ(back.UnitMil, s.UnitMil);
    EXPECT_EQ(back.RotationAngle, s.RotationAngle);
    EXPECT_EQ(back.ToolHotkeys, s.ToolHotkeys);
    EXPECT_EQ(back.GridHotkeys, s.GridHotkeys);
    EXPECT_EQ(back.OptimizeTracks, s.OptimizeTracks);
    EXPECT_EQ(back.TransparentLayers, s.TransparentLayers);
}
