/*
 * Builds layout pieces for dialogs: a tight column for group boxes, the numbering group, and the
 * row with the OK and cancel buttons. StackOkCancelDialog assembles a whole dialog from the given
 * groups and that row. Widgets get their Qt parent at creation and are deleted with it, so the
 * pointers handed back are for access, not ownership.
 */
#include "platiq/editor/dialog_parts.h"

#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace plq {

QVBoxLayout* MakeGroupColumn(QGroupBox* box)
{
    // Passing the box installs the column as its layout, so call this once per box; Qt does not
    // replace an existing layout.
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(8, 4, 8, 6);
    column->setSpacing(2);
    return column;
}

TAutoNumberGroup MakeAutoNumberGroup(QWidget* parent)
{
    TAutoNumberGroup g;
    g.Box = new QGroupBox(QStringLiteral("Automatik"), parent);
    g.CB_WillsteZahl = new QCheckBox(QStringLiteral("Zahl an Text anhängen"), g.Box);
    g.Label1 = new QLabel(QStringLiteral("Beginnen bei:"), g.Box);
    g.SE_Start = new QSpinBox(g.Box);
    g.SE_Start->setRange(0, 9999);
    g.SE_Start->setFixedWidth(65);
    QVBoxLayout* column = MakeGroupColumn(g.Box);
    column->addWidget(g.CB_WillsteZahl);
    auto* start = new QHBoxLayout;
    start->addWidget(g.Label1);
    start->addWidget(g.SE_Start);
    start->addStretch();
    column->addLayout(start);
    return g;
}

QHBoxLayout* MakeOkCancelRow(QDialog* dialog, const QString& okText, QPushButton*& ok, QPushButton*& cancel)
{
    ok = new QPushButton(okText, dialog);
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    cancel = new QPushButton(QStringLiteral("&Abbrechen"), dialog);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    // The row has no parent yet; the caller must add it to a layout, which then owns it.
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}

void StackOkCancelDialog(QDialog* dialog, std::initializer_list<QWidget*> groups, QPushButton*& ok,
                         QPushButton*& cancel)
{
    QHBoxLayout* buttons = MakeOkCancelRow(dialog, QStringLiteral("&OK"), ok, cancel);
    auto* top = new QVBoxLayout(dialog);
    for (QWidget* g : groups)
        top->addWidget(g);
    top->addLayout(buttons);
    // Ties the dialog to its size hint: the user cannot resize it, and it follows when its
    // contents grow or shrink.
    top->setSizeConstraint(QLayout::SetFixedSize);
}

}  // namespace plq
