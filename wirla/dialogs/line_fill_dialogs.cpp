// The line dialog and the outline-and-fill dialog, and the widget-free
// ApplyLineValues and ApplyFillValues they write through.
#include "wirla/dialogs/line_fill_dialogs.h"

#include "platform/scoped_value.h"
#include "platform/ui/accessible_names.h"
#include "wirla/elements/kreis.h"
#include "wirla/elements/polyline.h"
#include "wirla/elements/rechteck.h"
#include "wirla/page/colour_store.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace wirla {

using namespace propdlg;

namespace {

// End styles run from 0 to 10. The count sets how many entries the end menu gets and is the limit
// that SetStartStyle(), SetEndStyle() and LoadFromElement() clamp to.
constexpr int kLineEndStyles = 11;
// Patterns run from 0 to 6, in the line dialog's menu and in the pen list of the fill dialog
// alike.
constexpr int kPatterns = 7;

// The outline fields of the area kinds, which each keeps itself.
struct TAreaTail {
    // The three pointers are set together or not at all, so callers test this one for null and
    // then use all three.
    int32_t* OutlinePattern = nullptr;
    uint8_t* TwoColored = nullptr;
    TColor* SecondColor = nullptr;
};

// A template, since the three classes share the field names but are reached here through their own
// types. The pointers lead into the element itself: writing through them changes it, and they are
// valid no longer than it lives.
template <typename T>
TAreaTail tailOf(T* k)
{
    return {&k->OutlinePattern, &k->TwoColored, &k->SecondColor};
}

// Tries the concrete classes in turn, because TElement gives no access to these fields. An element
// of another class yields three null pointers.
TAreaTail areaTail(TElement& e)
{
    if (auto* k = dynamic_cast<TKreis*>(&e))
        return tailOf(k);
    if (auto* r = dynamic_cast<TRechteck*>(&e))
        return tailOf(r);
    if (auto* p = dynamic_cast<TPolygon*>(&e))
        return tailOf(p);
    return {};
}

// Packs widgets into one grid cell. Adding them to the layout makes the new box their parent,
// whatever parent they were created with, and the stretch at the end keeps them at the left.
QWidget* hBox(QWidget* parent, std::initializer_list<QWidget*> widgets)
{
    auto* w = new QWidget(parent);
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    for (QWidget* x : widgets)
        l->addWidget(x);
    l->addStretch(1);
    return w;
}

// The row has no parent yet. It belongs to the dialog's layout once the caller passes it to
// addLayout(); the stretch in front pushes the buttons to the right.
QHBoxLayout* buttonRow(QPushButton* a, QPushButton* b, QPushButton* c)
{
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    for (QPushButton* x : {a, b, c})
        row->addWidget(x);
    return row;
}

// The unit is 1/10 mm, so the range is 0 to 10 mm and the starting value 0.2 mm. QSpinBox clamps
// what it is given: setValue(150) shows 100.
QSpinBox* widthEdit(QWidget* parent)
{
    auto* s = new QSpinBox(parent);
    s->setRange(0, 100);
    s->setValue(2);
    return s;
}

}  // namespace

// ---------------------------------------------------------------- values

bool HasLineEnds(const TElement& e) { return e.Kind == kPolyline || e.Kind == kBezier; }

// Reads what the element has; for kinds without line ends the remaining fields keep the initial
// values of TLineValues, such as medium end size and red as second colour.
TLineValues ReadLineValues(const TElement& e)
{
    TLineValues v;
    v.Width = e.Style.PenWidth;
    v.Color = e.Style.PenColor;
    v.Pattern = e.Style.LinePattern;
    // Both tests are needed: the cast gives access to the fields, the kind decides whether they
    // count for this element.
    if (const auto* l = dynamic_cast<const TLineElement*>(&e); l && HasLineEnds(e)) {
        v.StartStyle = l->StartStyle;
        v.EndStyle = l->EndStyle;
        v.EndSize = l->EndSize;
        v.TwoColored = l->TwoColored;
        v.SecondColor = l->SecondColor;
    }
    return v;
}

// Each bit of `fields` releases one value, so unmarked properties of the element stay as they are.
// With lfWidth | lfEndSize (1 + 32 = 33) a polyline gets both values, while a rectangle gets the
// width and the end size is dropped without an error.
void ApplyLineValues(TElement& e, const TLineValues& v, unsigned fields)
{
    if (fields & lfWidth)
        e.Style.PenWidth = v.Width;
    if (fields & lfColor)
        e.Style.PenColor = v.Color;
    if (fields & lfPattern)
        e.Style.LinePattern = v.Pattern;
    auto* l = dynamic_cast<TLineElement*>(&e);
    // From here on the fields exist just for kinds with line ends. The general style above has
    // already been written, so leaving early loses nothing.
    if (!l || !HasLineEnds(e))
        return;
    if (fields & lfStartStyle)
        l->StartStyle = v.StartStyle;
    if (fields & lfEndStyle)
        l->EndStyle = v.EndStyle;
    if (fields & lfEndSize)
        l->EndSize = v.EndSize;
    if (fields & lfTwoColored)
        l->TwoColored = v.TwoColored;
    if (fields & lfSecondColor)
        l->SecondColor = v.SecondColor;
}

// Translates a position in the hatch list into the number stored in the element, for example 1 to
// 5 and 3 to 7. An index outside 0 to 6 gives 0, the solid fill. The table has no 1, so that style
// can't be produced from the list.
uint8_t FillStyleOfHatch(int index)
{
    static constexpr uint8_t styles[] = {0, 5, 4, 7, 2, 3, 6};
    return index >= 0 && index < 7 ? styles[index] : 0;
}

