#pragma once
// Stand-in tools the Flashdeck tests write and run.
#include "support/test_support.h"

#include <QFile>
#include <cerrno>
#include <csignal>

namespace flashdeck_test {

// Writes `body` to `path`, executable for the owner unless told otherwise.
inline QString writeScript(const QString& path, const QByteArray& body, bool executable = true)
{
    bt_test::writeAll(path, body);
    QFile::Permissions perms = QFile::ReadOwner | QFile::WriteOwner;
    if (executable)
        perms |= QFile::ExeOwner;
    QFile::setPermissions(path, perms);
    return path;
}

// True when no process with this id exists any more.
inline bool processGone(qint64 pid)
{
    return pid > 0 && ::kill(pid_t(pid), 0) == -1 && errno == ESRCH;
}

}  // namespace flashdeck_test
