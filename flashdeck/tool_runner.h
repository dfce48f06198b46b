#pragma once
// One run of the programmer tool: started without a shell and without input,
// its merged standard output and error polled every 100 ms in blocks of at
// most 2048 bytes, until it ends or a halt is requested.
#include <QByteArray>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTimer>

namespace flashdeck {

class ToolRunner : public QObject {
    Q_OBJECT
public:
    // Exit code of a run that never started the tool.
    static constexpr int kNotStarted = -57005;
    static constexpr int kPollMs = 100;
    static constexpr int kReadSize = 2048;

    explicit ToolRunner(QObject* parent = nullptr);
    // Ends a running tool, as abort() does.
    ~ToolRunner() override;

    // Starts `program`, an absolute path (empty: the tool was not found).
    // Every call ends in exactly one finished(); when nothing could be
    // started that happens before start() returns, with kNotStarted. A call
    // while a run is going is ignored.
    void start(const QString& program, const QStringList& arguments);

    bool isRunning() const { return running_; }

    // The next poll ends the run and terminates the tool.
    void requestHalt() { haltRequested_ = true; }
    bool haltRequested() const { return haltRequested_; }

    // Ends the tool at once, without finished(); for closing the window.
    void abort();

    int exitCode() const { return exitCode_; }
    // Why the last run did not start the tool; empty otherwise.
    QString failureReason() const { return failureReason_; }

signals:
    // At the start of every poll.
    void polled();
    // One read block, at most kReadSize bytes.
    void received(const QByteArray& block);
    // After a poll that received at least one block.
    void drained();
    void finished(int exitCode);

private:
    void poll();
    bool drain();
    void failToStart(const QString& reason);
    void stopProcess();
    void end();

    QProcess* process_ = nullptr;
    QTimer timer_;
    bool running_ = false;
    bool haltRequested_ = false;
    int exitCode_ = kNotStarted;
    QString failureReason_;
};

}  // namespace flashdeck
