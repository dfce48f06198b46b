/*
 * Exercises two ways of saving and the reader that goes with them, on real files in temporary
 * folders. The atomic save must leave either the complete new file or the untouched old one. The
 * in-place save must keep the same file, with its links and mode, and still not harm it when the
 * new contents cannot be stored. A file size limit makes writes fail on demand, and pipes, folders
 * and a device stand for paths that must be refused. Failed saves throw pf::IoError, while failed
 * reads return false with a reason.
 */
#include "platform/read_file.h"
#include "platform/save_file.h"

#include "platform/errors.h"
#include "platform/folders.h"
#include "support/test_support.h"
#include "platform/file_size_limit.h"

#include <QDir>
#include <cerrno>
#include <cstring>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>
#include <unistd.h>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(SaveFile, WritesTheWholeFile)
{
    QTemporaryDir dir;
    const QString p = dir.filePath(QStringLiteral("a.plq6"));
    bt_test::writeAll(p, "old");
    const QByteArray data(300000, 'x');
    pf::saveFileAtomically(p, data);
    EXPECT_EQ(bt_test::readAll(p), data);
}

TEST(SaveFile, AWriteCutShortLeavesTheOldFile)
{
    // Qt's QSaveFile alone renames the cut-off temporary file over the old one
    // in both cases: a short write of a large block, and a failing flush of
    // the buffered small one.
    QTemporaryDir dir;
    const QString p = dir.filePath(QStringLiteral("a.plq6"));
    bt_test::writeAll(p, "old content");
    // Both sizes are far above the limit of 100 bytes, but they fail at different moments: the
    // large block in the write itself, the small one not until its buffer is flushed. Checking the
    // write alone would miss the second.
    for (const qsizetype size : {qsizetype(5000), qsizetype(300000)}) {
        {
            // The inner block ends the limit before the old contents are checked.
            bt_test::FileSizeLimit limit(100);
            EXPECT_THROW(pf::saveFileAtomically(p, QByteArray(size, 'x')), pf::IoError) << size;
        }
        EXPECT_EQ(bt_test::readAll(p), QByteArray("old content")) << size;
        // The folder must hold the old file alone; a temporary file left under an ordinary name
        // would appear as a second entry.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"a.plq6"}) << size;
    }
}

TEST(SaveFile, ReportsAMissingFolder)
{
    QTemporaryDir dir;
    try {
        pf::saveFileAtomically(dir.filePath(QStringLiteral("no/such.plq6")), "x");
        // Reached only if the save returns normally, so a missing exception fails the test rather
        // than passing unnoticed.
        ADD_FAILURE() << "no error";
    } catch (const pf::IoError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("such.plq6")));
    }
}