// The inverse of FillStyleOfHatch(), found by trying its seven entries, so the two can't drift
// apart. Style 4 gives index 2; style 1 is not in the table and gives `current`.
int HatchOfFillStyle(uint8_t fillStyle, int current)
{
    for (int i = 0; i < 7; ++i)
        if (FillStyleOfHatch(i) == fillStyle)
            return i;
    return current;
}

bool HasAreaOutline(const TElement& e) { return e.Kind == kKreis || e.Kind == kRechteck || e.Kind == kPolygon; }

// `hatchShown` matters for fill styles that the list can't show: the index handed in then comes
// back in HatchIndex, and the list does not jump.
TFillValues ReadFillValues(const TElement& e, int hatchShown)
{
    TFillValues v;
    v.Width = e.Style.PenWidth;
    v.PenColor = e.Style.PenColor;
    v.NoOutline = e.NoOutline;
    v.FillColor = e.Style.FillColor;
    v.NoFill = e.NoFill;
    v.HatchIndex = HatchOfFillStyle(e.Style.FillStyle, hatchShown);
    if (HasAreaOutline(e)) {
        // areaTail() hands out writable pointers and so wants a non-const element. The cast is in
        // order as long as this function just reads through them.
        const TAreaTail t = areaTail(const_cast<TElement&>(e));
        if (t.OutlinePattern) {
            v.OutlinePattern = *t.OutlinePattern;
            v.TwoColored = *t.TwoColored;
            v.SecondColor = *t.SecondColor;
        }
    }
    return v;
}

// The first six fields lie in TElement and its Style and are written for any kind. The last three
// go through areaTail(). StoreToElement() and the preview pass ffAllFill, ApplyChanges() the
// marked bits.
void ApplyFillValues(TElement& e, const TFillValues& v, unsigned fields)
{
    if (fields & ffWidth)
        e.Style.PenWidth = v.Width;
    if (fields & ffPenColor)
        e.Style.PenColor = v.PenColor;
    if (fields & ffNoOutline)
        e.NoOutline = v.NoOutline;
    if (fields & ffFillColor)
        e.Style.FillColor = v.FillColor;
    if (fields & ffNoFill)
        e.NoFill = v.NoFill;
    // The list position is translated before it is stored; HatchIndex itself never goes into the
    // element.
    if (fields & ffFillStyle)
        e.Style.FillStyle = FillStyleOfHatch(v.HatchIndex);
    if (!HasAreaOutline(e))
        return;
    const TAreaTail t = areaTail(e);
    // The kind and the class are tested separately. Without this check an element whose class is
    // none of the three would be written through null pointers.
    if (!t.OutlinePattern)
        return;
    if (fields & ffOutlinePattern)
        *t.OutlinePattern = v.OutlinePattern;
    if (fields & ffTwoColored)
        *t.TwoColored = v.TwoColored;
    if (fields & ffSecondColor)
        *t.SecondColor = v.SecondColor;
}

// ---------------------------------------------------------------- line dialog

