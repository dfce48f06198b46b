#include "platiq/panels/neu_dlg.h"

#include "platform/language.h"
#include "platform/numeric.h"
#include "platform/ui/accessible_names.h"
#include "platform/ui/help.h"
#include "platform/ui/message_box.h"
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
    p.setPen(QPen(Qt::red, 1.5));
    p.drawLine(zero + QPointF(-4, 0), zero + QPointF(4, 0));
    p.drawLine(zero + QPointF(0, -4), zero + QPointF(0, 4));
    return picture;
}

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
    auto* empty = new QWidget(Pages);
    SE_Leer_X = SpinEdit(empty, "SE_Leer_X", 1, 500, 160);
    SE_Leer_Y = SpinEdit(empty, "SE_Leer_Y", 1, 500, 100);
    auto* emptyGrid = new QGridLayout(empty);
    emptyGrid->addWidget(Caption(empty, pf::Tr3(l, "Größe der Arbeitsfläche:", "Size of working-space:",
                                                "Espace de travail:")), 0, 0, 1, 2);
    emptyGrid->addWidget(Caption(empty, width, SE_Leer_X), 1, 0);
    emptyGrid->addWidget(SE_Leer_X, 1, 1);
    emptyGrid->addWidget(Caption(empty, height, SE_Leer_Y), 2, 0);
    emptyGrid->addWidget(SE_Leer_Y, 2, 1);
    emptyGrid->setColumnStretch(2, 1);
    emptyGrid->setRowStretch(3, 1);
    Pages->addWidget(empty);

    // Page 1: a rectangular outline with a margin.
    auto* rect = new QWidget(Pages);
    SE_Rect_X = SpinEdit(rect, "SE_Rect_X", 1, 500, 160);
    SE_Rect_Y = SpinEdit(rect, "SE_Rect_Y", 1, 500, 100);
    SE_Rect_Rand = SpinEdit(rect, "SE_Rect_Rand", 0, 500, 20);
    L_Rect_Breite = new QLabel(rect);
    L_Rect_Breite->setObjectName(QStringLiteral("L_Rect_Breite"));
    L_Rect_Hoehe = new QLabel(rect);
    L_Rect_Hoehe->setObjectName(QStringLiteral("L_Rect_Hoehe"));
    auto* rectGrid = new QGridLayout(rect);
    rectGrid->addWidget(Caption(rect, pf::Tr3(l, "Rechteckige Platinenkontur:", "Rectangle board outline:",
                                              "Contour carte rectangulaire:")), 0, 0, 1, 2);
    rectGrid->addWidget(Caption(rect, width, SE_Rect_X), 1, 0);
    rectGrid->addWidget(SE_Rect_X, 1, 1);
    rectGrid->addWidget(Caption(rect, height, SE_Rect_Y), 2, 0);
    rectGrid->addWidget(SE_Rect_Y, 2, 1);
    rectGrid->addWidget(Caption(rect, pf::Tr3(l, "Abstand zur Arbeitsfläche:", "Distance from working-space:",
                                              "Dist. depuis espace de travail:")), 0, 3, 1, 2);
    rectGrid->addWidget(Caption(rect, margin, SE_Rect_Rand), 1, 3);
    rectGrid->addWidget(SE_Rect_Rand, 1, 4);
    rectGrid->addWidget(Caption(rect, resulting), 3, 0, 1, 2);
    rectGrid->addWidget(Caption(rect, width, L_Rect_Breite), 4, 0);
    rectGrid->addWidget(L_Rect_Breite, 4, 1);
    rectGrid->addWidget(Caption(rect, height, L_Rect_Hoehe), 5, 0);
    rectGrid->addWidget(L_Rect_Hoehe, 5, 1);
    rectGrid->setColumnMinimumWidth(2, 16);
    rectGrid->setColumnStretch(5, 1);
    Pages->addWidget(rect);

    // Page 2: a round outline with a margin.
    auto* round = new QWidget(Pages);
    SE_Rund_DM = SpinEdit(round, "SE_Rund_DM", 1, 500, 100);
    SE_Rund_Rand = SpinEdit(round, "SE_Rund_Rand", 0, 99.99f, 20);
    L_Rund_Breite = new QLabel(round);
    L_Rund_Breite->setObjectName(QStringLiteral("L_Rund_Breite"));
    L_Rund_Hoehe = new QLabel(round);
    L_Rund_Hoehe->setObjectName(QStringLiteral("L_Rund_Hoehe"));
    auto* roundGrid = new QGridLayout(round);
    roundGrid->addWidget(Caption(round, pf::Tr3(l, "Runde Platinenkontur:", "Round board outline:",
                                                "Contour carte circulaire:")), 0, 0, 1, 2);
    roundGrid->addWidget(Caption(round, pf::Tr3(l, "Durchmesser:", "Diameter:", "Diamètre:"), SE_Rund_DM), 1, 0);
    roundGrid->addWidget(SE_Rund_DM, 1, 1);
    roundGrid->addWidget(Caption(round, pf::Tr3(l, "Abstand zur Arbeitsfläche:", "Distance from working-space:",
                                                "Dist. depuis espace de travail:")), 0, 3, 1, 2);
    roundGrid->addWidget(Caption(round, margin, SE_Rund_Rand), 1, 3);
    roundGrid->addWidget(SE_Rund_Rand, 1, 4);
    roundGrid->addWidget(Caption(round, resulting), 3, 0, 1, 2);
    roundGrid->addWidget(Caption(round, width, L_Rund_Breite), 4, 0);
    roundGrid->addWidget(L_Rund_Breite, 4, 1);
    roundGrid->addWidget(Caption(round, height, L_Rund_Hoehe), 5, 0);
    roundGrid->addWidget(L_Rund_Hoehe, 5, 1);
    roundGrid->setColumnMinimumWidth(2, 16);
    roundGrid->setColumnStretch(5, 1);
    Pages->addWidget(round);

    for (TPlqSpinEdit* e : {SE_Rect_X, SE_Rect_Y, SE_Rect_Rand, SE_Rund_DM, SE_Rund_Rand})
        e->OnEditChange = [this](TPlqSpinEdit*) { UpdateResult(); };

    E_Name = new QLineEdit(pf::Tr3(l, "Neue Platine", "New board", "Nouvelle carte"), this);
    E_Name->setObjectName(QStringLiteral("E_Name"));
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(Caption(this, pf::Tr3(l, "Name:", "Name:", "Nom:"), E_Name));
    nameRow->addWidget(E_Name, 1);

    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(pf::Tr3(l, "Abbrechen", "Cancel", "Annuler"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);

    auto* top = new QVBoxLayout(this);
    top->addLayout(pageRow);
    top->addWidget(Pages);
    top->addLayout(nameRow);
    top->addLayout(buttons);

    pf::ui::InstallHelpButton(this, [this] {
        if (OnHelpRequest)
            OnHelpRequest(HelpTopic);
    });
    SetPage(0);
    UpdateResult();
    pf::ui::NameControls(this);
}

