/*
 * Collects the numbers for copying the selected objects, either in columns and rows or along an
 * arc, and redraws a preview as they change. Showing the dialog runs FormShow, which derives the
 * tile limit and the pad list from G.Objekte; after that the handlers adjust limits, enabled
 * states or the angle text and end in Preview. They share the Loading flag: while it is set, code
 * can write values without the spin fields' handlers or the preview reacting. Arrangement hands
 * the result out as plain numbers in millimetres and degrees.
 */
#include "platiq/panels/kachel2_dlg.h"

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
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace plq {

namespace {

// Reads G.Language on each call: captions set in the constructor keep the language the dialog was
// built in, while texts set by FormShow and UpdateAngleRange follow a later change.
QString T(const char* de, const char* en, const char* fr) { return pf::Tr3(G.Language, de, en, fr); }

// Twelve squares for the tiles, four on an arc for the circle; navy while
// the arrangement is chosen, grey otherwise.
QPixmap GroupIcon(bool circle, bool chosen)
{
    QPixmap icon(40, 32);
    // A new QPixmap has undefined contents, so it must be cleared before the squares are drawn.
    icon.fill(Qt::transparent);
    QPainter p(&icon);
    const QColor colour = chosen ? QColor(0x00, 0x00, 0x80) : QColor(0x80, 0x80, 0x80);
    if (!circle) {
        // Squares of 7 pixels stand 10 pixels apart: the last column starts at 2 + 3 * 10 = 32 and
        // ends at 39, just inside the width of 40.
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 4; ++column)
                p.fillRect(2 + column * 10, 2 + row * 10, 7, 7, colour);
    } else {
        for (int i = 0; i < 4; ++i) {
            // The angle counts from straight up, so i = 0 to 3 gives -60, -20, 20 and 60 degrees.
            // At -60 the square starts at about x = 17 - 13 = 4 and y = 22 - 7.5 = 14.5.
            const double a = (-60 + i * 40) * M_PI / 180;
            p.fillRect(QRectF(17 + std::sin(a) * 15, 22 - std::cos(a) * 15, 7, 7), colour);
        }
    }
    return icon;
}

}  // namespace