TLineDlg::TLineDlg(QWidget* parent) : QDialog(parent), previewLine_(std::make_unique<TPolyline>())
{
    setObjectName(QStringLiteral("LineDlg"));
    previewLine_->Points = {{0, 0}, {10, 0}};
    // The counterpart is SaveCustomColors() in done().
    LoadCustomColors();

    GB_Linie = new QGroupBox(this);
    SB_StartStyle = new QToolButton(GB_Linie);
    SB_Style = new QToolButton(GB_Linie);
    SB_EndStyle = new QToolButton(GB_Linie);
    // The size must be fixed before fillMenus() and redrawButtons() run, since both take their
    // picture size from SB_StartStyle.
    for (QToolButton* b : {SB_StartStyle, SB_Style, SB_EndStyle}) {
        b->setFixedSize(64, 28);
        b->setIconSize(QSize(60, 24));
        b->setArrowType(Qt::NoArrow);
    }
    SB_StartStyle->setObjectName(QStringLiteral("SB_StartStyle"));
    SB_Style->setObjectName(QStringLiteral("SB_Style"));
    SB_EndStyle->setObjectName(QStringLiteral("SB_EndStyle"));
    POP_StartStyle = new QMenu(this);
    POP_Style = new QMenu(this);
    L_Breite = new QLabel(GB_Linie);
    SE_Breite = widthEdit(GB_Linie);
    L_Breite->setBuddy(SE_Breite);
    L_Einheit = new QLabel(QStringLiteral("[1/10 mm]"), GB_Linie);
    L_PfeilGroesse = new QLabel(GB_Linie);
    CB_PfeilGroesse = new QComboBox(GB_Linie);
    // Three empty entries as placeholders: translate() fills in the texts by index, and the index
    // is also the stored end size.
    CB_PfeilGroesse->addItems({QString(), QString(), QString()});
    L_PfeilGroesse->setBuddy(CB_PfeilGroesse);
    L_Farbe = new QLabel(GB_Linie);
    P_Farbe = new TColorField(GB_Linie);
    P_Farbe->setAccessibleName(QStringLiteral("P_Farbe"));
    P_ExFarbe = new TColorField(GB_Linie);
    P_ExFarbe->setAccessibleName(QStringLiteral("P_ExFarbe"));
    CB_Zweifarbig = new QCheckBox(GB_Linie);
    B_OK = new QPushButton(QStringLiteral("&OK"), this);
    B_OK->setDefault(true);
    B_Abbrechen = new QPushButton(this);
    B_Default = new QPushButton(this);

    auto* g = new QGridLayout(GB_Linie);
    g->addWidget(hBox(GB_Linie, {SB_StartStyle, SB_Style, SB_EndStyle}), 0, 0, 1, 3);
    g->addWidget(L_Breite, 1, 0);
    g->addWidget(hBox(GB_Linie, {SE_Breite, L_Einheit}), 1, 1, 1, 2);
    g->addWidget(L_PfeilGroesse, 2, 0);
    g->addWidget(CB_PfeilGroesse, 2, 1);
    g->addWidget(L_Farbe, 3, 0);
    g->addWidget(hBox(GB_Linie, {P_Farbe, P_ExFarbe, CB_Zweifarbig}), 3, 1, 1, 2);
    auto* top = new QVBoxLayout(this);
    top->addWidget(GB_Linie);
    top->addLayout(buttonRow(B_OK, B_Abbrechen, B_Default));

    connect(B_OK, &QPushButton::clicked, this, &QDialog::accept);
    connect(B_Abbrechen, &QPushButton::clicked, this, &QDialog::reject);
    connect(B_Default, &QPushButton::clicked, this, [this] { B_DefaultClick(); });
    // An emptied field is not a width yet, so it doesn't count as a change. Values set by the
    // program arrive here too; changed() drops them while loading_ is set.
    connect(SE_Breite, &QSpinBox::valueChanged, this, [this] {
        if (!SE_Breite->text().isEmpty())
            changed(SE_Breite);
    });
    connect(CB_PfeilGroesse, &QComboBox::currentIndexChanged, this, [this] { changed(CB_PfeilGroesse); });
    connect(CB_Zweifarbig, &QCheckBox::toggled, this, [this] { changed(CB_Zweifarbig); });
    // Capturing `this` and `f` is sound because the colour fields are children of the dialog. The
    // bool argument isn't needed here.
    for (TColorField* f : {P_Farbe, P_ExFarbe})
        f->OnPicked = [this, f](bool) { changed(f); };
    // The start and end buttons share one menu; it remembers which opened it.
    for (QToolButton* b : {SB_StartStyle, SB_Style, SB_EndStyle})
        connect(b, &QToolButton::clicked, this, [this, b] { DropDown(b); });
    fillMenus();

    // Ties each control to the bit of the value it edits. MarkedFields() works from this table, so
    // a new control has to be entered here with the same pointer that is passed to changed(), or
    // its value won't reach the elements when several are edited.
    marks_ = {{SE_Breite, lfWidth},         {P_Farbe, lfColor},          {SB_Style, lfPattern},
              {SB_StartStyle, lfStartStyle}, {SB_EndStyle, lfEndStyle},    {CB_PfeilGroesse, lfEndSize},
              {CB_Zweifarbig, lfTwoColored}, {P_ExFarbe, lfSecondColor}};
    InstallDialogHelp(this, 3000);
    translate();
    // Needs marks_ and the initial styles in place, as the icons show both the current style and
    // the mark.
    redrawButtons();
    pf::ui::NameControls(this);
}

// Defined here and not in the header, where TPolyline is merely declared: unique_ptr needs the
// complete type to delete previewLine_.
TLineDlg::~TLineDlg() = default;

// Tr3() takes the German, English and French text in that order. "&OK" and the unit label are the
// same in all three and are set in the constructor.
void TLineDlg::translate()
{
    setWindowTitle(Tr3("Linieneigenschaften", "Line properties", "Propriétés ligne"));
    GB_Linie->setTitle(Tr3("Linie", "Line", "Ligne"));
    L_Breite->setText(Tr3("Breite:", "Width:", "Epaisseur:"));
    L_Farbe->setText(Tr3("Farbe:", "Color:", "Couleur:"));
    B_Abbrechen->setText(Tr3("&Abbrechen", "&Cancel", "&Annuler"));
    B_Default->setText(Tr3("&Defaultwerte", "&Default", "&Défaut"));
    CB_Zweifarbig->setText(Tr3("Zweifarbig", "2-Colored", "2-Couleurs"));
    L_PfeilGroesse->setText(Tr3("Pfeilgröße:", "Arrow size:", "Taille flèche:"));
    const int i = CB_PfeilGroesse->currentIndex();
    CB_PfeilGroesse->setItemText(0, Tr3("Klein", "Small", "Petite"));
    CB_PfeilGroesse->setItemText(1, Tr3("Mittel", "Medium", "Moyenne"));
    CB_PfeilGroesse->setItemText(2, Tr3("Gross", "Large", "Grande"));
    CB_PfeilGroesse->setCurrentIndex(i < 0 ? 1 : i);
}

// Builds the pictures once, without marks. One menu serves both line ends and shows each style at
// the right end, also when it was opened from the start button.
void TLineDlg::fillMenus()
{
    const QSize item = SB_StartStyle->size();
    POP_StartStyle->clear();
    // `s` is captured by value for each entry, but menuForEnd_ is read when the entry is picked.
    // So the same entry 4 calls SetEndStyle(4) or SetStartStyle(4), depending on the button
    // pressed last.
    for (int s = 0; s < kLineEndStyles; ++s)
        AddPictureItem(POP_StartStyle, styleIcon(s, false, item, false, true).pixmap(item),
                       [this, s] { menuForEnd_ ? SetEndStyle(s) : SetStartStyle(s); });
    POP_Style->clear();
    for (int p = 0; p < kPatterns; ++p)
        AddPictureItem(POP_Style, patternIcon(p, item, false, true).pixmap(item), [this, p] { SetPattern(p); });
}

