/*
 * Shows message boxes through QMessageBox, or hands the request to an installed responder instead.
 * showMessage and ask only build a request for messageBox, which translates buttons through
 * kButtons in both directions. One program-wide slot holds the responder; ScopedMsgResponder fills
 * it, records requests and puts the former one back, so such objects must end in reverse order of
 * creation.
 */
#include "platform/ui/message_box.h"

#include <QMessageBox>
#include <QPushButton>

namespace pf::ui {

namespace {

MsgResponder& responderSlot()
{
    static MsgResponder r;
    return r;
}

struct ButtonMap {
    MsgButton ours;
    QMessageBox::StandardButton qt;
};

constexpr ButtonMap kButtons[] = {
    {Ok, QMessageBox::Ok},       {Cancel, QMessageBox::Cancel}, {Yes, QMessageBox::Yes},
    {No, QMessageBox::No},       {Abort, QMessageBox::Abort},   {Retry, QMessageBox::Retry},
    {Ignore, QMessageBox::Ignore},
};

int g_open = 0;

// Example: Yes | No is 4 + 8 = 12; the Cancel bit (2) is absent and the No bit (8) present, so the
// answer is No.
MsgButton escapeAnswer(unsigned buttons)
{
    if (buttons & Cancel)
        return Cancel;
    if (buttons & No)
        return No;
    if (buttons & Abort)
        return Abort;
    return Ok;
}

}  // namespace

MsgButton messageBox(QWidget* parent, const MsgRequest& request)
{
    // Undone on every way out, a responder that throws included; a count and not a flag, since a
    // box may open while another waits.
    struct Open {
        Open() { ++g_open; }
        ~Open() { --g_open; }
    } open;
    if (responderSlot())
        return responderSlot()(request);

    QMessageBox box(parent);
    box.setWindowTitle(request.caption);
    box.setText(request.text);
    switch (request.icon) {
    case MsgIcon::None: box.setIcon(QMessageBox::NoIcon); break;
    case MsgIcon::Information: box.setIcon(QMessageBox::Information); break;
    case MsgIcon::Warning: box.setIcon(QMessageBox::Warning); break;
    case MsgIcon::Error: box.setIcon(QMessageBox::Critical); break;
    case MsgIcon::Question: box.setIcon(QMessageBox::Question); break;
    }
    QMessageBox::StandardButtons set;
    for (const ButtonMap& b : kButtons)
        if (request.buttons & b.ours)
            set |= b.qt;
    // No known button bit was set; Ok gives the box a button to close it with.
    if (!set)
        set = QMessageBox::Ok;
    box.setStandardButtons(set);
    for (const ButtonMap& b : kButtons)
        if (b.ours == request.defaultButton && (set & b.qt))
            box.setDefaultButton(b.qt);
    const int result = box.exec();
    for (const ButtonMap& b : kButtons)
        if (result == b.qt)
            return b.ours;
    return escapeAnswer(request.buttons);
}

bool MessageBoxOpen() { return g_open > 0; }

void showMessage(QWidget* parent, const QString& caption, const QString& text, MsgIcon icon)
{
    messageBox(parent, MsgRequest{caption, text, icon, Ok, Ok});
}

MsgButton ask(QWidget* parent, const QString& caption, const QString& text, unsigned buttons,
              MsgButton defaultButton, MsgIcon icon)
{
    return messageBox(parent, MsgRequest{caption, text, icon, buttons, defaultButton});
}

MsgResponder setMsgResponder(MsgResponder responder)
{
    MsgResponder previous = std::move(responderSlot());
    responderSlot() = std::move(responder);
    return previous;
}

ScopedMsgResponder::ScopedMsgResponder(MsgButton answer)
    : ScopedMsgResponder(MsgResponder([answer](const MsgRequest&) { return answer; }))
{
}

ScopedMsgResponder::ScopedMsgResponder(MsgResponder responder)
{
    // The lambda holds this, so the object must stay where it is while installed. The request is
    // stored first and is kept even when the responder throws.
    previous_ = setMsgResponder([this, responder](const MsgRequest& r) {
        requests_.push_back(r);
        return responder(r);
    });
}

ScopedMsgResponder::~ScopedMsgResponder()
{
    setMsgResponder(std::move(previous_));
}

}  // namespace pf::ui
