/*
 * Builds one page per board shape, turns the millimetre fields into board units and, once the
 * dialog is accepted, puts the chosen outline on the board. The page index steers this: SetPage
 * stores it in page_, and GetWorkArea, FormCloseQuery and AddBoardOutline branch on it. Edits on
 * the outline pages run UpdateResult, which shows size plus margins, and accept closes the dialog
 * when FormCloseQuery agrees. AddBoardOutline reads the fields again and moves the global zero
 * point, so page and fields must still hold the accepted values when it is called.
 */
#include "platiq/panels/neu_dlg.h"

#include "platform/language.h"
#include "platform/numeric.h"
#include "platform/ui/accessible_names.h"
#include "platform/ui/help.h"
#include "platform/ui/message_box.h"
#include "platiq/editor/dialog_parts.h"
#include "platiq/editor/plq_spin_edit.h"
#include "platiq/model/objekt.h"
#include "platiq/model/view_state.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace plq {

namespace {

// One millimetre is 10000 board units, so 160 mm becomes 1600000. The product needs rounding, not
// truncation: 0.01f lies slightly below 0.01 and gives about 99.999998, which has to end up as
// 100.
int32_t Units(float mm) { return num::rndClamp(double(mm) * 10000); }

// The pictures of the three page buttons: the working area, with the board
// outline where there is one, and the zero point at the lower left.
QPixmap PagePicture(int page)
{
    QPixmap picture(64, 48);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x80, 0x80, 0x80), 1, Qt::DashLine));
    p.setBrush(QColor(0xFF, 0xFF, 0xF0));
    p.drawRect(QRectF(4.5, 4.5, 55, 39));
    p.setPen(QPen(QColor(0xC0, 0x80, 0x00), 2));
    p.setBrush(Qt::NoBrush);
    if (page == 1)
        p.drawRect(QRectF(12, 11, 40, 26));
    else if (page == 2)
        p.drawEllipse(QPointF(32, 24), 14, 14);
    // The zero point.
    const QPointF zero = page == 0 ? QPointF(4.5, 43.5) : page == 1 ? QPointF(12, 37) : QPointF(18, 38);
    // The cross sits at the lower left of the shape's bounding box, the place AddBoardOutline uses
    // on the outline pages when the origin is at the bottom. For the circle that is (32 - 14, 24 +
    // 14) = (18, 38), a point off the circle itself.
    p.setPen(QPen(Qt::red, 1.5));
    p.drawLine(zero + QPointF(-4, 0), zero + QPointF(4, 0));
    p.drawLine(zero + QPointF(0, -4), zero + QPointF(0, 4));
    return picture;
}

// Limits and value are in millimetres. The value is set here, before the constructor attaches
// OnEditChange, so the defaults cannot run UpdateResult while its labels are still missing.
TPlqSpinEdit* SpinEdit(QWidget* parent, const char* name, float min, float max, float value)
{
    auto* e = new TPlqSpinEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->SetNachkommaStellen(2);
    e->SetStep(0.01f);
    e->SetMin(min);
    e->SetMax(max);
    e->SetMitEinheit(true);
    e->SetValue(value);
    // Room for "500.00" and for the unit "mil".
    e->setFixedSize(e->sizeHint() + QSize(20, 0));
    return e;
}

QLabel* Caption(QWidget* parent, const QString& text, QWidget* buddy = nullptr)
{
    auto* l = new QLabel(text, parent);
    if (buddy)
        l->setBuddy(buddy);
    return l;
}

QLabel* ResultLabel(QWidget* parent, const char* name)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

// One page: a heading over captioned fields; on the outline pages a margin
// column beside them and the resulting working area below.
struct TPageLayout {
    QString Heading;
    std::vector<std::pair<QString, QWidget*>> Fields;
    QString MarginHeading;
    // A null widget means that the page has no margin; MakePage then ignores the result members as
    // well.
    std::pair<QString, QWidget*> Margin;
    QString ResultHeading;
    std::vector<std::pair<QString, QWidget*>> Results;
};

