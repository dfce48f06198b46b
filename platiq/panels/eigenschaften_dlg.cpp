/*
 * Builds the properties panel and moves values between its controls and the selected elements.
 * ShowSelection sorts the selection into lists by kind, and the chosen list line picks the page
 * whose Show method fills the controls from a core fill function. An edit runs the other way:
 * Before announces the change, then the page's Apply method reads the controls back and hands the
 * values to the core function that writes the elements. While Busy is set the edit handlers return
 * at once, so filling a control is not taken for an edit. A mixed value travels as an empty
 * optional both ways.
 */
#include "platiq/panels/eigenschaften_dlg.h"

#include "platform/language.h"
#include "platform/ui/accessible_names.h"
#include "platform/ui/message_box.h"
#include "platiq/editor/plq_spin_edit.h"
#include "platiq/model/agg_layer.h"
#include "platiq/model/view_state.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <unordered_set>

namespace plq {

namespace {

const QString Program = QStringLiteral("Platiq");
// Grey fill of a track end button whose tracks differ in that end.
constexpr QRgb MixedButton = 0x808080;
// The wider limits of the program's 32-bit platforms: boards up to 500 mm.
constexpr float PositionLimit = 500;

// The label starts without text. Translate looks it up by its object name and fills it, so a name
// changed here must be changed there too, or the caption stays blank.
QLabel* Caption(QWidget* parent, const char* name, QWidget* buddy = nullptr)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    if (buddy)
        l->setBuddy(buddy);
    return l;
}

// The page builders listen to clicked, which a change of state from code does not emit. ShowCheck
// can therefore set the box without starting an apply.
QCheckBox* Check(QWidget* parent, const char* name)
{
    auto* b = new QCheckBox(parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

// Radio buttons with the same parent exclude each other. The parent passed in therefore decides
// which buttons form one choice, which is why style and thickness each get a group box of their
// own.
QRadioButton* Radio(QWidget* parent, const char* name)
{
    auto* b = new QRadioButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

// An empty field stands for a mixed value and a disabled one for a value that may not be edited,
// such as the position when several pads are selected. Both give an empty optional, so the apply
// functions leave that value of the elements alone.
std::optional<double> SpinValue(TPlqSpinEdit* e)
{
    if (e->GetText().trimmed().isEmpty() || !e->Enabled())
        return std::nullopt;
    return e->GetValue();
}

// The counterpart of SpinValue. An empty optional marks the field as mixed and blanks it, so
// reading it back without typing gives an empty optional again instead of a number.
void ShowSpin(TPlqSpinEdit* e, std::optional<double> v)
{
    e->Mixed = v ? 0 : 1;
    if (v)
        e->SetValue(float(*v));
    else
        e->SetText(QString());
}

// A partly checked box must be tested first: isChecked returns true for it, and the mixed value
// would be written as true into every element.
std::optional<bool> CheckValue(const QCheckBox* b)
{
    if (b->checkState() == Qt::PartiallyChecked)
        return std::nullopt;
    return b->isChecked();
}

// Tristate is on just for a mixed value. With it left on, later clicks would also step through the
// partly checked state; the click handlers turn it off for the same reason.
void ShowCheck(QCheckBox* b, std::optional<bool> v)
{
    b->setTristate(!v);
    b->setCheckState(!v ? Qt::PartiallyChecked : *v ? Qt::Checked : Qt::Unchecked);
}

// Turns every button of the group off (a mixed value).
void ClearRadios(std::initializer_list<QRadioButton*> buttons)
{
    // Qt refuses to uncheck the checked button of an exclusive group. Exclusivity is therefore
    // lifted for the moment of unchecking and restored at once, so the next click selects
    // normally.
    for (QRadioButton* b : buttons) {
        b->setAutoExclusive(false);
        b->setChecked(false);
        b->setAutoExclusive(true);
    }
}

// Gives the position of the checked button in the array, which is the stored code: with the second
// of three checked the result is 1. No button checked means mixed and gives an empty optional.
template <size_t N>
std::optional<int32_t> RadioIndex(const std::array<QRadioButton*, N>& buttons)
{
    for (size_t i = 0; i < N; ++i)
        if (buttons[i]->isChecked())
            return int32_t(i);
    return std::nullopt;
}

// The counterpart of RadioIndex. An index outside the array is shown like a mixed value, with all
// buttons off: for three buttons, 3 or -1 clears the group, and RadioIndex then reports nothing to
// write.
template <size_t N>
void ShowRadioIndex(const std::array<QRadioButton*, N>& buttons, std::optional<int32_t> index)
{
    if (!index || *index < 0 || *index >= int32_t(N)) {
        for (QRadioButton* b : buttons) {
            b->setAutoExclusive(false);
            b->setChecked(false);
            b->setAutoExclusive(true);
        }
        return;
    }
    buttons[size_t(*index)]->setChecked(true);
}

// Replaces the whole style sheet of the button, so a caller that wants the native look back sets
// an empty sheet, as ShowFlatButton does.
void SetButtonColor(QToolButton* b, QRgb c)
{
    b->setStyleSheet(QStringLiteral("QToolButton { background-color: %1; border: 1px solid #404040; }")
                         .arg(QColor(c).name()));
}

// A small picture of a pad shape (code 1..9); other codes: the mixed mark.
QIcon PadShapeIcon(int shape)
{
    QPixmap pm(24, 24);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(0, 128, 0));
    p.setPen(Qt::NoPen);
    // This branch is used on purpose for mixed shapes: ShowPadPage passes 18 when the pads differ,
    // which lies outside 1 to 9 and gives the question mark.
    if (shape < 1 || shape > 9) {
        p.setPen(Qt::black);
        p.drawText(pm.rect(), Qt::AlignCenter, QStringLiteral("?"));
        return QIcon(pm);
    }
    // The code is split into outline and stretch, each with three values. Code 5 gives base 1 and
    // stretch 1, an octagon 20 wide and 10 high; code 9 gives base 2 and stretch 2, an upright
    // rectangle.
    const int base = (shape - 1) % 3;
    const int stretch = (shape - 1) / 3;  // 0 none, 1 horizontal, 2 vertical
    // The three rectangles share the centre (12, 12), so the hole drawn at the end sits in the
    // middle for every shape.
    QRectF r(6, 6, 12, 12);
    if (stretch == 1)
        r = QRectF(2, 7, 20, 10);
    else if (stretch == 2)
        r = QRectF(7, 2, 10, 20);
    if (base == 0) {
        // Half the shorter side rounds the ends fully: the 12 by 12 square becomes a circle of
        // radius 6, the 20 by 10 one a long shape with half-circle ends of radius 5.
        const double radius = std::min(r.width(), r.height()) / 2;
        p.drawRoundedRect(r, radius, radius);
    } else if (base == 1) {
        // The corner cut follows the shorter side, so it stays at 45 degrees when the shape is
        // stretched. For 20 by 10 it is 3 pixels along both edges.
        const double c = std::min(r.width(), r.height()) * 0.3;
        QPolygonF poly({QPointF(r.left() + c, r.top()), QPointF(r.right() - c, r.top()), QPointF(r.right(), r.top() + c),
                        QPointF(r.right(), r.bottom() - c), QPointF(r.right() - c, r.bottom()),
                        QPointF(r.left() + c, r.bottom()), QPointF(r.left(), r.bottom() - c),
                        QPointF(r.left(), r.top() + c)});
        p.drawPolygon(poly);
    } else {
        p.drawRect(r);
    }
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(12, 12), 2.5, 2.5);
    return QIcon(pm);
}

// A track end: rounded or flat.
QIcon TrackEndIcon(bool flat, bool start)
{
    QPixmap pm(28, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // Both cap styles reach half the pen width, 4 pixels, beyond the end of the line. The flat and
    // the rounded picture are therefore equally long and differ just in the corners.
    QPen pen(QColor(0, 0, 160), 8, Qt::SolidLine, flat ? Qt::SquareCap : Qt::RoundCap);
    p.setPen(pen);
    // The other end of the line lies on the picture's edge, so its cap is cut off and the track
    // seems to go on. For the start, the line from 6 shows its cap down to x = 2.
    if (start)
        p.drawLine(QPointF(6, 8), QPointF(28, 8));
    else
        p.drawLine(QPointF(0, 8), QPointF(22, 8));
    return QIcon(pm);
}

// The pad picture between the spoke buttons.
QPixmap SpokePicture(bool smd)
{
    QPixmap pm(24, 24);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 120, 0));
    if (smd)
        p.drawRect(6, 4, 12, 16);
    else
        p.drawEllipse(QPointF(12, 12), 9, 9);
    // An SMD pad has no drill, so the white hole is left out.
    if (!smd) {
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(12, 12), 3.5, 3.5);
    }
    return pm;
}

// Grid cells of spoke buttons 1..8: spoke 1 points up, the others follow
// clockwise in steps of 45 degrees.
constexpr int SpokeRow[8] = {0, 0, 1, 2, 2, 2, 1, 0};
// Row and column are read with the same index k for button k + 1. Index 2 gives row 1, column 2,
// the cell on the right, which matches its tool tip of 90 degrees. Cell (1, 1) is not used by any
// button and holds the picture.
constexpr int SpokeCol[8] = {1, 2, 2, 2, 1, 0, 0, 0};

// A click on the picture toggles every spoke.
class TClickLabel : public QLabel {
public:
    using QLabel::QLabel;
    // Runs on a double click and may stay empty. BuildSpokePositions sets it to the code that
    // inverts the spokes.
    std::function<void()> OnDoubleClick;

protected:
    void mouseDoubleClickEvent(QMouseEvent* e) override
    {
        if (OnDoubleClick)
            OnDoubleClick();
        QLabel::mouseDoubleClickEvent(e);
    }
};

}  // namespace

