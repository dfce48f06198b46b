/*
 * Covers the dialog helpers with real widgets: the names given to controls for screen readers, the
 * help button with its F1 key, and the message shown when a help page is missing. Naming is run
 * more than once or before the texts are set, because captions change with the language and
 * readouts change while a dialog is open. Message boxes are caught by a responder, so the test can
 * inspect them.
 */
#include "platform/ui/accessible_names.h"
#include "platform/ui/help.h"
#include "platform/ui/message_box.h"

#include <QAccessible>
#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

TEST(AccessibleNames, ControlsAreNamedByCaptionBuddyOrHint)
{
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    auto* ok = new QPushButton(QStringLiteral("&OK"), &dialog);
    // A single & marks the shortcut letter and is dropped from the name; a doubled one stands for
    // a real & and stays as one.
    auto* both = new QCheckBox(QStringLiteral("Save && close"), &dialog);
    auto* group = new QGroupBox(QStringLiteral("&Farbe"), &dialog);
    auto* edit = new QLineEdit(&dialog);
    auto* label = new QLabel(QStringLiteral("&Titel:"), &dialog);
    label->setBuddy(edit);
    auto* hinted = new QLineEdit(&dialog);
    hinted->setToolTip(QStringLiteral("Breite"));
    auto* named = new QLineEdit(&dialog);
    // Set before the naming runs, so it must win over anything derived, in the second pass too.
    named->setAccessibleName(QStringLiteral("kept"));
    auto* composite = new QWidget(&dialog);
    auto* inner = new QLineEdit(composite);
    auto* compositeLabel = new QLabel(QStringLiteral("Breite:"), &dialog);
    // The label points to the container, but the keyboard focus goes to the edit inside, so the
    // name has to be handed down to it.
    compositeLabel->setBuddy(composite);
    auto* bare = new QWidget(&dialog);
    // With no caption, buddy or hint, the object name is the last resort.
    bare->setObjectName(QStringLiteral("PaintBox1"));
    // The container and its label are left out of the layout; they are still found as children of
    // the dialog.
    for (QWidget* w : {static_cast<QWidget*>(ok), static_cast<QWidget*>(both), static_cast<QWidget*>(group),
                       static_cast<QWidget*>(label), static_cast<QWidget*>(edit), static_cast<QWidget*>(hinted),
                       static_cast<QWidget*>(named), bare})
        layout->addWidget(w);
    pf::ui::NameControls(&dialog);
    EXPECT_EQ(ok->accessibleName(), QStringLiteral("OK"));
    EXPECT_EQ(both->accessibleName(), QStringLiteral("Save & close"));
    EXPECT_EQ(group->accessibleName(), QStringLiteral("Farbe"));
    EXPECT_EQ(edit->accessibleName(), QStringLiteral("Titel:"));
    EXPECT_EQ(hinted->accessibleName(), QStringLiteral("Breite"));
    EXPECT_EQ(named->accessibleName(), QStringLiteral("kept")) << "a name set by hand stays";
    EXPECT_EQ(bare->accessibleName(), QStringLiteral("PaintBox1"));
    EXPECT_EQ(inner->accessibleName(), QStringLiteral("Breite:")) << "the edit inside a labelled control";

    // After a language switch the names follow the captions.
    ok->setText(QStringLiteral("&Cancel"));
    // The second pass has to tell names it derived itself, which it replaces, from names set by
    // hand, which it keeps.
    pf::ui::NameControls(&dialog);
    EXPECT_EQ(ok->accessibleName(), QStringLiteral("Cancel"));
    EXPECT_EQ(named->accessibleName(), QStringLiteral("kept"));
}

TEST(AccessibleNames, AWindowReadsAsItsTitleAndALabelAsItsText)
{
    QDialog dialog;
    dialog.setObjectName(QStringLiteral("NeuDlg"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* readout = new QLabel(&dialog);
    readout->setObjectName(QStringLiteral("L_XPos"));
    layout->addWidget(readout);
    // Title and text are still empty here. Falling back to the object names now would fix "NeuDlg"
    // and "L_XPos" as the names and hide the later texts.
    pf::ui::NameControls(&dialog);
    // Their texts come later, and change.
    dialog.setWindowTitle(QStringLiteral("Neue Platine"));
    readout->setText(QStringLiteral("12.500 mm"));
    // Asks the accessibility interface, as a screen reader does, since a name taken from the live
    // text need not be in the accessibleName property.
    auto name = [](QWidget* w) { return QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name); };
    EXPECT_EQ(name(&dialog), QStringLiteral("Neue Platine"));
    EXPECT_EQ(name(readout), QStringLiteral("12.500 mm"));
    readout->setText(QStringLiteral("13.000 mm"));
    EXPECT_EQ(name(readout), QStringLiteral("13.000 mm"));
    // A dialog with its title when named keeps it as its name.
    QDialog titled;
    titled.setWindowTitle(QStringLiteral("Save & close"));
    pf::ui::NameControls(&titled);
    // A window title has no shortcut letters, so its single & is kept, unlike in a button caption.
    EXPECT_EQ(titled.accessibleName(), QStringLiteral("Save & close"));
}

TEST(Help, F1AndTheFrameButtonAskForTheDialogsTopic)
{
    QDialog dialog;
    auto* edit = new QLineEdit(&dialog);
    (new QVBoxLayout(&dialog))->addWidget(edit);
    int asked = 0;
    pf::ui::InstallHelpButton(&dialog, [&] { ++asked; });
    EXPECT_TRUE(dialog.windowFlags() & Qt::WindowContextHelpButtonHint);
    dialog.show();
    // The line edit has no use for F1, so the key event travels up to its parent, the dialog.
    QTest::keyClick(edit, Qt::Key_F1);
    EXPECT_EQ(asked, 1) << "F1 in a field reaches the dialog";
    // Qt sends this event when the question mark in the title bar is pressed. The count must rise
    // by exactly one for each request.
    QEvent whatsThis(QEvent::EnterWhatsThisMode);
    QApplication::sendEvent(&dialog, &whatsThis);
    EXPECT_EQ(asked, 2);

    pf::ui::ScopedMsgResponder boxes;
    pf::ui::ShowHelpPage(&dialog, QStringLiteral("Platiq"), QStringLiteral("987654"), 1);
    // Stops the test if no box was requested, as front() on an empty list is undefined.
    ASSERT_EQ(boxes.requests().size(), 1u) << "no page of that topic is installed";
    EXPECT_EQ(boxes.requests().front().text, QStringLiteral("The help is not installed."));
    EXPECT_EQ(boxes.requests().front().caption, QStringLiteral("Platiq"));
}
