/*
 * Checks how the colour schemes are filled from disk, made active and edited in the options
 * dialog. LoadColorSchemes fills G.ColorSchemes from the numbered user files in the settings
 * folder; SelectActiveScheme or SetActiveColors then carries one table into G.Colors and derives
 * MarkColor and SelectionColor from it. TColorOptions sits on top: a pick or a preview goes
 * straight to G.Colors, Cancel takes it back and Accept keeps it. The steps share the global G, so
 * a test has to write its files before it loads.
 */
#include "platiq/editor/color_schemes.h"

#include "editor_test_support.h"
#include "platform/errors.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>

using namespace plq;

namespace {

// A user file as the old program wrote it: 12 little-endian int32.
QByteArray RawTable(const std::array<uint32_t, 12>& values)
{
    QByteArray b;
    // The bytes are shifted out by hand and not copied from memory, so the expected file content
    // depends neither on the host's byte order nor on WriteUserColorFile.
    for (const uint32_t v : values)
        for (int i = 0; i < 4; ++i)
            b.append(char((v >> (8 * i)) & 0xFF));
    return b;
}

// These values differ from the standard table at every index, so a scheme that fell back cannot
// pass for a loaded one. Entry 9 has three different colour bytes, which shows up a swapped byte
// order.
const std::array<uint32_t, 12> kUserValues = {0xFFFFFF, 0x0000C0, 0x00FF00, 0xC00000, 0x00FFFF, 0x808000,
                                             0x008080, 0x000000, 0x404040, 0x112233, 0xE0E0E0, 0x909090};

TColorTable AsTable(const std::array<uint32_t, 12>& v)
{
    TColorTable t;
    // std::copy checks no bounds: the target table needs room for the twelve entries.
    std::copy(v.begin(), v.end(), t.begin());
    return t;
}

}  // namespace

using ColorSchemesTest = EditorTest;

TEST_F(ColorSchemesTest, StandardTable)
{
    // Zeroed first, so from entry 1 on an entry that DefaultColors skipped would show as 0 against
    // a non-zero expected value.
    TColorTable t{};
    DefaultColors(t);
    const TColorTable expected = {0x000000, 0xF96A1E, 0x0000FF, 0x00BA00, 0x04D7E1, 0x147CC2,
                                  0x62B6EE, 0xFFFFFF, 0xD7D7D7, 0xFDE351, 0x464646, 0xAAAAAA};
    EXPECT_EQ(t, expected);
    // The folder is passed with its trailing slash and the file name follows directly; code that
    // sets G.SettingsDir has to keep that slash.
    EXPECT_EQ(UserColorFileName("/s/Platiq60/", 3), "/s/Platiq60/C_USER3.DAT");
}

TEST_F(ColorSchemesTest, WithoutUserFilesAllFourSchemesAreStandard)
{
    // A stale value in scheme 2: loading must overwrite the table even when there is no file for
    // it.
    G.ColorSchemes[2][0] = 0x123456;
    LoadColorSchemes();
    for (const TColorTable& scheme : G.ColorSchemes)
        EXPECT_EQ(scheme, StandardColors());
}

TEST_F(ColorSchemesTest, UserFileIsFortyEightLittleEndianBytes)
{
    const QString file = UserColorFileName(settingsDir(), 1);
    WriteUserColorFile(file, AsTable(kUserValues));
    // The file is read raw and not through LoadColorSchemes, so that matching mistakes in writer
    // and reader cannot cancel out.
    const QByteArray bytes = bt_test::readAll(file);
    ASSERT_EQ(bytes.size(), 48);
    EXPECT_EQ(bytes, RawTable(kUserValues));
    EXPECT_EQ(bytes.mid(4, 4), QByteArray::fromHex("c0000000")) << "0x0000C0, low byte first";
    // Entry 9 starts at byte 9 * 4 = 36, and 0x112233 is stored as 33 22 11 00.
    EXPECT_EQ(bytes.mid(36, 4), QByteArray::fromHex("33221100"));

    LoadColorSchemes();
    EXPECT_EQ(G.ColorSchemes[1], AsTable(kUserValues));
    // Only file 1 exists. A missing file affects its own scheme and not its neighbours.
    EXPECT_EQ(G.ColorSchemes[2], StandardColors());
}