// The panel starts with all pages built, then takes its texts and its first selection. Those last
// steps find widgets through members or object names, so they must come after the building.
TEigenschaftenDlg::TEigenschaftenDlg(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Panel1"));
    auto* top = new QVBoxLayout(this);
    top->setContentsMargins(2, 2, 2, 2);
    top->setSpacing(3);

    P_Multi = new QWidget(this);
    P_Multi->setObjectName(QStringLiteral("P_Multi"));
    auto* multi = new QVBoxLayout(P_Multi);
    multi->setContentsMargins(0, 0, 0, 0);
    multi->setSpacing(0);
    Panel2 = Caption(P_Multi, "Panel2");
    Panel2->setStyleSheet(QStringLiteral("QLabel { background: #D7D7D7; padding: 1px; }"));
    LB1 = new QListWidget(P_Multi);
    LB1->setObjectName(QStringLiteral("LB1"));
    LB1->setFrameShape(QFrame::NoFrame);
    // No scroll bar is needed because ShowSelection sets the list's height to fit its lines.
    LB1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Panel2->setBuddy(LB1);
    multi->addWidget(Panel2);
    multi->addWidget(LB1);
    top->addWidget(P_Multi);
    // Changes made by ShowSelection arrive with Busy set and are skipped, since it calls LB1Select
    // itself. A negative row means that the list has no current line.
    connect(LB1, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!Busy && row >= 0)
            LB1Select(row);
    });

    L_Typ = Caption(this, "L_Typ");
    QFont bold = L_Typ->font();
    bold.setBold(true);
    L_Typ->setFont(bold);
    top->addWidget(L_Typ);

    Notebook = new QStackedWidget(this);
    Notebook->setObjectName(QStringLiteral("Notebook1"));
    top->addWidget(Notebook);
    top->addStretch(1);

    // The order matches TPropertiesPage. insertWidget appends when the index lies beyond the pages
    // already present, so building a page too early would give it another index than its enum
    // value, and LB1Select would open the wrong page.
    BuildPadPage();
    BuildTrackPage();
    BuildZonePage();
    BuildTextPage();
    BuildSmdPage();
    BuildRingPage();
    BuildBoardPage();
    Translate();
    pf::ui::NameControls(this);
    ShowSelection();
}

// The limits, the step and the number of decimals belong together for each field. Pass false for
// `unit` for values that are not lengths, such as angles.
TPlqSpinEdit* TEigenschaftenDlg::Spin(QWidget* parent, const char* name, float min, float max, int decimals,
                                      bool unit)
{
    auto* e = new TPlqSpinEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->SetNachkommaStellen(decimals);
    // One step changes the last decimal shown: 0.001 with three decimals, 0.01 with two and 0.1
    // with fewer.
    e->SetStep(decimals >= 3 ? 0.001f : decimals == 2 ? 0.01f : 0.1f);
    e->SetMin(min);
    e->SetMax(max);
    e->SetMitEinheit(unit);
    e->setFixedSize(e->sizeHint() + QSize(unit ? 20 : 10, 0));
    return e;
}

// Wires a field to its page. `apply` is copied into the callback, so it may be a temporary lambda,
// but what it captures must live as long as the field.
void TEigenschaftenDlg::OnSpinChange(TPlqSpinEdit* e, const std::function<void()>& apply)
{
    // The first change of a field takes one undo snapshot; a field that
    // still stands for several values is not applied (leaving it without
    // typing would otherwise write its minimum into every element).
    e->OnBackup = [this](TPlqSpinEdit* s) {
        // Clearing Mixed is what lets the edit through: OnEditChange applies nothing while the
        // mark is set, so this callback has to run before it.
        s->Mixed = 0;
        if (!Busy)
            Before();
    };
    e->OnEditChange = [this, apply](TPlqSpinEdit* s) {
        if (Busy)
            return;
        if (s->Mixed) {
            // SetText can report a change of its own. With Busy raised that nested call returns at
            // the first test, and the field stays blank and mixed.
            const uint8_t busy = Busy;
            Busy = 1;
            s->SetText(QString());
            Busy = busy;
            return;
        }
        apply();
    };
}

// Called first by each Apply method of an element page. All kinds are checked, not just the one
// shown, so a single stale element stops the edit and the caller rebuilds the lists.
bool TEigenschaftenDlg::ListsStillValid() const
{
    // The board may have changed under a hidden or stale panel (undo, a
    // board switch): an edit must never reach a freed element.
    std::unordered_set<const TObjekt*> present;
    // The addresses are gathered in a hash set so that a large selection does not search the whole
    // board once per element. In the test below, presence must come first: Selected is read
    // through the pointer, which is allowed only once the element is known to exist.
    present.reserve(size_t(G.Objekte.Count()));
    for (const TObjekt* o : G.Objekte)
        present.insert(o);
    for (const auto& list : kindLists_)
        for (const TObjekt* o : list)
            if (!present.count(o) || !o->Selected)
                return false;
    return true;
}

// Must be called before the elements are changed, because the receiver is to keep the old state
// for undo. Without a callback nothing happens.
void TEigenschaftenDlg::Before()
{
    if (OnBeforeChange)
        OnBeforeChange();
}

// Tells the owner that elements have changed; call it after the apply. An unset callback is
// allowed.
void TEigenschaftenDlg::Changed()
{
    if (OnChanged)
        OnChanged();
}

// Copper thickness in µ first, temperature rise in degrees second. Without a callback the current
// estimate uses 35 and 20.
std::pair<int32_t, int32_t> TEigenschaftenDlg::Imax() const
{
    return ImaxValues ? ImaxValues() : std::pair<int32_t, int32_t>{35, 20};
}

// --- Building the pages ---

QFrame* TEigenschaftenDlg::BuildSpokePositions(QWidget* parent, const char* imageName, const char* buttonPrefix,
                                               bool smd, std::array<QToolButton*, 8>& buttons,
                                               std::function<void()> apply)
{
    // Shared by the pad page and the SMD page. The click handlers keep a reference to `buttons`,
    // so the array must outlive the frame; both callers pass a member of the dialog.
    auto* frame = new QFrame(parent);
    auto* spokes = new QGridLayout(frame);
    spokes->setContentsMargins(3, 3, 3, 3);
    spokes->setSpacing(1);
    auto* image = new TClickLabel(frame);
    image->setObjectName(QLatin1String(imageName));
    image->setPixmap(SpokePicture(smd));
    image->setAlignment(Qt::AlignCenter);
    spokes->addWidget(image, 1, 1);
    for (int k = 0; k < 8; ++k) {
        auto* b = new QToolButton(frame);
        b->setObjectName(QStringLiteral("%1%2").arg(QLatin1String(buttonPrefix)).arg(k + 1));
        b->setFixedSize(14, 14);
        // Index 0 is up, so the tool tip gives the clockwise angle: button 4 has k = 3 and shows
        // 135°.
        b->setToolTip(QStringLiteral("%1°").arg(k * 45));
        buttons[size_t(k)] = b;
        spokes->addWidget(b, SpokeRow[k], SpokeCol[k]);
        // The buttons are not checkable; their state is the Spoke property. The click flips it
        // there and `apply` then reads all eight back through SpokeBits, so the buttons must be
        // updated before the apply.
        connect(b, &QToolButton::clicked, this, [this, k, &buttons, apply] {
            if (Busy)
                return;
            Before();
            // The exclusive or flips one spoke and keeps the rest: bits 00000101 with k = 2 become
            // 00000001, and a second click brings back 00000101.
            ShowSpokeButtons(buttons, SpokeBits(buttons) ^ uint8_t(1u << k));
            apply();
        });
    }
    // A double click on the picture turns every spoke over.
    image->OnDoubleClick = [this, frame, &buttons, apply] {
        // ShowPadPage disables the frame when the spokes may not be edited, and the picture has to
        // respect that as the buttons do.
        if (Busy || !frame->isEnabled())
            return;
        Before();
        // The complement is computed as an int, so the cast cuts it back to the eight spokes:
        // 00001111 becomes 11110000.
        ShowSpokeButtons(buttons, uint8_t(~SpokeBits(buttons)));
        apply();
    };
    return frame;
}

// Spoke width in percent, where 100 is also the default of SpokePercent in the page structs. A
// value outside 50 to 300 is clamped when it is set.
QSpinBox* TEigenschaftenDlg::ThermalWidthBox(QWidget* parent, const char* name)
{
    auto* box = new QSpinBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setRange(50, 300);
    box->setSuffix(QStringLiteral(" %"));
    // The callers connect valueChanged after this function returns, so neither the range nor this
    // start value triggers an apply.
    box->setValue(100);
    return box;
}

