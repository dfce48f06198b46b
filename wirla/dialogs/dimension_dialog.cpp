// The dimension dialog (TBemassungDlg), with the settings dialog's dimension
// page borrowed as its foldable lower part.
#include "wirla/dialogs/dimension_dialog.h"

#include "wirla/page/code_page_check.h"
#include "platform/language.h"
#include "platform/ui/accessible_names.h"
#include "wirla/page/editor.h"
#include "wirla/elements/bemassung.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace wirla {

// Shared by all dimension dialogs of the run. TDimensionElementDialog::Execute stores the state
// after the dialog closes and FillFrom applies it to the next one; the first opens unfolded.
bool TBemassungDlg::LastFolded = false;

namespace {

// Limit of the prefix, value and suffix, used both for the edits and when their texts are written
// to a dimension. The tolerance fields have a larger one of their own.
constexpr int kFieldLength = 20;

// Returns the widget with its own type, so creating, naming and assigning it fit in one
// expression.
template <class W>
W* named(W* w, const char* name)
{
    w->setObjectName(QLatin1String(name));
    return w;
}

QLabel* boldLabel(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

// Only bits 1 (bold) and 2 (italic) of the style are replaced; the others survive. A style of 6
// with bold on and italic off becomes (6 & ~3) | 1 = 5.
void setTextFont(TDimensionText& t, const QString& name, int32_t height, TColor colour, bool bold, bool italic)
{
    t.FontName = name;
    t.FontHeight = height;
    t.FontColor = colour;
    t.FontStyle = uint8_t((t.FontStyle & ~3) | (bold ? 1 : 0) | (italic ? 2 : 0));
}

// Both tolerance texts take the value font at half its height.
void fitTolerances(TBemassung& d)
{
    // nearbyint rounds halves to the even number in the default rounding mode: a height of 7 gives
    // 3.5 and so 4, while 5 gives 2.5 and so 2. The sign is kept, so -13 gives -6.
    const int32_t half = int32_t(std::nearbyint(d.ValueText.FontHeight / 2.0));
    for (TDimensionText* t : {&d.UpperTolerance, &d.LowerTolerance}) {
        t->FontName = d.ValueText.FontName;
        t->FontColor = d.ValueText.FontColor;
        t->FontStyle = d.ValueText.FontStyle;
        t->FontHeight = half;
    }
}

}  // namespace

// The language is clamped to 0 to 2, the three languages Translate offers, so 5 becomes 2. Without
// a settings dialog from the caller the dialog makes and owns one, as the dimension page has to
// come from somewhere; settings_ is valid either way.
TBemassungDlg::TBemassungDlg(TOptionsDlg* settings, int language, QWidget* parent)
    : QDialog(parent), language_(std::clamp(language, 0, 2))
{
    setObjectName(QStringLiteral("BemassungDlg"));
    if (!settings) {
        ownSettings_ = std::make_unique<TOptionsDlg>(language_);
        settings = ownSettings_.get();
    }
    settings_ = settings;

    auto* outer = new QVBoxLayout(this);
    auto* fields = new QGridLayout;
    fields->setHorizontalSpacing(10);
    SB_DM = named(new QToolButton(this), "SB_DM");
    SB_DM->setText(QString(QChar(0xD8)));
    SB_DM->setCheckable(true);
    SB_DM->setFixedSize(QSize(28, 28).expandedTo(SB_DM->sizeHint()));
    E_Prefix = named(new QLineEdit(this), "E_Prefix");
    CB_Auto = named(new QCheckBox(QStringLiteral("Auto"), this), "CB_Auto");
    CB_Auto->setChecked(true);
    E_Wert = named(new QLineEdit(this), "E_Wert");
    E_Wert->setEnabled(false);
    E_Einheit = named(new QLineEdit(this), "E_Einheit");
    E_Tol_Oben = named(new QLineEdit(this), "E_Tol_Oben");
    E_Tol_Unten = named(new QLineEdit(this), "E_Tol_Unten");
    // Typing stops at 20 characters in the three dimension texts and at 255 in the tolerances.
    for (QLineEdit* e : {E_Prefix, E_Wert, E_Einheit, E_Tol_Oben, E_Tol_Unten})
        e->setMaxLength(e == E_Tol_Oben || e == E_Tol_Unten ? 255 : kFieldLength);
    fields->addWidget(SB_DM, 1, 0);
    fields->addWidget(E_Prefix, 1, 1);
    fields->addWidget(boldLabel(QStringLiteral("<"), this), 1, 2);
    fields->addWidget(CB_Auto, 0, 3);
    fields->addWidget(E_Wert, 1, 3);
    fields->addWidget(boldLabel(QStringLiteral(">"), this), 1, 4);
    fields->addWidget(E_Einheit, 1, 5);
    fields->addWidget(E_Tol_Oben, 0, 6);
    fields->addWidget(E_Tol_Unten, 1, 6);
    // Grid columns of the fields to be captioned; 2 and 4 are left out because they hold the "<"
    // and ">" signs. Translate fills the labels in this same order.
    const int captionColumns[5] = {0, 1, 3, 5, 6};
    for (int i = 0; i < 5; ++i) {
        auto* c = new QLabel(this);
        c->setStyleSheet(QStringLiteral("color: blue;"));
        fields->addWidget(c, 2, captionColumns[i], Qt::AlignLeft | Qt::AlignTop);
        captions_.push_back(c);
    }
    // The captions name the fields above them.
    SB_DM->setAccessibleName(QStringLiteral("Durchmesser"));
    outer->addLayout(fields);

    Bevel1 = named(new QFrame(this), "Bevel1");
    Bevel1->setFrameShape(QFrame::HLine);
    Bevel1->setFrameShadow(QFrame::Sunken);
    outer->addWidget(Bevel1);
    P_Bemassung = named(new QWidget(this), "P_Bemassung");
    // The usual size of the borrowed page. It is fixed so that setFolded can work out the window
    // height from it.
    P_Bemassung->setFixedSize(506, 270);
    auto* panelLayout = new QVBoxLayout(P_Bemassung);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(P_Bemassung);
    outer->addStretch(1);

    auto* buttons = new QHBoxLayout;
    B_Mehr = named(new QPushButton(this), "B_Mehr");
    B_OK = named(new QPushButton(QStringLiteral("OK"), this), "B_OK");
    B_OK->setDefault(true);
    B_Abbrechen = named(new QPushButton(this), "B_Abbrechen");
    buttons->addWidget(B_Mehr);
    buttons->addStretch(1);
    buttons->addWidget(B_OK);
    buttons->addWidget(B_Abbrechen);
    outer->addLayout(buttons);

    connect(B_OK, &QPushButton::clicked, this, &QDialog::accept);
    connect(B_Abbrechen, &QPushButton::clicked, this, &QDialog::reject);
    connect(B_Mehr, &QPushButton::clicked, this, [this] { B_MehrClick(); });
    connect(CB_Auto, &QCheckBox::clicked, this, [this] { CB_AutoClick(); });
    // These signals come from user input only, so filling the fields by code sets no marks through
    // them.
    connect(SB_DM, &QToolButton::clicked, this, [this] { mark(SB_DM); });
    for (QLineEdit* e : {E_Prefix, E_Wert, E_Einheit, E_Tol_Oben, E_Tol_Unten})
        connect(e, &QLineEdit::textEdited, this, [this, e] { mark(e); });
    GuardDocumentText(*this, language_, {E_Prefix, E_Wert, E_Einheit, E_Tol_Oben, E_Tol_Unten});

    // Has to follow the creation of the captions and fields, whose texts it sets. The B_Mehr
    // caption is not among them; it depends on the fold state and comes from setFolded.
    Translate();
    // The page moves into P_Bemassung for the life of the dialog. Its minimum size can then raise
    // the panel's fixed size, and setFolded comes last because it measures the final panel.
    loan_ = std::make_unique<TDimensionPageLoan>(*settings_, P_Bemassung);
    // Larger system fonts need more room than the page's usual size.
    P_Bemassung->setFixedSize(P_Bemassung->size().expandedTo(settings_->TS_Bemassung->minimumSizeHint()));
    pf::ui::NameControls(this);
    setFolded(false);
}

// The destructor body runs before the members and the child widgets are destroyed, so an owned
// settings dialog and P_Bemassung both still exist at this point.
TBemassungDlg::~TBemassungDlg()
{
    // The page goes back before the panel that holds it is destroyed.
    loan_.reset();
}

// The tolerance fields share one caption, so their accessible names are told apart by a plus or
// minus sign.
void TBemassungDlg::Translate()
{
    auto t = [this](const char* de, const char* en, const char* fr) { return pf::Tr3(language_, de, en, fr); };
    setWindowTitle(t("Bemassung", "Dimension", "Dimension"));
    const QString texts[5] = {t("Durchmesser", "Diameter", "Diamètre"), t("Präfix", "Prefix", "Préfixe"),
                              t("Wert", "Value", "Valeur"), t("Suffix", "Suffix", "Suffixe"),
                              t("Toleranzen", "Tolerances", "Tolérances")};
    for (int i = 0; i < 5; ++i)
        captions_[size_t(i)]->setText(texts[i]);
    SB_DM->setAccessibleName(texts[0]);
    E_Prefix->setAccessibleName(texts[1]);
    E_Wert->setAccessibleName(texts[2]);
    E_Einheit->setAccessibleName(texts[3]);
    E_Tol_Oben->setAccessibleName(texts[4] + QStringLiteral(" +"));
    E_Tol_Unten->setAccessibleName(texts[4] + QStringLiteral(" -"));
    B_Abbrechen->setText(t("Abbrechen", "&Cancel", "&Annuler"));
}

// isHidden reports what was set, also before the dialog is on screen; isVisible would be false
// until then and make the panel look folded.
bool TBemassungDlg::Folded() const { return P_Bemassung->isHidden(); }

// Sets panel, button and window size together. The layout is activated first because the heights
// are computed from widget positions, which would otherwise still be those of the previous state.
void TBemassungDlg::setFolded(bool folded)
{
    auto t = [this](const char* de, const char* en, const char* fr) { return pf::Tr3(language_, de, en, fr); };
    P_Bemassung->setHidden(folded);
    layout()->activate();
    const int buttonHeight = B_Mehr->sizeHint().height();
    if (folded) {
        B_Mehr->setText(t("Mehr", "More", "Plus"));
        B_Mehr->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
        B_Mehr->setLayoutDirection(Qt::RightToLeft);
        // The window ends two button heights below the separator line: with the line at 100 and a
        // button height of 25, that is 150.
        setFixedHeight(Bevel1->geometry().top() + 2 * buttonHeight);
    } else {
        B_Mehr->setText(t("Weniger", "Less", "Moins"));
        B_Mehr->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
        B_Mehr->setLayoutDirection(Qt::LeftToRight);
        // The same margin, counted from the panel's lower edge: a panel at 110 with height 270 and
        // a button height of 25 gives 430.
        setFixedHeight(P_Bemassung->geometry().top() + P_Bemassung->height() + 2 * buttonHeight);
    }
    // Folded or not, the window is at least as wide as the panel plus 24, so 530 for a panel of
    // 506, and does not jump sideways when toggled.
    setFixedWidth(std::max(sizeHint().width(), P_Bemassung->width() + 24));
    layout()->activate();
}

void TBemassungDlg::B_MehrClick() { setFolded(!Folded()); }

// Swaps the value field between the measured text, locked, and the manual text, open for editing.
// setText raises no textEdited, so only CB_Auto is marked and in a multi-edit the other dimensions
// keep their own manual values.
void TBemassungDlg::CB_AutoClick()
{
    const bool automatic = CB_Auto->isChecked();
    E_Wert->setEnabled(!automatic);
    E_Wert->setText(automatic ? AutoText : ManualText);
    mark(CB_Auto);
}

void TBemassungDlg::mark(QWidget* control)
{
    if (MarkChanges)
        SetChangeMark(control, true);
}

// The one list of this dialog's markable fields; the borrowed page's controls come from
// DimensionControls. Resetting and testing marks go over both.
std::vector<QWidget*> TBemassungDlg::OwnControls() const
{
    return {SB_DM, E_Prefix, E_Wert, E_Einheit, E_Tol_Oben, E_Tol_Unten, CB_Auto};
}

void TBemassungDlg::ResetChangeMarks()
{
    for (QWidget* w : OwnControls())
        SetChangeMark(w, false);
    for (QWidget* w : settings_->DimensionControls())
        SetChangeMark(w, false);
}

bool TBemassungDlg::AnyChangeMarked() const
{
    for (QWidget* w : OwnControls())
        if (HasChangeMark(w))
            return true;
    for (QWidget* w : settings_->DimensionControls())
        if (HasChangeMark(w))
            return true;
    return false;
}

// Marking is off in both dialogs while the controls are filled, because CB_AutoClick below marks
// its box directly. It is turned on at the end, and only when several dimensions are edited.
void TBemassungDlg::FillFrom(TBemassung& d, bool many)
{
    MarkChanges = false;
    settings_->MarkChanges = 0;
    SB_DM->setChecked(d.Diameter);
    CB_Auto->setChecked(d.AutoValue);
    E_Prefix->setText(d.Prefix);
    E_Einheit->setText(d.Suffix);
    E_Tol_Oben->setText(d.UpperTolerance.Text);
    E_Tol_Unten->setText(d.LowerTolerance.Text);
    // The value last shown; a dimension not drawn yet has none.
    if (d.AutoValue && d.MeasuredValue.isEmpty())
        d.ValueString();
    // Both texts must be set before CB_AutoClick, which puts one of them into the value field. A
    // dimension with a manual value has no measured text to show, so ticking "Auto" displays
    // "AUTO" until it is applied.
    AutoText = d.AutoValue ? d.MeasuredValue : QStringLiteral("AUTO");
    ManualText = d.ManualValue;
    settings_->SetDimensionStyle(d.DimStyle);
    // Compared first, so the window is laid out again only when the remembered state differs.
    if (LastFolded != Folded())
        setFolded(LastFolded);
    // Called for its effect on the value field: setChecked above raises no clicked signal, so text
    // and enabled state would otherwise stay those of the previous filling.
    CB_AutoClick();
    ResetChangeMarks();
    MarkChanges = many;
    settings_->MarkChanges = many ? 1 : 0;
}

// Writes every control, marked or not, to the dimension. Invalidate is called before the first
// change and after the last, so that both the old and the new appearance are covered.
void TBemassungDlg::ApplyAll(TBemassung& d)
{
    d.Invalidate();
    d.Diameter = SB_DM->isChecked();
    d.AutoValue = CB_Auto->isChecked();
    d.Prefix = E_Prefix->text().left(kFieldLength);
    // The field is enabled only with "Auto" off. With it on, the field shows the measured text,
    // which must not overwrite the stored manual value.
    if (E_Wert->isEnabled())
        d.ManualValue = E_Wert->text().left(kFieldLength);
    d.Suffix = E_Einheit->text().left(kFieldLength);
    d.UpperTolerance.SetText(E_Tol_Oben->text());
    d.LowerTolerance.SetText(E_Tol_Unten->text());
    d.DimStyle = settings_->DimensionStyleFromControls();
    const TDimensionStyle& s = d.DimStyle;
    // The font is held twice, in the style and in the value text, so the text is brought in line
    // with the new style.
    setTextFont(d.ValueText, s.FontName, s.FontHeight, s.TextColor, s.FontBold, s.FontItalic);
    fitTolerances(d);
    d.Invalidate();
}

// Writes only what the user touched; everything else stays as it is in this dimension. Each
// attribute has its own test, so dimensions with different fonts can, for example, be given one
// common colour.
void TBemassungDlg::ApplyMarked(TBemassung& d)
{
    TOptionsDlg& o = *settings_;
    d.Invalidate();
    if (HasChangeMark(SB_DM))
        d.Diameter = SB_DM->isChecked();
    if (HasChangeMark(CB_Auto))
        d.AutoValue = CB_Auto->isChecked();
    if (HasChangeMark(E_Prefix))
        d.Prefix = E_Prefix->text().left(kFieldLength);
    // With "Auto" ticked the value field is not the dimension's value.
    if (HasChangeMark(E_Wert) && E_Wert->isEnabled())
        d.ManualValue = E_Wert->text().left(kFieldLength);
    if (HasChangeMark(E_Einheit))
        d.Suffix = E_Einheit->text().left(kFieldLength);
    if (HasChangeMark(E_Tol_Oben))
        d.UpperTolerance.SetText(E_Tol_Oben->text());
    if (HasChangeMark(E_Tol_Unten))
        d.LowerTolerance.SetText(E_Tol_Unten->text());

    // Read as a whole from the page, then copied field by field; an unmarked control's value in s
    // is that of the dimension the dialog was filled from and must not spread.
    const TDimensionStyle s = o.DimensionStyleFromControls();
    TDimensionStyle& ds = d.DimStyle;
    if (HasChangeMark(o.SE_Pfeilwinkel))
        ds.ArrowAngle = s.ArrowAngle;
    if (HasChangeMark(o.SE_Pfeillaenge))
        ds.ArrowLength = s.ArrowLength;
    if (HasChangeMark(o.CB_Nachkomma))
        ds.Decimals = s.Decimals;
    if (HasChangeMark(o.CB_DezPunkt))
        ds.DecimalPoint = s.DecimalPoint;
    if (HasChangeMark(o.Col_Hilfslinie))
        ds.HelperLineColor = s.HelperLineColor;
    if (HasChangeMark(o.Col_Masslinie))
        ds.DimLineColor = s.DimLineColor;
    if (HasChangeMark(o.Col_Text))
        ds.TextColor = s.TextColor;
    if (HasChangeMark(o.CB_BemFont))
        ds.FontName = s.FontName;
    if (HasChangeMark(o.SE_BemHoehe))
        ds.FontHeight = s.FontHeight;
    if (HasChangeMark(o.CB_BemBold))
        ds.FontBold = s.FontBold;
    if (HasChangeMark(o.CB_BemItalic))
        ds.FontItalic = s.FontItalic;

    // The same marks decide what the value text takes over from the style just updated. A text
    // whose font differs from its style keeps the difference for attributes that are not marked.
    TDimensionText& v = d.ValueText;
    if (HasChangeMark(o.CB_BemFont))
        v.FontName = ds.FontName;
    if (HasChangeMark(o.SE_BemHoehe))
        v.FontHeight = ds.FontHeight;
    if (HasChangeMark(o.Col_Text))
        v.FontColor = ds.TextColor;
    // Changes one bit and leaves the rest: style 5 with bold cleared becomes 4, and with italic
    // then set it becomes 6.
    if (HasChangeMark(o.CB_BemBold))
        v.FontStyle = uint8_t(ds.FontBold ? v.FontStyle | 1 : v.FontStyle & ~1);
    if (HasChangeMark(o.CB_BemItalic))
        v.FontStyle = uint8_t(ds.FontItalic ? v.FontStyle | 2 : v.FontStyle & ~2);
    // Runs without testing marks, so the tolerances follow this dimension's own value font,
    // changed or not.
    fitTolerances(d);
    d.Invalidate();
}

void TBemassungDlg::ApplyMarkedToDimensions(const std::vector<TBemassung*>& list)
{
    for (TBemassung* d : list)
        ApplyMarked(*d);
}

// ------------------------------------------------------------ adapter

TDimensionElementDialog::TDimensionElementDialog(TOptionsDlg* settings, int language, QWidget* parent)
    : dialog_(std::make_unique<TBemassungDlg>(settings, language, parent))
{
}

// The kind is tested because the cast below is unchecked. Another kind of element leaves both the
// dialog and many_ untouched.
void TDimensionElementDialog::Fill(TElement& element, bool many)
{
    if (element.Kind != kBemassung)
        return;
    many_ = many;
    dialog_->FillFrom(static_cast<TBemassung&>(element), many);
}

bool TDimensionElementDialog::Execute()
{
    const bool ok = dialog_->exec() == QDialog::Accepted;
    // Stored for OK and Cancel alike, as folding is a view setting and not part of the edit.
    TBemassungDlg::LastFolded = dialog_->Folded();
    return ok;
}

void TDimensionElementDialog::Apply(TElement& element)
{
    if (element.Kind == kBemassung)
        dialog_->ApplyAll(static_cast<TBemassung&>(element));
}

// Marks matter only with several dimensions; for one, Apply writes everything.
bool TDimensionElementDialog::ChangesForAll() const { return many_ && dialog_->AnyChangeMarked(); }

void TDimensionElementDialog::ApplyMarked(TElement& element)
{
    if (element.Kind == kBemassung)
        dialog_->ApplyMarked(static_cast<TBemassung&>(element));
}

void RegisterDimensionDialog(std::function<TOptionsDlg*()> settings)
{
    // The provider is copied into the factory and asked anew for each dialog, so the settings
    // dialog need not exist at registration. With no provider, or one that returns null,
    // TBemassungDlg makes its own and the active window becomes the parent.
    ElementDialogs()[TDialogKind::Dimension] = [settings](TEditor&) -> std::unique_ptr<TElementDialog> {
        TOptionsDlg* lender = settings ? settings() : nullptr;
        QWidget* parent = lender ? lender->parentWidget() : QApplication::activeWindow();
        return std::make_unique<TDimensionElementDialog>(lender, int(G.Language), parent);
    };
}

}  // namespace wirla