TEST_F(ColorSchemesTest, SystemColourCodesBecomeBlack)
{
    // The four replaced entries have the top bit set, while the plain colours of the table leave
    // the top byte at 0.
    std::array<uint32_t, 12> v = kUserValues;
    v[0] = 0x80000005;  // the window colour of the system
    v[4] = 0x8000000F;
    v[9] = 0xFFFFFFFF;
    v[5] = 0x80000010;  // an inner layer: the old program let this through
    WriteUserColorFile(UserColorFileName(settingsDir(), 3), AsTable(v));

    LoadColorSchemes();
    std::array<uint32_t, 12> expected = v;
    // The other eight entries must come through unchanged, so falling back to the standard table
    // as a whole would fail here.
    expected[0] = expected[4] = expected[9] = expected[5] = 0;
    EXPECT_EQ(G.ColorSchemes[3], AsTable(expected));
}

TEST_F(ColorSchemesTest, DamagedFilesFallBackToTheStandardScheme)
{
    struct Case {
        const char* what;
        QByteArray content;
        bool standard;
    };
    // The limit is 48 bytes. With fewer, the whole scheme is the standard one, never a mix of read
    // and default entries; with more, the first 48 count and the rest is ignored.
    const QByteArray good = RawTable(kUserValues);
    const Case cases[] = {
        {"empty", QByteArray(), true},
        {"one byte short", good.left(47), true},
        {"half a table", good.left(24), true},
        {"exactly a table", good, false},
        {"trailing bytes", good + "garbage", false},
    };
    for (const Case& c : cases) {
        bt_test::writeAll(UserColorFileName(settingsDir(), 2), c.content);
        LoadColorSchemes();
        EXPECT_EQ(G.ColorSchemes[2], c.standard ? StandardColors() : AsTable(kUserValues)) << c.what;
    }

    // A folder in the file's place cannot be read either.
    QFile::remove(UserColorFileName(settingsDir(), 2));
    // mkdir fails while a file of that name exists, hence the removal before it. Scheme 2 still
    // holds the user colours of the last case, so the standard table below can only come from this
    // load.
    ASSERT_TRUE(QDir(settingsDir()).mkdir("C_USER2.DAT"));
    LoadColorSchemes();
    EXPECT_EQ(G.ColorSchemes[2], StandardColors());
}

TEST_F(ColorSchemesTest, DerivedColoursFollowTheActiveTable)
{
    TColorTable t = StandardColors();
    // The mark colour is the 24-bit inverse of entry 0: 0xFFFFFF - 0x203040 = 0xDFCFBF.
    t[0] = 0x203040;
    SetActiveColors(t);
    EXPECT_EQ(G.MarkColor, 0xDFCFBFu);
    EXPECT_EQ(G.SelectionColor, 0xFFAAFFu) << "dark background";

    t[0] = 0xF0F0F0;
    SetActiveColors(t);
    EXPECT_EQ(G.MarkColor, 0x0F0F0Fu);
    EXPECT_EQ(G.SelectionColor, 0xFF00FFu) << "light background";

    G.ColorSchemes[1] = AsTable(kUserValues);
    SelectActiveScheme(1);
    EXPECT_EQ(G.Colors, AsTable(kUserValues));
    // Entry 0 of the user table is white, so its inverse is black.
    EXPECT_EQ(G.MarkColor, 0x000000u);
    SelectActiveScheme(9);
    EXPECT_EQ(G.Colors, StandardColors()) << "no table from outside the four schemes";
}