// The handlers at the end come in two sorts. Plain values are applied and reported with Changed;
// switches that alter which thermal controls are usable also refill the page, because that is
// decided by FillPadPage from the elements.
void TEigenschaftenDlg::BuildPadPage()
{
    auto* page = new QWidget(Notebook);
    page->setObjectName(QStringLiteral("Loetauge"));
    auto* g = new QGridLayout(page);
    g->setContentsMargins(2, 2, 2, 2);
    SE_LA_X = Spin(page, "SE_LA_X", -PositionLimit, PositionLimit, 3);
    SE_LA_Y = Spin(page, "SE_LA_Y", -PositionLimit, PositionLimit, 3);
    Label1 = Caption(page, "Label1", SE_LA_X);
    SE_Aussen = Spin(page, "SE_Aussen", 0.05f, 99.99f, 2);
    SE_Innen = Spin(page, "SE_Innen", 0, 99.99f, 2);
    auto* lAussen = Caption(page, "L_Aussen", SE_Aussen);
    auto* lInnen = Caption(page, "L_Innen", SE_Innen);
    SB_LAForm = new QToolButton(page);
    SB_LAForm->setObjectName(QStringLiteral("SB_LAForm"));
    SB_LAForm->setIconSize(QSize(24, 24));
    SB_LAForm->setEnabled(false);  // the shape is chosen in the tool panel
    Label26 = Caption(page, "Label26", SB_LAForm);
    CB_Via = Check(page, "CB_Via");
    CB_ThermalPad = Check(page, "CB_ThermalPad");
    g->addWidget(Label1, 0, 0, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("X:"), page), 1, 0);
    g->addWidget(SE_LA_X, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("Y:"), page), 2, 0);
    g->addWidget(SE_LA_Y, 2, 1);
    g->addWidget(lAussen, 3, 0);
    g->addWidget(SE_Aussen, 3, 1);
    g->addWidget(lInnen, 4, 0);
    g->addWidget(SE_Innen, 4, 1);
    g->addWidget(Label26, 5, 0);
    g->addWidget(SB_LAForm, 5, 1, Qt::AlignLeft);
    g->addWidget(CB_Via, 6, 0, 1, 2);
    g->addWidget(CB_ThermalPad, 7, 0, 1, 2);

    Panel_TH = new QWidget(page);
    Panel_TH->setObjectName(QStringLiteral("Panel_TH"));
    auto* th = new QGridLayout(Panel_TH);
    th->setContentsMargins(0, 0, 0, 0);
    RB_LA_LayerEqual = Radio(Panel_TH, "RB_LA_LayerEqual");
    RB_LA_LayerIndividual = Radio(Panel_TH, "RB_LA_LayerIndividual");
    Label31 = Caption(Panel_TH, "Label31");
    P_Positions = BuildSpokePositions(Panel_TH, "Image2", "SB_TH", false, SB_TH, [this] { ApplyPadPage(); });
    // BuildSpokePositions returns just the frame, so the picture is fetched by name for
    // ShowPadPage, which hides it for some selections.
    Image2 = P_Positions->findChild<QLabel*>(QStringLiteral("Image2"));
    // The style sheet in ShowPadPage selects the frame by this name. QLabel derives from QFrame,
    // so a rule without the name would draw the border around the picture as well.
    P_Positions->setObjectName(QStringLiteral("P_Positions"));
    TB_ThermalWidth = ThermalWidthBox(Panel_TH, "TB_ThermalWidth");
    Label27 = Caption(Panel_TH, "Label27", TB_ThermalWidth);
    L_THWidth = Caption(Panel_TH, "L_THWidth");
    th->addWidget(RB_LA_LayerEqual, 0, 0, 1, 2);
    th->addWidget(RB_LA_LayerIndividual, 1, 0, 1, 2);
    th->addWidget(Label31, 2, 0, 1, 2);
    th->addWidget(P_Positions, 3, 0, 1, 2, Qt::AlignLeft);
    th->addWidget(Label27, 4, 0);
    th->addWidget(TB_ThermalWidth, 4, 1);
    th->addWidget(L_THWidth, 5, 1);
    g->addWidget(Panel_TH, 8, 0, 1, 2);
    g->setRowStretch(9, 1);
    Notebook->insertWidget(PagePad, page);

    for (TPlqSpinEdit* e : {SE_LA_X, SE_LA_Y, SE_Aussen, SE_Innen})
        OnSpinChange(e, [this] {
            ApplyPadPage();
            Changed();
        });
    // Unlike the length fields, this box has no backup callback, so each change of its value
    // announces itself with Before.
    connect(TB_ThermalWidth, &QSpinBox::valueChanged, this, [this] {
        if (Busy)
            return;
        Before();
        ApplyPadPage();
        Changed();
    });
    connect(CB_ThermalPad, &QCheckBox::clicked, this, [this] {
        if (Busy)
            return;
        // The click has already moved a mixed box to checked, so a first click on it means "on for
        // all". From here on it toggles between two states.
        CB_ThermalPad->setTristate(false);
        Before();
        ApplyPadPage();
        // Refilling shows or hides the spoke controls to match the new thermal state.
        ShowPadPage();
    });
    connect(CB_Via, &QCheckBox::clicked, this, [this] {
        if (Busy)
            return;
        CB_Via->setTristate(false);
        Before();
        // The layer buttons are offered for a via only. When the via is switched off the choice
        // has to go back to equal before ApplyPadPage reads it, or the pads would be written as
        // individual with no visible control to change that.
        if (!CB_Via->isChecked()) {
            Busy = 1;
            RB_LA_LayerEqual->setChecked(true);
            Busy = 0;
        }
        ApplyPadPage();
        Changed();
        ShowPadPage();
    });
    // Going individual needs no question, since the choice of equal spokes is what spreads one
    // setting over all layers.
    connect(RB_LA_LayerIndividual, &QRadioButton::clicked, this, [this] {
        if (Busy)
            return;
        Before();
        ApplyPadPage();
        ShowPadPage();
    });
    connect(RB_LA_LayerEqual, &QRadioButton::clicked, this, [this] {
        if (Busy)
            return;
        // By the time clicked arrives the button is already on. Nothing is written until the
        // question is confirmed, so Cancel just has to move the mark to the individual button
        // without an apply.
        const int l = G.Language;
        const auto answer = pf::ui::ask(this, Program,
                                        pf::Tr3(l, "Thermalpads für alle Layer übernehmen?",
                                                "Assign thermalpads for all layers?",
                                                "Assigner pastilles thermales à toutes les couches?"),
                                        pf::ui::Ok | pf::ui::Cancel, pf::ui::Ok);
        if (answer == pf::ui::Ok) {
            Before();
            ApplyPadPage();
            ShowPadPage();
        } else {
            Busy = 1;
            RB_LA_LayerIndividual->setChecked(true);
            Busy = 0;
        }
    });
}

// Works like the pad page, but without the choice between equal and individual layers. The thermal
// panel is a separate one with its own eight buttons.
void TEigenschaftenDlg::BuildSmdPage()
{
    auto* page = new QWidget(Notebook);
    page->setObjectName(QStringLiteral("SMD-Pad"));
    auto* g = new QGridLayout(page);
    g->setContentsMargins(2, 2, 2, 2);
    SE_SMD_X = Spin(page, "SE_SMD_X", -PositionLimit, PositionLimit, 3);
    SE_SMD_Y = Spin(page, "SE_SMD_Y", -PositionLimit, PositionLimit, 3);
    Label13 = Caption(page, "Label13", SE_SMD_X);
    SE_SMDPad_X = Spin(page, "SE_SMDPad_X", 0.05f, 99.99f, 2);
    SE_SMDPad_Y = Spin(page, "SE_SMDPad_Y", 0.05f, 99.99f, 2);
    CB_SMD_ThermalPad = Check(page, "CB_SMD_ThermalPad");
    g->addWidget(Label13, 0, 0, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("X:"), page), 1, 0);
    g->addWidget(SE_SMD_X, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("Y:"), page), 2, 0);
    g->addWidget(SE_SMD_Y, 2, 1);
    g->addWidget(Caption(page, "L_SMD_SizeX", SE_SMDPad_X), 3, 0);
    g->addWidget(SE_SMDPad_X, 3, 1);
    g->addWidget(Caption(page, "L_SMD_SizeY", SE_SMDPad_Y), 4, 0);
    g->addWidget(SE_SMDPad_Y, 4, 1);
    g->addWidget(CB_SMD_ThermalPad, 5, 0, 1, 2);
    Panel_SMD_TH = new QWidget(page);
    Panel_SMD_TH->setObjectName(QStringLiteral("Panel_SMD_TH"));
    auto* th = new QGridLayout(Panel_SMD_TH);
    th->setContentsMargins(0, 0, 0, 0);
    QFrame* positions =
        BuildSpokePositions(Panel_SMD_TH, "Image3", "SB_SMD_TH", true, SB_SMD_TH, [this] { ApplySmdPage(); });
    // The frame itself is not kept, as nothing later restyles or disables it; just its picture is.
    Image3 = positions->findChild<QLabel*>(QStringLiteral("Image3"));
    TB_SMD_ThermalWidth = ThermalWidthBox(Panel_SMD_TH, "TB_SMD_ThermalWidth");
    Label28 = Caption(Panel_SMD_TH, "Label28", TB_SMD_ThermalWidth);
    L_SMD_THWidth = Caption(Panel_SMD_TH, "L_SMD_THWidth");
    th->addWidget(positions, 0, 0, 1, 2, Qt::AlignLeft);
    th->addWidget(Label28, 1, 0);
    th->addWidget(TB_SMD_ThermalWidth, 1, 1);
    th->addWidget(L_SMD_THWidth, 2, 1);
    g->addWidget(Panel_SMD_TH, 6, 0, 1, 2);
    g->setRowStretch(7, 1);
    Notebook->insertWidget(PageSmd, page);

    for (TPlqSpinEdit* e : {SE_SMD_X, SE_SMD_Y, SE_SMDPad_X, SE_SMDPad_Y})
        OnSpinChange(e, [this] {
            ApplySmdPage();
            Changed();
        });
    connect(TB_SMD_ThermalWidth, &QSpinBox::valueChanged, this, [this] {
        if (Busy)
            return;
        Before();
        ApplySmdPage();
        Changed();
    });
    // The page is refilled after the apply so that the spoke buttons and the width text come from
    // the elements as they now are.
    connect(CB_SMD_ThermalPad, &QCheckBox::clicked, this, [this] {
        if (Busy)
            return;
        CB_SMD_ThermalPad->setTristate(false);
        Before();
        ApplySmdPage();
        ShowSmdPage();
    });
}

