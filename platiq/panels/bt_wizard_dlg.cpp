/*
 * Lets the user pick a pad pattern, pad shape, counts and spacings, and builds the pads from them.
 * The controls hold the state: Params reads them into one parameter set, which the total, the
 * defaults and BuildPads all start from. Changes to the controls end in Recompute, which renews
 * the total and repaints the preview. CB_TypChange and SB_RundClick also enable the fields that
 * the pattern and the pad shape use. While loading_ is set, Recompute leaves out the repaint, so
 * the constructor and B_DefaultClick can fill many fields without drawing half-set values.
 */
#include "platiq/panels/bt_wizard_dlg.h"

#include "platform/language.h"
#include "platform/numeric.h"
#include "platform/ui/accessible_names.h"
#include "platform/ui/help.h"
#include "platform/ui/paint_box.h"
#include "platiq/editor/dialog_parts.h"
#include "platiq/editor/plq_spin_edit.h"
#include "platiq/model/view_state.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace plq {

namespace {

// Picks the text for the language set at the moment of the call; the constructor is the only
// caller, so captions stay as they were when the dialog was built.
QString T(const char* de, const char* en, const char* fr) { return pf::Tr3(G.Language, de, en, fr); }

// A dimension arrow with its letter.
void Dimension(QPainter& p, QPointF a, QPointF b, const QString& letter)
{
    p.setPen(QPen(QColor(0xC0, 0, 0), 1));
    p.drawLine(a, b);
    for (QPointF end : {a, b}) {
        // Each end gets its own arrow head pointing outwards, so the direction is taken from that
        // end towards the other.
        const QPointF other = end == a ? b : a;
        const double len = std::hypot(other.x() - end.x(), other.y() - end.y());
        // Ends that coincide have no direction, and dividing by the length would fail.
        if (len == 0)
            continue;
        // u is the unit vector along the arrow and n the one across it. For (20, 80) to (42, 80)
        // the length is 22, u is (1, 0) and n is (0, 1), so the head at the left end runs to (25,
        // 83) and (25, 77).
        const QPointF u((other.x() - end.x()) / len, (other.y() - end.y()) / len);
        const QPointF n(-u.y(), u.x());
        p.drawLine(end, end + 5 * u + 3 * n);
        p.drawLine(end, end + 5 * u - 3 * n);
    }
    p.setPen(Qt::black);
    const QPointF mid = (a + b) / 2;
    // Left of an upright arrow, above a lying one.
    if (std::abs(a.x() - b.x()) < 1)
        p.drawText(QRectF(mid.x() - 22, mid.y() - 7, 18, 14), Qt::AlignRight | Qt::AlignVCenter, letter);
    else
        p.drawText(QRectF(mid.x() - 10, mid.y() - 16, 20, 14), Qt::AlignCenter, letter);
}

// The pattern pictures: pads in copper colour, d, X and Y where the pattern
// uses them.
QPixmap PatternPicture(TPadPattern pattern)
{
    QPixmap picture(150, 120);
    picture.fill(Qt::white);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    // A copper disc of radius 5 with a hole of radius 2, painted in the white of the background.
    auto pad = [&p](QPointF c) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xC8, 0x64, 0x00));
        p.drawEllipse(c, 5, 5);
        p.setBrush(Qt::white);
        p.drawEllipse(c, 2, 2);
    };
    // The pictures are fixed sketches: their pad counts and distances don't follow the controls.
    switch (pattern) {
    case TPadPattern::Sip:
        // Six pads 22 pixels apart, at x = 20 to 130; the arrow for d spans the first two, 20 to
        // 42.
        for (int i = 0; i < 6; ++i)
            pad(QPointF(20 + i * 22, 60));
        Dimension(p, QPointF(20, 80), QPointF(42, 80), QStringLiteral("d"));
        break;
    case TPadPattern::Dip:
        for (int i = 0; i < 6; ++i) {
            pad(QPointF(20 + i * 22, 80));
            pad(QPointF(20 + i * 22, 35));
        }
        Dimension(p, QPointF(20, 100), QPointF(42, 100), QStringLiteral("d"));
        Dimension(p, QPointF(140, 80), QPointF(140, 35), QStringLiteral("Y"));
        break;
    case TPadPattern::Quad:
        // Each pass places one pad on each of the four sides, 16 pixels further on: bottom and top
        // rows start at x = 45, left and right columns at y = 44. The arrows for X and Y run
        // between the centres of opposite sides, 25 to 113 and 104 to 32.
        for (int i = 0; i < 4; ++i) {
            pad(QPointF(45 + i * 16, 104));
            pad(QPointF(45 + i * 16, 32));
            pad(QPointF(25, 44 + i * 16));
            pad(QPointF(113, 44 + i * 16));
        }
        Dimension(p, QPointF(14, 44), QPointF(14, 60), QStringLiteral("d"));
        Dimension(p, QPointF(25, 18), QPointF(113, 18), QStringLiteral("X"));
        Dimension(p, QPointF(140, 104), QPointF(140, 32), QStringLiteral("Y"));
        break;
    case TPadPattern::Circle:
    case TPadPattern::TwoCircles: {
        const QPointF c(65, 55);
        for (int i = 0; i < 12; ++i) {
            // Twelve pads in steps of 30 degrees. The sine is negated because y grows downwards in
            // the picture, so i = 3 lands above the centre at (65, 25).
            const double a = i * M_PI / 6;
            pad(c + QPointF(std::cos(a) * 30, -std::sin(a) * 30));
            if (pattern == TPadPattern::TwoCircles)
                pad(c + QPointF(std::cos(a) * 46, -std::sin(a) * 46));
        }
        // d is the diameter of the inner circle, from x = 35 to 95. Y, drawn for two circles only,
        // is the gap between the rings: radius 46 less radius 30, 16 pixels.
        Dimension(p, c + QPointF(-30, 0), c + QPointF(30, 0), QStringLiteral("d"));
        if (pattern == TPadPattern::TwoCircles)
            Dimension(p, c + QPointF(0, -30), c + QPointF(0, -46), QStringLiteral("Y"));
        break;
    }
    }
    return picture;
}

