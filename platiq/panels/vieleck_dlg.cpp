/*
 * Lets the user set up a polygon, a spiral or a frame on three tabs and turns the fields of the
 * current tab into board elements. Polygon, Spiral and Frame read the fields into plain
 * descriptions, and BuildShape picks one by tab index and has its elements added to a list. Edits
 * lead to Preview, which repaints the preview box once loading_ is cleared. On OK the turns are
 * rounded, the shape is built once more and measured against the board, and the dialog closes only
 * when it fits, leaving the matching zoom in FitZoom.
 */
#include "platiq/panels/vieleck_dlg.h"

#include "platform/language.h"
#include "platform/numeric.h"
#include "platform/ui/accessible_names.h"
#include "platform/ui/help.h"
#include "platform/ui/paint_box.h"
#include "platiq/editor/dialog_parts.h"
#include "platiq/editor/plq_spin_edit.h"
#include "platiq/model/geometry.h"
#include "platiq/model/view_state.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>

namespace plq {

namespace {

QString T(const char* de, const char* en, const char* fr) { return pf::Tr3(G.Language, de, en, fr); }

// The index is cast directly, so the items of both visibility boxes must keep the order of
// TFrameBands. A box without a selection has index -1, which is raised to 0, no bands.
TFrameBands Bands(const QComboBox* box) { return static_cast<TFrameBands>(std::max(0, box->currentIndex())); }

// Rows of caption and field on a page.
QWidget* FieldPage(QWidget* parent, const std::vector<std::pair<QString, QWidget*>>& fields,
                   const std::vector<QWidget*>& extra)
{
    auto* page = new QWidget(parent);
    auto* grid = new QGridLayout(page);
    int row = 0;
    // Caption and field share a row, so row moves on only after the field is placed. An empty
    // caption leaves its cell free.
    for (const auto& [caption, field] : fields) {
        if (!caption.isEmpty())
            grid->addWidget(GeneratorCaption(page, caption, field), row, 0);
        grid->addWidget(field, row++, 1, Qt::AlignLeft);
    }
    for (QWidget* w : extra)
        grid->addWidget(w, row++, 0, 1, 2);
    // The row below the last entry and the unused third column take up the spare space, which
    // keeps the fields together at the top left.
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(2, 1);
    return page;
}

}  // namespace

// The widgets are created first and their change handlers connected afterwards, so that the start
// values set on the way don't run those handlers. Texts are chosen by G.Language here, once; a
// later change of language doesn't reach a dialog that already exists.
TVielEckDlg::TVielEckDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("VielEckDlg"));
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    setWindowTitle(T("Spezialformen", "Special forms", "Formes spéciales"));

    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl1"));
    PageControl->setAccessibleName(T("Form", "Shape", "Forme"));

    // Polygon.
    SE_Radius = GeneratorSpin(this, "SE_Radius", 1, 249.9f, 0.1f, 1, 12.0f, true);
    SE_Linienbreite = GeneratorSpin(this, "SE_Linienbreite", 0, 99.99f, 0.01f, 2, 0.40f, true);
    // The start values on this page repeat the defaults of TPolygonShape. The lower limit of 3
    // keeps the count clear of the case in which BuildPolygon adds nothing.
    SE_Ecken = GeneratorSpin(this, "SE_Ecken", 3, 99, 1, 0, 6, false);
    SE_Winkeloffset = GeneratorSpin(this, "SE_Winkeloffset", -180, 180, 0.1f, 1, 0, false);
    CB_Strahlen = new QCheckBox(T("Strahlen", "&Rays", "Hachuré"), this);
    CB_Strahlen->setObjectName(QStringLiteral("CB_Strahlen"));
    CB_Gefuellt = new QCheckBox(T("Gefüllt", "&Filled", "Rempli"), this);
    CB_Gefuellt->setObjectName(QStringLiteral("CB_Gefuellt"));
    PageControl->addTab(FieldPage(PageControl,
                                  {{T("Radius:", "Radius:", "Rayon:"), SE_Radius},
                                   {T("Linienbreite:", "Line width:", "Epaisseur piste:"), SE_Linienbreite},
                                   {T("Anzahl der Ecken:", "Number of corners:", "Nombre de côtés:"), SE_Ecken},
                                   {T("Winkeloffset [°]:", "Angle offset (°):", "Angle d´offset (°):"), SE_Winkeloffset}},
                                  {CB_Strahlen, CB_Gefuellt}),
                        T("Vieleck", "Polygon", "Polygones"));

    // Spiral.
    SE_Spirale_Startradius = GeneratorSpin(this, "SE_Spirale_Startradius", 0.1f, 149.9f, 0.1f, 1, 2.0f, true);
    SE_Spirale_Abstand = GeneratorSpin(this, "SE_Spirale_Abstand", 0.1f, 99.9f, 0.1f, 1, 2.0f, true);
    SE_Spirale_Linienbreite = GeneratorSpin(this, "SE_Spirale_Linienbreite", 0, 99.99f, 0.01f, 2, 0.40f, true);
    // The step is one quarter, the smallest piece a spiral is built from. At least one turn means
    // at least four sides, so the last side of a square spiral, grown by 3b or more and then cut
    // by 2b, keeps a positive length.
    SE_Spirale_Umdrehungen = GeneratorSpin(this, "SE_Spirale_Umdrehungen", 1, 100, 0.25f, 2, 6.0f, false);
    RB_Rund = new QRadioButton(T("rund", "&Round", "Arrondi"), this);
    RB_Rund->setObjectName(QStringLiteral("RB_Rund"));
    RB_Rund->setChecked(true);
    RB_Quadratisch = new QRadioButton(T("quadratisch", "&Square", "Carrè"), this);
    RB_Quadratisch->setObjectName(QStringLiteral("RB_Quadratisch"));
    auto* diameter = new QWidget(this);
    auto* dmRow = new QHBoxLayout(diameter);
    dmRow->setContentsMargins(0, 0, 0, 0);
    // Stays empty until BuildShape has built a spiral and writes the measured diameter.
    L_Spirale_DM = new QLabel(diameter);
    L_Spirale_DM->setObjectName(QStringLiteral("L_Spirale_DM"));
    L_Spirale_DM->setStyleSheet(QStringLiteral("color: blue"));
    dmRow->addWidget(GeneratorCaption(diameter, T("Durchmesser:", "Diameter:", "Diamètre:"), L_Spirale_DM));
    dmRow->addWidget(L_Spirale_DM, 1);
    PageControl->addTab(FieldPage(PageControl,
                                  {{T("Start-Radius:", "Start radius:", "Rayon départ:"), SE_Spirale_Startradius},
                                   {T("Abstand:", "Distance:", "Distance:"), SE_Spirale_Abstand},
                                   {T("Linienbreite:", "Track width:", "Epaisseur piste:"), SE_Spirale_Linienbreite},
                                   {T("Umdrehungen:", "Turns:", "Nombre tours:"), SE_Spirale_Umdrehungen}},
                                  {RB_Rund, RB_Quadratisch, diameter}),
                        T("Spirale", "Spiral", "Spirale"));

    // Frame.
    auto combo = [this](const char* name, const QStringList& items, int index) {
        auto* c = new QComboBox(this);
        c->setObjectName(QString::fromLatin1(name));
        c->addItems(items);
        c->setCurrentIndex(index);
        return c;
    };
    // Frame reads index 1 as numbers and index 0 as letters, so this order is fixed.
    const QStringList chars = {QStringLiteral("A,B, ..."), QStringLiteral("1,2, ...")};
    // German shows both bands at start, the other languages none.
    const int bands = G.Language == 0 ? 3 : 1;
    // Negative counts are allowed on purpose: BuildFrame takes their size as the number of cells
    // and their sign as the counting direction.
    SE_Spalten = GeneratorSpin(this, "SE_Spalten", -99, 99, 1, 0, 8, false);
    CB_Spalten_Char = combo("CB_Spalten_Char", chars, 0);
    // The index is the TFrameBands value: 0 none, 1 the first side, 2 the second, 3 both. A start
    // index of 1 therefore shows the top band here and the left band for the rows.
    CB_Spalten_Visible = combo("CB_Spalten_Visible",
                               {QStringLiteral("---"), T("Oben", "Top", "Haut"), T("Unten", "Bottom", "Bas"),
                                T("Oben + Unten", "Top + Bottom", "Haut + Bas")},
                               bands);
    SE_Zeilen = GeneratorSpin(this, "SE_Zeilen", -99, 99, 1, 0, 8, false);
    CB_Zeilen_Char = combo("CB_Zeilen_Char", chars, 1);
    CB_Zeilen_Visible = combo("CB_Zeilen_Visible",
                              {QStringLiteral("---"), T("Links", "Left", "Gauche"), T("Rechts", "Right", "Droit"),
                               T("Links + Rechts", "Left + Right", "Gauche + Droit")},
                              bands);
    SE_Breite = GeneratorSpin(this, "SE_Breite", 10, 999, 0.1f, 1, 90.0f, true);
    SE_Hoehe = GeneratorSpin(this, "SE_Hoehe", 10, 999, 0.1f, 1, 50.0f, true);
    B_Autosize = new QPushButton(T("Autosize", "Autosize", "Auto"), this);
    B_Autosize->setObjectName(QStringLiteral("B_Autosize"));
    {
        // Laid out by hand because the rows for columns and rows hold four cells, which FieldPage
        // doesn't provide for.
        auto* page = new QWidget(PageControl);
        auto* grid = new QGridLayout(page);
        grid->addWidget(GeneratorCaption(page, T("Spalten:", "Columns:", "Colonne:"), SE_Spalten), 0, 0);
        grid->addWidget(SE_Spalten, 0, 1);
        grid->addWidget(CB_Spalten_Char, 0, 2);
        grid->addWidget(CB_Spalten_Visible, 0, 3);
        grid->addWidget(GeneratorCaption(page, T("Zeilen:", "Rows:", "Rows:"), SE_Zeilen), 1, 0);
        grid->addWidget(SE_Zeilen, 1, 1);
        grid->addWidget(CB_Zeilen_Char, 1, 2);
        grid->addWidget(CB_Zeilen_Visible, 1, 3);
        grid->addWidget(GeneratorCaption(page, T("Breite:", "Width:", "Largeur:"), SE_Breite), 2, 0);
        grid->addWidget(SE_Breite, 2, 1);
        grid->addWidget(GeneratorCaption(page, T("Höhe:", "Height:", "Hauteur:"), SE_Hoehe), 3, 0);
        grid->addWidget(SE_Hoehe, 3, 1);
        grid->addWidget(B_Autosize, 3, 2, 1, 2, Qt::AlignLeft);
        grid->setRowStretch(4, 1);
        grid->setColumnStretch(4, 1);
        // Added third, after polygon and spiral. BuildShape goes by the tab index, so moving a tab
        // means changing its cases too.
        PageControl->addTab(page, T("Rahmen", "Frame", "Repère"));
    }

    PB_Vorschau = MakePreviewBox(this, &OnPreview, 240);
    PB_Vorschau->setAccessibleName(T("Vorschau", "Preview", "Aperçu"));
    QHBoxLayout* buttons = MakeOkCancelRow(this, QStringLiteral("&OK"), OKBtn, CancelBtn);
    // Both buttons are supplied by MakeOkCancelRow, so names and text can be set only after that
    // call.
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    CancelBtn->setText(T("&Abbrechen", "&Cancel", "&Annuler"));
    auto* body = new QHBoxLayout;
    body->addWidget(PageControl, 1);
    body->addWidget(PB_Vorschau, 0, Qt::AlignTop);
    auto* top = new QVBoxLayout(this);
    top->addLayout(body);
    top->addLayout(buttons);

    // Every change asks for a new preview.
    for (TPlqSpinEdit* e : {SE_Radius, SE_Linienbreite, SE_Ecken, SE_Winkeloffset, SE_Spirale_Startradius,
                            SE_Spirale_Abstand, SE_Spirale_Linienbreite, SE_Spirale_Umdrehungen, SE_Spalten,
                            SE_Zeilen, SE_Breite, SE_Hoehe})
        e->OnEditChange = [this](TPlqSpinEdit*) { Preview(); };
    // Rounding waits until the field is left; done on each change, it would alter a number while
    // it is still being typed.
    SE_Spirale_Umdrehungen->OnEditExit = [this](TPlqSpinEdit*) { SE_Spirale_UmdrehungenExit(); };
    for (QCheckBox* c : {CB_Strahlen, CB_Gefuellt})
        connect(c, &QCheckBox::toggled, this, [this] { Preview(); });
    // One connection is enough for the pair: the two buttons exclude each other, so Round toggles
    // whichever of them is chosen.
    connect(RB_Rund, &QRadioButton::toggled, this, [this] { Preview(); });
    for (QComboBox* c : {CB_Spalten_Char, CB_Spalten_Visible, CB_Zeilen_Char, CB_Zeilen_Visible})
        connect(c, &QComboBox::currentIndexChanged, this, [this] { Preview(); });
    connect(PageControl, &QTabWidget::currentChanged, this, [this] { Preview(); });
    connect(B_Autosize, &QPushButton::clicked, this, [this] { B_AutosizeClick(); });

    // The handler and the topic are looked up at the click, so both may be set after construction;
    // without a handler the button does nothing.
    pf::ui::InstallHelpButton(this, [this] {
        if (OnHelpRequest)
            OnHelpRequest(HelpTopic);
    });
    pf::ui::NameControls(this);
    // Cleared last, when the fields that the shapes are read from all exist. Until then Preview
    // returns without repainting.
    loading_ = false;
}