// The labels for length, nodes and current are outputs for a single track, while width, ends and
// cutout can be edited for several at once.
void TEigenschaftenDlg::BuildTrackPage()
{
    auto* page = new QWidget(Notebook);
    page->setObjectName(QStringLiteral("Leiterbahn"));
    auto* g = new QGridLayout(page);
    g->setContentsMargins(2, 2, 2, 2);
    SE_Breite1 = Spin(page, "SE_Breite1", 0, 99.99f, 2);
    SB_StartFlat = new QToolButton(page);
    SB_StartFlat->setObjectName(QStringLiteral("SB_StartFlat"));
    SB_EndFlat = new QToolButton(page);
    SB_EndFlat->setObjectName(QStringLiteral("SB_EndFlat"));
    // Checked means flat, but a checkable button has no third state, so ShowFlatButton keeps
    // "mixed" in a property.
    for (QToolButton* b : {SB_StartFlat, SB_EndFlat}) {
        b->setIconSize(QSize(28, 16));
        b->setCheckable(true);
    }
    L_Laenge = Caption(page, "L_Laenge");
    L_KnotenAnz = Caption(page, "L_KnotenAnz");
    L_IMax = Caption(page, "L_IMax");
    SB_Imax = new QToolButton(page);
    SB_Imax->setObjectName(QStringLiteral("SB_Imax"));
    SB_Imax->setAutoRaise(true);
    CB_TrackSperrflaeche = Check(page, "CB_TrackSperrflaeche");
    g->addWidget(Caption(page, "Label4", SE_Breite1), 0, 0);
    g->addWidget(SE_Breite1, 0, 1);
    auto* ends = new QHBoxLayout;
    ends->addWidget(SB_StartFlat);
    ends->addWidget(SB_EndFlat);
    ends->addStretch(1);
    g->addLayout(ends, 1, 0, 1, 2);
    g->addWidget(Caption(page, "Label5", L_Laenge), 2, 0);
    g->addWidget(L_Laenge, 2, 1);
    g->addWidget(Caption(page, "Label7", L_KnotenAnz), 3, 0);
    g->addWidget(L_KnotenAnz, 3, 1);
    g->addWidget(Caption(page, "Label8", L_IMax), 4, 0);
    g->addWidget(L_IMax, 4, 1);
    g->addWidget(SB_Imax, 5, 0, 1, 2, Qt::AlignLeft);
    g->addWidget(CB_TrackSperrflaeche, 6, 0, 1, 2);
    g->setRowStretch(7, 1);
    Notebook->insertWidget(PageTrack, page);

    OnSpinChange(SE_Breite1, [this] {
        ApplyTrackPage();
        Changed();
    });
    for (QToolButton* b : {SB_StartFlat, SB_EndFlat})
        connect(b, &QToolButton::clicked, this, [this, b] {
            if (Busy)
                return;
            Before();
            // The click has already toggled the button. A mixed one is kept unchecked, so its
            // first click makes that end flat on all selected tracks. The mark must be cleared
            // before the apply, which skips mixed ends.
            b->setProperty("Mixed", false);
            ShowFlatButton(b, b->isChecked(), b == SB_StartFlat);
            ApplyTrackPage();
        });
    connect(CB_TrackSperrflaeche, &QCheckBox::clicked, this, [this] {
        if (Busy)
            return;
        CB_TrackSperrflaeche->setTristate(false);
        Before();
        ApplyTrackPage();
    });
    // The callback may change the copper thickness or the temperature rise, so the estimate and
    // its caption are shown anew. The elements stay as they are, hence no Before.
    connect(SB_Imax, &QToolButton::clicked, this, [this] {
        if (OnImaxSettings)
            OnImaxSettings();
        ShowSelection();
    });
}

// Five buttons share one click handler because each can change which of the others is usable;
// ApplyZonePage ends by updating that.
void TEigenschaftenDlg::BuildZonePage()
{
    auto* page = new QWidget(Notebook);
    page->setObjectName(QStringLiteral("Flaeche"));
    auto* g = new QGridLayout(page);
    g->setContentsMargins(2, 2, 2, 2);
    SE_Breite2 = Spin(page, "SE_Breite2", 0, 99.99f, 2);
    CB_Hatch = Check(page, "CB_Hatch");
    RB_Aussenlinie = Radio(page, "RB_Aussenlinie");
    RB_HatchRaster = Radio(page, "RB_HatchRaster");
    SE_HatchRaster = Spin(page, "SE_HatchRaster", 0.5f, 99.99f, 2);
    L_KnotenAnz2 = Caption(page, "L_KnotenAnz2");
    CB_Sperrflaeche = Check(page, "CB_Sperrflaeche");
    CB_NurLoetstopp = Check(page, "CB_NurLoetstopp");
    g->addWidget(Caption(page, "Label11", SE_Breite2), 0, 0);
    g->addWidget(SE_Breite2, 0, 1);
    g->addWidget(CB_Hatch, 1, 0, 1, 2);
    g->addWidget(RB_Aussenlinie, 2, 0, 1, 2);
    g->addWidget(RB_HatchRaster, 3, 0, 1, 2);
    g->addWidget(Caption(page, "Label12", SE_HatchRaster), 4, 0);
    g->addWidget(SE_HatchRaster, 4, 1);
    g->addWidget(Caption(page, "Label6", L_KnotenAnz2), 5, 0);
    g->addWidget(L_KnotenAnz2, 5, 1);
    g->addWidget(CB_Sperrflaeche, 6, 0, 1, 2);
    g->addWidget(CB_NurLoetstopp, 7, 0, 1, 2);
    g->setRowStretch(8, 1);
    Notebook->insertWidget(PageZone, page);

    for (TPlqSpinEdit* e : {SE_Breite2, SE_HatchRaster})
        OnSpinChange(e, [this] {
            ApplyZonePage();
            Changed();
        });
    // Receives the sender so that one lambda can serve check boxes and radio buttons. The cast is
    // null for the radio buttons, which have no third state to turn off.
    auto boxClick = [this](QAbstractButton* sender) {
        if (Busy)
            return;
        if (auto* box = qobject_cast<QCheckBox*>(sender))
            box->setTristate(false);
        Busy = 1;
        // Cutout and solder mask only exclude each other. Switching one on sets the other to a
        // definite off, even if it was mixed, so the apply clears it in all selected zones.
        if (sender == CB_Sperrflaeche && CB_Sperrflaeche->isChecked())
            ShowCheck(CB_NurLoetstopp, false);
        if (sender == CB_NurLoetstopp && CB_NurLoetstopp->isChecked())
            ShowCheck(CB_Sperrflaeche, false);
        Busy = 0;
        // Calling Before after the boxes have changed is early enough, since the elements are
        // first touched in ApplyZonePage.
        Before();
        ApplyZonePage();
    };
    // The element type is spelled out because check boxes and radio buttons have different pointer
    // types, from which the loop could not deduce a common one.
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{CB_Hatch, RB_Aussenlinie, RB_HatchRaster,
                                                                      CB_Sperrflaeche, CB_NurLoetstopp})
        connect(b, &QAbstractButton::clicked, this, [boxClick, b] { boxClick(b); });
}

// Text and angle are applied on each change, so both keep a Backed property that limits them to
// one snapshot until ShowTextPage resets it.
void TEigenschaftenDlg::BuildTextPage()
{
    auto* page = new QWidget(Notebook);
    page->setObjectName(QStringLiteral("Text"));
    auto* g = new QGridLayout(page);
    g->setContentsMargins(2, 2, 2, 2);
    E_Text = new QLineEdit(page);
    E_Text->setObjectName(QStringLiteral("E_Text"));
    E_Text->setMaxLength(50);
    SE_Hoehe = Spin(page, "SE_Hoehe", 0.1f, 99.99f, 1);
    L_Textstaerke = Caption(page, "L_Textstaerke");
    g->addWidget(E_Text, 0, 0, 1, 2);
    g->addWidget(Caption(page, "Label2", SE_Hoehe), 1, 0);
    g->addWidget(SE_Hoehe, 1, 1);
    g->addWidget(Caption(page, "Label29", L_Textstaerke), 2, 0);
    g->addWidget(L_Textstaerke, 2, 1);

    auto* angle = new QGroupBox(page);
    angle->setObjectName(QStringLiteral("GroupBox1"));
    auto* al = new QGridLayout(angle);
    SE_Winkel = new QSpinBox(angle);
    SE_Winkel->setObjectName(QStringLiteral("SE_Winkel"));
    SE_Winkel->setRange(0, 359);
    SE_Winkel->setSpecialValueText(QString());
    al->addWidget(SE_Winkel, 0, 0, 1, 4);
    const int tags[4] = {0, 90, 180, 270};
    for (int i = 0; i < 4; ++i) {
        auto* b = new QToolButton(angle);
        b->setObjectName(QStringLiteral("B_W%1").arg(tags[i]));
        b->setText(QStringLiteral("%1°").arg(tags[i]));
        al->addWidget(b, 1, i);
        const int tag = tags[i];
        // The button applies by itself instead of relying on valueChanged. A mixed angle is held
        // as 0 with a blank field, so pressing 0° would not change the value and no signal would
        // come.
        connect(b, &QToolButton::clicked, this, [this, tag] {
            if (Busy)
                return;
            Before();
            // Busy keeps the change of value from running the box's own handler, which would take
            // a second snapshot and apply twice.
            Busy = 1;
            SE_Winkel->setValue(tag);
            SE_Winkel->setProperty("Mixed", false);
            Busy = 0;
            ApplyTextPage();
        });
    }
    g->addWidget(angle, 3, 0, 1, 2);

    auto* mirror = new QGroupBox(page);
    mirror->setObjectName(QStringLiteral("GroupBox2"));
    auto* ml = new QHBoxLayout(mirror);
    CB_Horz = Check(mirror, "CB_Horz");
    CB_Vert = Check(mirror, "CB_Vert");
    ml->addWidget(CB_Horz);
    ml->addWidget(CB_Vert);
    g->addWidget(mirror, 4, 0, 1, 2);

    auto* style = new QGroupBox(page);
    style->setObjectName(QStringLiteral("GroupBox7"));
    auto* sl = new QVBoxLayout(style);
    const char* styleNames[3] = {"RB_Stil_Eng", "RB_Stil_Normal", "RB_Stil_Weit"};
    for (int i = 0; i < 3; ++i) {
        RB_Stil[size_t(i)] = Radio(style, styleNames[i]);
        sl->addWidget(RB_Stil[size_t(i)]);
    }
    auto* thickness = new QGroupBox(page);
    thickness->setObjectName(QStringLiteral("GroupBox3"));
    auto* tl = new QVBoxLayout(thickness);
    const char* thicknessNames[3] = {"RB_Duenn", "RB_Normal", "RB_Dick"};
    for (int i = 0; i < 3; ++i) {
        RB_Staerke[size_t(i)] = Radio(thickness, thicknessNames[i]);
        tl->addWidget(RB_Staerke[size_t(i)]);
    }
    g->addWidget(style, 5, 0);
    g->addWidget(thickness, 5, 1);
    CB_TextSperrflaeche = Check(page, "CB_TextSperrflaeche");
    g->addWidget(CB_TextSperrflaeche, 6, 0, 1, 2);
    g->setRowStretch(7, 1);
    Notebook->insertWidget(PageText, page);

    connect(E_Text, &QLineEdit::textEdited, this, [this] {
        if (Busy)
            return;
        // One undo snapshot for the typing of a text.
        if (!E_Text->property("Backed").toBool()) {
            E_Text->setProperty("Backed", true);
            Before();
        }
        // The first keystroke turns a mixed text into one common text: the silver background goes,
        // and from now on the content is written into every selected text.
        if (E_Text->property("Mixed").toBool()) {
            E_Text->setProperty("Mixed", false);
            E_Text->setStyleSheet(QString());
        }
        ApplyTextPage();
    });
    OnSpinChange(SE_Hoehe, [this] { ApplyTextPage(); });
    connect(SE_Winkel, &QSpinBox::valueChanged, this, [this] {
        if (Busy)
            return;
        // Typing 180 can report 1, 18 and 180, each of which is applied. The mark makes the three
        // steps one undo step.
        if (!SE_Winkel->property("Backed").toBool()) {
            SE_Winkel->setProperty("Backed", true);
            Before();
        }
        SE_Winkel->setProperty("Mixed", false);
        ApplyTextPage();
    });
    // Mirror, cutout, style and thickness differ in kind but need the same handling, so they are
    // collected under their common base class.
    std::vector<QAbstractButton*> boxes = {CB_Horz, CB_Vert, CB_TextSperrflaeche};
    boxes.insert(boxes.end(), RB_Stil.begin(), RB_Stil.end());
    boxes.insert(boxes.end(), RB_Staerke.begin(), RB_Staerke.end());
    for (QAbstractButton* b : boxes)
        connect(b, &QAbstractButton::clicked, this, [this, b] {
            if (Busy)
                return;
            if (auto* box = qobject_cast<QCheckBox*>(b))
                box->setTristate(false);
            Before();
            ApplyTextPage();
        });
}

