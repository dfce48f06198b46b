// Reading and writing WIRLA70.INI without a window.
#include "wirla/window/settings.h"

#include <gtest/gtest.h>

using namespace wirla;

namespace {
// Parses the text in memory, so no file is touched. Reading also sets defaults in the global G,
// which the tests check afterwards, so G reflects the latest call.
TWirlaSettings readFrom(const QByteArray& text)
{
    pf::IniFile ini;
    ini.setData(text);
    TWirlaSettings s;
    ReadSettings(ini, s, "/data/Wirla70/", 1);
    return s;
}
}  // namespace

TEST(WirlaSettings, LibraryFoldersRecentFilesAndFolders)
{
    // The third folder has a name but no path and is not counted, the 40-character name is cut to
    // 30, and the active index 7 lies beyond the two folders, so it falls back to 0. MRU2 is
    // absent: the list closes the gap.
    const TWirlaSettings s = readFrom("[BIBO]\nBIBONAME0=Eins\nBIBOPATH0=/a/\nBIBONAME1=" + QByteArray(40, 'n') +
                                      "\nBIBOPATH1=/b/\nBIBONAME2=Drei\nBIBOEINTRAGAKTIV=7\n"
                                      "[MRU]\nMRU0=/0.wry7\nMRU1=/1.wry7\nMRU3=/3.wry7\nMRU4=/4.wry7\n");
    ASSERT_EQ(s.LibraryFolders.size(), 2u);
    EXPECT_EQ(s.LibraryFolders[1].Name.size(), 30);
    EXPECT_EQ(s.ActiveLibraryFolder, 0);
    EXPECT_EQ(s.RecentFiles, (QStringList{"/0.wry7", "/1.wry7", "/3.wry7"}));
    EXPECT_EQ(s.DrawingsFolder, "/data/Wirla70/Files/");

    // An empty file still yields two library folders, with paths built on the data folder that
    // readFrom passes in.
    const TWirlaSettings none = readFrom("");
    ASSERT_EQ(none.LibraryFolders.size(), 2u);
    EXPECT_EQ(none.LibraryFolders[0].Name, "Standard");
    EXPECT_EQ(none.LibraryFolders[1].Path, "/data/Wirla70/BIBO/USER/");
    EXPECT_TRUE(none.WindowMax);
    EXPECT_EQ(G.RotateAngleSnap, 150);
    EXPECT_EQ(G.ContactDefaultFont.Height, 18);
}

TEST(WirlaSettings, FontsAreWrittenOnlyWhenRememberedButAlwaysRead)
{
    TWirlaSettings s = readFrom("[Text-Default]\nName=Courier New\nHeight=55\n");
    // One source: the elements' defaults in G are what the file gave.
    EXPECT_EQ(G.TextDefaultFont.Name, "Courier New");
    EXPECT_EQ(G.TextDefaultFont.Height, 55);
    pf::IniFile out;
    WriteSettings(out, s);
    EXPECT_FALSE(out.SectionExists("Text-Default"));
    s.RememberFonts = true;
    WriteSettings(out, s);
    EXPECT_EQ(out.ReadString("Text-Default", "Name", {}), "Courier New");
    // The input had no section for this font, so the height written is the default.
    EXPECT_EQ(out.ReadString("TextBez-Default", "Height", {}), "24");
    // Rewriting replaces the recent files instead of adding to them.
    s.RecentFiles = {"/x"};
    WriteSettings(out, s);
    EXPECT_EQ(out.ReadSection("MRU"), QStringList{"MRU0"});
}

TEST(WirlaSettings, MaximisedWindowDoesNotReadItsPosition)
{
    // The stored 300 is ignored for a maximised window and WindowX keeps its default of 10.
    const TWirlaSettings max = readFrom("[General]\nWindowMax=1\nWindowX=300\n");
    EXPECT_EQ(max.WindowX, 10);
    const TWirlaSettings normal = readFrom("[General]\nWindowMax=0\nWindowX=300\nWindowW=900\n");
    EXPECT_EQ(normal.WindowX, 300);
    EXPECT_EQ(normal.WindowW, 900);
}