TPolygonShape TVielEckDlg::Polygon() const
{
    TPolygonShape s;
    s.RadiusMm = SE_Radius->GetValue();
    s.WidthMm = SE_Linienbreite->GetValue();
    // The spin field returns a floating-point value even for a count, so it is rounded rather than
    // cut off.
    s.Corners = num::rnd(SE_Ecken->GetValue());
    s.AngleOffset = SE_Winkeloffset->GetValue();
    s.Rays = CB_Strahlen->isChecked();
    s.Filled = CB_Gefuellt->isChecked();
    return s;
}

TSpiralShape TVielEckDlg::Spiral() const
{
    TSpiralShape s;
    s.StartRadiusMm = SE_Spirale_Startradius->GetValue();
    s.DistanceMm = SE_Spirale_Abstand->GetValue();
    s.WidthMm = SE_Spirale_Linienbreite->GetValue();
    s.Turns = SE_Spirale_Umdrehungen->GetValue();
    s.Square = RB_Quadratisch->isChecked();
    return s;
}

TFrameShape TVielEckDlg::Frame() const
{
    TFrameShape s;
    s.Columns = num::rnd(SE_Spalten->GetValue());
    s.ColumnNumbers = CB_Spalten_Char->currentIndex() == 1;
    s.ColumnBands = Bands(CB_Spalten_Visible);
    s.Rows = num::rnd(SE_Zeilen->GetValue());
    s.RowNumbers = CB_Zeilen_Char->currentIndex() == 1;
    s.RowBands = Bands(CB_Zeilen_Visible);
    s.WidthMm = SE_Breite->GetValue();
    s.HeightMm = SE_Hoehe->GetValue();
    return s;
}

