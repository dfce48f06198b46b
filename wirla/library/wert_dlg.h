#pragma once
// TWertDlg: asks for the value of a dropped component whose symbol asks for
// it; OK gives the value label the text with its font, alignment and height.
#include <QDialog>

#include <functional>
#include <optional>

class QLineEdit;

namespace wirla {

class TBauteil;

class TWertDlg : public QDialog {
    Q_OBJECT
public:
    TWertDlg(int language, const QString& value, QWidget* parent = nullptr);
    QLineEdit* Wert = nullptr;
};

// Opens the dialog on `value`; true with OK, `value` then holding the
// answer. `exec` shows the dialog (tests answer it).
bool AskValueText(QString& value, int language, QWidget* parent, const std::function<int(TWertDlg&)>& exec = {});
// Opens the dialog for the component's value label; true when the value was
// changed.
bool AskComponentValue(TBauteil& component, int language, QWidget* parent,
                       const std::function<int(TWertDlg&)>& exec = {});

}  // namespace wirla