// Draws a sample line into an image. The method is const, yet it changes the line behind
// previewLine_, which patternIcon() uses as well; therefore the properties that matter are set
// anew on each call. A 60 x 24 button picture gets a line from (4, 12) to (56, 12), a 64 x 28 menu
// picture one from (6, 14) to (58, 14).
QIcon TLineDlg::styleIcon(int style, bool start, QSize size, bool marked, bool menu) const
{
    QImage img(size, QImage::Format_RGB32);
    // A marked button is recognised by this background, so the icon has to be drawn again whenever
    // its mark changes.
    img.fill(marked ? pf::toQRgb(kMarkColor) : qRgb(255, 255, 255));
    TPolyline& l = *previewLine_;
    const int x0 = menu ? 6 : 4;
    l.Points = {{float(x0), float(size.height() / 2)}, {float(size.width() - x0), float(size.height() / 2)}};
    l.Style.PenWidth = menu ? 1 : 2;
    l.Style.PenColor = pf::clBlack;
    l.Style.LinePattern = 0;
    l.TwoColored = 0;
    // The samples use the medium size; they don't follow CB_PfeilGroesse.
    l.EndSize = 1;
    // The menu shows each style at the line's end; a button only its own end.
    l.StartStyle = start ? uint8_t(style) : 0;
    l.EndStyle = start ? 0 : uint8_t(style);
    DrawAtUnitZoom(img, l);
    return QIcon(QPixmap::fromImage(img));
}

// Same scheme as styleIcon() on the same shared line, but 3 wide in menu and button so that the
// pattern can be made out.
QIcon TLineDlg::patternIcon(int pattern, QSize size, bool marked, bool menu) const
{
    QImage img(size, QImage::Format_RGB32);
    img.fill(marked ? pf::toQRgb(kMarkColor) : qRgb(255, 255, 255));
    TPolyline& l = *previewLine_;
    const int x0 = menu ? 6 : 4;
    l.Points = {{float(x0), float(size.height() / 2)}, {float(size.width() - x0), float(size.height() / 2)}};
    l.Style.PenWidth = 3;
    l.Style.PenColor = pf::clBlack;
    l.Style.LinePattern = uint8_t(pattern);
    // Clears what an earlier styleIcon() call left on the shared line; otherwise the pattern
    // sample would show an arrow.
    l.StartStyle = l.EndStyle = 0;
    l.TwoColored = 0;
    DrawAtUnitZoom(img, l);
    return QIcon(QPixmap::fromImage(img));
}

// Brings the three icons in line with startStyle_, pattern_, endStyle_ and the marks, none of
// which redraw by themselves. The picture is 4 pixels smaller than the button each way: 64 x 28
// gives 60 x 24.
void TLineDlg::redrawButtons()
{
    const QSize glyph = SB_StartStyle->size() - QSize(4, 4);
    SB_StartStyle->setIconSize(glyph);
    SB_Style->setIconSize(glyph);
    SB_EndStyle->setIconSize(glyph);
    SB_StartStyle->setIcon(styleIcon(startStyle_, true, glyph, IsMarked(SB_StartStyle), false));
    SB_Style->setIcon(patternIcon(pattern_, glyph, IsMarked(SB_Style), false));
    SB_EndStyle->setIcon(styleIcon(endStyle_, false, glyph, IsMarked(SB_EndStyle), false));
}

// The common end point of the control signals and the setters. While loading_ is set the change
// comes from the program and must not leave a mark. With a single element nothing is marked,
// because ApplyToElement() writes all values anyway.
void TLineDlg::changed(QWidget* w)
{
    if (loading_)
        return;
    if (ManyElements)
        MarkControl(w);
    // These three carry their mark inside the icon, so marking alone would not show it.
    if (w == SB_StartStyle || w == SB_EndStyle || w == SB_Style)
        redrawButtons();
}

void TLineDlg::SetStartStyle(int style)
{
    // Out-of-range styles are pulled to the nearest valid one, for example 15 to 10. The member is
    // set before changed(), which already draws from it.
    startStyle_ = std::clamp(style, 0, kLineEndStyles - 1);
    changed(SB_StartStyle);
    // Needed for the case that changed() returns early because loading_ is set; the icon must
    // follow the new style even then.
    redrawButtons();
}

void TLineDlg::SetEndStyle(int style)
{
    endStyle_ = std::clamp(style, 0, kLineEndStyles - 1);
    changed(SB_EndStyle);
    redrawButtons();
}

void TLineDlg::SetPattern(int pattern)
{
    // Valid patterns are 0 to 6. The clamp also makes the cast to uint8_t in Values() lossless.
    pattern_ = std::clamp(pattern, 0, kPatterns - 1);
    changed(SB_Style);
    redrawButtons();
}

void TLineDlg::DropDown(QToolButton* button)
{
    QMenu* menu = button == SB_Style ? POP_Style : POP_StartStyle;
    // Must be settled before the menu opens, because popup() returns at once and the choice comes
    // later. The pattern menu doesn't use the flag, so its button leaves it alone.
    if (button != SB_Style)
        menuForEnd_ = button == SB_EndStyle;
    menu->popup(button->mapToGlobal(QPoint(0, button->height())));
}

// Hidden controls keep their contents and Values() still reads them. That does no harm to elements
// without line ends, as ApplyLineValues() skips those fields for them.
void TLineDlg::showLineEnds(bool on)
{
    lineEnds_ = on;
    for (QWidget* w : std::initializer_list<QWidget*>{SB_StartStyle, SB_EndStyle, P_ExFarbe, CB_Zweifarbig,
                                                      CB_PfeilGroesse, L_PfeilGroesse})
        w->setVisible(on);
}