TKachel2Dlg::TKachel2Dlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Kachel2Dlg"));
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    setWindowTitle(T("Kacheln", "Tile", "Tuiles"));
    // Stays set until everything is built; Preview does nothing meanwhile.
    Loading = true;

    // Tiles.
    GB_Kacheln = new QGroupBox(this);
    auto* tiles = new QGridLayout(GB_Kacheln);
    RB_Kacheln = new QRadioButton(T("Kacheln", "Tile", "Tuiles"), GB_Kacheln);
    RB_Kacheln->setObjectName(QStringLiteral("RB_Kacheln"));
    // Checked before the toggled handlers are connected further down, because they touch controls
    // of the circle group, which do not exist yet.
    RB_Kacheln->setChecked(true);
    I_Kacheln = new QLabel(GB_Kacheln);
    P_MaxKacheln = new QLabel(GB_Kacheln);
    P_MaxKacheln->setObjectName(QStringLiteral("P_MaxKacheln"));
    P_MaxKacheln->setFrameShape(QFrame::Panel);
    P_MaxKacheln->setFrameShadow(QFrame::Sunken);
    SE_X = GeneratorSpin(GB_Kacheln, "SE_X", 1, 99, 1, 0, 2, false);
    SE_Y = GeneratorSpin(GB_Kacheln, "SE_Y", 1, 99, 1, 0, 1, false);
    SE_dX = GeneratorSpin(GB_Kacheln, "SE_dX", -99.99f, 99.99f, 0.01f, 2, 2.54f, true);
    SE_dY = GeneratorSpin(GB_Kacheln, "SE_dY", -99.99f, 99.99f, 0.01f, 2, 2.54f, true);
    QLabel* number = GeneratorCaption(GB_Kacheln, T("Anzahl :", "Number:", "Nombre:"));
    QLabel* distance = GeneratorCaption(GB_Kacheln, T("Abstand:", "Distance:", "Distance:"));
    QLabel* lx = GeneratorCaption(GB_Kacheln, QStringLiteral("Horizontal:"), SE_X);
    QLabel* ly = GeneratorCaption(GB_Kacheln, T("Vertikal:", "Vertical:", "Vertical:"), SE_Y);
    tiles->addWidget(RB_Kacheln, 0, 0, 1, 2);
    tiles->addWidget(I_Kacheln, 0, 2, 2, 1, Qt::AlignRight);
    tiles->addWidget(P_MaxKacheln, 1, 0, 1, 2);
    tiles->addWidget(number, 2, 1);
    tiles->addWidget(distance, 2, 2);
    tiles->addWidget(lx, 3, 0);
    tiles->addWidget(SE_X, 3, 1);
    tiles->addWidget(SE_dX, 3, 2);
    tiles->addWidget(ly, 4, 0);
    tiles->addWidget(SE_Y, 4, 1);
    tiles->addWidget(SE_dY, 4, 2);
    // RB_Kacheln is not in this list: it must stay clickable while its group is grey, or it could
    // not be used to switch back. The circle's list leaves out RB_Kreisfoermig for the same
    // reason.
    tileControls_ = {P_MaxKacheln, SE_X, SE_Y, SE_dX, SE_dY, number, distance, lx, ly, I_Kacheln};

    // Circle.
    GB_Kreis = new QGroupBox(this);
    auto* circle = new QGridLayout(GB_Kreis);
    RB_Kreisfoermig = new QRadioButton(T("Kreisförmig anordnen", "Circular arrangement", "Arrangement circulaire"),
                                       GB_Kreis);
    RB_Kreisfoermig->setObjectName(QStringLiteral("RB_Kreisfoermig"));
    I_Kreis = new QLabel(GB_Kreis);
    SE_Anzahl = GeneratorSpin(GB_Kreis, "SE_Anzahl", 1, 99, 1, 0, 2, false);
    SE_Winkel = GeneratorSpin(GB_Kreis, "SE_Winkel", -180, 180, 0.01f, 2, 15.0f, false);
    SE_Radius = GeneratorSpin(GB_Kreis, "SE_Radius", -299.99f, 299.99f, 0.01f, 2, 10.0f, true);
    CB_Mitdrehen = new QCheckBox(T("Objekte mitdrehen", "Rotate elements", "Tourner éléments"), GB_Kreis);
    CB_Mitdrehen->setObjectName(QStringLiteral("CB_Mitdrehen"));
    CB_Mitdrehen->setChecked(true);
    P_Winkel = new QLabel(GB_Kreis);
    P_Winkel->setObjectName(QStringLiteral("P_Winkel"));
    P_Winkel->setFrameShape(QFrame::Panel);
    P_Winkel->setFrameShadow(QFrame::Sunken);
    L_Startpunkt = GeneratorCaption(GB_Kreis, T("Startpunkt des Kreisbogens:", "Startpoint of circular segment:",
                                                "Point de départ du segment circulaire:"));
    SE_MP_XOffset = GeneratorSpin(GB_Kreis, "SE_MP_XOffset", -99.99f, 99.99f, 0.01f, 2, 0, true);
    SE_MP_YOffset = GeneratorSpin(GB_Kreis, "SE_MP_YOffset", -99.99f, 99.99f, 0.01f, 2, 0, true);
    B_Center = new QPushButton(T("Zentriert\n(0/0)", "Center\n(0/0)", "Centre\n(0/0)"), GB_Kreis);
    B_Center->setObjectName(QStringLiteral("B_Center"));
    L_PadWahl = GeneratorCaption(GB_Kreis, T("Wähle Pad-Mittelpunkt:", "Select pad center:", "Selection pastille centre:"));
    SB_PadMinus = new QToolButton(GB_Kreis);
    SB_PadMinus->setObjectName(QStringLiteral("SB_PadMinus"));
    SB_PadMinus->setArrowType(Qt::LeftArrow);
    SB_PadMinus->setToolTip(T("Voriges Pad", "Previous pad", "Pastille précédente"));
    L_Pads = new QLabel(QStringLiteral("1/0"), GB_Kreis);
    L_Pads->setObjectName(QStringLiteral("L_Pads"));
    L_Pads->setAlignment(Qt::AlignCenter);
    L_Pads->setMinimumWidth(40);
    SB_PadPlus = new QToolButton(GB_Kreis);
    SB_PadPlus->setObjectName(QStringLiteral("SB_PadPlus"));
    SB_PadPlus->setArrowType(Qt::RightArrow);
    SB_PadPlus->setToolTip(T("Nächstes Pad", "Next pad", "Pastille suivante"));
    QLabel* lCount = GeneratorCaption(GB_Kreis, T("Anzahl insgesamt:", "Number total:", "Nombre total:"), SE_Anzahl);
    QLabel* lAngle = GeneratorCaption(GB_Kreis, T("Winkel:", "Angle:", "Angle:"), SE_Winkel);
    QLabel* lRadius = GeneratorCaption(GB_Kreis, T("Radius:", "Radius:", "Rayon:"), SE_Radius);
    QLabel* lX = GeneratorCaption(GB_Kreis, QStringLiteral("X:"), SE_MP_XOffset);
    QLabel* lY = GeneratorCaption(GB_Kreis, QStringLiteral("Y:"), SE_MP_YOffset);
    circle->addWidget(RB_Kreisfoermig, 0, 0, 1, 3);
    circle->addWidget(I_Kreis, 0, 3, 2, 1, Qt::AlignRight);
    circle->addWidget(lCount, 1, 0);
    circle->addWidget(SE_Anzahl, 1, 1);
    circle->addWidget(lAngle, 2, 0);
    circle->addWidget(SE_Winkel, 2, 1);
    circle->addWidget(lRadius, 3, 0);
    circle->addWidget(SE_Radius, 3, 1);
    circle->addWidget(CB_Mitdrehen, 4, 0, 1, 2);
    circle->addWidget(P_Winkel, 5, 0, 1, 4);
    circle->addWidget(L_Startpunkt, 6, 0, 1, 4);
    circle->addWidget(lX, 7, 0);
    circle->addWidget(SE_MP_XOffset, 7, 1);
    circle->addWidget(B_Center, 7, 2, 2, 2);
    circle->addWidget(lY, 8, 0);
    circle->addWidget(SE_MP_YOffset, 8, 1);
    circle->addWidget(L_PadWahl, 9, 0, 1, 4);
    auto* padRow = new QHBoxLayout;
    padRow->addWidget(SB_PadMinus);
    padRow->addWidget(L_Pads);
    padRow->addWidget(SB_PadPlus);
    padRow->addStretch(1);
    circle->addLayout(padRow, 10, 0, 1, 4);
    circleControls_ = {SE_Anzahl, SE_Winkel, SE_Radius, CB_Mitdrehen, P_Winkel, lCount, lAngle, lRadius, I_Kreis};
    startControls_ = {L_Startpunkt, lX, lY, SE_MP_XOffset, SE_MP_YOffset, B_Center};
    // The start point and pad controls are in the circle list too, so they go grey with the whole
    // group before UpdateEnabledStates narrows them further. startControls_ must be filled before
    // it is copied here.
    circleControls_.insert(circleControls_.end(), startControls_.begin(), startControls_.end());
    circleControls_.insert(circleControls_.end(), {L_PadWahl, SB_PadMinus, L_Pads, SB_PadPlus});

    // Passes the address of OnPreview, which the owner can fill only once the dialog exists.
    PB_Vorschau = MakePreviewBox(this, &OnPreview, 300);
    PB_Vorschau->setAccessibleName(T("Vorschau", "Preview", "Aperçu"));
    QHBoxLayout* buttons = MakeOkCancelRow(this, QStringLiteral("OK"), OKBtn, CancelBtn);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    CancelBtn->setText(T("Abbrechen", "Cancel", "Annuler"));
    auto* left = new QVBoxLayout;
    left->addWidget(GB_Kacheln);
    left->addWidget(GB_Kreis);
    left->addStretch(1);
    auto* body = new QHBoxLayout;
    body->addLayout(left);
    body->addWidget(PB_Vorschau, 1, Qt::AlignTop);
    auto* top = new QVBoxLayout(this);
    top->addLayout(body);
    top->addLayout(buttons);

    // Columns and rows share one handler because each is limited by the other; the argument tells
    // which one was edited.
    SE_X->OnEditChange = [this](TPlqSpinEdit* e) { SE_XEditChange(e); };
    SE_Y->OnEditChange = [this](TPlqSpinEdit* e) { SE_XEditChange(e); };
    // A distance does not change the number of copies, so there is no limit to check here.
    for (TPlqSpinEdit* e : {SE_dX, SE_dY})
        e->OnEditChange = [this](TPlqSpinEdit*) { Preview(); };
    for (TPlqSpinEdit* e : {SE_Anzahl, SE_Winkel, SE_Radius, SE_MP_XOffset, SE_MP_YOffset})
        e->OnEditChange = [this](TPlqSpinEdit*) {
            // Preview tests Loading itself; returning here also spares the angle text while code
            // sets several fields.
            if (Loading)
                return;
            UpdateAngleRange();
            Preview();
        };
    // The two radio buttons have different parents, so Qt does not make them exclude each other
    // and each handler sets the other button. The exchange ends because setChecked emits nothing
    // when the state is unchanged. Choosing the circle unchecks RB_Kacheln, and this handler then
    // updates and redraws once.
    connect(RB_Kacheln, &QRadioButton::toggled, this, [this](bool on) {
        RB_Kreisfoermig->setChecked(!on);
        UpdateEnabledStates();
        Preview();
    });
    connect(RB_Kreisfoermig, &QRadioButton::toggled, this, [this](bool on) { RB_Kacheln->setChecked(!on); });
    connect(CB_Mitdrehen, &QCheckBox::toggled, this, [this] {
        UpdateEnabledStates();
        Preview();
    });
    connect(B_Center, &QPushButton::clicked, this, [this] { B_CenterClick(); });
    connect(SB_PadMinus, &QToolButton::pressed, this, [this] { ChoosePad(-1); });
    connect(SB_PadPlus, &QToolButton::pressed, this, [this] { ChoosePad(1); });

    pf::ui::InstallHelpButton(this, [this] {
        // Tested only when help is asked for, so the owner may set OnHelpRequest later or leave it
        // empty.
        if (OnHelpRequest)
            OnHelpRequest(HelpTopic);
    });
    // The distance fields stand in a column under one heading.
    const QString dx = T("Abstand horizontal", "Horizontal distance", "Distance horizontale");
    const QString dy = T("Abstand vertikal", "Vertical distance", "Distance verticale");
    for (auto [e, hint] : {std::pair{SE_dX, dx}, std::pair{SE_dY, dy}}) {
        e->setToolTip(hint);
        e->Edit()->setToolTip(hint);
        e->Wheel()->setToolTip(hint);
    }
    // The pictures show the arrangement their group chooses.
    I_Kacheln->setToolTip(RB_Kacheln->text());
    I_Kreis->setToolTip(RB_Kreisfoermig->text());
    // text() returns a copy, so taking out the shortcut mark changes only the accessible name, not
    // the button.
    I_Kacheln->setAccessibleName(RB_Kacheln->text().remove(u'&'));
    I_Kreis->setAccessibleName(RB_Kreisfoermig->text().remove(u'&'));
    pf::ui::NameControls(this);
    // Comes after NameControls, so this name stands whatever was set there.
    RB_Kacheln->setAccessibleName(RB_Kacheln->text());
    // Still under Loading: sets the first enabled states and both pictures without a redraw.
    UpdateEnabledStates();
    Loading = false;
}

