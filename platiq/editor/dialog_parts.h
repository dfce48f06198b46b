#pragma once
// Pieces the board editor's small dialogs share.
#include <QString>

#include <initializer_list>

class QCheckBox;
class QDialog;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QSpinBox;
class QVBoxLayout;
class QWidget;

namespace plq {

// The column layout of a group box, with the group boxes' tight margins.
QVBoxLayout* MakeGroupColumn(QGroupBox* box);

// The "Automatik" group of the text dialogs: append a number to the text,
// starting at a value of 0..9999. German texts; the dialogs localise them.
struct TAutoNumberGroup {
    QGroupBox* Box;
    QCheckBox* CB_WillsteZahl;
    QLabel* Label1;
    QSpinBox* SE_Start;
};
TAutoNumberGroup MakeAutoNumberGroup(QWidget* parent);

// OK (the default button, accepts) and Cancel (rejects), right-aligned.
QHBoxLayout* MakeOkCancelRow(QDialog* dialog, const QString& okText, QPushButton*& ok, QPushButton*& cancel);

// The dialog's layout: its group boxes from top to bottom, then an OK and a
// Cancel button below; the dialog keeps the size its contents need.
void StackOkCancelDialog(QDialog* dialog, std::initializer_list<QWidget*> groups, QPushButton*& ok,
                         QPushButton*& cancel);

}  // namespace plq