TEST(SaveFile, NeverReplacesAPipeOrAFolder)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("pipe"));
    // A pipe is a risk in two ways: opening it for writing can block until somebody reads, and
    // renaming a new file over it would replace it by a regular file.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0) << std::strerror(errno);
    const QString folder = dir.filePath(QStringLiteral("folder"));
    ASSERT_TRUE(QDir().mkdir(folder));
    for (const QString& p : {fifo, folder}) {
        try {
            pf::saveFileAtomically(p, "x");
            ADD_FAILURE() << "no error for " << p.toStdString();
        } catch (const pf::IoError& e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("not a"))) << e.message().toStdString();
        }
    }
    struct stat st {};
    // The error alone is not enough: the pipe could have been replaced before it was thrown, so
    // the type on disk is looked at again.
    ASSERT_EQ(::stat(QFile::encodeName(fifo).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_TRUE(QFileInfo(folder).isDir());
}

TEST(ReadWholeFile, GivesTheBytesOrTheReason)
{
    QTemporaryDir dir;
    const QString p = dir.filePath(QStringLiteral("data.bin"));
    // The length is given because the data starts with a zero byte, where a plain C string would
    // end: three binary bytes and the five of " text" make 8.
    const QByteArray bytes("\0\x01\xff text", 8);
    pf::saveFileAtomically(p, bytes);
    QByteArray data("stale");
    QString error;
    EXPECT_TRUE(pf::readWholeFile(p, data, error));
    EXPECT_EQ(data, bytes);
    for (const QString& bad : {dir.filePath(QStringLiteral("missing.bin")), dir.path()}) {
        // Filled again for each path, so that an empty result shows the reader cleared it, not
        // that it was empty already.
        data = "stale";
        error.clear();
        EXPECT_FALSE(pf::readWholeFile(bad, data, error)) << bad.toStdString();
        EXPECT_TRUE(data.isEmpty());
        EXPECT_FALSE(error.isEmpty());
    }
}

TEST(ReadWholeFile, RefusesWhatIsNoRegularFileAndWhatIsTooLarge)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("pipe"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString big = dir.filePath(QStringLiteral("big.bin"));
    pf::saveFileAtomically(big, QByteArray(5000, 'x'));
    struct Case {
        QString path;
        qint64 limit;
        const char* reason;
    };
    // The kind of file must be checked before reading: /dev/zero has no end and the pipe has no
    // writer. The last case is an ordinary file, refused by size alone as 5000 is over 4096.
    const Case cases[] = {
        {QStringLiteral("/dev/zero"), pf::MaxReadFileBytes, "not a regular file"},  // never ends
        {fifo, pf::MaxReadFileBytes, "not a regular file"},                        // would block
        {dir.path(), pf::MaxReadFileBytes, "folder"},
        {big, 4096, "too large (5000 bytes): no file of this kind exceeds 4096 bytes"},
    };
    for (const Case& c : cases) {
        QByteArray data("stale");
        QString error;
        EXPECT_FALSE(pf::readWholeFile(c.path, data, error, c.limit)) << c.path.toStdString();
        EXPECT_TRUE(data.isEmpty());
        EXPECT_TRUE(error.contains(QLatin1String(c.reason))) << error.toStdString();
    }
    QByteArray data;
    QString error;
    // The limit is inclusive: 5000 bytes pass a limit of 5000.
    EXPECT_TRUE(pf::readWholeFile(big, data, error, 5000));
    EXPECT_EQ(data.size(), 5000);
    EXPECT_EQ(pf::FileSizeOf(fifo), 0);
}

TEST(SaveFile, AWriteCutShortSaysWhyInTheSystemsWords)
{
    // The size limit fails the write as a full disk does (with EFBIG in place
    // of ENOSPC): the message carries the system's reason, once.
    QTemporaryDir dir;
    const QString p = dir.filePath(QStringLiteral("a.plq6"));
    for (const qsizetype size : {qsizetype(5000), qsizetype(300000)}) {
        bt_test::FileSizeLimit limit(100);
        try {
            pf::saveFileAtomically(p, QByteArray(size, 'x'));
            ADD_FAILURE() << "no error";
        } catch (const pf::IoError& e) {
            // The expected text is fetched from the C library, not spelled out, so the test holds
            // in whatever language the system reports errors.
            const QString reason = QString::fromLocal8Bit(std::strerror(EFBIG));
            EXPECT_TRUE(e.message().contains(reason)) << e.message().toStdString();
            // This wording would show that the error number was lost or mistaken on its way into
            // the message.
            EXPECT_FALSE(e.message().contains(QLatin1String("Unknown error"))) << e.message().toStdString();
        }
    }
}

TEST(SaveFileInPlace, TheFileItselfTakesTheContentsItsLinksAndModeStay)
{
    QTemporaryDir dir;
    const QString p = dir.filePath(QStringLiteral("plan.wry7"));
    const QString link = dir.filePath(QStringLiteral("link.wry7"));
    // Longer than the new text on purpose: without cutting the file to its new length, the tail of
    // the old contents would remain after "new".
    bt_test::writeAll(p, "old contents, longer than the new ones");
    ASSERT_EQ(::chmod(QFile::encodeName(p).constData(), 0640), 0);
    // A hard link is a second name for the same inode. Replacing the file by a rename would leave
    // this name with the old contents, so reading through it shows which way the save went.
    ASSERT_EQ(::link(QFile::encodeName(p).constData(), QFile::encodeName(link).constData()), 0);
    struct stat before {};
    ASSERT_EQ(::stat(QFile::encodeName(p).constData(), &before), 0);

    pf::saveFileInPlace(p, "new");
    EXPECT_EQ(bt_test::readAll(p), QByteArray("new"));
    EXPECT_EQ(bt_test::readAll(link), QByteArray("new"));
    struct stat after {};
    ASSERT_EQ(::stat(QFile::encodeName(p).constData(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    // The mask drops the file type bits from st_mode and keeps the permissions with the set-id and
    // sticky bits.
    EXPECT_EQ(after.st_mode & 07777, mode_t(0640));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), (QStringList{"link.wry7", "plan.wry7"}));

    // Growing works the same; a name with no file yet gets a new one.
    const QByteArray big(200000, 'b');
    pf::saveFileInPlace(p, big);
    EXPECT_EQ(bt_test::readAll(link), big);
    const QString fresh = dir.filePath(QStringLiteral("fresh.wry7"));
    pf::saveFileInPlace(fresh, "x");
    EXPECT_EQ(bt_test::readAll(fresh), QByteArray("x"));
}

TEST(SaveFileInPlace, AWriteThatFailsBeforeTheCopyLeavesTheFileAsItWas)
{
    QTemporaryDir dir;
    const QString p = dir.filePath(QStringLiteral("plan.wry7"));
    bt_test::writeAll(p, "old content");
    {
        // The new contents do not fit (a full disk): they never reach the file.
        bt_test::FileSizeLimit limit(100);
        // The old file can survive only if the new contents are stored completely elsewhere before
        // the first byte of it is overwritten.
        EXPECT_THROW(pf::saveFileInPlace(p, QByteArray(5000, 'x')), pf::IoError);
    }
    EXPECT_EQ(bt_test::readAll(p), QByteArray("old content"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"plan.wry7"});
    // A folder under the name is never written into.
    const QString folder = dir.filePath(QStringLiteral("folder"));
    ASSERT_TRUE(QDir().mkdir(folder));
    EXPECT_THROW(pf::saveFileInPlace(folder, "x"), pf::IoError);
    EXPECT_TRUE(QFileInfo(folder).isDir());
}