void TKachel2Dlg::FormShow()
{
    // The unit may have changed since the last showing, so it is applied anew each time.
    for (TPlqSpinEdit* e : {SE_dX, SE_dY})
        e->SetMIL(G.UnitMil != 0);
    int selected = 0;
    for (const TObjekt* o : G.Objekte)
        selected += o->Selected ? 1 : 0;
    MaxTiles = MaxTilesFor(selected);
    // French puts the number first, so its text is joined in a different order from German and
    // English.
    P_MaxKacheln->setText(G.Language == 2 ? QString::number(MaxTiles) + QStringLiteral(" tuiles maximales")
                                          : T("Maximal ", "Maximal ", "") + QString::number(MaxTiles) +
                                                T(" Kacheln", " tiles", ""));
    Loading = true;
    // Values kept from the last showing may not suit the new selection. With a limit of 12, a kept
    // 5 x 4 = 20 goes back to 1 x 1 instead of being cut in one direction.
    if (num::rnd(SE_X->GetValue()) * num::rnd(SE_Y->GetValue()) > MaxTiles) {
        SE_X->SetValue(1);
        SE_Y->SetValue(1);
    }
    // The circle's count stops at 99 even when more would fit: a limit of 150 gives 99, a limit of
    // 12 gives 12.
    const int32_t most = std::min<int32_t>(MaxTiles, 99);
    SE_Anzahl->SetMax(float(most));
    if (num::rnd(SE_Anzahl->GetValue()) > most)
        SE_Anzahl->SetValue(1);
    // An offset belongs to the selection it was chosen for, so the start point returns to 0/0, the
    // selection's centre.
    SE_MP_XOffset->SetValue(0);
    SE_MP_YOffset->SetValue(0);
    // Built anew on each showing, because the pointers are borrowed from G.Objekte and earlier
    // ones may refer to objects since deselected or deleted.
    PadList.clear();
    for (TObjekt* o : G.Objekte)
        if (o->Selected && (o->Kind == KindPad || o->Kind == KindSmdPad))
            PadList.push_back(o);
    PadIndex = 0;
    L_Pads->setText(QStringLiteral("1/") + QString::number(PadList.size()));
    // Needs the new PadList, which decides whether the pad arrows can be used.
    UpdateEnabledStates();
    UpdateAngleRange();
    Loading = false;
}

