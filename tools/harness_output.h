#pragma once
// What a harness prints on its standard output is part of its result: when
// it cannot be written (a full disk, a file size limit), the command failed.
#include <QString>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace harness {

// Empty when everything printed has left the process; else why not.
inline QString StandardOutputFailure()
{
    errno = 0;
    if (std::fflush(stdout) == 0 && !std::ferror(stdout))
        return {};
    // An earlier flush may have met the error and taken its reason along.
    const QString text = QStringLiteral("the standard output could not be written");
    return errno != 0 ? text + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno)) : text;
}

}  // namespace harness