// Shows the element's values without marking them as changes. Marks already set stay;
// ResetChangeMarks() removes those. For kinds without line ends the hidden controls keep what they
// held before.
void TLineDlg::LoadFromElement(TElement& e)
{
    loading_ = true;
    const TLineValues v = ReadLineValues(e);
    SE_Breite->setValue(v.Width);
    P_Farbe->SetColor(v.Color);
    // Stored values beyond the known range are shown as the last valid entry: pattern 9 appears as
    // 6, and Values() then returns 6.
    pattern_ = std::clamp(int(v.Pattern), 0, kPatterns - 1);
    showLineEnds(HasLineEnds(e));
    if (HasLineEnds(e)) {
        startStyle_ = std::clamp(int(v.StartStyle), 0, kLineEndStyles - 1);
        endStyle_ = std::clamp(int(v.EndStyle), 0, kLineEndStyles - 1);
        P_ExFarbe->SetColor(v.SecondColor);
        CB_Zweifarbig->setChecked(v.TwoColored);
        CB_PfeilGroesse->setCurrentIndex(std::clamp(int(v.EndSize), 0, 2));
    }
    loading_ = false;
    // The styles were assigned directly and changed() was silenced, so nothing has updated the
    // icons yet.
    redrawButtons();
}

// Reads all controls, shown or hidden, marked or not. Which values are used is decided by the
// field bits handed to ApplyLineValues().
TLineValues TLineDlg::Values() const
{
    TLineValues v;
    v.Width = SE_Breite->value();
    v.Color = P_Farbe->Color();
    v.Pattern = uint8_t(pattern_);
    v.StartStyle = uint8_t(startStyle_);
    v.EndStyle = uint8_t(endStyle_);
    // A combo box without a selection reports -1, which becomes 0 here.
    v.EndSize = std::max(0, CB_PfeilGroesse->currentIndex());
    v.TwoColored = CB_Zweifarbig->isChecked();
    v.SecondColor = P_ExFarbe->Color();
    return v;
}

// The namespace must be written out: inside the class the plain name finds this member function
// and not the helper.
unsigned TLineDlg::MarkedFields() const { return propdlg::MarkedFields(marks_); }

// The way for a single element: writes all values regardless of marks, and does no repainting of
// its own.
void TLineDlg::ApplyToElement(TElement& e) { ApplyLineValues(e, Values(), lfAllLine); }

void TLineDlg::ResetChangeMarks()
{
    ClearMarks(marks_);
    // The mark colour is part of the button icons and would stay visible without a redraw.
    redrawButtons();
}

bool TLineDlg::AnyChangeMarked() const { return MarkedFields() != 0; }

// Values and marks are read once, so the whole list gets the same state. If just the width is
// marked, `fields` is 1 and the elements keep their different colours and patterns. The change
// itself runs inside RepaintAround(). The list must not contain null pointers.
void TLineDlg::ApplyMarkedToElements(const std::vector<TElement*>& list)
{
    const TLineValues v = Values();
    const unsigned fields = MarkedFields();
    for (TElement* e : list)
        RepaintAround(*e, [&] { ApplyLineValues(*e, v, fields); });
}

void TLineDlg::B_DefaultClick()
{
    {
        // Keeps the setters below from marking controls one by one. The block ends before
        // MarkAll(), and the flag then has its former value again. The values are the same as the
        // initial ones of TLineValues; keep the two in step.
        pf::ScopedValue quiet(loading_, true);
        SE_Breite->setValue(2);
        P_Farbe->SetColor(pf::clBlack);
        P_ExFarbe->SetColor(pf::clRed);
        CB_Zweifarbig->setChecked(false);
        CB_PfeilGroesse->setCurrentIndex(1);
        startStyle_ = endStyle_ = pattern_ = 0;
    }
    // Choosing the defaults counts as a change to everything, including controls that already
    // showed the default. Otherwise elements with other values would keep them.
    if (ManyElements)
        MarkAll(marks_);
    redrawButtons();
}

void TLineDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // With the text selected, typing replaces the width at once.
    SE_Breite->selectAll();
    SE_Breite->setFocus();
}

// QDialog ends both accept() and reject() through done(), so custom colours are kept even when the
// user cancels the dialog.
void TLineDlg::done(int r)
{
    SaveCustomColors();
    QDialog::done(r);
}

// ---------------------------------------------------------------- outline and fill dialog