// Adding a field to the grid makes the page its parent, although the constructor created it with
// the dialog as parent. Fields therefore show and hide with their page.
QWidget* MakePage(QWidget* parent, const TPageLayout& page)
{
    auto* w = new QWidget(parent);
    auto* grid = new QGridLayout(w);
    int row = 0;
    // The row counter is captured by reference, so a second call continues below the first.
    // Caption and field share a row because only the field's call advances it.
    auto rows = [&](const QString& heading, const std::vector<std::pair<QString, QWidget*>>& fields) {
        grid->addWidget(Caption(w, heading), row++, 0, 1, 2);
        for (const auto& [caption, field] : fields) {
            grid->addWidget(Caption(w, caption, field), row, 0);
            grid->addWidget(field, row++, 1);
        }
    };
    rows(page.Heading, page.Fields);
    if (page.Margin.second) {
        grid->addWidget(Caption(w, page.MarginHeading), 0, 3, 1, 2);
        grid->addWidget(Caption(w, page.Margin.first, page.Margin.second), 1, 3);
        grid->addWidget(page.Margin.second, 1, 4);
        // Makes the results start at the same height on both outline pages. The rectangle page has
        // used three rows by now (heading, width, height), the round page only two, so it is moved
        // from 2 to 3 and leaves one row empty.
        row = std::max(row, 3);
        rows(page.ResultHeading, page.Results);
        grid->setColumnMinimumWidth(2, 16);
    }
    // The empty column and the row after the last field take up the spare space, which keeps the
    // fields together at the upper left.
    grid->setColumnStretch(5, 1);
    grid->setRowStretch(row, 1);
    return w;
}

}  // namespace