// The start and stop angles are created without a unit, and UpdateUnits leaves them out when it
// switches between mm and mil.
void TEigenschaftenDlg::BuildRingPage()
{
    auto* page = new QWidget(Notebook);
    page->setObjectName(QStringLiteral("Kreisring"));
    auto* g = new QGridLayout(page);
    g->setContentsMargins(2, 2, 2, 2);
    SE_Ring_X = Spin(page, "SE_Ring_X", -PositionLimit, PositionLimit, 3);
    SE_Ring_Y = Spin(page, "SE_Ring_Y", -PositionLimit, PositionLimit, 3);
    SE_Breite3 = Spin(page, "SE_Breite3", 0, 99.99f, 2);
    SE_Durchmesser = Spin(page, "SE_Durchmesser", 0.01f, PositionLimit, 2);
    SE_StartWinkel = Spin(page, "SE_StartWinkel", 0, 359.99f, 2, false);
    SE_StopWinkel = Spin(page, "SE_StopWinkel", 0, 359.99f, 2, false);
    CB_RingSperrflaeche = Check(page, "CB_RingSperrflaeche");
    CB_Fuellung = Check(page, "CB_Fuellung");
    L_Fuellung = Caption(page, "L_Fuellung");
    L_Fuellung->setWordWrap(true);
    L_Fuellung->hide();
    auto* note = Caption(page, "Label17");
    note->setWordWrap(true);
    g->addWidget(Caption(page, "Label23", SE_Ring_X), 0, 0, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("X:"), page), 1, 0);
    g->addWidget(SE_Ring_X, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("Y:"), page), 2, 0);
    g->addWidget(SE_Ring_Y, 2, 1);
    g->addWidget(Caption(page, "Label21", SE_Breite3), 3, 0);
    g->addWidget(SE_Breite3, 3, 1);
    g->addWidget(Caption(page, "Label18", SE_Durchmesser), 4, 0);
    g->addWidget(SE_Durchmesser, 4, 1);
    g->addWidget(Caption(page, "Label15", SE_StartWinkel), 5, 0);
    g->addWidget(SE_StartWinkel, 5, 1);
    g->addWidget(Caption(page, "Label16", SE_StopWinkel), 6, 0);
    g->addWidget(SE_StopWinkel, 6, 1);
    g->addWidget(CB_RingSperrflaeche, 7, 0, 1, 2);
    g->addWidget(CB_Fuellung, 8, 0, 1, 2);
    g->addWidget(L_Fuellung, 9, 0, 1, 2);
    g->addWidget(note, 10, 0, 1, 2);
    g->setRowStretch(11, 1);
    Notebook->insertWidget(PageRing, page);

    // The position fields take the same path as the others. With several rings ShowRingPage
    // disables them, and SpinValue then reports them as not to be written.
    for (TPlqSpinEdit* e : {SE_Breite3, SE_Durchmesser, SE_StartWinkel, SE_StopWinkel, SE_Ring_X, SE_Ring_Y})
        OnSpinChange(e, [this] {
            ApplyRingPage();
            Changed();
        });
    for (QCheckBox* b : {CB_Fuellung, CB_RingSperrflaeche})
        connect(b, &QCheckBox::clicked, this, [this, b] {
            if (Busy)
                return;
            b->setTristate(false);
            Before();
            ApplyRingPage();
        });
}

// Size, name and the multilayer box all end in SE_BoardXEditChange, because the board is reported
// as a whole and not value by value.
void TEigenschaftenDlg::BuildBoardPage()
{
    auto* page = new QWidget(Notebook);
    page->setObjectName(QStringLiteral("Platine"));
    auto* g = new QGridLayout(page);
    g->setContentsMargins(2, 2, 2, 2);
    SE_BoardX = Spin(page, "SE_BoardX", 1, PositionLimit, 2);
    SE_BoardY = Spin(page, "SE_BoardY", 1, PositionLimit, 2);
    L_CM2 = Caption(page, "L_CM2");
    E_Board = new QLineEdit(page);
    E_Board->setObjectName(QStringLiteral("E_Board"));
    CB_InnerLayer = Check(page, "CB_InnerLayer");
    g->addWidget(Caption(page, "Label3", SE_BoardX), 0, 0);
    g->addWidget(SE_BoardX, 0, 1);
    g->addWidget(Caption(page, "Label9", SE_BoardY), 1, 0);
    g->addWidget(SE_BoardY, 1, 1);
    g->addWidget(Caption(page, "L_Flaeche", L_CM2), 2, 0);
    g->addWidget(L_CM2, 2, 1);
    g->addWidget(Caption(page, "Label10", E_Board), 3, 0);
    g->addWidget(E_Board, 3, 1);
    g->addWidget(CB_InnerLayer, 4, 0, 1, 2);
    g->setRowStretch(5, 1);
    Notebook->insertWidget(PageBoard, page);

    for (TPlqSpinEdit* e : {SE_BoardX, SE_BoardY})
        OnSpinChange(e, [this] { SE_BoardXEditChange(); });
    connect(E_Board, &QLineEdit::textEdited, this, [this] {
        if (!Busy)
            SE_BoardXEditChange();
    });
    connect(CB_InnerLayer, &QCheckBox::clicked, this, [this] {
        if (!Busy)
            SE_BoardXEditChange();
    });
}