TLuFDlg::TLuFDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("LuFDlg"));
    LoadCustomColors();

    GB_Umriss = new QGroupBox(this);
    L_PenStyle = new QLabel(GB_Umriss);
    CB_PenStyle = new QComboBox(GB_Umriss);
    CB_PenStyle->setIconSize(QSize(90, 14));
    // The entries have no text; redrawLists() gives them their pictures by index.
    for (int i = 0; i < kPatterns; ++i)
        CB_PenStyle->addItem(QString());
    L_PenStyle->setBuddy(CB_PenStyle);
    L_Breite = new QLabel(GB_Umriss);
    SE_Breite = widthEdit(GB_Umriss);
    L_Breite->setBuddy(SE_Breite);
    L_Einheit = new QLabel(QStringLiteral("[1/10 mm]"), GB_Umriss);
    L_Farbe = new QLabel(GB_Umriss);
    P_Farbe = new TColorField(GB_Umriss);
    P_Farbe->setAccessibleName(QStringLiteral("P_Farbe"));
    P_Farbe2 = new TColorField(GB_Umriss);
    P_Farbe2->setAccessibleName(QStringLiteral("P_Farbe2"));
    CB_Zweifarbig = new QCheckBox(GB_Umriss);
    CB_NoLine = new QCheckBox(GB_Umriss);
    GB_Fuellung = new QGroupBox(this);
    L_FFarbe = new QLabel(GB_Fuellung);
    P_FFarbe = new TColorField(GB_Fuellung);
    P_FFarbe->setAccessibleName(QStringLiteral("P_FFarbe"));
    L_Style = new QLabel(GB_Fuellung);
    CB_Style = new QComboBox(GB_Fuellung);
    CB_Style->setIconSize(QSize(90, 14));
    // The number of entries must agree with the tables in FillStyleOfHatch() and redrawLists().
    for (int i = 0; i < 7; ++i)
        CB_Style->addItem(QString());
    L_Style->setBuddy(CB_Style);
    CB_NoFill = new QCheckBox(GB_Fuellung);
    GB_Vorschau = new QGroupBox(this);
    PB_Vorschau = new QLabel(GB_Vorschau);
    // PreviewImage() takes its size from this label.
    PB_Vorschau->setFixedSize(56, 56);
    PB_Vorschau->setAccessibleName(QStringLiteral("PB_Vorschau"));
    B_OK = new QPushButton(QStringLiteral("&OK"), this);
    B_OK->setDefault(true);
    B_Abbrechen = new QPushButton(this);
    B_Default = new QPushButton(this);
    // Blue until an element or the defaults say otherwise.
    P_Farbe->SetColor(pf::clBlue);
    P_FFarbe->SetColor(pf::clBlue);
    P_Farbe2->SetColor(pf::clRed);

    auto* g = new QGridLayout(GB_Umriss);
    g->addWidget(L_PenStyle, 0, 0);
    g->addWidget(CB_PenStyle, 0, 1, 1, 2);
    g->addWidget(L_Breite, 1, 0);
    g->addWidget(hBox(GB_Umriss, {SE_Breite, L_Einheit}), 1, 1, 1, 2);
    g->addWidget(L_Farbe, 2, 0);
    g->addWidget(hBox(GB_Umriss, {P_Farbe, P_Farbe2, CB_Zweifarbig}), 2, 1, 1, 2);
    g->addWidget(CB_NoLine, 3, 0, 1, 3);
    auto* f = new QGridLayout(GB_Fuellung);
    f->addWidget(L_FFarbe, 0, 0);
    f->addWidget(P_FFarbe, 0, 1, Qt::AlignLeft);
    f->addWidget(L_Style, 1, 0);
    f->addWidget(CB_Style, 1, 1);
    f->addWidget(CB_NoFill, 2, 0, 1, 2);
    auto* v = new QVBoxLayout(GB_Vorschau);
    v->addWidget(PB_Vorschau, 0, Qt::AlignCenter);
    auto* grid = new QGridLayout(this);
    grid->addWidget(GB_Umriss, 0, 0);
    grid->addWidget(GB_Vorschau, 0, 1, 2, 1, Qt::AlignTop);
    grid->addWidget(GB_Fuellung, 1, 0);
    grid->addLayout(buttonRow(B_OK, B_Abbrechen, B_Default), 2, 0, 1, 2);

    connect(B_OK, &QPushButton::clicked, this, &QDialog::accept);
    connect(B_Abbrechen, &QPushButton::clicked, this, &QDialog::reject);
    connect(B_Default, &QPushButton::clicked, this, [this] { B_DefaultClick(); });
    connect(SE_Breite, &QSpinBox::valueChanged, this, [this] {
        if (!SE_Breite->text().isEmpty())
            changed(SE_Breite);
    });
    for (QComboBox* c : {CB_PenStyle, CB_Style})
        connect(c, &QComboBox::currentIndexChanged, this, [this, c] { changed(c); });
    for (QCheckBox* c : {CB_Zweifarbig, CB_NoLine, CB_NoFill})
        connect(c, &QCheckBox::toggled, this, [this, c] { changed(c); });
    for (TColorField* c : {P_Farbe, P_Farbe2, P_FFarbe})
        c->OnPicked = [this, c](bool) { changed(c); };

    // As in the line dialog, this table links controls to field bits. All nine values of
    // TFillValues have an entry, which together make up ffAllFill.
    marks_ = {{SE_Breite, ffWidth},         {P_Farbe, ffPenColor},           {CB_NoLine, ffNoOutline},
              {P_FFarbe, ffFillColor},       {CB_NoFill, ffNoFill},           {CB_Style, ffFillStyle},
              {CB_PenStyle, ffOutlinePattern}, {CB_Zweifarbig, ffTwoColored}, {P_Farbe2, ffSecondColor}};
    InstallDialogHelp(this, 2900);
    translate();
    // Has to come before redraw(), as the hatch pictures depend on whether CB_Style is enabled.
    updateEnabled();
    redraw();
    pf::ui::NameControls(this);
}

TLuFDlg::~TLuFDlg() = default;

void TLuFDlg::translate()
{
    setWindowTitle(Tr3("Umriss und Füllung", "Pen and brush", "Stylo et pinceau"));
    GB_Umriss->setTitle(Tr3("Umrisslinie", "Pen (Outline)", "Stylo (Contour)"));
    GB_Fuellung->setTitle(Tr3("Füllung", "Brush (Fill)", "Pinceau (Remplir)"));
    L_PenStyle->setText(Tr3("Stil:", "Style:", "Stylo:"));
    L_Style->setText(Tr3("Stil:", "Style:", "Stylo:"));
    L_Breite->setText(Tr3("Breite:", "Width:", "Epaisseur:"));
    L_Farbe->setText(Tr3("Farbe:", "Color:", "Couleur:"));
    L_FFarbe->setText(Tr3("Farbe:", "Color:", "Couleur:"));
    CB_Zweifarbig->setText(Tr3("Zweifarbig", "2-Colored", "2-Couleurs"));
    CB_NoLine->setText(Tr3("kein &Umriss", "No outline", "Aucun contour"));
    CB_NoFill->setText(Tr3("keine &Füllung", "No fill", "Aucun remplissage"));
    GB_Vorschau->setTitle(Tr3("Vorschau", "Preview", "Pré-visu."));
    B_Abbrechen->setText(Tr3("&Abbrechen", "&Cancel", "&Annuler"));
    B_Default->setText(Tr3("&Defaultwerte", "&Default", "&Défaut"));
}

