/*
 * Turns a handful of option controls into the colours and flags the photo view is painted with,
 * and moves the strip holding those controls in and out of a host widget's layout. SwitchOn raises
 * the global flag, lets the colour schemes begin, fills the colours, notifies the owner and docks
 * the strip; SwitchOff runs the matching steps back and stores the options. While docked, a
 * changed option goes through RB_K1Click, which recomputes the colours and notifies the owner
 * again. docked_ ties this together: it makes repeated switching harmless and keeps option changes
 * away from the colour table while the view is off.
 */
#include "platiq/editor/photo_view.h"

#include "platform/ini_file.h"
#include "platform/language.h"
#include "platform/scoped_value.h"
#include "platform/ui/accessible_names.h"
#include "platiq/editor/color_schemes.h"
#include "platiq/model/objekt_paint.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace plq {

namespace {

// The constructor reads and SaveSettings writes under this section with the same four keys, so a
// renamed key has to change in both places or the stored option falls back to its default.
const QString Section = QStringLiteral("RealAnsicht");

// The panel's look: a grey strip with the icon at the left, thin lines after
// it and at the bottom.
class TPhotoPanel : public QFrame {
public:
    using QFrame::QFrame;

protected:
    void paintEvent(QPaintEvent* e) override
    {
        QFrame::paintEvent(e);
        QPainter p(this);
        p.fillRect(0, 0, 42, height(), QColor(0xE0, 0xE0, 0xE0));
        p.setPen(QColor(0xA0, 0xA0, 0xA0));
        p.drawLine(42, 0, 42, height());
        p.drawLine(0, height() - 1, width(), height() - 1);
        // A small camera as the icon.
        const QRect icon(13, (height() - 16) / 2, 16, 16);
        p.setPen(Qt::black);
        p.setBrush(QColor(0x40, 0x40, 0x40));
        // An outlined drawRect covers one pixel more than the rectangle's width and height, hence
        // the -1s. At the panel height of 45 the icon starts at y 14, and the body covers x 13 to
        // 28 and y 18 to 29, just inside the 16 x 16 box.
        p.drawRect(icon.adjusted(0, 4, -1, -1));
        p.drawRect(icon.left() + 4, icon.top() + 2, 5, 2);
        p.setBrush(QColor(0xC0, 0xE0, 0xFF));
        p.drawEllipse(icon.center() + QPoint(0, 2), 4, 4);
    }
};

// The board-view area lays its parts out in a grid: the panel goes into a
// new top row (every part moves one row down) and leaves it again.
void ShiftGrid(QGridLayout* grid, int by)
{
    // QGridLayout cannot move an item to another cell, so every item is taken out with its
    // position and added again `by` rows further down. Rows are not clamped: before a shift of -1,
    // row 0 has to be empty, or its items would land in row -1.
    struct Item {
        QLayoutItem* item;
        int row, col, rowSpan, colSpan;
    };
    std::vector<Item> items;
    while (grid->count() > 0) {
        Item it{};
        // The position has to be read before takeAt, which removes the item from the grid. From
        // then until addItem only the local list holds the item.
        grid->getItemPosition(0, &it.row, &it.col, &it.rowSpan, &it.colSpan);
        it.item = grid->takeAt(0);
        items.push_back(it);
    }
    // Taking items out does not shrink rowCount(), so this still covers each row that had a
    // stretch factor.
    const int rows = grid->rowCount();
    std::vector<int> stretch(size_t(rows), 0);
    for (int r = 0; r < rows; ++r) {
        stretch[size_t(r)] = grid->rowStretch(r);
        grid->setRowStretch(r, 0);
    }
    // A second loop is needed because writing row r + by in the first one would overwrite factors
    // not yet read. With factors {0, 1} and `by` = 1, both rows are cleared and row 2 then gets
    // the 1.
    for (int r = 0; r < rows; ++r)
        if (r + by >= 0 && stretch[size_t(r)] > 0)
            grid->setRowStretch(r + by, stretch[size_t(r)]);
    for (const Item& it : items)
        grid->addItem(it.item, it.row + by, it.col, it.rowSpan, it.colSpan);
}

}  // namespace

