#include "flashdeck/tool_runner.h"

namespace flashdeck {

ToolRunner::ToolRunner(QObject* parent)
    : QObject(parent)
{
    timer_.setInterval(kPollMs);
    connect(&timer_, &QTimer::timeout, this, &ToolRunner::poll);
}

ToolRunner::~ToolRunner()
{
    abort();
}

void ToolRunner::start(const QString& program, const QStringList& arguments)
{
    if (running_)
        return;
    exitCode_ = kNotStarted;
    haltRequested_ = false;
    failureReason_.clear();
    running_ = true;
    if (program.isEmpty()) {
        failToStart(tr("pic32prog was found neither in the program folder nor on the PATH."));
        return;
    }

    process_ = new QProcess(this);
    // One stream, as the tool's output reads on a terminal; no input, so a
    // tool that asks for something sees end of file instead of hanging.
    process_->setProcessChannelMode(QProcess::MergedChannels);
    process_->setStandardInputFile(QProcess::nullDevice());
    connect(process_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart && running_)
            failToStart(process_->errorString());
    });
    process_->start(program, arguments, QIODevice::ReadOnly);
    if (running_)
        timer_.start();
}

void ToolRunner::poll()
{
    if (!process_)
        return;
    emit polled();
    // The process reads its remaining output before it reports the end, so
    // the drain below still shows what the tool wrote just before exiting.
    const bool ended = process_->state() == QProcess::NotRunning;
    if (drain())
        emit drained();
    if (!process_)
        return;  // a handler aborted the run
    if (!ended && !haltRequested_)
        return;
    if (!ended)
        stopProcess();
    exitCode_ = process_->exitCode();
    // A tool killed by a signal has failed whatever its code says.
    if (process_->exitStatus() == QProcess::CrashExit && exitCode_ == 0)
        exitCode_ = -1;
    end();
}

bool ToolRunner::drain()
{
    bool any = false;
    for (;;) {
        const QByteArray block = process_->read(kReadSize);
        if (block.isEmpty())
            break;
        any = true;
        emit received(block);
        if (!process_ || block.size() < kReadSize)
            break;
    }
    return any;
}

void ToolRunner::failToStart(const QString& reason)
{
    failureReason_ = reason;
    exitCode_ = kNotStarted;
    end();
}

void ToolRunner::stopProcess()
{
    if (!process_ || process_->state() == QProcess::NotRunning)
        return;
    // Ask first so the tool may release the programmer; a tool that does not
    // go within half a second is killed.
    process_->terminate();
    if (!process_->waitForFinished(500)) {
        process_->kill();
        process_->waitForFinished(3000);
    }
}

void ToolRunner::end()
{
    timer_.stop();
    if (process_) {
        process_->disconnect(this);
        process_->deleteLater();
        process_ = nullptr;
    }
    running_ = false;
    emit finished(exitCode_);
}

void ToolRunner::abort()
{
    if (!running_)
        return;
    haltRequested_ = true;
    timer_.stop();
    if (process_) {
        process_->disconnect(this);
        stopProcess();
        delete process_;
        process_ = nullptr;
    }
    running_ = false;
}

}  // namespace flashdeck