// Unlike the line dialog this one redraws everything after a change: the pen list shows the chosen
// colours, and the preview depends on nearly all controls.
void TLuFDlg::changed(QWidget* w)
{
    if (loading_)
        return;
    if (ManyElements)
        MarkControl(w);
    updateEnabled();
    redraw();
}

// Disabling doesn't clear anything. The values behind "no outline" and "no fill" are still read by
// Values() and stored. The two check boxes themselves are left out of the lists, so the user can
// always switch back.
void TLuFDlg::updateEnabled()
{
    const bool outline = !CB_NoLine->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{SE_Breite, L_Breite, L_Einheit, L_Farbe, P_Farbe, P_Farbe2,
                                                      CB_Zweifarbig, CB_PenStyle, L_PenStyle})
        w->setEnabled(outline);
    const bool fill = !CB_NoFill->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{P_FFarbe, L_FFarbe, CB_Style, L_Style})
        w->setEnabled(fill);
}

void TLuFDlg::redrawLists()
{
    // Pen styles: a 3-pixel line in the pen colour, the second colour beneath
    // when two-coloured.
    TPolyline line;
    const QSize size = CB_PenStyle->iconSize();
    // With the 90 x 14 icon size, each sample runs from (2, 7) to (88, 7).
    for (int p = 0; p < kPatterns; ++p) {
        QImage img(size, QImage::Format_RGB32);
        img.fill(IsMarked(CB_PenStyle) ? pf::toQRgb(kMarkColor) : qRgb(255, 255, 255));
        line.Points = {{2, float(size.height() / 2)}, {float(size.width() - 2), float(size.height() / 2)}};
        line.Style.PenWidth = 3;
        line.Style.PenColor = P_Farbe->Color();
        line.Style.LinePattern = uint8_t(p);
        line.TwoColored = CB_Zweifarbig->isChecked();
        line.SecondColor = P_Farbe2->Color();
        line.StartStyle = line.EndStyle = 0;
        DrawAtUnitZoom(img, line);
        CB_PenStyle->setItemIcon(p, QIcon(QPixmap::fromImage(img)));
    }
    // The order must follow FillStyleOfHatch(): the entry shown at index i stands for the style
    // that function returns for i.
    static constexpr Qt::BrushStyle hatches[] = {Qt::SolidPattern,     Qt::BDiagPattern,   Qt::FDiagPattern,
                                                 Qt::DiagCrossPattern, Qt::HorPattern,     Qt::VerPattern,
                                                 Qt::CrossPattern};
    const QSize hs = CB_Style->iconSize();
    for (int i = 0; i < 7; ++i) {
        QImage img(hs, QImage::Format_RGB32);
        img.fill(IsMarked(CB_Style) ? pf::toQRgb(kMarkColor) : qRgb(255, 255, 255));
        QPainter p(&img);
        p.setPen(Qt::NoPen);
        // Grey while the list is disabled, which is why updateEnabled() has to run first.
        p.setBrush(QBrush(CB_Style->isEnabled() ? Qt::black : QColor(0xC0, 0xC0, 0xC0), hatches[i]));
        // Leaves a border of 4 pixels at the sides and 2 above and below, so 82 x 10 of the 90 x
        // 14 are hatched and the mark colour stays visible around them.
        p.drawRect(QRect(QPoint(0, 0), hs).adjusted(4, 2, -4, -2));
        p.end();
        CB_Style->setItemIcon(i, QIcon(QPixmap::fromImage(img)));
    }
}

// Draws a square from (1, 1) to (55, 55) in the 56 x 56 image. The values pass through
// ApplyFillValues() just as they do for a real element, so the preview can't interpret them
// differently.
QImage TLuFDlg::PreviewImage() const
{
    QImage img(PB_Vorschau->size(), QImage::Format_RGB32);
    img.fill(palette().color(QPalette::Window));
    TPolygon shape;
    const float w = float(img.width() - 1), h = float(img.height() - 1);
    shape.Points = {{1, 1}, {w, 1}, {w, h}, {1, h}};
    ApplyFillValues(shape, Values(), ffAllFill);
    // Comes after ApplyFillValues(), which has just set the chosen width: the preview always uses
    // 2, as a wide outline would fill the small square.
    shape.Style.PenWidth = 2;
    DrawAtUnitZoom(img, shape);
    return img;
}

void TLuFDlg::redraw()
{
    redrawLists();
    PB_Vorschau->setPixmap(QPixmap::fromImage(PreviewImage()));
}