TArrangement TKachel2Dlg::Arrangement() const
{
    // Both groups are read whichever is chosen; Circular tells the receiver which half applies.
    // Counts are rounded because the spin fields hold floats.
    TArrangement a;
    a.Circular = RB_Kreisfoermig->isChecked();
    a.Columns = num::rnd(SE_X->GetValue());
    a.Rows = num::rnd(SE_Y->GetValue());
    a.DxMm = SE_dX->GetValue();
    a.DyMm = SE_dY->GetValue();
    a.Count = num::rnd(SE_Anzahl->GetValue());
    a.AngleDeg = SE_Winkel->GetValue();
    a.RadiusMm = SE_Radius->GetValue();
    a.RotateCopies = CB_Mitdrehen->isChecked();
    a.StartXMm = SE_MP_XOffset->GetValue();
    a.StartYMm = SE_MP_YOffset->GetValue();
    return a;
}

void TKachel2Dlg::SE_XEditChange(TPlqSpinEdit* changed)
{
    if (Loading)
        return;
    UpdateEnabledStates();
    TPlqSpinEdit* other = changed == SE_X ? SE_Y : SE_X;
    const int count = num::rnd(changed->GetValue());
    const int clamped = ClampTileCount(count, num::rnd(other->GetValue()), MaxTiles);
    if (clamped != count)
        changed->SetValue(float(clamped));
    // Repeated after the limit was applied: a count cut down to 1 must also switch off its
    // distance field.
    UpdateEnabledStates();
    Preview();
}