// Adds to the list without clearing it. Layer and clearance are taken from G at the time of the
// call, so the same fields can give other elements after the active layer changed. Building a
// spiral also rewrites the diameter label, which is why this method is not const.
void TVielEckDlg::BuildShape(TObjektList& list)
{
    switch (PageControl->currentIndex()) {
    case 0:
        BuildPolygon(Polygon(), G.ActiveLayer, G.DefaultClearance, list);
        break;
    case 1: {
        // Remembers where the spiral begins, so that elements already in the list don't count
        // towards its diameter.
        const int first = list.Count();
        BuildSpiral(Spiral(), G.ActiveLayer, G.DefaultClearance, list);
        std::vector<TObjekt*> spiral;
        for (int i = first; i < list.Count(); ++i)
            spiral.push_back(list[i]);
        const TRect b = ListBounds(spiral);
        // The two extents of a spiral can differ, depending on the quarter it ends in; the larger
        // one is shown.
        L_Spirale_DM->setText(
            FormatLength(-1, std::max(std::abs(double(b.Right) - b.Left), std::abs(double(b.Bottom) - b.Top))));
        break;
    }
    default:
        BuildFrame(Frame(), G.ActiveLayer, list);
        break;
    }
}

void TVielEckDlg::Preview()
{
    if (!loading_)
        PB_Vorschau->repaintNow();
}