void TLuFDlg::LoadFromElement(TElement& e)
{
    {
        pf::ScopedValue quiet(loading_, true);
        // Passing the current entry keeps the list where it is if the style has no entry. With
        // entry 3 showing, style 1 leaves it at 3, while style 2 moves it to 4.
        const TFillValues v = ReadFillValues(e, std::max(0, CB_Style->currentIndex()));
        SE_Breite->setValue(v.Width);
        P_Farbe->SetColor(v.PenColor);
        CB_NoLine->setChecked(v.NoOutline);
        P_FFarbe->SetColor(v.FillColor);
        CB_NoFill->setChecked(v.NoFill);
        CB_Style->setCurrentIndex(v.HatchIndex);
        // Other kinds have no such fields, so these three controls keep their previous contents.
        if (HasAreaOutline(e)) {
            CB_PenStyle->setCurrentIndex(std::clamp(int(v.OutlinePattern), 0, kPatterns - 1));
            CB_Zweifarbig->setChecked(v.TwoColored);
            P_Farbe2->SetColor(v.SecondColor);
        }
    }
    // The setters above reached changed() with loading_ set and did nothing there, so enabling and
    // drawing are made up for here, once.
    updateEnabled();
    redraw();
}

TFillValues TLuFDlg::Values() const
{
    TFillValues v;
    v.Width = SE_Breite->value();
    v.PenColor = P_Farbe->Color();
    v.NoOutline = CB_NoLine->isChecked();
    v.FillColor = P_FFarbe->Color();
    v.NoFill = CB_NoFill->isChecked();
    // No selection (-1) counts as the first entry, here and for the outline pattern.
    v.HatchIndex = std::max(0, CB_Style->currentIndex());
    v.OutlinePattern = std::max(0, CB_PenStyle->currentIndex());
    v.TwoColored = CB_Zweifarbig->isChecked();
    v.SecondColor = P_Farbe2->Color();
    return v;
}

unsigned TLuFDlg::MarkedFields() const { return propdlg::MarkedFields(marks_); }

// Writes all nine values whatever is marked; the three outline fields just where the element has
// them.
void TLuFDlg::StoreToElement(TElement& e) { ApplyFillValues(e, Values(), ffAllFill); }

void TLuFDlg::ClearChangeMarks()
{
    ClearMarks(marks_);
    // Both drop-down lists have the mark colour in their pictures.
    redraw();
}

bool TLuFDlg::AnyChanged() const { return MarkedFields() != 0; }

// Works like the line dialog's ApplyMarkedToElements(). If just the fill colour is marked,
// `fields` is 8, and outline, hatch and the "no fill" setting of the elements remain untouched.
void TLuFDlg::ApplyChanges(const std::vector<TElement*>& list)
{
    const TFillValues v = Values();
    const unsigned fields = MarkedFields();
    for (TElement* e : list)
        RepaintAround(*e, [&] { ApplyFillValues(*e, v, fields); });
}

void TLuFDlg::B_DefaultClick()
{
    {
        // Same pattern as in the line dialog: set quietly, then mark everything if several
        // elements are edited. The values match the initial ones of TFillValues.
        pf::ScopedValue quiet(loading_, true);
        CB_PenStyle->setCurrentIndex(0);
        SE_Breite->setValue(2);
        P_Farbe->SetColor(pf::clBlack);
        CB_NoLine->setChecked(false);
        P_FFarbe->SetColor(pf::clWhite);
        CB_Style->setCurrentIndex(0);
        CB_NoFill->setChecked(true);
        CB_Zweifarbig->setChecked(false);
        P_Farbe2->SetColor(pf::clRed);
    }
    if (ManyElements)
        MarkAll(marks_);
    // The defaults switch the outline on and the fill off, so the outline controls become usable
    // and the fill controls grey.
    updateEnabled();
    redraw();
}

void TLuFDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // With "no outline" checked the width field is disabled and can't take the focus.
    if (SE_Breite->isEnabled()) {
        SE_Breite->selectAll();
        SE_Breite->setFocus();
    }
}

void TLuFDlg::done(int r)
{
    SaveCustomColors();
    QDialog::done(r);
}

// ---------------------------------------------------------------- presets

bool EditLineDefaults(QWidget* parent)
{
    TPolyline temp;
    TLineDlg dlg(parent);
    dlg.LoadFromElement(temp);
    // On Cancel the function returns before G.LineDefaults is touched.
    if (dlg.exec() != QDialog::Accepted)
        return false;
    // The values come straight from the dialog; `temp` merely supplied the starting values and is
    // not written back.
    const TLineValues v = dlg.Values();
    TLineDefaults& d = G.LineDefaults;
    d.PenWidth = v.Width;
    d.Color = v.Color;
    d.Pattern = v.Pattern;
    d.SecondColor = v.SecondColor;
    d.TwoColored = v.TwoColored;
    d.StartStyle = v.StartStyle;
    d.EndStyle = v.EndStyle;
    d.EndSize = v.EndSize;
    return true;
}

bool EditFillDefaults(QWidget* parent)
{
    // A rectangle has the outline fields too, so the dialog loads and stores all nine values with
    // it.
    TRechteck temp;
    TLuFDlg dlg(parent);
    dlg.LoadFromElement(temp);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    // Goes through the element, unlike the line presets, because the dialog knows the hatch just
    // as a list index. ApplyFillValues() turns it into the fill style that the defaults hold.
    dlg.StoreToElement(temp);
    TFillDefaults& d = G.FillDefaults;
    d.OutlineColor = temp.Style.PenColor;
    d.FillColor = temp.Style.FillColor;
    d.PenWidth = temp.Style.PenWidth;
    d.FillStyle = temp.Style.FillStyle;
    d.OutlinePattern = temp.OutlinePattern;
    d.TwoColored = temp.TwoColored;
    d.SecondColor = temp.SecondColor;
    d.NoOutline = temp.NoOutline;
    d.NoFill = temp.NoFill;
    return true;
}

}  // namespace wirla
