/*
 * Fills the component grid from the board's elements and carries choices, edits and column
 * settings between grid, board and settings file. RebuildList copies the components into entries_,
 * and grid row r belongs to entries_[r], so the row handlers look up the component id there before
 * they touch the board. Busy is raised while the code itself changes the grid or reports a
 * selection, so that the handlers don't take those changes for user actions. Column widths live in
 * widths_, where a negative value means hidden; ReadWidths takes them from the grid and
 * ApplyWidths puts them back.
 */
#include "platiq/panels/bt_list.h"

#include "platform/ini_file.h"
#include "platform/language.h"
#include "platform/ui/accessible_names.h"
#include "platiq/model/objekt_list.h"
#include "platiq/model/view_state.h"
#include "platiq/panels/bt_export_dlg.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace plq {

namespace {

// Ini section of the column widths; the keys are W0 to W6, by grid column.
const QString Section = QStringLiteral("BTList");
const QColor EvenRow(0xEE, 0xEE, 0xEE);

}  // namespace

// The captions are taken in the language set at construction. Child widgets, the export dialog
// among them, belong to this panel through Qt's parent rule. ApplyWidths has to come after the
// check boxes, since it sets their ticks too.
TBTList::TBTList(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Panel1"));
    const int l = G.Language;
    auto tr = [l](const char* de, const char* en, const char* fr) { return pf::Tr3(l, de, en, fr); };
    auto* top = new QVBoxLayout(this);
    top->setContentsMargins(1, 1, 1, 1);
    top->setSpacing(2);

    SB_BreiteAnpassen = new QToolButton(this);
    SB_BreiteAnpassen->setObjectName(QStringLiteral("SB_BreiteAnpassen"));
    SB_BreiteAnpassen->setAutoRaise(true);
    SB_BreiteAnpassen->setText(QStringLiteral("<  >"));
    SB_BreiteAnpassen->setToolTip(tr("Breite anpassen", "Fit width", "Ajuster la largeur"));
    SB_BreiteAnpassen->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(SB_BreiteAnpassen, &QToolButton::clicked, this, [this] {
        if (OnFitWidth)
            OnFitWidth();
        // The callback may have resized the panel, so the button state is worked out again.
        UpdateFitState();
    });
    top->addWidget(SB_BreiteAnpassen);

    SG1 = new QTableWidget(1, ColCount, this);
    SG1->setObjectName(QStringLiteral("SG1"));
    SG1->setHorizontalHeaderLabels({tr("Nr.", "No.", "No."), tr("Bez.", "ID", "ID"), tr("Wert", "Value", "Valeur"),
                                    tr("Layer", "Layer", "Couche"), QStringLiteral("Rot."),
                                    tr("Package", "Package", "Boîtier"), tr("Kommentar", "Comment", "Commentaire")});
    SG1->verticalHeader()->hide();
    SG1->verticalHeader()->setDefaultSectionSize(18);
    SG1->horizontalHeader()->setStyleSheet(QStringLiteral("QHeaderView::section { background: #D7D7D7; }"));
    SG1->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    SG1->horizontalHeader()->setMinimumSectionSize(8);
    SG1->setSelectionBehavior(QAbstractItemView::SelectRows);
    SG1->setSelectionMode(QAbstractItemView::SingleSelection);
    // A double click opens the component dialog, and only that: the name
    // and value are edited in place by typing (or F2).
    SG1->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    SG1->setStyleSheet(QStringLiteral("QTableWidget { background: white; gridline-color: #C0C0C0; }"
                                      "QTableWidget::item:selected { background: #3A6EA5; color: white; }"));
    top->addWidget(SG1, 1);
    connect(SG1, &QTableWidget::currentCellChanged, this, [this](int row, int column) {
        if (!Busy)
            SG1SelectCell(row, column);
    });
    // itemChanged also fires when code places or changes an item; without the Busy test, filling
    // the grid could rename labels on the board.
    connect(SG1, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (!Busy)
            SG1SetEditText(item->row(), item->column(), item->text());
    });
    connect(SG1, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { SG1DblClick(row); });
    connect(SG1->horizontalHeader(), &QHeaderView::sectionResized, this, [this] {
        if (!Busy)
            UpdateFitState();
    });

    Label1 = new QLabel(tr("Ansicht:", "Show:", "Montrer:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    top->addWidget(Label1);
    auto* boxes = new QGridLayout;
    struct Box {
        int column;
        const char* name;
        QString caption;
    } const list[] = {
        {ColNumber, "CB_Nummer", tr("Lfd. Nummer", "Number", "Nombre")},
        {ColLayer, "CB_Layer", tr("Layer", "Layer", "Couche")},
        {ColRotation, "CB_Rotation", QStringLiteral("Rotation")},
        {ColPackage, "CB_Package", tr("Package", "Package", "Boîtier")},
        {ColComment, "CB_Kommentar", tr("Kommentar", "Comment", "Commentaire")},
    };
    int i = 0;
    for (const Box& b : list) {
        auto* box = new QCheckBox(b.caption, this);
        box->setObjectName(QString::fromLatin1(b.name));
        // Ticked before the signal is connected, so CB_NummerClick doesn't run on a half-built
        // panel.
        box->setChecked(true);
        ViewBoxes[size_t(b.column)] = box;
        // Two boxes per line: the third one, i = 2, goes to row 1, column 0.
        boxes->addWidget(box, i / 2, i % 2);
        ++i;
        const int column = b.column;
        connect(box, &QCheckBox::toggled, this, [this, column](bool on) {
            if (!Busy)
                CB_NummerClick(column, on);
        });
    }
    top->addLayout(boxes);
    B_Export = new QPushButton(tr("Export...", "Export...", "Exporter..."), this);
    B_Export->setObjectName(QStringLiteral("B_Export"));
    connect(B_Export, &QPushButton::clicked, this, [this] { B_ExportClick(); });
    top->addWidget(B_Export);

    export_ = new TBT_ExportDlg(this);
    ApplyWidths();
    pf::ui::NameControls(this);
}

void TBTList::RebuildList()
{
    // A hidden panel skips the work, so entries_ and the grid keep their previous content until a
    // rebuild while shown.
    if (!Shown)
        return;
    entries_ = RebuildEntries(G.Objekte);
    Busy = 1;
    // The blocker silences the signals of SG1 itself; the header is an object of its own, and its
    // sectionResized is held off by Busy.
    const QSignalBlocker block(SG1);
    SG1->setUpdatesEnabled(false);
    // An empty board still gets one blank row. Its cells can't be selected, and the row handlers
    // reject row 0 because entries_ is empty.
    if (entries_.empty()) {
        SG1->clearSelection();
        SG1->setRowCount(1);
        for (int c = 0; c < ColCount; ++c) {
            auto* item = new QTableWidgetItem;
            item->setFlags(Qt::ItemIsEnabled);
            SG1->setItem(0, c, item);
        }
    } else {
        SG1->setRowCount(int(entries_.size()));
        for (size_t r = 0; r < entries_.size(); ++r) {
            const TListEintrag& e = entries_[r];
            for (int c = 0; c < ColCount; ++c) {
                auto* item = new QTableWidgetItem(CellText(e, int(r), c));
                Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
                // Only cells backed by an existing label can be edited, as the new text is written
                // into that label.
                if ((c == ColName && e.HasIdLabel) || (c == ColValue && e.HasValueLabel))
                    flags |= Qt::ItemIsEditable;
                item->setFlags(flags);
                // Rows counted from 1 as the grid shows them: even ones grey.
                if ((r + 1) % 2 == 0)
                    item->setBackground(EvenRow);
                SG1->setItem(int(r), c, item);
            }
        }
    }
    SG1->setUpdatesEnabled(true);
    Busy = 0;
}

void TBTList::ClearGridSelection()
{
    Busy = 1;
    const QSignalBlocker block(SG1);
    SG1->clearSelection();
    SG1->setCurrentCell(-1, -1);
    Busy = 0;
}

// Moves the grid to a component without selecting it on the board again. An id that isn't in
// entries_ leaves the grid as it is.
void TBTList::SelectComponentRow(int16_t id)
{
    if (Busy)
        return;
    for (size_t r = 0; r < entries_.size(); ++r) {
        if (entries_[r].Id != id)
            continue;
        Busy = 1;
        const QSignalBlocker block(SG1);
        // Keeps the current column but never the number column: -1 (no current cell) and 0 both
        // become 1, while 4 stays 4.
        SG1->setCurrentCell(int(r), std::max(1, SG1->currentColumn()));
        SG1->selectRow(int(r));
        Busy = 0;
        return;
    }
}

void TBTList::SG1SelectCell(int row, int /*column*/)
{
    if (row < 0 || row >= int(entries_.size()))
        return;
    const int16_t id = entries_[size_t(row)].Id;
    for (TObjekt* o : G.Objekte) {
        const uint8_t want = o->ComponentId == id ? 1 : 0;
        // Only elements whose state really changes are written and invalidated; everything outside
        // the chosen component is deselected.
        if (o->Selected != want) {
            o->Selected = want;
            InvalidateObjekt(*o);
        }
    }
    // With Busy set, a SelectComponentRow call coming back from this notification returns at once.
    Busy = 1;
    Panels().SelectionChanged();
    Busy = 0;
}

void TBTList::SG1SetEditText(int row, int column, const QString& text)
{
    if (row < 0 || row >= int(entries_.size()))
        return;
    RenameComponentLabel(G.Objekte, entries_[size_t(row)].Id, column, text);
}

// The id is read before the callback, which may rebuild the list and so replace entries_.
// Afterwards the row is searched by id, since a changed name can move the component to another
// row.
void TBTList::SG1DblClick(int row)
{
    if (row < 0 || row >= int(entries_.size()))
        return;
    SG1SelectCell(row, SG1->currentColumn());
    SelectedComponent = entries_[size_t(row)].Id;
    if (OnComponentDblClick)
        OnComponentDblClick();
    SelectComponentRow(SelectedComponent);
}

void TBTList::ReadWidths()
{
    for (int c = 0; c < ColCount; ++c) {
        // Qt reports width 0 for a hidden column, so the stored width is kept and only made
        // negative: 46 becomes -46, and -46 stays -46.
        if (SG1->isColumnHidden(c))
            widths_[size_t(c)] = -std::abs(widths_[size_t(c)]);
        else
            widths_[size_t(c)] = SG1->columnWidth(c);
    }
}

void TBTList::ApplyWidths()
{
    // Without Busy, the first resize would reach UpdateFitState and from there ReadWidths, which
    // would overwrite the widths of the columns still to be applied with their old ones.
    Busy = 1;
    for (int c = 0; c < ColCount; ++c) {
        const int32_t w = widths_[size_t(c)];
        SG1->setColumnHidden(c, w < 0);
        SG1->setColumnWidth(c, std::abs(w));
        // The name and value columns have no check box, so their pointers are null.
        if (ViewBoxes[size_t(c)])
            ViewBoxes[size_t(c)]->setChecked(w >= 0);
    }
    Busy = 0;
}

// Refreshes widths_ from the grid first, so widths dragged by the user count.
int32_t TBTList::GetOptBreite()
{
    ReadWidths();
    return OptimalWidth(widths_);
}

void TBTList::CB_NummerClick(int column, bool ticked)
{
    // Picks up dragged widths before ApplyWidths writes the whole set back. Unticking turns 40
    // into -40, and ticking again restores 40.
    ReadWidths();
    const int32_t w = std::abs(widths_[size_t(column)]);
    widths_[size_t(column)] = ticked ? w : -w;
    ApplyWidths();
    UpdateFitState();
}

void TBTList::UpdateFitState()
{
    // The default widths need 329 pixels: a panel of 329 disables the button, one of 300 enables
    // it and shows the horizontal scroll bar. Below 120 the floor counts.
    const int32_t w = std::max(GetOptBreite(), 120);
    SB_BreiteAnpassen->setEnabled(w != width());
    SG1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    SG1->setHorizontalScrollBarPolicy(width() < w ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

void TBTList::LoadSettings()
{
    if (G.SettingsIni)
        LoadSettings(*G.SettingsIni);
}

void TBTList::SaveSettings()
{
    if (G.SettingsIni)
        SaveSettings(*G.SettingsIni);
}

void TBTList::LoadSettings(const pf::IniFile& ini)
{
    // The defaults go in first because each one is the fallback handed to ReadInteger for its own
    // key.
    widths_ = DefaultColWidths();
    for (int c = 0; c < ColCount; ++c)
        widths_[size_t(c)] = ini.ReadInteger(Section, QStringLiteral("W%1").arg(c), widths_[size_t(c)]);
    ApplyWidths();
    export_->LoadSettings(ini);
    UpdateFitState();
}

void TBTList::SaveSettings(pf::IniFile& ini)
{
    // Hidden columns are written as negative numbers, so both width and visibility are there at
    // the next load.
    ReadWidths();
    for (int c = 0; c < ColCount; ++c)
        ini.WriteInteger(Section, QStringLiteral("W%1").arg(c), widths_[size_t(c)]);
    export_->SaveSettings(ini);
}

void TBTList::B_ExportClick()
{
    const uint8_t shown = Shown;
    // RebuildList does nothing while Shown is 0, so it is raised for this one call; the export
    // then works on current entries even when the panel is hidden.
    Shown = 1;
    RebuildList();
    Shown = shown;
    // The dialog only borrows entries_ while it runs modally, and the pointer is taken back
    // afterwards.
    export_->SetEntries(&entries_);
    export_->exec();
    export_->SetEntries(nullptr);
}

}  // namespace plq
