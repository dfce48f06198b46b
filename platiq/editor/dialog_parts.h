#pragma once
// Pieces the board editor's small dialogs share.
#include <QString>

class QCheckBox;
class QDialog;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QSpinBox;
class QWidget;

namespace plq {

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

}  // namespace plq