TNeuDlg::TNeuDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("NeuDlg"));
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    const int l = G.Language;
    setWindowTitle(pf::Tr3(l, "Neue Platine", "New board", "Nouvelle carte"));

    const QString captions[3] = {
        pf::Tr3(l, "Leere Arbeitsfläche\nohne Platinenkontur", "Empty working-space\nwithout PCB outline",
                "Zone de travail vide\nsans contour du PCB"),
        pf::Tr3(l, "Arbeitsfläche\nmit rechteckiger\nPlatinenkontur", "Working-space\nwith rectangle\nPCB outline",
                "Zone de travail\navec contour\nrectangulaire"),
        pf::Tr3(l, "Arbeitsfläche\nmit kreisrunder\nPlatinenkontur", "Working-space\nwith round\nPCB outline",
                "Zone de travail\navcec contour\ncirculaire"),
    };
    const char* names[3] = {"SB_Leer", "SB_Rechteck", "SB_Rund"};
    auto* group = new QButtonGroup(this);
    auto* pageRow = new QHBoxLayout;
    for (int i = 0; i < 3; ++i) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(names[i]));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setIcon(PagePicture(i));
        b->setIconSize(QSize(64, 48));
        b->setText(captions[i]);
        b->setCheckable(true);
        b->setMinimumWidth(130);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        // The button's id is its page number, which idClicked hands straight to SetPage.
        group->addButton(b, i);
        pageRow->addWidget(b);
        PageButtons[size_t(i)] = b;
    }
    connect(group, &QButtonGroup::idClicked, this, &TNeuDlg::SetPage);

    Pages = new QStackedWidget(this);
    Pages->setObjectName(QStringLiteral("Pages"));
    const QString width = pf::Tr3(l, "Breite:", "Width:", "Largeur:");
    const QString height = pf::Tr3(l, "Höhe:", "Height:", "Hauteur:");
    const QString margin = pf::Tr3(l, "Rand:", "Distance:", "Distance:");
    const QString resulting = pf::Tr3(l, "Resultierende Arbeitsfläche:", "Resulting working-space:",
                                      "Espace de travail effectif:");

    // Page 0: the empty working area.
    SE_Leer_X = SpinEdit(this, "SE_Leer_X", 1, 500, 160);
    SE_Leer_Y = SpinEdit(this, "SE_Leer_Y", 1, 500, 100);
    Pages->addWidget(MakePage(Pages, {pf::Tr3(l, "Größe der Arbeitsfläche:", "Size of working-space:",
                                              "Espace de travail:"),
                                      {{width, SE_Leer_X}, {height, SE_Leer_Y}},
                                      {}, {}, {}, {}}));

    // Page 1: a rectangular outline with a margin.
    const QString marginHeading = pf::Tr3(l, "Abstand zur Arbeitsfläche:", "Distance from working-space:",
                                          "Dist. depuis espace de travail:");
    SE_Rect_X = SpinEdit(this, "SE_Rect_X", 1, 500, 160);
    SE_Rect_Y = SpinEdit(this, "SE_Rect_Y", 1, 500, 100);
    SE_Rect_Rand = SpinEdit(this, "SE_Rect_Rand", 0, 500, 20);
    L_Rect_Breite = ResultLabel(this, "L_Rect_Breite");
    L_Rect_Hoehe = ResultLabel(this, "L_Rect_Hoehe");
    Pages->addWidget(MakePage(Pages, {pf::Tr3(l, "Rechteckige Platinenkontur:", "Rectangle board outline:",
                                              "Contour carte rectangulaire:"),
                                      {{width, SE_Rect_X}, {height, SE_Rect_Y}},
                                      marginHeading, {margin, SE_Rect_Rand},
                                      resulting, {{width, L_Rect_Breite}, {height, L_Rect_Hoehe}}}));

    // Page 2: a round outline with a margin.
    SE_Rund_DM = SpinEdit(this, "SE_Rund_DM", 1, 500, 100);
    SE_Rund_Rand = SpinEdit(this, "SE_Rund_Rand", 0, 99.99f, 20);
    L_Rund_Breite = ResultLabel(this, "L_Rund_Breite");
    L_Rund_Hoehe = ResultLabel(this, "L_Rund_Hoehe");
    Pages->addWidget(MakePage(Pages, {pf::Tr3(l, "Runde Platinenkontur:", "Round board outline:",
                                              "Contour carte circulaire:"),
                                      {{pf::Tr3(l, "Durchmesser:", "Diameter:", "Diamètre:"), SE_Rund_DM}},
                                      marginHeading, {margin, SE_Rund_Rand},
                                      resulting, {{width, L_Rund_Breite}, {height, L_Rund_Hoehe}}}));

    // UpdateResult reads all five of these fields and writes the four result labels, so the
    // handlers are attached only after both outline pages are complete.
    for (TPlqSpinEdit* e : {SE_Rect_X, SE_Rect_Y, SE_Rect_Rand, SE_Rund_DM, SE_Rund_Rand})
        e->OnEditChange = [this](TPlqSpinEdit*) { UpdateResult(); };

    E_Name = new QLineEdit(pf::Tr3(l, "Neue Platine", "New board", "Nouvelle carte"), this);
    E_Name->setObjectName(QStringLiteral("E_Name"));
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(Caption(this, pf::Tr3(l, "Name:", "Name:", "Nom:"), E_Name));
    nameRow->addWidget(E_Name, 1);

    QHBoxLayout* buttons = MakeOkCancelRow(this, QStringLiteral("OK"), OKBtn, CancelBtn);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    CancelBtn->setText(pf::Tr3(l, "Abbrechen", "Cancel", "Annuler"));

    auto* top = new QVBoxLayout(this);
    top->addLayout(pageRow);
    top->addWidget(Pages);
    top->addLayout(nameRow);
    top->addLayout(buttons);

    pf::ui::InstallHelpButton(this, [this] {
        if (OnHelpRequest)
            OnHelpRequest(HelpTopic);
    });
    // Needs the page buttons, the stack and the outline fields to exist, since SetPage also
    // recomputes the results.
    SetPage(0);
    UpdateResult();
    pf::ui::NameControls(this);
}

