// The special-form dialog: the parameters of the regular polygon, star, table
// and sine curve that the special-shape tool draws.
#include "wirla/dialogs/special_form_dialog.h"

#include "platform/ui/accessible_names.h"
#include "wirla/dialogs/property_dialog_parts.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace wirla {

using namespace propdlg;

namespace {

// Each number box of the dialog is made here, so its limits and start value stand together in one
// call and Options() can pass the value on without checking its range.
QSpinBox* spin(QWidget* parent, int lo, int hi, int value)
{
    auto* s = new QSpinBox(parent);
    // The range comes before the value because QSpinBox cuts a value to the range in force, at
    // first 0 to 99. A start value of 100 set first would end up as 99.
    s->setRange(lo, hi);
    s->setValue(value);
    return s;
}

// The label stays empty until Translate() gives it its text. The buddy has to exist already, which
// is why the constructor makes each spin box before its caption.
QLabel* caption(QWidget* parent, QWidget* buddy)
{
    auto* l = new QLabel(parent);
    l->setBuddy(buddy);
    return l;
}

}  // namespace

// The pointer members have no initialisers, so every control must be made here before Translate(),
// tabTextClick() or Options() touches it.
TVieleckDlg::TVieleckDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("VieleckDlg"));
    PageControl = new QTabWidget(this);

    auto* p0 = new QWidget(PageControl);
    SE_Ecken = spin(p0, 3, 100, 5);
    L_Ecken = caption(p0, SE_Ecken);
    SE_WinkelOffset = spin(p0, 0, 360, 0);
    L_WinkelOffset = caption(p0, SE_WinkelOffset);
    // Radio buttons with the same parent exclude each other. With the page as parent, this pair
    // stays independent of the star page's pair; under one common parent, only one of the four
    // could be checked.
    RB_VieleckLinie = new QRadioButton(p0);
    RB_VieleckPolygon = new QRadioButton(p0);
    RB_VieleckPolygon->setChecked(true);
    auto* g0 = new QGridLayout(p0);
    g0->addWidget(L_Ecken, 0, 0);
    g0->addWidget(SE_Ecken, 0, 1);
    g0->addWidget(L_WinkelOffset, 1, 0);
    g0->addWidget(SE_WinkelOffset, 1, 1);
    g0->addWidget(new QLabel(QStringLiteral("°"), p0), 1, 2);
    g0->addWidget(RB_VieleckLinie, 2, 0, 1, 3);
    g0->addWidget(RB_VieleckPolygon, 3, 0, 1, 3);
    // The empty row 4 and column 3 take up all spare space, so the controls stay together at the
    // top left when the dialog grows.
    g0->setRowStretch(4, 1);
    g0->setColumnStretch(3, 1);

    auto* p1 = new QWidget(PageControl);
    SE_SternZacken = spin(p1, 3, 100, 5);
    L_SternZacken = caption(p1, SE_SternZacken);
    SE_SternZackenTiefe = spin(p1, 0, 100, 50);
    L_SternZackenTiefe = caption(p1, SE_SternZackenTiefe);
    SE_SternWinkelOffset = spin(p1, 0, 360, 0);
    L_SternWinkelOffset = caption(p1, SE_SternWinkelOffset);
    RB_SternLinie = new QRadioButton(p1);
    RB_SternPolygon = new QRadioButton(p1);
    RB_SternPolygon->setChecked(true);
    auto* g1 = new QGridLayout(p1);
    g1->addWidget(L_SternZacken, 0, 0);
    g1->addWidget(SE_SternZacken, 0, 1);
    g1->addWidget(L_SternZackenTiefe, 1, 0);
    g1->addWidget(SE_SternZackenTiefe, 1, 1);
    g1->addWidget(new QLabel(QStringLiteral("%"), p1), 1, 2);
    g1->addWidget(L_SternWinkelOffset, 2, 0);
    g1->addWidget(SE_SternWinkelOffset, 2, 1);
    g1->addWidget(new QLabel(QStringLiteral("°"), p1), 2, 2);
    g1->addWidget(RB_SternLinie, 3, 0, 1, 3);
    g1->addWidget(RB_SternPolygon, 4, 0, 1, 3);
    g1->setRowStretch(5, 1);
    g1->setColumnStretch(3, 1);

    auto* p2 = new QWidget(PageControl);
    SE_TabSpalten = spin(p2, 1, 50, 3);
    L_TabSpalten = caption(p2, SE_TabSpalten);
    SE_TabZeilen = spin(p2, 1, 50, 3);
    L_TabZeilen = caption(p2, SE_TabZeilen);
    CB_TabRahmen = new QCheckBox(p2);
    CB_TabRahmen->setChecked(true);
    CB_TabText = new QCheckBox(p2);
    // The height is a percentage of the cell height: 80 leaves a fifth of the cell free, 100 fills
    // it.
    SE_TabTextHoehe = spin(p2, 5, 100, 80);
    L_TabTextHoehe = caption(p2, SE_TabTextHoehe);
    L_TabProzent = new QLabel(p2);
    auto* g2 = new QGridLayout(p2);
    g2->addWidget(L_TabSpalten, 0, 0);
    g2->addWidget(SE_TabSpalten, 0, 1);
    g2->addWidget(L_TabZeilen, 1, 0);
    g2->addWidget(SE_TabZeilen, 1, 1);
    g2->addWidget(CB_TabRahmen, 2, 0, 1, 3);
    g2->addWidget(CB_TabText, 3, 0, 1, 3);
    g2->addWidget(L_TabTextHoehe, 4, 0);
    g2->addWidget(SE_TabTextHoehe, 4, 1);
    g2->addWidget(L_TabProzent, 4, 2);
    g2->setRowStretch(5, 1);
    g2->setColumnStretch(3, 1);

    auto* p3 = new QWidget(PageControl);
    SE_SinusSchwingungen = spin(p3, 1, 20, 1);
    L_SinusSchwingungen = caption(p3, SE_SinusSchwingungen);
    auto* g3 = new QGridLayout(p3);
    g3->addWidget(L_SinusSchwingungen, 0, 0);
    g3->addWidget(SE_SinusSchwingungen, 0, 1);
    g3->setRowStretch(1, 1);
    g3->setColumnStretch(2, 1);

    // The order here fixes the page numbers: 0 polygon, 1 star, 2 table, 3 sine curve. Translate()
    // titles the tabs by these numbers and Options() returns them as Page, so a page moved here
    // must be moved there too.
    for (QWidget* p : {p0, p1, p2, p3})
        PageControl->addTab(p, QString());
    PageControl->setUsesScrollButtons(false);
    // The dialog opens on the star page. The index only takes effect once the tabs have been
    // added.
    PageControl->setCurrentIndex(1);

    // B_Abbrechen is set nowhere else in this class, so the button row has to be made before
    // Translate() uses it.
    auto* buttons = OkCancelRow(this, B_OK, B_Abbrechen);
    auto* top = new QVBoxLayout(this);
    top->addWidget(PageControl);
    top->addLayout(buttons);

    connect(CB_TabText, &QCheckBox::toggled, this, [this] { tabTextClick(); });
    // Connecting does not emit the signal, and the box starts unchecked. This call disables the
    // text height controls from the start.
    tabTextClick();
    InstallDialogHelp(this, 2100);
    Translate();
    pf::ui::NameControls(this);
}

