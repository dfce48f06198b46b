/*
 * Follows a downloaded file from the creation of its private folder to its removal, with real
 * files below a temporary directory. The order is Create, Write, Finish, then reading or checking;
 * Keep decides whether the folder outlives the object. Other tests exchange the finished file
 * behind the object's back and try names and folders that Create must refuse.
 */
#include "platform/errors.h"
#include "shared/private_download.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace shared;

namespace {

mode_t ModeOf(const QString& path)
{
    // lstat describes a link itself, where stat would describe the file it points to.
    struct stat st {};
    lstat(QFile::encodeName(path).constData(), &st);
    return st.st_mode;
}

}  // namespace

TEST(PrivateDownload, WritesIntoANewFolderOfItsOwnAndCleansUp)
{
    QTemporaryDir temp;
    QString folder;
    {
        // The inner block ends the object's life, so that the removal by its destructor can be
        // checked afterwards.
        TPrivateDownload d;
        d.Create(temp.path(), QStringLiteral("Platiq60(Update).exe"));
        folder = d.Folder();
        EXPECT_TRUE(folder.startsWith(temp.path() + "/update-"));
        EXPECT_EQ(ModeOf(folder) & 0777, 0700u) << "no other user may enter";
        ASSERT_TRUE(d.Write("#!/bin/sh\n", 10));
        ASSERT_TRUE(d.Write("exit 0\n", 7));
        d.Finish();
        EXPECT_EQ(ModeOf(d.Path()) & 0777, 0700u) << "runnable by its owner only";
        EXPECT_EQ(d.ReadContent(1000), QByteArray("#!/bin/sh\nexit 0\n"));
        EXPECT_TRUE(d.StillSameFile());
        // The two writes made 10 + 7 = 17 bytes: a limit of 1000 lets them through, a limit of 5
        // throws instead of cutting the content short.
        EXPECT_THROW(d.ReadContent(5), pf::IoError) << "larger than allowed";

        // A second download starts afresh in another folder.
        d.Create(temp.path(), QStringLiteral("Platiq60(Update).exe"));
        EXPECT_NE(d.Folder(), folder);
        EXPECT_FALSE(QFileInfo::exists(folder)) << "the earlier download went";
        folder = d.Folder();
    }
    EXPECT_FALSE(QFileInfo::exists(folder)) << "nothing stays behind";

    {
        TPrivateDownload kept;
        kept.Create(temp.path(), QStringLiteral("a.exe"));
        kept.Write("x", 1);
        kept.Finish();
        // Without this call the destructor would remove the folder, as in the block above.
        kept.Keep();
        folder = kept.Folder();
    }
    EXPECT_TRUE(QFileInfo::exists(folder + "/a.exe")) << "a started program keeps its file";
}

TEST(PrivateDownload, ASwappedFileIsNoticedAndTheOriginalStillRead)
{
    QTemporaryDir temp;
    for (const bool link : {false, true}) {
        SCOPED_TRACE(link ? "swapped for a link" : "swapped for another file");
        TPrivateDownload d;
        d.Create(temp.path(), QStringLiteral("u.exe"));
        d.Write("signed", 6);
        d.Finish();
        const QString planted = temp.path() + "/planted";
        // The second round finds the planted file of the first one still there.
        QFile::remove(planted);
        ASSERT_TRUE(QFile(planted).open(QIODevice::WriteOnly));
        // Removing the name leaves the data alive for whoever holds the file open. The path then
        // leads to the planted, empty file, so the "signed" read below cannot have come through
        // the path.
        ASSERT_EQ(unlink(QFile::encodeName(d.Path()).constData()), 0);
        if (link)
            ASSERT_TRUE(QFile::link(planted, d.Path()));
        else
            ASSERT_TRUE(QFile::copy(planted, d.Path()));
        EXPECT_FALSE(d.StillSameFile());
        EXPECT_EQ(d.ReadContent(100), QByteArray("signed")) << "the check reads the file that was written";
    }
}

TEST(PrivateDownload, RefusesNamesThatLeaveTheFolderAndUnusableFolders)
{
    QTemporaryDir temp;
    TPrivateDownload d;
    for (const char* name : {"", "../x.exe", "a/b.exe", ".", ".."})
        EXPECT_THROW(d.Create(temp.path(), QString::fromLatin1(name)), pf::IoError) << name;
    // Create does not make missing parent folders.
    EXPECT_THROW(d.Create(temp.path() + "/missing/folder", QStringLiteral("x.exe")), pf::IoError);
    EXPECT_TRUE(QDir(temp.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty())
        << "a refused download leaves nothing";
    // After the refused calls the object holds no file: the query answers false, while Finish
    // throws.
    EXPECT_FALSE(d.StillSameFile());
    EXPECT_THROW(d.Finish(), pf::IoError);
}