void TNeuDlg::SetPage(int page)
{
    page_ = std::clamp(page, 0, 2);
    Pages->setCurrentIndex(page_);
    for (int i = 0; i < 3; ++i) {
        QToolButton* b = PageButtons[size_t(i)];
        b->setChecked(i == page_);
        QPalette p = b->palette();
        p.setColor(QPalette::ButtonText, i == page_ ? Qt::red : Qt::black);
        b->setPalette(p);
    }
    UpdateResult();
}

void TNeuDlg::ShowResult(QLabel* label, int32_t value)
{
    label->setText(FormatLength(2, value));
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, value <= MaxWorkArea ? Qt::black : Qt::red);
    label->setPalette(p);
}

void TNeuDlg::UpdateResult()
{
    const float rectMargin = SE_Rect_Rand->GetValue();
    ShowResult(L_Rect_Breite, Units(SE_Rect_X->GetValue() + 2 * rectMargin));
    ShowResult(L_Rect_Hoehe, Units(SE_Rect_Y->GetValue() + 2 * rectMargin));
    const int32_t round = Units(SE_Rund_DM->GetValue() + 2 * SE_Rund_Rand->GetValue());
    ShowResult(L_Rund_Breite, round);
    ShowResult(L_Rund_Hoehe, round);
}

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
    if (FormCloseQuery())
        QDialog::accept();
}

bool TNeuDlg::ShowModal() { return exec() == QDialog::Accepted; }

void TNeuDlg::AddBoardOutline()
{
    auto obj = NewObjekt();
    switch (page_) {
    case 1: {
        const int32_t m = Units(SE_Rect_Rand->GetValue());
        const int32_t w = Units(SE_Rect_X->GetValue());
        const int32_t h = Units(SE_Rect_Y->GetValue());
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
        InitRing(*obj, MakeFPoint(r + m, -(r + m)), r, r, 7);
        G.Nullpunkt = G.NullpunktOben ? TPoint{m, -m} : TPoint{m, -m - 2 * r};
        break;
    }
    default:
        return;
    }
    obj->Clearance = 0;
    G.Objekte.Add(std::move(obj));
}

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
    for (TPlqSpinEdit* e : {SE_Leer_X, SE_Leer_Y, SE_Rect_X, SE_Rect_Y, SE_Rect_Rand, SE_Rund_DM, SE_Rund_Rand})
        e->SetMIL(G.UnitMil != 0);
    UpdateResult();
    if (GlyphsFlipped != (G.NullpunktOben != 0))
        FlipGlyphs();
}

void TNeuDlg::showEvent(QShowEvent* event)
{
    FormShow();
    QDialog::showEvent(event);
}

}  // namespace plq