// Works from the wide condition to the narrow one. The order matters: the group loops switch on
// all controls in their list, and the later steps switch some of them off again.
void TKachel2Dlg::UpdateEnabledStates()
{
    const bool tiles = RB_Kacheln->isChecked();
    for (QWidget* w : tileControls_)
        w->setEnabled(tiles);
    // With a single column or row there is no gap to set.
    SE_dX->SetEnabled(tiles && num::rnd(SE_X->GetValue()) > 1);
    SE_dY->SetEnabled(tiles && num::rnd(SE_Y->GetValue()) > 1);
    for (TPlqSpinEdit* e : {SE_X, SE_Y})
        e->SetEnabled(tiles);
    const bool circle = !tiles;
    for (QWidget* w : circleControls_)
        w->setEnabled(circle);
    for (TPlqSpinEdit* e : {SE_Anzahl, SE_Winkel, SE_Radius, SE_MP_XOffset, SE_MP_YOffset})
        e->SetEnabled(circle);
    // The start point is offered only for copies that turn with the arc, and the pad arrows only
    // if a pad is selected as well.
    const bool turn = circle && CB_Mitdrehen->isChecked();
    for (QWidget* w : startControls_)
        w->setEnabled(turn);
    for (TPlqSpinEdit* e : {SE_MP_XOffset, SE_MP_YOffset})
        e->SetEnabled(turn);
    const bool pads = turn && !PadList.empty();
    for (QWidget* w : std::initializer_list<QWidget*>{L_PadWahl, SB_PadMinus, L_Pads, SB_PadPlus})
        w->setEnabled(pads);
    P_Winkel->setVisible(circle);
    I_Kacheln->setPixmap(GroupIcon(false, tiles));
    I_Kreis->setPixmap(GroupIcon(true, circle));
}