// The order matters here: the controls are built, Localize fills the combo boxes, the stored
// options are read into them, and only then are the signals connected, so loading cannot reach
// OnChanged.
TRealAnsichtDlg::TRealAnsichtDlg(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("RealAnsichtDlg"));
    setWindowTitle(QStringLiteral("Fotoansicht"));
    hide();
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    Panel1 = new TPhotoPanel(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(45);
    Panel1->setAutoFillBackground(true);
    QPalette pal = Panel1->palette();
    pal.setColor(QPalette::Window, QColor(0xFF, 0xFF, 0xF4));  // $F4FFFF
    Panel1->setPalette(pal);
    outer->addWidget(Panel1);

    auto* row = new QHBoxLayout(Panel1);
    // The left margin of 50 keeps the controls clear of the 42 pixel icon strip that TPhotoPanel
    // paints.
    row->setContentsMargins(50, 2, 6, 3);
    auto* sides = new QVBoxLayout;
    sides->setSpacing(0);
    RB_K1 = new QRadioButton(QStringLiteral("Oberseite K1/B1"), Panel1);
    RB_K2 = new QRadioButton(QStringLiteral("Unterseite K2/B2 (gespiegelt)"), Panel1);
    RB_K1->setChecked(true);
    sides->addWidget(RB_K1);
    sides->addWidget(RB_K2);
    row->addLayout(sides);
    auto* checks = new QVBoxLayout;
    checks->setSpacing(0);
    CB_Bestueckung = new QCheckBox(QString::fromUtf8("Mit Bestückung"), Panel1);
    CB_Bestueckung->setChecked(true);
    CB_XRay = new QCheckBox(QStringLiteral("Durchscheinend"), Panel1);
    checks->addWidget(CB_Bestueckung);
    checks->addWidget(CB_XRay);
    row->addLayout(checks);
    Label1 = new QLabel(QStringLiteral("Platine:"), Panel1);
    CB_Platine = new QComboBox(Panel1);
    Label2 = new QLabel(QString::fromUtf8("Lötstopp:"), Panel1);
    CB_LS = new QComboBox(Panel1);
    row->addWidget(Label1);
    row->addWidget(CB_Platine);
    row->addWidget(Label2);
    row->addWidget(CB_LS);
    row->addStretch(1);
    SB_Help = new QToolButton(Panel1);
    SB_Help->setText(QStringLiteral("?"));
    SB_Close = new QToolButton(Panel1);
    SB_Close->setText(QString::fromUtf8("✕"));
    SB_Close->setToolTip(QStringLiteral("Fotoansicht schliessen"));
    row->addWidget(SB_Help);
    row->addWidget(SB_Close);
    const QObjectList controls{RB_K1, RB_K2, CB_Bestueckung, CB_XRay, Label1, CB_Platine, Label2, CB_LS, SB_Help, SB_Close};
    for (QObject* c : controls) {
        // Runs parallel to `controls`: the index of a control picks its name, so a new control has
        // to be entered at the same place in both lists.
        static const char* const names[] = {"RB_K1", "RB_K2", "CB_Bestueckung", "CB_XRay", "Label1",
                                            "CB_Platine", "Label2", "CB_LS", "SB_Help", "SB_Close"};
        c->setObjectName(QString::fromLatin1(names[controls.indexOf(c)]));
    }
    Localize(G.Language);

    loading_ = true;
    if (G.SettingsIni) {
        const pf::IniFile& ini = *G.SettingsIni;
        CB_Bestueckung->setChecked(ini.ReadBool(Section, QStringLiteral("Best"), true));
        CB_XRay->setChecked(ini.ReadBool(Section, QStringLiteral("XRay"), true));
        // Both combo boxes have three entries, so a stored index outside 0 to 2 is pulled to the
        // nearest one: 7 becomes 2, -1 becomes 0.
        CB_Platine->setCurrentIndex(std::clamp(ini.ReadInteger(Section, QStringLiteral("PL_Color"), 0), 0, 2));
        CB_LS->setCurrentIndex(std::clamp(ini.ReadInteger(Section, QStringLiteral("LS_Color"), 0), 0, 2));
    } else {
        // Without a settings file X-ray starts checked, the same default the read above uses.
        CB_XRay->setChecked(true);
    }
    loading_ = false;

    // The two radio buttons exclude each other, so RB_K1 toggles whichever of them is clicked.
    // Connecting RB_K2 as well would run the handler twice per change.
    connect(RB_K1, &QRadioButton::toggled, this, [this] { RB_K1Click(); });
    connect(CB_Bestueckung, &QCheckBox::toggled, this, [this] { RB_K1Click(); });
    connect(CB_XRay, &QCheckBox::toggled, this, [this] { RB_K1Click(); });
    connect(CB_Platine, &QComboBox::currentIndexChanged, this, [this] { RB_K1Click(); });
    connect(CB_LS, &QComboBox::currentIndexChanged, this, [this] { RB_K1Click(); });
    connect(SB_Close, &QToolButton::clicked, this, [this] { SB_CloseClick(); });
    connect(SB_Help, &QToolButton::clicked, this, [this] {
        if (OnHelp)
            OnHelp(HelpTopic);
    });
    pf::ui::NameControls(this);
}

