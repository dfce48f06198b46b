/*
 * Hands the bytes gathered in memory to the file in one write per flush; a failed write ends
 * logging.
 */
#include "vistel/text_log.h"

namespace vistel {

bool TextLog::start(const QString& path)
{
    // QFile must not get a new name while open, so a running log is closed first.
    stop();
    file_.setFileName(path);
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        file_.close();
        return false;
    }
    open_ = true;
    return true;
}

void TextLog::stop()
{
    if (open_) {
        flush();
        file_.close();
    }
    open_ = false;
    pending_.clear();
}

void TextLog::flush()
{
    if (!file_.isOpen() || pending_.isEmpty())
        return;
    const bool ok = file_.write(pending_) == pending_.size() && file_.flush();
    // Cleared even after a short write, so those bytes are never retried.
    pending_.clear();
    if (!ok) {
        file_.close();
        open_ = false;
    }
}

}  // namespace vistel