void TNeuDlg::SetPage(int page)
{
    // An index outside 0..2 is brought to the nearest page, which keeps the stack, the buttons and
    // the switches on page_ in step.
    page_ = std::clamp(page, 0, 2);
    Pages->setCurrentIndex(page_);
    for (int i = 0; i < 3; ++i) {
        QToolButton* b = PageButtons[size_t(i)];
        // Changing the checked state from code does not emit idClicked, so this cannot call
        // SetPage again.
        b->setChecked(i == page_);
        QPalette p = b->palette();
        p.setColor(QPalette::ButtonText, i == page_ ? Qt::red : Qt::black);
        b->setPalette(p);
    }
    UpdateResult();
}

// Red text is only a warning while the user types; FormCloseQuery is what refuses the size.
// Exactly 500 mm (5000000 units) stays black, while 480 mm with a margin of 20 mm gives 5200000
// and turns red.
void TNeuDlg::ShowResult(QLabel* label, int32_t value)
{
    label->setText(FormatLength(2, value));
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, value <= MaxWorkArea ? Qt::black : Qt::red);
    label->setPalette(p);
}

void TNeuDlg::UpdateResult()
{
    // The margin lies on both sides, so it counts twice: 160 mm with a margin of 20 mm gives 200
    // mm. Both outline pages are recomputed whichever is showing, so switching pages finds current
    // values.
    const float rectMargin = SE_Rect_Rand->GetValue();
    ShowResult(L_Rect_Breite, Units(SE_Rect_X->GetValue() + 2 * rectMargin));
    ShowResult(L_Rect_Hoehe, Units(SE_Rect_Y->GetValue() + 2 * rectMargin));
    const int32_t round = Units(SE_Rund_DM->GetValue() + 2 * SE_Rund_Rand->GetValue());
    ShowResult(L_Rund_Breite, round);
    ShowResult(L_Rund_Hoehe, round);
}

// Uses the same sums as UpdateResult, and the two must stay alike, or the board would differ from
// the size shown to the user.
void TNeuDlg::GetWorkArea(int32_t& width, int32_t& height) const
{
    switch (page_) {
    case 1: {
        const float margin = SE_Rect_Rand->GetValue();
        width = Units(SE_Rect_X->GetValue() + 2 * margin);
        height = Units(SE_Rect_Y->GetValue() + 2 * margin);
        break;
    }
    case 2:
        // A round board gets a square working area: diameter 100 mm and margin 20 mm give 1400000
        // units both ways.
        width = height = Units(SE_Rund_DM->GetValue() + 2 * SE_Rund_Rand->GetValue());
        break;
    default:
        width = Units(SE_Leer_X->GetValue());
        height = Units(SE_Leer_Y->GetValue());
        break;
    }
}

QString TNeuDlg::BoardName() const { return E_Name->text(); }

bool TNeuDlg::FormCloseQuery()
{
    // The empty page has no margin to add, and its two fields are already given a maximum of 500
    // mm.
    if (page_ == 0)
        return true;
    int32_t width = 0;
    int32_t height = 0;
    GetWorkArea(width, height);
    if (width <= MaxWorkArea && height <= MaxWorkArea)
        return true;
    pf::ui::showMessage(this, QStringLiteral("Platiq"),
                        G.Language == 0 ? QStringLiteral("Die Arbeitsfläche darf max. 500x500 mm betragen!")
                                        : QStringLiteral("The board is too big!"),
                        pf::ui::MsgIcon::Warning);
    return false;
}