// Refilling the combo boxes drops their selection and leaves both at entry 0, so stored indices
// have to be applied after this call. ApplyPhotoColors and the settings work with the index, so
// the entries need the same order in each language.
void TRealAnsichtDlg::Localize(int language)
{
    RB_K1->setText(pf::Tr3(language, "Oberseite K1/B1", "Top side C1/S1", "Face dessus C1/S1"));
    RB_K2->setText(pf::Tr3(language, "Unterseite K2/B2 (gespiegelt)", "Bottom side C2/S2 (mirrored)",
                           "Face dessous C2/S2 (miroir)"));
    CB_Bestueckung->setText(pf::Tr3(language, "Mit Bestückung", "With silkscreen", "Avec sérigraphie"));
    CB_XRay->setText(pf::Tr3(language, "Durchscheinend", "X-Ray", "Rayon-X"));
    Label1->setText(pf::Tr3(language, "Platine:", "Board:", "Carte:"));
    Label2->setText(pf::Tr3(language, "Lötstopp:", "Soldermask:", "Masque soudure:"));
    CB_Platine->clear();
    CB_Platine->addItems({pf::Tr3(language, "Grün", "Green", "Vert"), pf::Tr3(language, "Blau", "Blue", "Bleu"),
                          pf::Tr3(language, "Kupfer", "Copper", "Cuivre")});
    CB_LS->clear();
    CB_LS->addItems({pf::Tr3(language, "Gold", "Gold", "Or"), pf::Tr3(language, "Silber", "Silver", "Argent"),
                     QStringLiteral("---")});
    CB_Platine->setCurrentIndex(0);
    CB_LS->setCurrentIndex(0);
}

// Overwrites G.Colors without any check of its own, so it belongs between BeginPhotoColors and
// EndPhotoColors, as SwitchOn and RB_K1Click arrange it.
void TRealAnsichtDlg::ApplyPhotoColors()
{
    // One row per entry of CB_Platine, board colour first, then mask colour. Blue sits in the high
    // byte: 0xC85224 is red 0x24, green 0x52, blue 0xC8, the board of the "Blau" entry.
    static constexpr TColor boards[3][2] = {{0x167516, 0x00BE00}, {0xC85224, 0xE4A484}, {0x16749C, 0x76B7E7}};
    const int b = std::clamp(CB_Platine->currentIndex(), 0, 2);
    BoardColor = boards[b][0];
    MaskColor = boards[b][1];
    // Entry 2 ("---") gives the finish the mask colour, so MaskColor has to be set before this
    // point. No selection (-1) falls to the default, like entry 0.
    switch (CB_LS->currentIndex()) {
    case 1: FinishColor = 0xD2D2D2; break;
    case 2: FinishColor = MaskColor; break;
    default: FinishColor = 0x14AADC; break;
    }
    OutlineColor = 0;
    DarkColor = 0x191919;
    SilkColor = 0xE6E6E6;
    const bool top = RB_K1->isChecked();
    G.Colors[0] = BoardColor;
    G.Colors[7] = OutlineColor;
    G.Colors[5] = G.Colors[6] = DarkColor;
    // Entries 1 and 2 belong to the top side, 3 and 4 to the bottom side. The side being viewed
    // gets the mask and silk colours, the other one turns dark.
    G.Colors[1] = top ? MaskColor : DarkColor;
    G.Colors[2] = top ? SilkColor : DarkColor;
    G.Colors[3] = top ? DarkColor : MaskColor;
    G.Colors[4] = top ? DarkColor : SilkColor;
    UpdateDerivedColors();
    // What the painters read.
    PhotoView.BoardColor = BoardColor;
    PhotoView.MaskColor = MaskColor;
    PhotoView.DarkColor = DarkColor;
    PhotoView.FinishColor = FinishColor;
    PhotoView.SilkColor = SilkColor;
    PhotoView.TopViewed = top;
    PhotoView.XRay = CB_XRay->isChecked();
    PhotoView.WithSilk = CB_Bestueckung->isChecked();
    G.PhotoBoardColor = BoardColor;
    G.PhotoMaskColor = MaskColor;
}

