#pragma once
// The connect dialog: a port from the installed ones and a baud rate.
#include <QDialog>

class QComboBox;
class QPushButton;

namespace vistel {

class ConnectDialog : public QDialog {
    Q_OBJECT
public:
    ConnectDialog(const QStringList& ports, const QString& port, const QString& baud, QWidget* parent = nullptr);

    QComboBox* portBox() const { return ports_; }
    QComboBox* baudBox() const { return rates_; }
    QPushButton* okButton() const { return ok_; }
    // "<port>:<rate>" of the current choice.
    QString text() const;

private:
    QComboBox* ports_;
    QComboBox* rates_;
    QPushButton* ok_;
};

}  // namespace vistel
