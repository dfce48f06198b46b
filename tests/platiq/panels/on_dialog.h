#pragma once
// Drives the modal dialogs that the commands under test open.
#include <QApplication>
#include <QTimer>

#include <functional>

// Acts once on the first modal dialog of type T that shows.
template <typename T>
class OnDialog {
public:
    explicit OnDialog(std::function<void(T&)> act) : act_(std::move(act))
    {
        timer_.callOnTimeout([this] {
            if (auto* d = qobject_cast<T*>(QApplication::activeModalWidget())) {
                timer_.stop();
                ++seen;
                act_(*d);
            }
        });
        timer_.start(10);
    }
    int seen = 0;

private:
    QTimer timer_;
    std::function<void(T&)> act_;
};