// docked_ is set only after OnChanged has run, so Docked() still answers false inside that
// callback. With no dock target the view is on all the same, but the panel stays in this hidden
// form.
void TRealAnsichtDlg::SwitchOn(QWidget* dockTarget)
{
    if (docked_)
        return;
    G.RealAnsichtOn = 1;
    BeginPhotoColors();
    ApplyPhotoColors();
    {
        // Lets the owner tell a switch on or off from a mere option change, for which RB_K1Click
        // leaves Switching alone.
        pf::ScopedValue<uint8_t> switching(Switching, 1);
        if (OnChanged)
            OnChanged();
    }
    docked_ = true;
    if (dockTarget) {
        Panel1->setParent(dockTarget);
        if (auto* box = qobject_cast<QBoxLayout*>(dockTarget->layout())) {
            box->insertWidget(0, Panel1);
        } else if (auto* grid = qobject_cast<QGridLayout*>(dockTarget->layout())) {
            // Row 0 has to be freed before the panel goes in; the panel then spans all columns.
            ShiftGrid(grid, 1);
            grid->addWidget(Panel1, 0, 0, 1, std::max(1, grid->columnCount()));
        }
        // setParent hides a widget, so the panel has to be shown again explicitly.
        Panel1->show();
    }
}

void TRealAnsichtDlg::SwitchOff()
{
    if (!docked_)
        return;
    G.RealAnsichtOn = 0;
    EndPhotoColors();
    {
        pf::ScopedValue<uint8_t> switching(Switching, 1);
        if (OnChanged)
            OnChanged();
    }
    docked_ = false;
    // When there was no dock target the panel never left this form and nothing has to be moved
    // back.
    if (QWidget* host = Panel1->parentWidget(); host != this) {
        auto* grid = host ? qobject_cast<QGridLayout*>(host->layout()) : nullptr;
        // The panel has to leave the grid before the shift, which would otherwise carry it from
        // row 0 to row -1. A box layout needs no such step, as it has no fixed rows to close up.
        if (grid)
            grid->removeWidget(Panel1);
        Panel1->setParent(this);
        layout()->addWidget(Panel1);
        if (grid)
            ShiftGrid(grid, -1);
    }
    SaveSettings();
}

// The viewed side is not stored, so a new form starts on the top side. Without a settings file
// nothing is written.
void TRealAnsichtDlg::SaveSettings()
{
    if (!G.SettingsIni)
        return;
    pf::IniFile& ini = *G.SettingsIni;
    ini.WriteBool(Section, QStringLiteral("Best"), CB_Bestueckung->isChecked());
    ini.WriteBool(Section, QStringLiteral("XRay"), CB_XRay->isChecked());
    ini.WriteInteger(Section, QStringLiteral("PL_Color"), CB_Platine->currentIndex());
    ini.WriteInteger(Section, QStringLiteral("LS_Color"), CB_LS->currentIndex());
}

// Shared by all the options, not just RB_K1: whichever changed, the whole set of colours and flags
// is computed anew from the controls.
void TRealAnsichtDlg::RB_K1Click()
{
    if (loading_)
        return;
    // Outside the photo view the options only wait for the next switch-on.
    if (!docked_)
        return;
    ApplyPhotoColors();
    if (OnChanged)
        OnChanged();
}

// Only reports the click. The photo view stays on until the owner answers by calling SwitchOff.
void TRealAnsichtDlg::SB_CloseClick()
{
    if (OnClosed)
        OnClosed();
}

}  // namespace plq
