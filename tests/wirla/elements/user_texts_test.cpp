// The user variables of a document and the text-constant file.
#include "platform/read_file.h"
#include "support/test_support.h"
#include "wirla/elements/user_texts.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace wirla;

// Checks the user-variable rows in memory and the text-constant list through files in a temporary
// folder. The variable tests fill the rows directly or from "name|value" lines, then look at what
// resetting, sorting, replacing and duplicate detection make of them. Each test builds its own
// objects, so their order does not matter.
TEST(UserVars, ClearSetListAndSort)
{
    TUserVars v;
    for (int i = 0; i < 5; ++i)
        v.Add({QStringLiteral("v%1").arg(i), "x"});
    v.Clear();
    EXPECT_EQ(v.Rows.size(), 1u);
    EXPECT_TRUE(v.Rows[0].Name.isEmpty());

    // Only the first bar separates name from value. "ohne" has no bar and gives no row, so three
    // lines make two rows.
    v.SetList({"a|b|c", "ohne", QString(300, 'n') + "|" + QString(300, 'w')});
    ASSERT_EQ(v.Rows.size(), 2u);  // no empty row after the last line
    EXPECT_EQ(v.Rows[0], (TUserVariable{"a", "b|c"}));
    EXPECT_EQ(v.Rows[1].Name.size(), 250);
    EXPECT_EQ(v.Rows[1].Value.size(), 250);
    EXPECT_EQ(v.GetList().value(0), "a|b|c");

    v.Rows = {{" ", "1"}, {"b", "2"}, {"A", "3"}};
    v.Sort();
    EXPECT_EQ(v.Rows, (std::vector<TUserVariable>{{"A", "3"}, {"b", "2"}}));
}

TEST(UserVars, ReplaceIgnoresCaseAndTakesTheFirstRow)
{
    TUserVars v;
    v.Rows = {{"Firma", "Kelmora"}, {"firma", "Andere"}, {"Ort", "<Firma> Nord"}};
    EXPECT_EQ(v.Replace("<FIRMA>, <firma>, <Firma>"), "Kelmora, Kelmora, Kelmora");
    // A value naming a variable of an earlier row stays as it is.
    EXPECT_EQ(v.Replace("<ort>"), "<Firma> Nord");
}

TEST(UserVars, DuplicatesFoldOnlyAsciiLetters)
{
    TUserVars v;
    v.Rows = {{"R", ""}, {"r", ""}, {"Ä", ""}, {"ä", ""}, {"", ""}};
    EXPECT_EQ(v.Duplicates(), QStringList{"R"});
    v.Rows = {{"x", ""}, {"x", ""}, {"x", ""}, {"", ""}};
    // Two equal names gave one entry above and three give three, which fits one entry per pair of
    // rows; empty names do not count.
    EXPECT_EQ(v.Duplicates().size(), 3);
}

TEST(TextConstants, FileComesBackSortedWithoutBlankLines)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("USERTEXT.DAT");
    // Windows-1252 text: "K\xE4se" is "Käse".
    bt_test::writeAll(file, "zebra\r\n\r\n   \r\nK\xE4se\r\nApfel\r\nbirne  \r\n");
    TTextConstants t;
    t.Load(file);
    // Sorting ignores case: by character code "Käse" would come before "birne". Blank lines go,
    // but trailing spaces of a text stay.
    EXPECT_EQ(t.Texts, (QStringList{"Apfel", "birne  ", "Käse", "zebra"}));
    t.Save(file);
    EXPECT_EQ(bt_test::readAll(file), QByteArray("Apfel\r\nbirne  \r\nK\xE4se\r\nzebra\r\n"));

    TTextConstants none;
    none.Load(dir.filePath("missing.DAT"));
    EXPECT_TRUE(none.Texts.isEmpty());
    none.Save(dir.filePath("empty.DAT"));
    EXPECT_EQ(bt_test::readAll(dir.filePath("empty.DAT")), QByteArray("\r\n"));
}
