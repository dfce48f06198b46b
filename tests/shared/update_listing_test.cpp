/*
 * Reads the text of a server's directory listing: split it into lines, find the one that holds the
 * update's name, and take date and size from fixed columns. The later tests cover what is done
 * with the entry, the comparison with the program's own date and the size shown to the user. Line
 * builds listing lines with the exact column positions, which the first test checks before relying
 * on them.
 */
#include "platform/errors.h"
#include "shared/update_listing.h"

#include <gtest/gtest.h>

using namespace shared;

namespace {

// A line of the publisher's listing: date and time, the size ending at
// character 38, one blank, the name from character 40.
QString Line(const char* stamp, const char* size, const QString& name)
{
    // A stamp has 17 characters and the size is padded to 21, so the size ends at 17 + 21 = 38. A
    // stamp of another length would shift the columns.
    return QString::fromLatin1(stamp) + QString::fromLatin1(size).rightJustified(21) + u' ' + name;
}

const QString Update = QStringLiteral("Platiq60(Update).exe");

}  // namespace

TEST(UpdateListing, ReadsDateAndSizeFromTheFixedColumns)
{
    const QString line = Line("01-15-15  10:30AM", "2345678", Update);
    ASSERT_EQ(line.indexOf(Update), 39) << "the name starts at character 40";
    ASSERT_EQ(line.mid(37, 1), QStringLiteral("8")) << "the size ends at character 38";
    TUpdateEntry e;
    // The directory line comes first and has "<DIR>" for a size. It lacks the name and is passed
    // over without an error.
    ASSERT_TRUE(FindUpdateInListing({Line("12-01-14  09:00PM", "<DIR>", "Archiv"), line}, Update, e));
    EXPECT_EQ(e.Date, QDate(2015, 1, 15));
    EXPECT_EQ(e.Size, 2345678);
    // 2345678 / 1024 = 2290.7, rounded to 2291.
    EXPECT_EQ(UpdateSizeText(e.Size), QStringLiteral("2291 kB"));
}

TEST(UpdateListing, ServerTextSplitsIntoLines)
{
    // Empty lines are dropped, with or without a carriage return, and the byte E9 is read as
    // Latin-1.
    EXPECT_EQ(SplitListing("a\r\nb\n\r\n\nc\xe9"), QStringList({"a", "b", QString::fromLatin1("c\xe9")}));
    EXPECT_TRUE(SplitListing({}).isEmpty());
}

TEST(UpdateListing, TheFirstLineContainingTheNameInAnyCaseWins)
{
    const QStringList lines{
        Line("03-02-16  08:00AM", "1000", "Wirla70(Update).exe"),
        Line("04-05-16  08:00AM", "2000", "platiq60(update).EXE.bak"),
        Line("06-07-16  08:00AM", "3000", Update),
    };
    TUpdateEntry e;
    ASSERT_TRUE(FindUpdateInListing(lines, Update, e));
    // The second line wins although its name goes on with ".bak" and the exact name follows below.
    EXPECT_EQ(e.Size, 2000);
    EXPECT_EQ(e.Date, QDate(2016, 4, 5));
    EXPECT_FALSE(FindUpdateInListing(lines, QStringLiteral("Flashdeck(Update).exe"), e));
    EXPECT_FALSE(FindUpdateInListing({}, Update, e));
}

TEST(UpdateListing, ColumnsThatAreNoNumbersAreErrors)
{
    // The name is present in these lines, so they are found and their columns get read. An
    // unreadable column then throws, whereas a missing name returns false.
    struct Case {
        const char* why;
        QString line;
    } cases[] = {
        {"month not a number", Line("Jan-15-15 10:30AM", "10", Update)},
        {"impossible date", Line("13-40-15  10:30AM", "10", Update)},
        {"size not a number", Line("01-15-15  10:30AM", "12k4", Update)},
        {"no size at all", QStringLiteral("01-15-15 ") + Update},
        {"a Unix listing", QStringLiteral("-rw-r--r--   1 ftp ftp  2345678 Jan 15  2015 ") + Update},
    };
    for (const Case& c : cases) {
        TUpdateEntry e;
        EXPECT_THROW(FindUpdateInListing({c.line}, Update, e), pf::Error) << c.why;
    }
}

TEST(UpdateListing, OnlyALaterDayIsNewer)
{
    // The dates alone are compared; the program's time of day has no say.
    const QDateTime program(QDate(2015, 1, 15), QTime(10, 30));
    EXPECT_FALSE(IsUpdateNewer(QDate(2015, 1, 15), program)) << "same day, program later in the day";
    EXPECT_FALSE(IsUpdateNewer(QDate(2015, 1, 15), QDateTime(QDate(2015, 1, 15), QTime(0, 0)))) << "same day, midnight";
    EXPECT_FALSE(IsUpdateNewer(QDate(2015, 1, 14), program));
    EXPECT_TRUE(IsUpdateNewer(QDate(2015, 1, 16), program));
    EXPECT_TRUE(IsUpdateNewer(QDate(2015, 1, 16), QDateTime(QDate(2015, 1, 15), QTime(23, 59, 59))));
}

TEST(UpdateListing, SizeTextRoundsHalvesToEven)
{
    EXPECT_EQ(UpdateSizeText(0), QStringLiteral("0 kB"));
    // 512 / 1024 = 0.5 goes to the even 0 and 1536 / 1024 = 1.5 to the even 2, while 1535 lies
    // just below the half and gives 1.
    EXPECT_EQ(UpdateSizeText(512), QStringLiteral("0 kB"));
    EXPECT_EQ(UpdateSizeText(1536), QStringLiteral("2 kB"));
    EXPECT_EQ(UpdateSizeText(1535), QStringLiteral("1 kB"));
}