// Sets texts only and leaves values, checks and the current page alone, so calling it again keeps
// what the user has entered.
void TVieleckDlg::Translate()
{
    setWindowTitle(Tr3("Spezialformen", "Special form", "Formes spéciales"));
    B_Abbrechen->setText(Tr3("&Abbrechen", "&Cancel", "&Annuler"));
    PageControl->setTabText(0, Tr3("Vieleck", "Polygon", "Polygone"));
    PageControl->setTabText(1, Tr3("Stern", "Star", "Etoile"));
    PageControl->setTabText(2, Tr3("Tabelle", "Table", "Table"));
    PageControl->setTabText(3, Tr3("Sinuskurve", "Sine curve", "Courbe sinus"));
    L_Ecken->setText(Tr3("Ecken:", "Edges:", "Bords:"));
    for (QLabel* l : {L_WinkelOffset, L_SternWinkelOffset})
        l->setText(Tr3("Winkeloffset:", "Angle offset:", "Offset angle:"));
    for (QRadioButton* r : {RB_VieleckLinie, RB_SternLinie})
        r->setText(Tr3("Als Linie", "As line", "Comme une ligne"));
    for (QRadioButton* r : {RB_VieleckPolygon, RB_SternPolygon})
        r->setText(Tr3("Als Polygon", "As polygon", "Comme un polygone"));
    L_SternZacken->setText(Tr3("Zacken:", "Edges:", "Bords:"));
    L_SternZackenTiefe->setText(Tr3("Zackentiefe:", "Edge depth:", "Profond.bords:"));
    L_TabSpalten->setText(Tr3("Spalten:", "Columns:", "Colonnes:"));
    L_TabZeilen->setText(Tr3("Zeilen:", "Rows:", "Lignes:"));
    CB_TabRahmen->setText(Tr3("Rahmen", "Frame", "Cadre"));
    CB_TabText->setText(Tr3("Textfelder hinterlegen", "Text labels", "Etiquette texte"));
    L_TabTextHoehe->setText(Tr3("Texthöhe:", "Text height:", "Hauteur texte:"));
    L_TabProzent->setText(Tr3("% der Zellenhoehe", "% of cell height", "% hauteur cellule"));
    L_SinusSchwingungen->setText(Tr3("Schwingungen:", "Waves:", "Ondulations:"));
}

// Disabling keeps the number in the box, so it is back when the check is set again.
void TVieleckDlg::tabTextClick()
{
    const bool on = CB_TabText->isChecked();
    L_TabTextHoehe->setEnabled(on);
    SE_TabTextHoehe->setEnabled(on);
    L_TabProzent->setEnabled(on);
}

// Reads all four pages, whichever is in front; Page tells which set of values was chosen. An
// untouched dialog gives Page 1, StarPoints 5, StarDepth 50 and StarAsArea true.
TSpecialShapeOptions TVieleckDlg::Options() const
{
    TSpecialShapeOptions o;
    o.Page = PageControl->currentIndex();
    o.Corners = SE_Ecken->value();
    o.AngleOffset = SE_WinkelOffset->value();
    // One button is enough to read: the pair is exclusive and starts with one checked, so false
    // means "as line".
    o.PolygonAsArea = RB_VieleckPolygon->isChecked();
    o.StarPoints = SE_SternZacken->value();
    o.StarDepth = SE_SternZackenTiefe->value();
    o.StarAngleOffset = SE_SternWinkelOffset->value();
    o.StarAsArea = RB_SternPolygon->isChecked();
    o.Columns = SE_TabSpalten->value();
    o.Rows = SE_TabZeilen->value();
    o.TableFrame = CB_TabRahmen->isChecked();
    o.TableTexts = CB_TabText->isChecked();
    // Filled in even when TableTexts is false, and as a whole percentage (80, not 0.8).
    o.TextHeight = SE_TabTextHoehe->value();
    o.SinePeriods = SE_SinusSchwingungen->value();
    return o;
}

}  // namespace wirla
