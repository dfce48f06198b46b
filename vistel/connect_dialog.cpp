/*
 * Lets the user pick a port and a baud rate and gives the choice back as one string. The
 * constructor fills both boxes, then selects the caller's port and rate where they occur in the
 * lists. OK and Cancel only end the dialog with accept or reject; the choice itself is read
 * through text().
 */
#include "vistel/connect_dialog.h"

#include "platform/ui/window_placement.h"
#include "vistel/serial_connection.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace vistel {

ConnectDialog::ConnectDialog(const QStringList& ports, const QString& port, const QString& baud, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("CONNECT . . ."));
    ports_ = new QComboBox(this);
    ports_->addItems(ports);
    rates_ = new QComboBox(this);
    rates_->addItems(baudRates());
    ports_->setCurrentIndex(0);
    // Index 9 is a position in baudRates(), so reordering that list changes the default rate.
    rates_->setCurrentIndex(9);
    // Exact matches only; otherwise the first port and 38400 stay.
    const int p = int(ports.indexOf(port));
    // indexOf gives -1 for a port that is not in the list, and selecting -1 would leave the box
    // without a choice.
    if (p >= 0)
        ports_->setCurrentIndex(p);
    const int r = int(baudRates().indexOf(baud));
    if (r >= 0)
        rates_->setCurrentIndex(r);
    ok_ = new QPushButton(QStringLiteral("OK"), this);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    ok_->setDefault(true);
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* boxes = new QHBoxLayout;
    boxes->addWidget(ports_);
    boxes->addWidget(rates_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(boxes);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    pf::ui::WidenToTitle(*this);
    ok_->setFocus();
}

QString ConnectDialog::text() const
{
    return ports_->currentText() + QLatin1Char(':') + rates_->currentText();
}

}  // namespace vistel