void TKachel2Dlg::UpdateAngleRange()
{
    P_Winkel->setText(T("Winkelbereich: ", "Angle range: ", "Angle gamme: ") +
                      AngleRangeText(num::rnd(SE_Anzahl->GetValue()), SE_Winkel->GetValue()) +
                      QStringLiteral(" °"));
}

void TKachel2Dlg::ChoosePad(int step)
{
    if (PadList.empty())
        return;
    const int n = int(PadList.size());
    // In C++ the remainder of a negative number is negative or zero, hence the extra + n. With 5
    // pads, index 0 and step -1 give -1, then 4, and the label shows 5/5.
    PadIndex = ((PadIndex + step) % n + n) % n;
    L_Pads->setText(QString::number(PadIndex + 1) + u'/' + QString::number(n));
    const TFPoint c = SelectionCentre();
    // Starts at the centre, so the offset becomes 0/0 if ObjektCentre leaves the point untouched.
    TFPoint p = c;
    ObjektCentre(*PadList[size_t(PadIndex)], p);
    Loading = true;
    // Offsets are measured from the selection's centre, with 10000 board units to a millimetre: a
    // pad 25400 units to the right gives 2.54. Vertically the sign is turned, so a pad with a
    // smaller y gets a positive offset.
    SE_MP_XOffset->SetValue(float((double(p.x) - c.x) / 10000));
    SE_MP_YOffset->SetValue(float((double(c.y) - p.y) / 10000));
    Loading = false;
    Preview();
}

void TKachel2Dlg::B_CenterClick()
{
    // Loading covers both fields, so the preview is drawn once with the final pair and not in
    // between with one old value.
    Loading = true;
    SE_MP_XOffset->SetValue(0);
    SE_MP_YOffset->SetValue(0);
    Loading = false;
    Preview();
}

void TKachel2Dlg::Preview()
{
    if (!Loading)
        PB_Vorschau->repaintNow();
}

void TKachel2Dlg::showEvent(QShowEvent* event)
{
    FormShow();
    QDialog::showEvent(event);
    // Has to follow FormShow, which holds back redraws through Loading.
    Preview();
}

}  // namespace plq