void TNeuDlg::accept()
{
    // A value typed but not yet committed counts.
    for (TPlqSpinEdit* e : {SE_Leer_X, SE_Leer_Y, SE_Rect_X, SE_Rect_Y, SE_Rect_Rand, SE_Rund_DM, SE_Rund_Rand})
        if (e->Edit()->hasFocus())
            e->Edit()->clearFocus();
    UpdateResult();
    // When the size is refused the base accept is not called, so the dialog stays open with the
    // entries intact.
    if (FormCloseQuery())
        QDialog::accept();
}

bool TNeuDlg::ShowModal() { return exec() == QDialog::Accepted; }

// Adds the outline as an object and moves the zero point to a corner of its bounding box. Y is
// negative downwards from the upper left corner of the working area, hence the minus signs. The
// empty page changes neither the object list nor the zero point.
void TNeuDlg::AddBoardOutline()
{
    auto obj = NewObjekt();
    switch (page_) {
    case 1: {
        const int32_t m = Units(SE_Rect_Rand->GetValue());
        const int32_t w = Units(SE_Rect_X->GetValue());
        const int32_t h = Units(SE_Rect_Y->GetValue());
        // Five points close the rectangle, the last repeating the first. With 160 x 100 mm and a
        // margin of 20 mm it runs from (200000, -200000) to (1800000, -1200000) and back.
        InitTrack(*obj, 0, 7);
        for (const TPoint p : {TPoint{m, -m}, TPoint{m + w, -m}, TPoint{m + w, -m - h}, TPoint{m, -m - h},
                               TPoint{m, -m}})
            AddObjektPoint(*obj, PointToFPoint(p));
        G.Nullpunkt = G.NullpunktOben ? TPoint{m, -m} : TPoint{m, -m - h};
        break;
    }
    case 2: {
        const int32_t m = Units(SE_Rund_Rand->GetValue());
        const int32_t d = Units(SE_Rund_DM->GetValue());
        const int32_t r = num::rndClamp(d / 2.0);
        // The centre lies one radius plus the margin from the left and upper edges: diameter 100
        // mm and margin 20 mm put it at (700000, -700000).
        InitRing(*obj, MakeFPoint(r + m, -(r + m)), r, r, 7);
        // Uses 2 * r and not d, so the zero point stays on the ring's bounding box even when
        // halving an odd d was rounded.
        G.Nullpunkt = G.NullpunktOben ? TPoint{m, -m} : TPoint{m, -m - 2 * r};
        break;
    }
    default:
        return;
    }
    obj->Clearance = 0;
    // The list takes over the object here, so it must be complete before this line and not be used
    // after it.
    G.Objekte.Add(std::move(obj));
}

// Turns the pictures upside down, which moves the red cross to the upper left. A second call
// restores them, and GlyphsFlipped records the current state.
void TNeuDlg::FlipGlyphs()
{
    for (QToolButton* b : PageButtons) {
        const QImage picture = b->icon().pixmap(b->iconSize()).toImage().mirrored(false, true);
        b->setIcon(QPixmap::fromImage(picture));
    }
    GlyphsFlipped = !GlyphsFlipped;
}

void TNeuDlg::FormShow()
{
    // The unit may have changed since the dialog was built, so it is set again on each show,
    // before the results are rewritten.
    for (TPlqSpinEdit* e : {SE_Leer_X, SE_Leer_Y, SE_Rect_X, SE_Rect_Y, SE_Rect_Rand, SE_Rund_DM, SE_Rund_Rand})
        e->SetMIL(G.UnitMil != 0);
    UpdateResult();
    // Flips only when pictures and setting disagree; otherwise showing the dialog twice would turn
    // them back.
    if (GlyphsFlipped != (G.NullpunktOben != 0))
        FlipGlyphs();
}

void TNeuDlg::showEvent(QShowEvent* event)
{
    // Runs before the base handler, so units and pictures are right when the dialog appears.
    // Running it again on a later show event does no harm.
    FormShow();
    QDialog::showEvent(event);
}

}  // namespace plq
