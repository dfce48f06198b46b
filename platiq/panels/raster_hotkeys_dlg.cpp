/*
 * Edits the grids of keys 1 to 9 on a private copy. FormShow copies G.GridHotkeys into tags_ and
 * the labels, SB_9Click replaces one entry with the result of AskGrid, and OKBtnClick writes the
 * whole set back, so Cancel needs no undoing. RunGridDialog is the default behind AskGrid and can
 * also be called on its own; it reports a cancelled dialog as tag 0.
 */
#include "platiq/panels/raster_hotkeys_dlg.h"

#include "platform/language.h"
#include "platform/ui/accessible_names.h"
#include "platform/ui/help.h"
#include "platiq/editor/form1.h"
#include "platiq/model/view_state.h"
#include "platiq/panels/raster_dlg.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QPointer>
#include <QVBoxLayout>

namespace plq {

namespace {

QString GridTagText(int32_t tag) { return TForm1::FormatGridValue(G.UnitMil, TForm1::GridTagValue(tag) * 10000); }

}  // namespace

int32_t RunGridDialog(QWidget* parent, const QString& preset)
{
    TRasterDlg dlg(parent);
    // Help goes to the main window, whichever dialog asked for the grid.
    QWidget* main = parent;
    // Climbs to the top of the parent chain, since the parent may itself be a dialog, as it is
    // when called from the hotkey list.
    while (main && main->parentWidget())
        main = main->parentWidget();
    // The QPointer turns null if the window is destroyed, and the request is then dropped.
    dlg.OnHelpRequest = [main = QPointer<QWidget>(main)](int topic) {
        if (main)
            pf::ui::RequestHelpTopic(main, topic);
    };
    if (!preset.isEmpty())
        dlg.SetGridText(preset);
    if (dlg.exec() != QDialog::Accepted)
        return 0;
    return dlg.GetGridTag();
}

TRasterHotkeysDlg::TRasterHotkeysDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("RasterHotkeysDlg"));
    const int l = G.Language;
    setWindowTitle(pf::Tr3(l, "Rasterwerte für Tasten 1..9", "Grid values for Keys 1..9",
                           "Valeurs de grille pour touches 1..9"));
    auto* column = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    auto* head1 = new QLabel(pf::Tr3(l, "Taste", "Key", "Touche"), this);
    head1->setObjectName(QStringLiteral("Label1"));
    auto* head2 = new QLabel(pf::Tr3(l, "Raster", "Grid", "Grille"), this);
    head2->setObjectName(QStringLiteral("Label2"));
    grid->addWidget(head1, 0, 0);
    grid->addWidget(head2, 0, 1);
    for (int i = 0; i < 9; ++i) {
        grid->addWidget(new QLabel(QString::number(i + 1), this), i + 1, 0);
        Labels[size_t(i)] = new QLabel(this);
        Labels[size_t(i)]->setObjectName(QStringLiteral("L_%1").arg(i + 1));
        Labels[size_t(i)]->setMinimumWidth(90);
        grid->addWidget(Labels[size_t(i)], i + 1, 1);
        Buttons[size_t(i)] = new QPushButton(pf::Tr3(l, "Ändern...", "Change...", "Changer..."), this);
        Buttons[size_t(i)]->setObjectName(QStringLiteral("SB_%1").arg(i + 1));
        // Captures the row by value: the loop variable is gone by the time a button is clicked.
        connect(Buttons[size_t(i)], &QPushButton::clicked, this, [this, i] { SB_9Click(i); });
        grid->addWidget(Buttons[size_t(i)], i + 1, 2);
    }
    column->addLayout(grid);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(pf::Tr3(l, "Abbrechen", "&Cancel", "&Annuler"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    row->addWidget(OKBtn);
    row->addWidget(CancelBtn);
    column->addLayout(row);
    // The grids are written before accept, so they are in place when exec returns.
    connect(OKBtn, &QPushButton::clicked, this, [this] {
        OKBtnClick();
        accept();
    });
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    AskGrid = [this](const QString& preset) { return RunGridDialog(this, preset); };
    // Needs the labels created in the loop above, as it writes into all nine.
    FormShow();
    pf::ui::NameControls(this);
}

void TRasterHotkeysDlg::FormShow()
{
    for (size_t i = 0; i < 9; ++i) {
        tags_[i] = G.GridHotkeys[i];
        Labels[i]->setText(GridTagText(tags_[i]));
    }
}

void TRasterHotkeysDlg::SB_9Click(int row)
{
    // Rows run from 0 to 8, one less than the key they stand for.
    if (row < 0 || row > 8 || !AskGrid)
        return;
    // The label's text serves as the preset, so the grid dialog opens with the value shown in this
    // row.
    const int32_t tag = AskGrid(Labels[size_t(row)]->text());
    // A cancelled dialog or a grid without a positive value leaves the row unchanged.
    if (TForm1::GridTagValue(tag) <= 0)
        return;
    tags_[size_t(row)] = tag;
    Labels[size_t(row)]->setText(GridTagText(tag));
}

void TRasterHotkeysDlg::OKBtnClick() { G.GridHotkeys = tags_; }

}  // namespace plq