QToolButton* KindButton(QWidget* parent, const char* name, bool round, const QString& hint)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setCheckable(true);
    // Checking one button unchecks the others with the same parent, so the two kind buttons need
    // no code of their own to exclude each other.
    b->setAutoExclusive(true);
    b->setToolTip(hint);
    QPixmap glyph(22, 22);
    glyph.fill(Qt::transparent);
    QPainter p(&glyph);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xC8, 0x64, 0x00));
    if (round) {
        p.drawEllipse(QPointF(11, 11), 9, 9);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(11, 11), 4, 4);
    } else {
        p.drawRect(QRectF(6, 2, 10, 18));
    }
    // Painting has to be finished before the pixmap is handed to the icon.
    p.end();
    b->setIcon(QIcon(glyph));
    b->setIconSize(QSize(22, 22));
    return b;
}

}  // namespace

// Creates all the controls first, then the layouts, then the connections, and at last runs the
// handlers once by hand to reach a consistent start state.
TBTWizardDlg::TBTWizardDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("BTWizardDlg"));
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    setWindowTitle(T("Bauteilassistent", "Footprint-Wizard", "Empreintes simplifiées"));

    CB_Typ = new QComboBox(this);
    CB_Typ->setObjectName(QStringLiteral("CB_Typ"));
    // The order must match TPadPattern, because the index is cast to that type in Params and also
    // selects the picture.
    CB_Typ->addItems({T("Einzelne Reihe (SIP)", "Single row (SIP)", "Rangée simple (SIP)"),
                      T("Doppelte Reihe (DIP)", "Dual row (DIP)", "Rangée double (DIP)"),
                      T("Quadratisch (QUAD)", "Square (QUAD)", "Carré (QUAD)"),
                      T("Kreisform", "Single circular", "Circulaire simple"),
                      T("Kreisform 2-Reihig", "Dual circular", "Circulaire double")});
    CB_Typ->setAccessibleName(T("Muster", "Pattern", "Motif"));
    // The pictures are drawn once here; a change of pattern just swaps the pixmap.
    for (int i = 0; i < 5; ++i)
        pictures_[size_t(i)] = PatternPicture(static_cast<TPadPattern>(i));
    P_Bild = new QLabel(this);
    P_Bild->setObjectName(QStringLiteral("P_Bild"));
    P_Bild->setAlignment(Qt::AlignCenter);
    P_Bild->setFrameShape(QFrame::StyledPanel);
    P_Bild->setMinimumSize(160, 120);
    P_Bild->setAccessibleName(T("Bild des Musters", "Picture of the pattern", "Image du motif"));

    GroupBox1 = new QGroupBox(T("Lötpads", "Pads", "Pastilles"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    SB_Rund = KindButton(GroupBox1, "SB_Rund", true, T("Runde Pads", "Round pads", "Pastilles rondes"));
    SB_SMD = KindButton(GroupBox1, "SB_SMD", false, T("SMD-Pads", "SMD pads", "Pastilles CMS"));
    SB_Rund->setChecked(true);
    SE_XPad = GeneratorSpin(GroupBox1, "SE_XPad", 0.05f, 99.9f, 0.01f, 2, 1.6f, true);
    SE_YPad = GeneratorSpin(GroupBox1, "SE_YPad", 0, 99.9f, 0.01f, 2, 0.8f, true);
    SE_SMDX = GeneratorSpin(GroupBox1, "SE_SMDX", 0.05f, 99.9f, 0.01f, 2, 0.8f, true);
    SE_SMDY = GeneratorSpin(GroupBox1, "SE_SMDY", 0.05f, 99.9f, 0.01f, 2, 1.6f, true);
    {
        auto* g = new QGridLayout(GroupBox1);
        g->addWidget(SB_Rund, 0, 0, 2, 1);
        g->addWidget(GeneratorCaption(GroupBox1, QStringLiteral("Ø"), SE_XPad), 0, 1);
        g->addWidget(SE_XPad, 0, 2);
        g->addWidget(GeneratorCaption(GroupBox1, T("Bohrung", "Drill", "Perçage"), SE_YPad), 1, 1);
        g->addWidget(SE_YPad, 1, 2);
        g->addWidget(SB_SMD, 2, 0, 2, 1);
        g->addWidget(GeneratorCaption(GroupBox1, QStringLiteral("X"), SE_SMDX), 2, 1);
        g->addWidget(SE_SMDX, 2, 2);
        g->addWidget(GeneratorCaption(GroupBox1, QStringLiteral("Y"), SE_SMDY), 3, 1);
        g->addWidget(SE_SMDY, 3, 2);
    }

    GroupBox3 = new QGroupBox(T("Anzahl der Pads", "Number of Pads", "Nombre de pastilles"), this);
    GroupBox3->setObjectName(QStringLiteral("GroupBox3"));
    SE_HAnz = GeneratorSpin(GroupBox3, "SE_HAnz", 1, 99, 1, 0, 8, false);
    SE_VAnz = GeneratorSpin(GroupBox3, "SE_VAnz", 1, 99, 1, 0, 8, false);
    L_VAnz = GeneratorCaption(GroupBox3, T("Vertikal:", "Vertical:", "Vertical:"), SE_VAnz);
    L_Total = new QLabel(GroupBox3);
    L_Total->setObjectName(QStringLiteral("L_Total"));
    {
        auto* g = new QGridLayout(GroupBox3);
        g->addWidget(GeneratorCaption(GroupBox3, QStringLiteral("Horizontal:"), SE_HAnz), 0, 0);
        g->addWidget(SE_HAnz, 0, 1);
        g->addWidget(L_VAnz, 1, 0);
        g->addWidget(SE_VAnz, 1, 1);
        g->addWidget(GeneratorCaption(GroupBox3, T("Insgesamt:", "Total:", "Total:"), L_Total), 2, 0);
        g->addWidget(L_Total, 2, 1);
    }

    GroupBox2 = new QGroupBox(T("Parameter", "Parameters", "Paramètres"), this);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    SE_D = GeneratorSpin(GroupBox2, "SE_D", 0, 499.99f, 0.01f, 2, 2.54f, true);
    SE_Y = GeneratorSpin(GroupBox2, "SE_Y", 0, 99.99f, 0.01f, 2, 2.54f, true);
    SE_X = GeneratorSpin(GroupBox2, "SE_X", 0, 99.99f, 0.01f, 2, 25.4f, true);
    L_Y = GeneratorCaption(GroupBox2, QStringLiteral("Y:"), SE_Y);
    L_X = GeneratorCaption(GroupBox2, QStringLiteral("X:"), SE_X);
    B_Default = new QPushButton(T("Vorgabe", "Default", "Défaut"), GroupBox2);
    B_Default->setObjectName(QStringLiteral("B_Default"));
    {
        auto* g = new QGridLayout(GroupBox2);
        g->addWidget(GeneratorCaption(GroupBox2, QStringLiteral("d:"), SE_D), 0, 0);
        g->addWidget(SE_D, 0, 1);
        g->addWidget(L_Y, 1, 0);
        g->addWidget(SE_Y, 1, 1);
        g->addWidget(L_X, 2, 0);
        g->addWidget(SE_X, 2, 1);
        g->addWidget(B_Default, 3, 0, 1, 2);
    }

    // OnPreview is passed by address, so what is assigned to it after construction can still take
    // effect.
    PB_Vorschau = MakePreviewBox(this, &OnPreview, 260);
    PB_Vorschau->setAccessibleName(T("Vorschau", "Preview", "Aperçu"));
    // MakeOkCancelRow fills in OKBtn and CancelBtn, so they can be named only after this call.
    QHBoxLayout* buttons = MakeOkCancelRow(this, QStringLiteral("OK"), OKBtn, CancelBtn);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    CancelBtn->setText(T("Abbrechen", "&Cancel", "&Annuler"));

    auto* left = new QGridLayout;
    left->addWidget(CB_Typ, 0, 0, 1, 2);
    left->addWidget(P_Bild, 1, 0, 1, 2);
    left->addWidget(GroupBox1, 2, 0, 2, 1);
    left->addWidget(GroupBox3, 2, 1);
    left->addWidget(GroupBox2, 3, 1);
    auto* body = new QHBoxLayout;
    body->addLayout(left);
    body->addWidget(PB_Vorschau, 1, Qt::AlignTop);
    auto* top = new QVBoxLayout(this);
    top->addLayout(body);
    top->addLayout(buttons);

    connect(CB_Typ, &QComboBox::currentIndexChanged, this, [this] { CB_TypChange(); });
    // One connection is enough: the buttons exclude each other, so choosing SB_SMD also toggles
    // SB_Rund.
    connect(SB_Rund, &QToolButton::toggled, this, [this] { SB_RundClick(); });
    connect(B_Default, &QPushButton::clicked, this, [this] { B_DefaultClick(); });
    for (TPlqSpinEdit* e : {SE_XPad, SE_YPad, SE_SMDX, SE_SMDY, SE_HAnz, SE_VAnz, SE_D, SE_Y, SE_X})
        e->OnEditChange = [this](TPlqSpinEdit*) { Recompute(); };

    pf::ui::InstallHelpButton(this, [this] {
        // Tested at each click, since the callback may be set later or not at all.
        if (OnHelpRequest)
            OnHelpRequest(HelpTopic);
    });
    pf::ui::NameControls(this);
    // Filling the empty combo box has already selected index 0, so this call sends no change
    // signal and CB_TypChange has to be called directly. B_DefaultClick follows because it works
    // on the chosen pattern and pad kind; loading_ is released last, and the first repaint is left
    // to a later Recompute.
    CB_Typ->setCurrentIndex(0);
    CB_TypChange();
    SB_RundClick();
    B_DefaultClick();
    loading_ = false;
}

// Reads every field, including disabled ones; Pattern and Smd tell the receiver which values
// matter.
TPadPatternParams TBTWizardDlg::Params() const
{
    TPadPatternParams p;
    // An empty selection has index -1 and is treated as the first pattern.
    p.Pattern = static_cast<TPadPattern>(std::max(0, CB_Typ->currentIndex()));
    p.Smd = SB_SMD->isChecked();
    p.XPad = SE_XPad->GetValue();
    p.YPad = SE_YPad->GetValue();
    p.SmdX = SE_SMDX->GetValue();
    p.SmdY = SE_SMDY->GetValue();
    // The spin edits work with floating-point values, so the two counts are rounded to whole
    // numbers.
    p.H = num::rnd(SE_HAnz->GetValue());
    p.V = num::rnd(SE_VAnz->GetValue());
    p.D = SE_D->GetValue();
    p.Y = SE_Y->GetValue();
    p.X = SE_X->GetValue();
    return p;
}

// Takes the controls and the active layer as they are at the moment of the call, so nothing has to
// be computed beforehand.
void TBTWizardDlg::BuildPads(TObjektList& list) { BuildPadPattern(Params(), G.ActiveLayer, list); }

// Enables what the pattern uses: the single row and the single circle need only d, the dual row
// and the dual circle Y as well, and the square pattern also X and the vertical count. Disabled
// fields keep their values, so switching back brings them up again.
void TBTWizardDlg::CB_TypChange()
{
    const int pattern = std::max(0, CB_Typ->currentIndex());
    P_Bild->setPixmap(pictures_[size_t(pattern)]);
    const bool quad = pattern == int(TPadPattern::Quad);
    const bool y = pattern == int(TPadPattern::Dip) || quad || pattern == int(TPadPattern::TwoCircles);
    SE_VAnz->SetEnabled(quad);
    L_VAnz->setEnabled(quad);
    SE_Y->SetEnabled(y);
    L_Y->setEnabled(y);
    SE_X->SetEnabled(quad);
    L_X->setEnabled(quad);
    Recompute();
}

// Just one pair of size fields is active at a time: diameter and drill for round pads, X and Y for
// SMD pads.
void TBTWizardDlg::SB_RundClick()
{
    const bool round = SB_Rund->isChecked();
    SE_XPad->SetEnabled(round);
    SE_YPad->SetEnabled(round);
    SE_SMDX->SetEnabled(!round);
    SE_SMDY->SetEnabled(!round);
    Recompute();
}

void TBTWizardDlg::B_DefaultClick()
{
    // Starting from the current controls hands the chosen pattern and pad kind to
    // ApplyPatternDefaults. Those two aren't written back below, so the selection itself stays.
    TPadPatternParams p = Params();
    ApplyPatternDefaults(p);
    // The previous state is saved rather than assumed: called from the constructor, this method
    // must not end the loading phase early. Edit changes caused by the nine assignments then lead
    // to no repaint, and the one Recompute at the end covers them all.
    const bool wasLoading = loading_;
    loading_ = true;
    SE_XPad->SetValue(float(p.XPad));
    SE_YPad->SetValue(float(p.YPad));
    SE_SMDX->SetValue(float(p.SmdX));
    SE_SMDY->SetValue(float(p.SmdY));
    SE_HAnz->SetValue(float(p.H));
    SE_VAnz->SetValue(float(p.V));
    SE_D->SetValue(float(p.D));
    SE_Y->SetValue(float(p.Y));
    SE_X->SetValue(float(p.X));
    loading_ = wasLoading;
    Recompute();
}

void TBTWizardDlg::Recompute()
{
    const TPadPatternParams p = Params();
    // The total is kept current even during loading; only the repaint waits.
    L_Total->setText(QString::number(PatternPadCount(p.Pattern, p.H, p.V)));
    if (!loading_)
        PB_Vorschau->repaintNow();
}

void TBTWizardDlg::showEvent(QShowEvent* event)
{
    // The unit may have changed since the dialog was last shown, so it is set at each showing.
    // SE_HAnz and SE_VAnz are left out because they hold counts, not lengths.
    for (TPlqSpinEdit* e : {SE_XPad, SE_YPad, SE_SMDX, SE_SMDY, SE_D, SE_Y, SE_X})
        e->SetMIL(G.UnitMil != 0);
    QDialog::showEvent(event);
    // Comes after the unit change so that total and preview match what the fields now hold.
    Recompute();
}

}  // namespace plq