// Can be run again after a change of language. It sets the fixed texts; those that depend on the
// selection, such as L_Typ and the list lines, come from ShowSelection.
void TEigenschaftenDlg::Translate()
{
    const int l = G.Language;
    // Sets the text on every widget with that name, whatever its kind. A name that does not exist
    // is passed over silently.
    auto set = [this](const char* name, const QString& text) {
        for (QWidget* w : findChildren<QWidget*>(QString::fromLatin1(name))) {
            if (auto* label = qobject_cast<QLabel*>(w))
                label->setText(text);
            else if (auto* button = qobject_cast<QAbstractButton*>(w))
                button->setText(text);
            else if (auto* group = qobject_cast<QGroupBox*>(w))
                group->setTitle(text);
        }
    };
    auto tr = [l](const char* de, const char* en, const char* fr) { return pf::Tr3(l, de, en, fr); };
    set("Panel2", tr("Mehrfachauswahl:", "Multiselect:", "Multi-Sélection:"));
    for (const char* n : {"Label1", "Label13", "Label23"})
        set(n, tr("Mittelpunkt:", "Center:", "Centre:"));
    set("L_Aussen", tr("Durchmesser:", "Diameter:", "Diamètre:"));
    set("L_Innen", tr("Bohrung:", "Drill:", "Perçage:"));
    set("L_SMD_SizeX", QStringLiteral("X:"));
    set("L_SMD_SizeY", QStringLiteral("Y:"));
    set("Label26", tr("Form:", "Shape:", "Forme:"));
    set("CB_Via", tr("Durchkontaktiert", "Through pad", "Via"));
    set("CB_ThermalPad", tr("Thermal-Pad", "Thermal pad", "Past. thermique"));
    set("CB_SMD_ThermalPad", tr("Thermal-Pad", "Thermal pad", "Past. thermique"));
    set("Label27", tr("Stärke:", "Width:", "Epaiss.:"));
    set("Label28", tr("Stärke:", "Width:", "Epaiss.:"));
    set("Label31", tr("Positionen", "Positions:", "Positions:"));
    set("RB_LA_LayerEqual", tr("Alle Layer gleich", "All layer equal", "Couches ident."));
    set("RB_LA_LayerIndividual", tr("Layer individuell", "Layer individual", "Couche individ."));
    set("Label4", tr("Breite:", "Width:", "Epaisseur:"));
    set("Label5", tr("Länge:", "Length:", "Long.:"));
    set("Label7", tr("Knoten:", "Nodes:", "Côtés:"));
    set("Label6", tr("Knoten:", "Nodes:", "Côtés:"));
    set("Label8", QStringLiteral("Imax*:"));
    set("CB_TrackSperrflaeche", tr("Sperrflaeche", "Cutout-area", "Cutout-area"));
    set("Label11", tr("Aussenlinie:", "Outline", "Contour:"));
    set("CB_Hatch", tr("Gerastert", "Hatched", "Hachurer"));
    set("RB_Aussenlinie", tr("Aussenlinie", "Outline:", "Contour"));
    set("RB_HatchRaster", tr("Selbstdefiniert", "Self-defined", "Individu"));
    set("Label12", tr("Stärke:", "Width:", "Epaisseur:"));
    set("CB_Sperrflaeche", tr("Sperrfläche", "Cutout-area", "Cutout-area"));
    set("CB_NurLoetstopp", tr("Nur Lötstopp", "Only soldermask", "Masque soud. seulement"));
    set("Label2", tr("Texthoehe:", "Text height:", "Hauteur:"));
    set("Label29", tr("eff. Linienstärke:", "text-thickness:", "eff. Linienstärke:"));
    set("GroupBox1", tr("Winkel", "Angle", "Angle"));
    set("GroupBox2", tr("Spiegeln", "Mirror", "Miroir"));
    set("CB_Horz", QStringLiteral("Horizontal"));
    set("CB_Vert", tr("Vertikal", "Vertical", "Vertical"));
    set("GroupBox7", tr("Stil", "Style", "Style"));
    set("RB_Stil_Eng", tr("Eng", "Narrow", "Etroit"));
    set("RB_Stil_Normal", QStringLiteral("Normal"));
    set("RB_Stil_Weit", tr("Weit", "Wide", "Large"));
    set("GroupBox3", tr("Linienstärke", "Width", "Epaisseur"));
    set("RB_Duenn", tr("Dünn", "Thin", "Clair"));
    set("RB_Normal", QStringLiteral("Normal"));
    set("RB_Dick", tr("Dick", "Bold", "Gras"));
    set("CB_TextSperrflaeche", tr("Sperrflaeche", "Cutout-area", "Cutout-area"));
    set("Label21", tr("Leiterbahnbreite:", "Track width:", "Epaisseur:"));
    set("Label15", tr("Startwinkel:", "Start angle:", "Démarrer angle:"));
    set("Label16", tr("Stopwinkel:", "Stop angle:", "Finir angle:"));
    set("Label18", tr("Durchmesser:", "Diameter:", "Diamètre:"));
    set("CB_RingSperrflaeche", tr("Sperrflaeche", "Cutout-area", "Cutout-area"));
    set("CB_Fuellung", tr("Gefüllt", "Filled", "Remplir segment"));
    set("L_Fuellung", tr("Kein Gerber-Export für gefüllte Kreisbögen", "No Gerber export fot filled segments.",
                         "Aucune exportation Gerber pour les segments remplir"));
    set("Label17", tr("Der Bogen wird vom Startwinkel in Richtung Stopwinkel gegen den Uhrzeigersinn gezeichnet.",
                      "The segment is drawn anticlockwise from the start to the stop angle.",
                      "Le segment est dessiné sens inverse des aiguilles d´une montre (du début à la fin)."));
    set("Label3", tr("Breite:", "Width:", "Largeur:"));
    set("Label9", tr("Hoehe:", "Height:", "Hauteur:"));
    set("L_Flaeche", tr("Fläche:", "Area:", "Surface:"));
    set("Label10", tr("Name:", "Name:", "Nom:"));
    set("CB_InnerLayer", tr("Multilayer", "Multilayer", "Multicouche"));
}

// Switching the unit can change the fields' contents, which must not be written back, so Busy
// covers the loop. It has to be cleared before ShowSelection, which then fills the fields in the
// new unit.
void TEigenschaftenDlg::UpdateUnits()
{
    Busy = 1;
    for (TPlqSpinEdit* e : findChildren<TPlqSpinEdit*>())
        if (e != SE_StartWinkel && e != SE_StopWinkel)
            e->SetMIL(G.UnitMil != 0);
    Busy = 0;
    ShowSelection();
}

// --- Selection summary ---

void TEigenschaftenDlg::ShowSelection()
{
    // A hidden panel keeps its old lists. That is allowed because the Apply methods compare them
    // with the board before they write.
    if (OnlyWhileShown && !isVisible())
        return;
    kindLists_ = BuildKindLists(G.Objekte);
    Busy = 1;
    // lineKinds_ runs parallel to the lines: with SMD pads and tracks selected it holds KiSmd and
    // KiTrack, so row 1 leads to the tracks. Lines and kinds must be replaced together.
    const QStringList lines = KindSummary(kindLists_, G.Language, &lineKinds_);
    LB1->clear();
    LB1->addItems(lines);
    // 16 pixels per line and 2 extra: three kinds give 50.
    LB1->setFixedHeight(16 * int(lines.size()) + 2);
    // With one kind or none there is nothing to choose, so the list is hidden.
    P_Multi->setVisible(lines.size() > 1);
    Busy = 0;
    if (!lines.isEmpty()) {
        // Selecting the first row with Busy set keeps the signal from filling the page, so the
        // direct call below does it exactly once, even if the row was already current.
        Busy = 1;
        LB1->setCurrentRow(0);
        Busy = 0;
        LB1Select(0);
    } else {
        L_Typ->setText(BoardKindName(G.Language));
        ShowBoardPage();
    }
}

// Fills the page before switching to it, so the old values of that page are not seen. It writes no
// element and can be called at any time after ShowSelection.
void TEigenschaftenDlg::LB1Select(int row)
{
    if (row < 0 || row >= int(lineKinds_.size()))
        return;
    const int kind = lineKinds_[size_t(row)];
    const size_t n = kindLists_[size_t(kind)].size();
    // The heading joins count and name, and the plural form is used from two elements on.
    L_Typ->setText(QString::number(n) + u' ' + KindName(kind, n > 1, G.Language));
    switch (kind) {
    case KiPad:
        ShowPadPage();
        break;
    case KiSmd:
        ShowSmdPage();
        break;
    case KiText:
        ShowTextPage();
        break;
    case KiRing:
        ShowRingPage();
        break;
    case KiTrack:
        ShowTrackPage();
        break;
    case KiZone:
        ShowZonePage();
        break;
    default:
        break;
    }
    Notebook->setCurrentIndex(PageOfKind(kind));
}

int TEigenschaftenDlg::CurrentPage() const { return Notebook->currentIndex(); }

// The state is kept in a property and the colour is derived from it: black for a spoke, white for
// none. Bit 0 belongs to button 1, so the value 5 lights buttons 1 and 3.
void TEigenschaftenDlg::ShowSpokeButtons(const std::array<QToolButton*, 8>& buttons, uint8_t bits)
{
    for (size_t k = 0; k < 8; ++k) {
        const bool on = bits & (1u << k);
        buttons[k]->setProperty("Spoke", on);
        SetButtonColor(buttons[k], on ? 0x000000 : 0xFFFFFF);
    }
}

// Reads back what ShowSpokeButtons stored. It relies on the property and not on the colour; a
// button that was never set counts as off.
uint8_t TEigenschaftenDlg::SpokeBits(const std::array<QToolButton*, 8>& buttons) const
{
    uint8_t bits = 0;
    for (size_t k = 0; k < 8; ++k)
        if (buttons[k]->property("Spoke").toBool())
            bits |= uint8_t(1u << k);
    return bits;
}

// --- Pads ---

void TEigenschaftenDlg::ShowPadPage()
{
    const std::vector<TObjekt*>& pads = kindLists_[KiPad];
    if (pads.empty())
        return;
    Busy = 1;
    // The result is kept because ApplyPadPage starts from it: it carries values that have no
    // control, such as Single.
    pad_ = FillPadPage(pads);
    for (TPlqSpinEdit* e : {SE_LA_X, SE_LA_Y}) {
        e->SetEnabled(pad_.Single);
        ShowSpin(e, e == SE_LA_X ? pad_.X : pad_.Y);
    }
    Label1->setEnabled(pad_.Single);
    (pad_.Individual ? RB_LA_LayerIndividual : RB_LA_LayerEqual)->setChecked(true);
    RB_LA_LayerEqual->setVisible(pad_.RadiosVisible);
    RB_LA_LayerIndividual->setVisible(pad_.RadiosVisible);
    Panel_TH->setVisible(pad_.ThermalPanel);
    Image2->setVisible(pad_.ImageVisible);
    // Disabling the frame disables its eight buttons with it.
    P_Positions->setEnabled(pad_.ButtonsEnabled);
    if (pad_.FrameShown) {
        // The layer colour has red in the low byte, the reverse of QRgb, so the bytes are taken
        // apart and put together again: 0x804020 becomes red 0x20, green 0x40 and blue 0x80.
        const QColor c = QColor(qRgb(int(AggLayerColor(G.ActiveLayer) & 0xFF), int(AggLayerColor(G.ActiveLayer) >> 8 & 0xFF),
                                     int(AggLayerColor(G.ActiveLayer) >> 16 & 0xFF)));
        P_Positions->setStyleSheet(QStringLiteral("QFrame#P_Positions { border: 2px solid %1; %2 }")
                                       .arg(c.name(), pad_.FrameFilled ? QStringLiteral("background: #E0E0E0;") : QString()));
    } else {
        P_Positions->setStyleSheet(QString());
    }
    ShowSpokeButtons(SB_TH, pad_.SpokeButtons);
    L_THWidth->setText(pad_.ThermalWidthText);
    ShowSpin(SE_Aussen, pad_.OuterMm);
    ShowSpin(SE_Innen, pad_.DrillMm);
    ShowCheck(CB_Via, pad_.Via);
    ShowCheck(CB_ThermalPad, pad_.Thermal);
    // Setting the value emits valueChanged when it differs, which would write the first pad's
    // percentage into all pads if Busy were not set.
    TB_ThermalWidth->setValue(pad_.SpokePercent);
    SB_LAForm->setIcon(PadShapeIcon(pad_.Shape.value_or(18)));
    CB_Via->setEnabled(pad_.CopperBoxesEnabled);
    CB_ThermalPad->setEnabled(pad_.CopperBoxesEnabled);
    Busy = 0;
}

