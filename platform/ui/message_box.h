#pragma once
// Message boxes of all four programs. Tests install a responder to see what
// would have been shown and to answer in place of the user.
#include <QString>
#include <functional>
#include <vector>

class QWidget;

namespace pf::ui {

enum class MsgIcon { None, Information, Warning, Error, Question };

// Bit set of buttons, in the order Windows offers them.
enum MsgButton : unsigned {
    Ok = 1u << 0,
    Cancel = 1u << 1,
    Yes = 1u << 2,
    No = 1u << 3,
    Abort = 1u << 4,
    Retry = 1u << 5,
    Ignore = 1u << 6,
};

struct MsgRequest {
    QString caption;
    QString text;
    MsgIcon icon = MsgIcon::None;
    unsigned buttons = Ok;
    MsgButton defaultButton = Ok;
};

using MsgResponder = std::function<MsgButton(const MsgRequest&)>;

// Shows a modal message box and returns the button pressed. Closing the box
// without a button gives Cancel when offered, else No, else Ok.
MsgButton messageBox(QWidget* parent, const MsgRequest& request);

// Whether a message box waits for its answer (also one a responder answers),
// for timers that must not pile a box of their own on top.
bool MessageBoxOpen();

// Convenience forms.
void showMessage(QWidget* parent, const QString& caption, const QString& text, MsgIcon icon = MsgIcon::Information);
MsgButton ask(QWidget* parent, const QString& caption, const QString& text, unsigned buttons,
              MsgButton defaultButton, MsgIcon icon = MsgIcon::Question);

// While a responder is installed no box is shown: the responder answers.
// Returns the previous responder. Meant for tests.
MsgResponder setMsgResponder(MsgResponder responder);

// RAII form for tests: records every request and answers with `answer`.
class ScopedMsgResponder {
public:
    explicit ScopedMsgResponder(MsgButton answer = Ok);
    explicit ScopedMsgResponder(MsgResponder responder);
    ~ScopedMsgResponder();
    ScopedMsgResponder(const ScopedMsgResponder&) = delete;
    ScopedMsgResponder& operator=(const ScopedMsgResponder&) = delete;

    const std::vector<MsgRequest>& requests() const { return requests_; }

private:
    MsgResponder previous_;
    std::vector<MsgRequest> requests_;
};

}  // namespace pf::ui
