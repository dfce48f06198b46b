/*
 * Checks how the list of search folders is built and how the tool is picked from it, with real
 * files in temporary folders. toolSearchFolders() turns a program folder and a PATH string into an
 * ordered list, and locateTool() goes through such a list and returns the path of the first usable
 * file, or an empty string. Both refuse the working folder.
 */
#include "flashdeck/tool_locator.h"

#include "script_support.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace flashdeck;

namespace {

QString makeFile(const QString& folder, const QString& name, bool executable)
{
    QDir().mkpath(folder);
    return flashdeck_test::writeScript(folder + "/" + name, "#!/bin/sh\nexit 0\n", executable);
}

TEST(ToolLocator, SearchFoldersSkipWorkingFolderEntries)
{
    // The empty entry, ".", "bin" and "./tools" would all resolve against the working folder, so
    // two of the six entries remain.
    const QString path = QStringLiteral("/usr/local/bin::.:bin:/usr/bin:./tools");
    EXPECT_EQ(toolSearchFolders("/opt/flashdeck", path), QStringList({"/opt/flashdeck", "/usr/local/bin", "/usr/bin"}));
    EXPECT_EQ(toolSearchFolders("", "/usr/bin"), QStringList({"/usr/bin"}));
}

TEST(ToolLocator, ProgramFolderComesFirstThenPath)
{
    QTemporaryDir root;
    const QString program = root.path() + "/program";
    const QString pathA = root.path() + "/a";
    const QString pathB = root.path() + "/b";
    QDir().mkpath(program);
    makeFile(pathA, "pic32prog.exe", true);
    const QString inB = makeFile(pathB, "pic32prog", true);

    // In one folder the plain name wins over ".exe"; folders go in order.
    EXPECT_EQ(locateTool({program, pathB, pathA}), inB);
    EXPECT_EQ(locateTool({program, pathA, pathB}), pathA + "/pic32prog.exe");
    const QString inProgram = makeFile(program, "pic32prog", true);
    EXPECT_EQ(locateTool({program, pathA, pathB}), inProgram);
}

TEST(ToolLocator, SkipsWhatCannotRun)
{
    QTemporaryDir root;
    makeFile(root.path() + "/plain", "pic32prog", false);
    // A folder usually has execute permission too, so permission alone must not make a match.
    QDir().mkpath(root.path() + "/dir/pic32prog");
    const QString good = makeFile(root.path() + "/good", "pic32prog", true);
    EXPECT_EQ(locateTool({root.path() + "/plain", root.path() + "/dir", root.path() + "/good"}), good);
    EXPECT_EQ(locateTool({root.path() + "/plain", root.path() + "/dir"}), QString());
}

TEST(ToolLocator, NeverTheWorkingFolder)
{
    QTemporaryDir root;
    makeFile(root.path(), "pic32prog", true);
    // The working folder belongs to the whole process, so it is put back before the temporary
    // folder is removed.
    const QString saved = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(root.path()));
    EXPECT_EQ(locateTool(QStringList{".", "", "bin"}), QString());
    EXPECT_FALSE(toolSearchFolders("/nowhere", ".:" + QString()).contains("."));
    QDir::setCurrent(saved);
}

}  // namespace