void TEigenschaftenDlg::ApplyPadPage()
{
    // If the board changed behind the panel, the edit is dropped and the panel shows the present
    // selection instead.
    if (!ListsStillValid()) {
        ShowSelection();
        return;
    }
    // A copy, so pad_ keeps the state last filled. The values with a control are then overwritten
    // from the widgets; the rest goes to the core as it was read.
    TPadPage v = pad_;
    v.X = SpinValue(SE_LA_X);
    v.Y = SpinValue(SE_LA_Y);
    v.OuterMm = SpinValue(SE_Aussen);
    v.DrillMm = SpinValue(SE_Innen);
    v.Via = CheckValue(CB_Via);
    v.Thermal = CheckValue(CB_ThermalPad);
    // isVisible would be false whenever a parent window is hidden. isVisibleTo asks whether the
    // panel would show within this dialog, which is the state ShowPadPage set.
    v.ThermalPanel = Panel_TH->isVisibleTo(this);
    v.Individual = RB_LA_LayerIndividual->isChecked();
    v.SpokePercent = TB_ThermalWidth->value();
    v.SpokeButtons = SpokeBits(SB_TH);
    ExternalUpdate = 1;
    plq::ApplyPadPage(kindLists_[KiPad], v);
    ExternalUpdate = 0;
    Busy = 1;
    // The core takes `v` by reference and can correct the diameter, so the field is brought in
    // line with what was applied. The value is narrowed to float first because the field is set
    // with floats, and it is rewritten just when it differs.
    if (v.OuterMm && SE_Aussen->GetValue() != float(*v.OuterMm))
        SE_Aussen->SetValue(float(*v.OuterMm));
    Busy = 0;
    L_THWidth->setText(v.ThermalWidthText);
}

// --- SMD pads ---

void TEigenschaftenDlg::ShowSmdPage()
{
    const std::vector<TObjekt*>& pads = kindLists_[KiSmd];
    if (pads.empty())
        return;
    Busy = 1;
    // Kept for ApplySmdPage in the same way as pad_ for the pads.
    smd_ = FillSmdPage(pads);
    Panel_SMD_TH->setVisible(smd_.ThermalPanel);
    for (TPlqSpinEdit* e : {SE_SMD_X, SE_SMD_Y}) {
        e->SetEnabled(smd_.Single);
        ShowSpin(e, e == SE_SMD_X ? smd_.X : smd_.Y);
    }
    Label13->setEnabled(smd_.Single);
    ShowSpokeButtons(SB_SMD_TH, smd_.SpokeButtons);
    L_SMD_THWidth->setText(smd_.ThermalWidthText);
    ShowSpin(SE_SMDPad_X, smd_.SideX);
    ShowSpin(SE_SMDPad_Y, smd_.SideY);
    ShowCheck(CB_SMD_ThermalPad, smd_.Thermal);
    CB_SMD_ThermalPad->setEnabled(smd_.CopperBoxEnabled);
    TB_SMD_ThermalWidth->setValue(smd_.SpokePercent);
    Busy = 0;
}

void TEigenschaftenDlg::ApplySmdPage()
{
    if (!ListsStillValid()) {
        ShowSelection();
        return;
    }
    // Starts from the last fill so that Single and the other values without a control reach the
    // core unchanged.
    TSmdPage v = smd_;
    v.X = SpinValue(SE_SMD_X);
    v.Y = SpinValue(SE_SMD_Y);
    v.SideX = SpinValue(SE_SMDPad_X);
    v.SideY = SpinValue(SE_SMDPad_Y);
    v.Thermal = CheckValue(CB_SMD_ThermalPad);
    v.SpokePercent = TB_SMD_ThermalWidth->value();
    v.SpokeButtons = SpokeBits(SB_SMD_TH);
    ExternalUpdate = 1;
    plq::ApplySmdPage(kindLists_[KiSmd], v);
    ExternalUpdate = 0;
    // The core reports through `v` whether the spoke settings apply now, so the panel follows the
    // edit even when the handler does not refill the page.
    Panel_SMD_TH->setVisible(v.ThermalPanel);
    L_SMD_THWidth->setText(v.ThermalWidthText);
}

// --- Tracks ---

void TEigenschaftenDlg::ShowFlatButton(QToolButton* b, std::optional<bool> flat, bool start)
{
    // ApplyTrackPage and the click handler depend on this property, because the checked state
    // alone cannot tell "mixed" from "rounded".
    b->setProperty("Mixed", !flat);
    b->setChecked(flat.value_or(false));
    b->setIcon(TrackEndIcon(flat.value_or(false), start));
    if (!flat)
        SetButtonColor(b, MixedButton);
    else
        b->setStyleSheet(QString());
}

void TEigenschaftenDlg::ShowTrackPage()
{
    const std::vector<TObjekt*>& tracks = kindLists_[KiTrack];
    if (tracks.empty())
        return;
    Busy = 1;
    const auto [copper, rise] = Imax();
    const TTrackPage v = FillTrackPage(tracks, copper, rise);
    // These values describe one track, so with several selected they and their captions disappear.
    // The casts give the list one common pointer type.
    for (QWidget* w : {static_cast<QWidget*>(L_Laenge), static_cast<QWidget*>(L_KnotenAnz),
                       static_cast<QWidget*>(L_IMax), static_cast<QWidget*>(SB_Imax)})
        w->setVisible(v.Single);
    // The captions are not members, so they are found by their object names.
    for (const char* n : {"Label5", "Label7", "Label8"})
        if (auto* l = findChild<QLabel*>(QString::fromLatin1(n)))
            l->setVisible(v.Single);
    L_Laenge->setText(v.LengthText);
    L_KnotenAnz->setText(v.NodesText);
    L_IMax->setText(v.CurrentText);
    SB_Imax->setText(ImaxCaption(copper, rise));
    ShowSpin(SE_Breite1, v.WidthMm);
    ShowFlatButton(SB_StartFlat, v.FlatStart, true);
    ShowFlatButton(SB_EndFlat, v.FlatEnd, false);
    ShowCheck(CB_TrackSperrflaeche, v.KeepOut);
    Busy = 0;
}

void TEigenschaftenDlg::ApplyTrackPage()
{
    if (!ListsStillValid()) {
        ShowSelection();
        return;
    }
    // Starts empty, so each value that is not filled in below stays untouched in the tracks.
    TTrackPage v;
    v.WidthMm = SpinValue(SE_Breite1);
    // A mixed button is unchecked. Without this test it would be read as false and round that end
    // of every track.
    if (!SB_StartFlat->property("Mixed").toBool())
        v.FlatStart = SB_StartFlat->isChecked();
    if (!SB_EndFlat->property("Mixed").toBool())
        v.FlatEnd = SB_EndFlat->isChecked();
    v.KeepOut = CheckValue(CB_TrackSperrflaeche);
    ExternalUpdate = 1;
    plq::ApplyTrackPage(kindLists_[KiTrack], v);
    ExternalUpdate = 0;
    // The estimate is shown for a single track and depends on its width. It is computed from the
    // element's Width after the apply, so it reflects the value stored and not the text typed.
    if (v.WidthMm && kindLists_[KiTrack].size() == 1) {
        const auto [copper, rise] = Imax();
        L_IMax->setText(FormatCurrent(TrackCurrent(kindLists_[KiTrack].front()->Width, copper, rise)));
    }
}

// --- Zones ---

void TEigenschaftenDlg::UpdateZoneControls()
{
    // Works from the controls alone, so it gives the same result after a fill and after a click.
    // With neither radio button on, AutoPitch stays empty, which stands for mixed.
    TZonePage v;
    v.KeepOut = CheckValue(CB_Sperrflaeche);
    v.MaskOnly = CheckValue(CB_NurLoetstopp);
    v.Hatched = CheckValue(CB_Hatch);
    if (RB_Aussenlinie->isChecked())
        v.AutoPitch = true;
    else if (RB_HatchRaster->isChecked())
        v.AutoPitch = false;
    const TZoneControls c = ZoneControls(v);
    CB_Hatch->setEnabled(c.HatchEnabled);
    RB_Aussenlinie->setEnabled(c.RadiosEnabled);
    RB_HatchRaster->setEnabled(c.RadiosEnabled);
    SE_HatchRaster->SetEnabled(c.PitchEnabled);
}

void TEigenschaftenDlg::ShowZonePage()
{
    const std::vector<TObjekt*>& zones = kindLists_[KiZone];
    if (zones.empty())
        return;
    Busy = 1;
    const TZonePage v = FillZonePage(zones);
    L_KnotenAnz2->setText(v.NodesText);
    ShowSpin(SE_Breite2, v.WidthMm);
    ShowCheck(CB_Sperrflaeche, v.KeepOut);
    ShowCheck(CB_NurLoetstopp, v.MaskOnly);
    ShowCheck(CB_Hatch, v.Hatched);
    if (!v.AutoPitch)
        ClearRadios({RB_Aussenlinie, RB_HatchRaster});
    else
        (*v.AutoPitch ? RB_Aussenlinie : RB_HatchRaster)->setChecked(true);
    ShowSpin(SE_HatchRaster, v.PitchMm);
    // Has to follow the lines above, since it reads the boxes and radio buttons they set.
    UpdateZoneControls();
    Busy = 0;
}

