#pragma once
// Checks shared by the tests of both harnesses: every file a command writes
// goes through the programs' checked, atomic save.
#include <QString>
#include <QStringList>

#include <vector>

namespace bt_test {

// A harness command and one file it writes (named on its command line or
// made in the folder it names).
struct HarnessWrite {
    QStringList args;
    QString output;
};

// Runs each command onto a pipe standing at its output (it must end, with
// the reason and a non-zero exit) and onto a full disk, simulated by a file
// size limit, with an earlier file there (a non-zero exit with the reason;
// the earlier file stays whole and no temporary file is left). A plain run
// first makes sure that the command writes that file.
void ExpectCheckedWrites(const QString& program, const std::vector<HarnessWrite>& writes);

// The command's standard output goes to a full device: it must fail with a
// message rather than report success.
void ExpectCheckedStandardOutput(const QString& program, const QStringList& args);

}  // namespace bt_test
