#pragma once
// The one small exception hierarchy of all four programs. Every exception
// carries a message fit to show the user; format errors also say where
// reading failed.
#include <QString>
#include <stdexcept>

namespace pf {

class Error : public std::runtime_error {
public:
    explicit Error(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

// A file or buffer does not hold what its reader expects. `offset` is the
// byte offset (binary) or -1; `line`/`column` are 1-based for text formats, 0 if unknown.
class FormatError : public Error {
public:
    FormatError(const QString& what, qint64 offset, const QString& file = QString(), int line = 0, int column = 0)
        : Error(compose(what, offset, file, line, column)),
          what_(what), file_(file), offset_(offset), line_(line), column_(column) {}
    const QString& detail() const { return what_; }
    const QString& file() const { return file_; }
    qint64 offset() const { return offset_; }
    int line() const { return line_; }
    int column() const { return column_; }

private:
    static QString compose(const QString& what, qint64 offset, const QString& file, int line, int column)
    {
        QString s = file.isEmpty() ? what : file + ": " + what;
        if (line > 0 && column > 0)
            s += QStringLiteral(" (line %1, column %2)").arg(line).arg(column);
        else if (line > 0)
            s += QStringLiteral(" (line %1)").arg(line);
        else if (offset >= 0)
            s += QStringLiteral(" (at byte %1)").arg(offset);
        return s;
    }
    QString what_;
    QString file_;
    qint64 offset_;
    int line_;
    int column_;
};

// A file could not be opened, read, written or committed.
class IoError : public Error {
public:
    using Error::Error;
};

}  // namespace pf