void TEigenschaftenDlg::ApplyZonePage()
{
    if (!ListsStillValid()) {
        ShowSelection();
        return;
    }
    TZonePage v;
    v.WidthMm = SpinValue(SE_Breite2);
    v.KeepOut = CheckValue(CB_Sperrflaeche);
    v.MaskOnly = CheckValue(CB_NurLoetstopp);
    v.Hatched = CheckValue(CB_Hatch);
    if (RB_Aussenlinie->isChecked())
        v.AutoPitch = true;
    else if (RB_HatchRaster->isChecked())
        v.AutoPitch = false;
    // SpinValue is not used here because it ignores a disabled field. A click that makes the pitch
    // usable is applied before UpdateZoneControls enables the field, and its number must already
    // count.
    v.PitchMm = SE_HatchRaster->GetText().trimmed().isEmpty() ? std::nullopt
                                                              : std::optional<double>(SE_HatchRaster->GetValue());
    const std::optional<double> asked = v.PitchMm;
    ExternalUpdate = 1;
    plq::ApplyZonePage(kindLists_[KiZone], v);
    ExternalUpdate = 0;
    // The core may lower the pitch. The field then shows the pitch applied, under Busy so that
    // this is not taken for a new edit. Two empty values compare equal, so a mixed pitch is left
    // blank.
    if (v.PitchMm != asked) {
        Busy = 1;
        SE_HatchRaster->SetValue(float(*v.PitchMm));
        Busy = 0;
    }
    UpdateZoneControls();
}

// --- Texts ---

void TEigenschaftenDlg::ShowTextPage()
{
    const std::vector<TObjekt*>& texts = kindLists_[KiText];
    if (texts.empty())
        return;
    Busy = 1;
    const TTextPage v = FillTextPage(texts);
    E_Text->setText(v.Text.value_or(QString()));
    // Resetting both marks makes the next typing in either field start a new undo step.
    E_Text->setProperty("Backed", false);
    SE_Winkel->setProperty("Backed", false);
    E_Text->setProperty("Mixed", !v.Text);
    E_Text->setStyleSheet(v.Text ? QString() : QStringLiteral("QLineEdit { background: #C0C0C0; }"));
    ShowSpin(SE_Hoehe, v.HeightMm);
    SE_Winkel->setValue(v.Angle.value_or(0));
    SE_Winkel->setProperty("Mixed", !v.Angle);
    // setValue has already put 0 into the box, so the display is blanked afterwards. The Mixed
    // property, not the number, tells ApplyTextPage that this 0 is no angle.
    if (!v.Angle)
        SE_Winkel->clear();
    ShowCheck(CB_Horz, v.MirrorH);
    ShowCheck(CB_Vert, v.MirrorV);
    ShowRadioIndex(RB_Stil, v.Style);
    ShowRadioIndex(RB_Staerke, v.Thickness);
    ShowCheck(CB_TextSperrflaeche, v.KeepOut);
    Busy = 0;
    ShowTextStrokeWidth();
}

void TEigenschaftenDlg::ApplyTextPage()
{
    if (!ListsStillValid()) {
        ShowSelection();
        return;
    }
    TTextPage v;
    // An emptied field that is not mixed counts as a value: the empty string is passed on. A mixed
    // one passes nothing.
    if (!E_Text->property("Mixed").toBool())
        v.Text = E_Text->text();
    v.HeightMm = SpinValue(SE_Hoehe);
    if (!SE_Winkel->property("Mixed").toBool())
        v.Angle = SE_Winkel->value();
    v.MirrorH = CheckValue(CB_Horz);
    v.MirrorV = CheckValue(CB_Vert);
    v.Style = RadioIndex(RB_Stil);
    v.Thickness = RadioIndex(RB_Staerke);
    v.KeepOut = CheckValue(CB_TextSperrflaeche);
    // Kept to notice a change, since the core raises the height to the minimum of the thickness
    // when the limit is on. The corrected height is then shown in the field.
    const std::optional<double> asked = v.HeightMm;
    ExternalUpdate = 1;
    const bool labels = plq::ApplyTextPage(kindLists_[KiText], v, G.LimitTextHeight != 0);
    ExternalUpdate = 0;
    if (v.HeightMm != asked) {
        Busy = 1;
        SE_Hoehe->SetValue(float(*v.HeightMm));
        Busy = 0;
    }
    ShowTextStrokeWidth();
    // Comes last, when the texts are written and the page is up to date, because the receiver
    // rebuilds the component list from them.
    if (labels && OnComponentsChanged)
        OnComponentsChanged();
}

void TEigenschaftenDlg::ShowTextStrokeWidth()
{
    int32_t m = 0;
    if (!TextStrokeWidth(kindLists_[KiText], m)) {
        L_Textstaerke->setStyleSheet(QStringLiteral("QLabel { color: black; }"));
        return;
    }
    // Lengths are stored in units of 1/10000 mm, so the limit of 1500 is 0.15 mm. A width of 1499
    // is shown in red with an exclamation mark, one of 1500 in black without it.
    const bool thin = m < ThinStrokeLimit;
    L_Textstaerke->setText(FormatLength(-1, m) + (thin ? QStringLiteral(" !") : QString()));
    L_Textstaerke->setStyleSheet(thin ? QStringLiteral("QLabel { color: red; }") : QStringLiteral("QLabel { color: black; }"));
}

// --- Rings ---

void TEigenschaftenDlg::ShowRingPage()
{
    const std::vector<TObjekt*>& rings = kindLists_[KiRing];
    if (rings.empty())
        return;
    Busy = 1;
    const TRingPage v = FillRingPage(rings);
    for (TPlqSpinEdit* e : {SE_Ring_X, SE_Ring_Y}) {
        // A common centre would pile several rings on top of each other, so the position can be
        // edited for a single ring only.
        e->SetEnabled(v.Single);
        ShowSpin(e, e == SE_Ring_X ? v.X : v.Y);
    }
    if (auto* centre = findChild<QLabel*>(QStringLiteral("Label23")))
        centre->setEnabled(v.Single);
    ShowSpin(SE_Breite3, v.WidthMm);
    ShowSpin(SE_Durchmesser, v.DiameterMm);
    ShowSpin(SE_StartWinkel, v.StartDeg);
    ShowSpin(SE_StopWinkel, v.StopDeg);
    ShowCheck(CB_Fuellung, v.Filled);
    ShowCheck(CB_RingSperrflaeche, v.KeepOut);
    L_Fuellung->setEnabled(CB_Fuellung->checkState() != Qt::Unchecked);
    Busy = 0;
}

void TEigenschaftenDlg::ApplyRingPage()
{
    if (!ListsStillValid()) {
        ShowSelection();
        return;
    }
    // Filled from the controls alone. The core takes it as const, so no corrected value comes back
    // and no field has to be rewritten.
    TRingPage v;
    v.X = SpinValue(SE_Ring_X);
    v.Y = SpinValue(SE_Ring_Y);
    v.WidthMm = SpinValue(SE_Breite3);
    v.DiameterMm = SpinValue(SE_Durchmesser);
    v.StartDeg = SpinValue(SE_StartWinkel);
    v.StopDeg = SpinValue(SE_StopWinkel);
    v.Filled = CheckValue(CB_Fuellung);
    v.KeepOut = CheckValue(CB_RingSperrflaeche);
    ExternalUpdate = 1;
    plq::ApplyRingPage(kindLists_[KiRing], v);
    ExternalUpdate = 0;
    L_Fuellung->setEnabled(CB_Fuellung->checkState() != Qt::Unchecked);
}

// --- Board ---

void TEigenschaftenDlg::ShowBoardPage()
{
    Busy = 1;
    // Converts from stored units to mm: 1600000 gives 160.
    ShowSpin(SE_BoardX, G.PlatineWidth / 10000.0);
    ShowSpin(SE_BoardY, G.PlatineHeight / 10000.0);
    // The name comes from the board's tab. Without tabs, or with none current, the field keeps its
    // text.
    if (BoardTabs && BoardTabs->currentIndex() >= 0)
        E_Board->setText(BoardTabs->tabText(BoardTabs->currentIndex()).trimmed());
    // Reads the fields instead of the stored size because the area is computed in the display
    // unit; the two fields must therefore be filled first.
    L_CM2->setText(BoardAreaText(SE_BoardX->GetValue(), SE_BoardY->GetValue(), G.UnitMil != 0));
    CB_InnerLayer->setChecked(G.InnerLayers != 0);
    innerLayers_ = G.InnerLayers != 0;
    Busy = 0;
    Notebook->setCurrentIndex(PageBoard);
}

// Serves every control of the board page. It does not store anything itself: the new size, name
// and layer setting stay in the controls, and the callback tells the owner that they have changed.
void TEigenschaftenDlg::SE_BoardXEditChange()
{
    // The question appears just when elements would be lost, that is with the box off while
    // something lies on an inner layer. Cancel is the default button, so a quick Enter deletes
    // nothing.
    if (!CB_InnerLayer->isChecked() && HasInnerLayerElements(G.Objekte)) {
        const int l = G.Language;
        const QString text = pf::Tr3(l, "Alle Elemente auf den inneren Layern I1 und I2 werden gelöscht.",
                                     "All elements on the inner layer I1 and I2 will be deleted.",
                                     "Tous les éléments des couches internes I1 et I2 seront effacés.") +
                             QStringLiteral("\r\r") + pf::Tr3(l, "Fortfahren ?", "Continue ?", "Continuer ?");
        if (pf::ui::ask(this, Program, text, pf::ui::Ok | pf::ui::Cancel, pf::ui::Cancel) != pf::ui::Ok) {
            // Refusing turns the box on again and returns before the callback, so the owner does
            // not hear of the change.
            Busy = 1;
            CB_InnerLayer->setChecked(true);
            Busy = 0;
            return;
        }
    }
    L_CM2->setText(BoardAreaText(SE_BoardX->GetValue(), SE_BoardY->GetValue(), G.UnitMil != 0));
    if (OnBoardChanged)
        OnBoardChanged();
}

}  // namespace plq