// Brings the turns to the nearest quarter, 6.3 to 6.25 for instance, and redraws only if that
// changed the value. Quarters are exact in float as well as in double, so a value already rounded
// compares equal and isn't set again.
void TVielEckDlg::SE_Spirale_UmdrehungenExit()
{
    const float turns = SE_Spirale_Umdrehungen->GetValue();
    const double rounded = RoundTurns(turns);
    if (rounded != turns) {
        SE_Spirale_Umdrehungen->SetValue(float(rounded));
        Preview();
    }
}

void TVielEckDlg::B_AutosizeClick()
{
    // Leaves 5.08 mm in total, 2.54 mm on each side when the frame is centred: a board of 160 by
    // 100 mm gives 154.92 by 94.92.
    SE_Breite->SetValue(float(G.PlatineWidth / 10000.0 - 5.08));
    SE_Hoehe->SetValue(float(G.PlatineHeight / 10000.0 - 5.08));
    Preview();
}

// Builds the current shape into a temporary list just to measure it. A shape exactly as large as
// the board still passes. FitZoom is written only on success, so a refused shape leaves the
// earlier value.
bool TVielEckDlg::FormCloseQuery()
{
    TObjektList list;
    BuildShape(list);
    const TRect b = ListBounds(list, false);
    const double w = std::abs(double(b.Right) - b.Left), h = std::abs(double(b.Bottom) - b.Top);
    if (G.PlatineWidth >= w && G.PlatineHeight >= h) {
        // A shape without extent fits at any zoom: the view's own stays.
        const double zx = w > 0 ? std::abs((ViewClientSize.width() - 20) / w) : G.Zoom;
        const double zy = h > 0 ? std::abs((ViewClientSize.height() - 20) / h) : G.Zoom;
        FitZoom = std::min(zx, zy);
        return true;
    }
    GeneratorMessage(this, T("Obekt zu groß für die momentane Arbeitsfläche.",
                             "Object too big for the current working-space.",
                             "Objet trop grand pour la surface de travail courante."));
    return false;
}

// The turns are rounded here as well, because Enter can confirm the dialog while their field still
// has the focus. This has to come before the size check, so that the shape measured is the one the
// fields describe afterwards. When the check fails, the base class isn't called and the dialog
// stays open.
void TVielEckDlg::accept()
{
    SE_Spirale_UmdrehungenExit();
    if (FormCloseQuery())
        QDialog::accept();
}

void TVielEckDlg::showEvent(QShowEvent* event)
{
    // The unit is applied at each showing and not in the constructor, so a unit changed in between
    // is picked up. The list holds exactly the fields created with true as last argument, the
    // lengths; counts, angle and turns have no unit to switch. A new length field belongs in both
    // places.
    for (TPlqSpinEdit* e : {SE_Radius, SE_Linienbreite, SE_Spirale_Startradius, SE_Spirale_Abstand,
                            SE_Spirale_Linienbreite, SE_Breite, SE_Hoehe})
        e->SetMIL(G.UnitMil != 0);
    QDialog::showEvent(event);
    // Board, layer or unit may have changed while the dialog was hidden, so the preview is asked
    // for again without any edit.
    Preview();
}

}  // namespace plq