TEST_F(ColorSchemesTest, OptionsDialogPreviewCancelAndOk)
{
    WriteUserColorFile(UserColorFileName(settingsDir(), 2), AsTable(kUserValues));
    LoadColorSchemes();
    SelectActiveScheme(0);

    // Picking "User 2" shows its colours at once; Cancel brings the old ones back.
    {
        // The dialog is opened on scheme 0, the active one, which is what Cancel has to return to.
        TColorOptions options(0);
        options.SelectColorScheme(2);
        EXPECT_EQ(G.Colors, AsTable(kUserValues));
        EXPECT_EQ(options.DialogColors(), AsTable(kUserValues));
        EXPECT_EQ(G.MarkColor, 0x000000u);
        options.Cancel();
        EXPECT_EQ(G.Colors, StandardColors());
        EXPECT_EQ(options.SchemeIndex(), 0);
        EXPECT_EQ(G.MarkColor, 0xFFFFFFu);
    }

    // A scheme file changed behind the program's back is seen when picked.
    TColorTable edited = AsTable(kUserValues);
    edited[1] = 0x0A0B0C;
    // LoadColorSchemes is not called after this write, so G.ColorSchemes[2] still has the old
    // table and the pick has to read the file itself.
    WriteUserColorFile(UserColorFileName(settingsDir(), 2), edited);

    // Editing a colour previews it; the default button changes only the
    // dialog; OK keeps the dialog's table and rewrites the file.
    TColorOptions options(0);
    options.SelectColorScheme(2);
    EXPECT_EQ(G.Colors, edited);
    TColorTable dialog = options.DialogColors();
    // 0x00AA00 is neither the file's 0xC00000 nor the standard 0x00BA00, so the checks on entry 3
    // can tell the three tables apart.
    dialog[3] = 0x00AA00;
    options.PreviewOptionColors(dialog);
    EXPECT_EQ(G.Colors[3], 0x00AA00u);
    options.DefaultOptionColors();
    EXPECT_EQ(options.DialogColors(), StandardColors());
    EXPECT_EQ(G.Colors[3], 0x00AA00u) << "the default button does not touch the active table";
    // The default button left the dialog on the standard table, so the edited one is handed in
    // again before OK.
    options.PreviewOptionColors(dialog);
    options.Accept();
    EXPECT_EQ(G.Colors, dialog);
    EXPECT_EQ(options.SchemeIndex(), 2);
    EXPECT_EQ(bt_test::readAll(UserColorFileName(settingsDir(), 2)).size(), 48);
    // Loading again shows that the edited table reached the disk and not only the memory.
    LoadColorSchemes();
    EXPECT_EQ(G.ColorSchemes[2], dialog);
}

TEST_F(ColorSchemesTest, OkWithTheStandardSchemeWritesNoFile)
{
    TColorOptions options(1);
    options.SelectColorScheme(0);
    TColorTable dialog = options.DialogColors();
    dialog[0] = 0x404040;
    options.PreviewOptionColors(dialog);
    options.Accept();
    EXPECT_EQ(G.Colors[0], 0x404040u);
    // Number 1 is checked too: the dialog was opened on scheme 1, and the edit must not end up in
    // the file of the scheme it came from.
    for (int n = 1; n <= 3; ++n)
        EXPECT_FALSE(QFile::exists(UserColorFileName(settingsDir(), n)));
}

TEST_F(ColorSchemesTest, FailedWriteIsReportedAndTheColoursStayActive)
{
    // The folder does not exist, so the file cannot be created there.
    G.SettingsDir = settingsDir() + "missing/folder/";
    TColorOptions options(0);
    options.SelectColorScheme(1);
    TColorTable dialog = options.DialogColors();
    dialog[7] = 0x00FF00;
    options.PreviewOptionColors(dialog);
    EXPECT_THROW(options.Accept(), pf::IoError);
    // The preview had already made this table active; the failed Accept must not roll it back.
    EXPECT_EQ(G.Colors, dialog);
}
