#pragma once
// A downloaded program kept where no other user can reach it between the
// download, its check and its start: a new folder of our own (mode 0700) in
// the temporary folder, the file created there exclusively without following
// links, then reopened read-only and compared with what was written. The
// check reads the file through that open handle, and just before the start
// the path must still name that very file.
#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace shared {

class TPrivateDownload {
public:
    TPrivateDownload() = default;
    // Removes the file and its folder unless Keep() was called.
    ~TPrivateDownload();
    TPrivateDownload(const TPrivateDownload&) = delete;
    TPrivateDownload& operator=(const TPrivateDownload&) = delete;

    // A new private folder below `tempRoot` and the empty file `name` in it,
    // open for writing. Throws pf::IoError. Removes an earlier download first.
    void Create(const QString& tempRoot, const QString& name);
    // Appends bytes; false when they could not all be written.
    bool Write(const char* data, size_t size);
    // Ends writing: the file becomes executable for its owner and is
    // reopened read-only. Throws pf::IoError when the path no longer names
    // the file that was written.
    void Finish();
    // The content as read through the read-only handle (after Finish);
    // throws pf::IoError when it cannot be read or exceeds `limit` bytes.
    QByteArray ReadContent(int64_t limit) const;
    // The path still names the open file: not replaced, not a link, and the
    // folder is still ours alone.
    bool StillSameFile() const;

    QString Path() const { return path_; }
    QString Folder() const { return folder_; }
    bool Finished() const { return readFd_ >= 0; }
    // Removes the file and the folder now.
    void Remove();
    // The file stays when this object goes (a started program still needs it).
    void Keep() { keep_ = true; }

private:
    void CloseHandles();

    QString folder_;
    QString path_;
    int writeFd_ = -1;
    int readFd_ = -1;
    bool keep_ = false;
};

}  // namespace shared
