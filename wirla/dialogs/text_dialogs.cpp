// The text dialogs: free texts and contact styles (TTextDlg), text frames
// (TTextRectDlg) and contacts (TKontaktDlg), with their Apply steps.
#include "wirla/dialogs/text_dialogs.h"

#include "wirla/page/code_page_check.h"
#include "platform/scoped_value.h"
#include "platform/ui/accessible_names.h"
#include "platform/ui/message_box.h"
#include "wirla/page/colour_store.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QStyle>
#include <QVBoxLayout>

namespace wirla {

using namespace propdlg;

namespace {

// Edits travel in a loop: a value struct is read from the element, spread over the controls while
// loading_ is set, collected again by Values() and written back. A single element takes all
// values, and its font settings also become a default in G. With ManyElements set, changed
// controls are marked and the marks become a bit mask, so several elements take only the edited
// fields. The frame dialog also writes to its frame while it is open. Functions supplied from
// outside come through TextDialogServices(). The constant below caps both link strings, in UTF-16
// units, when they are applied.
constexpr int kMaxLink = 255;

// The family from FreeFontFamily serves the display only; the name kept in the element never
// passes through here. The size is in pixels and fixed by the caller (32 in the preview, 13 in the
// font list), so a sample does not show the text's height.
QFont previewFont(const QString& name, bool bold, bool italic, int pixels)
{
    QFont f(FreeFontFamily(name));
    f.setPixelSize(pixels);
    f.setBold(bold);
    f.setItalic(italic);
    return f;
}

// Starts from the label's own palette so that its other roles survive. The white Window colour
// shows only because previewPanel switches on autoFillBackground.
void setPreview(QLabel* label, const QString& font, TColor color, bool bold, bool italic)
{
    label->setFont(previewFont(font, bold, italic, 32));
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, QColor(pf::toQRgb(color)));
    p.setColor(QPalette::Window, Qt::white);
    label->setPalette(p);
}

QLabel* previewPanel(QWidget* parent)
{
    auto* l = new QLabel(QStringLiteral("Abc"), parent);
    l->setAlignment(Qt::AlignCenter);
    l->setAutoFillBackground(true);
    l->setFrameShape(QFrame::StyledPanel);
    l->setMinimumSize(90, 48);
    l->setAccessibleName(QStringLiteral("P_Vorschau"));
    return l;
}

// The unit is a tenth of a millimetre, so the start value 40 means 4 mm. The spin box clamps what
// it is given: a height above 5000 loads as 5000, and that is what Values() then returns.
QSpinBox* heightEdit(QWidget* parent)
{
    auto* s = new QSpinBox(parent);
    s->setRange(1, 5000);
    s->setValue(40);
    return s;
}

// The extended text entry on an edit, with its selection; OK writes the text back.
void EditExtended(QWidget* parent, QLineEdit* edit)
{
    // The extended entry is an optional service; without it the call leaves the edit as it is.
    if (!TextDialogServices().ExtendedEdit)
        return;
    QString text = edit->text();
    // selectionStart() is -1 without a selection, so the cursor position stands in for it. With
    // "10" selected in "R100" the service gets start 1 and length 2; with no selection it gets the
    // cursor and length 0.
    const int start = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
    // The service works on the copy in text, so a false result leaves the edit untouched. On true,
    // setText also fires textChanged, which marks the field in the text dialog just as typing
    // does.
    if (TextDialogServices().ExtendedEdit(parent, text, start, int(edit->selectedText().size())))
        edit->setText(text);
}

const QStringList& outlineFamilies()
{
    // The list is built on the first call and kept for the whole run, so every font combo shares
    // it and a font installed later does not appear in it. Bitmap fonts and private families are
    // left out.
    static const QStringList list = [] {
        QStringList out;
        for (const QString& f : QFontDatabase::families())
            if (QFontDatabase::isScalable(f) && !QFontDatabase::isPrivateFamily(f))
                out << f;
        return out;
    }();
    return list;
}

}  // namespace

// ---------------------------------------------------------------- values

TTextValues ReadTextValues(const TText& t)
{
    TTextValues v;
    v.Text = t.Text;
    v.Color = t.Font.color;
    v.FontName = t.Font.name;
    // Bit 0 is bold and bit 1 italic: 1 is bold, 2 italic, 3 both. The Apply functions put the
    // bits together in the same way.
    const uint8_t bits = FontStyleBits(t.Font);
    v.Bold = bits & 1;
    v.Italic = bits & 2;
    v.Height = t.RoundedHeight();
    v.Alignment = t.Alignment;
    v.LinkTarget = t.LinkTarget;
    v.IsLinkTarget = t.IsLinkTarget;
    v.ExternalLink = t.ExternalLink;
    return v;
}

void ApplyTextValues(TText& t, const TTextValues& v)
{
    // SetTextAndFont takes text, font, alignment and height in one call, so the font is prepared
    // on a copy first. The copy keeps the font properties that the dialog does not offer.
    pf::Font f = t.Font;
    f.color = v.Color;
    f.name = v.FontName;
    SetFontStyleBits(f, uint8_t((v.Bold ? 1 : 0) | (v.Italic ? 2 : 0)));
    t.SetTextAndFont(v.Text, f, std::clamp(v.Alignment, 0, 2), v.Height);
    t.LinkTarget = v.LinkTarget.left(kMaxLink);
    t.IsLinkTarget = v.IsLinkTarget;
    t.ExternalLink = v.ExternalLink.left(kMaxLink);
    // Comes last because StoreTextFontDefaults looks at the element's text to choose the default,
    // and it should see the text as it stands after the change.
    StoreTextFontDefaults(t, v);
}

void ApplyMarkedTextValues(TText& t, const TTextValues& v, unsigned fields)
{
    // Invalidated here with the old extent and again at the end with the new one; without the
    // first call, remains of a longer or larger text could stay on the screen.
    t.Invalidate();
    pf::Font f = t.Font;
    if (fields & tfColor)
        f.color = v.Color;
    if (fields & tfFont)
        f.name = v.FontName;
    // Starts from the text's own bits, so an unmarked style survives. A bold text (1) with only
    // italic marked and checked becomes 3, while a plain text in the same list becomes 2 and not
    // bold.
    uint8_t bits = FontStyleBits(f);
    if (fields & tfBold)
        bits = v.Bold ? bits | 1 : bits & ~1;
    if (fields & tfItalic)
        bits = v.Italic ? bits | 2 : bits & ~2;
    SetFontStyleBits(f, bits);
    // SetTextAndFont needs a full set of values, so each unmarked field is filled with what the
    // text already has. Only marked fields take the dialog's value.
    const int alignment = fields & tfAlignment ? std::clamp(v.Alignment, 0, 2) : t.Alignment;
    const int height = fields & tfHeight ? v.Height : t.RoundedHeight();
    const QString text = fields & tfText ? v.Text : t.Text;
    t.SetTextAndFont(text, f, alignment, height);
    if (fields & tfLinkTarget)
        t.LinkTarget = v.LinkTarget.left(kMaxLink);
    if (fields & tfIsLinkTarget)
        t.IsLinkTarget = v.IsLinkTarget;
    if (fields & tfExternalLink)
        t.ExternalLink = v.ExternalLink.left(kMaxLink);
    t.OutlineDirty = true;
    t.Invalidate();
}

void StoreTextFontDefaults(const TText& t, const TTextValues& v)
{
    // The default's height is at least 8 (0.8 mm), although the text itself may be smaller: a text
    // applied with height 5 keeps 5, but the default becomes 8.
    const TFontDefaults d{v.FontName, std::max(v.Height, 8), uint8_t(v.Bold), uint8_t(v.Italic), v.Color};
    // The order of the tests matters. An unlocked text feeds the general default whatever its
    // Kind; only locked ones are split further, into contacts by Kind, then the value label by its
    // wording, and the rest go to the identifier default.
    if (!t.Locked)
        G.TextDefaultFont = d;
    else if (t.Kind == kKontakt)
        G.ContactDefaultFont = d;
    else if (t.Text == Tr3("[Wert]", "[Value]", "[Valeur]"))
        G.ValueDefaultFont = d;
    else
        G.IdentDefaultFont = d;
}

// A frame stores its alignment in another order than the combo box lists it: stored 2 is centred
// and shown as index 1, stored 1 is right and shown as index 2. Other values show as left. Free
// texts need no such mapping, their number is the index.
int FrameAlignmentIndex(int alignment) { return alignment == 2 ? 1 : alignment == 1 ? 2 : 0; }

// The reverse of FrameAlignmentIndex, so a value survives loading and applying: stored 2 becomes
// index 1 and then 2 again. Change both together.
uint8_t FrameAlignmentOf(int index) { return index == 1 ? 2 : index == 2 ? 1 : 0; }

TTextFrameValues ReadTextFrameValues(const TTextRect& f)
{
    TTextFrameValues v;
    v.Lines = f.Lines;
    v.Color = f.Font.color;
    v.FontName = f.Font.name;
    const uint8_t bits = FontStyleBits(f.Font);
    v.Bold = bits & 1;
    v.Italic = bits & 2;
    // Taken directly from the font, whereas a free text supplies its height through
    // RoundedHeight().
    v.Height = f.Font.height;
    v.AlignmentIndex = FrameAlignmentIndex(f.Alignment);
    return v;
}

void ApplyTextFrameValues(TTextRect& f, const TTextFrameValues& v, unsigned fields)
{
    if (fields & xfLines)
        f.Lines = v.Lines;
    // Zero and negative heights become 1, so a frame is never laid out with a height below that.
    if (fields & xfHeight)
        f.Font.height = v.Height > 0 ? v.Height : 1;
    if (fields & xfColor)
        f.Font.color = v.Color;
    if (fields & xfFont)
        f.Font.name = v.FontName;
    // With the full mask the bits start at 0 and come from the dialog alone. With a partial mask
    // they start from the frame's own style, so that an unmarked bold or italic is kept.
    uint8_t bits = fields == xfAllFrame ? 0 : FontStyleBits(f.Font);
    if (fields & xfBold)
        bits = v.Bold ? bits | 1 : bits & ~1;
    if (fields & xfItalic)
        bits = v.Italic ? bits | 2 : bits & ~2;
    SetFontStyleBits(f.Font, bits);
    if (fields & xfAlignment)
        f.Alignment = FrameAlignmentOf(v.AlignmentIndex);
    // Both steps run whatever the mask holds, and only after all fields are set, because text,
    // font, height and alignment all enter into the lines. BuildLines comes first: LayoutLines
    // arranges what it has built.
    f.BuildLines();
    f.LayoutLines();
}

void ApplyContactFields(TKontakt& k, const QString& name, const QString& text)
{
    // A contact has a name and a text but shows one of them, chosen by G.ShowContactNames. With
    // name "K1" and text "1", the element shows "K1" and keeps "1" in SavedText while names are
    // shown; otherwise it shows "1" and SavedText holds the same. ContactName is set in both
    // cases.
    k.ContactName = name;
    // Read before the text changes and passed back below, so the new wording keeps the contact's
    // height.
    const int h = k.RoundedHeight();
    if (G.ShowContactNames) {
        k.SetTextAndFont(name, k.Font, k.Alignment, h);
        k.SavedText = text;
    } else {
        k.SetTextAndFont(text, k.Font, k.Alignment, h);
        // Copied from the element and not from the parameter, so SavedText agrees with whatever
        // SetTextAndFont has stored.
        k.SavedText = k.Text;
    }
}

TTextDialogServices& TextDialogServices()
{
    // One shared set for all dialogs, created on first use and returned by reference so that the
    // program or a test can fill in or replace functions. Only ChooseLinkFile gets a value here;
    // the others start empty, so callers must test a function before calling it.
    static TTextDialogServices services = [] {
        TTextDialogServices s;
        s.ChooseLinkFile = [](QWidget* parent) { return QFileDialog::getOpenFileName(parent); };
        return s;
    }();
    return services;
}

// ---------------------------------------------------------------- lists

TFontCombo::TFontCombo(QWidget* parent) : QComboBox(parent)
{
    // Each entry is drawn in its own family through the font role, which makes the list a sample
    // sheet as well.
    for (const QString& f : outlineFamilies()) {
        addItem(f);
        setItemData(count() - 1, previewFont(f, false, false, 13), Qt::FontRole);
    }
    setMinimumWidth(150);
}

void TFontCombo::SetFontName(const QString& name)
{
    // MatchFixedString ignores case, so "arial" selects an existing "Arial" and adds no second
    // entry. A name added below stays in the list, and later calls find it here.
    int i = findText(name, Qt::MatchFixedString);
    if (i < 0) {
        // Documents name Windows fonts; they stay as they are, drawn by their stand-in.
        addItem(name);
        i = count() - 1;
        setItemData(i, previewFont(name, false, false, 13), Qt::FontRole);
    }
    setCurrentIndex(i);
}

namespace {
// These take the first sixteen places of the list. SetColor adds further colours behind them, so
// black stays at index 0, where Color() falls back when nothing has been remembered.
constexpr TColor kStandardColors[] = {pf::clBlack, pf::clMaroon, pf::clGreen,  pf::clOlive,
                                      pf::clNavy,  pf::clPurple, pf::clTeal,   pf::clGray,
                                      pf::clSilver, pf::clRed,   pf::clLime,   pf::clYellow,
                                      pf::clBlue,  pf::clFuchsia, pf::clAqua,  pf::clWhite};

QIcon swatch(TColor c)
{
    QPixmap pm(24, 12);
    pm.fill(QColor(pf::toQRgb(c)));
    QPainter p(&pm);
    p.setPen(Qt::black);
    // drawRect covers one pixel more than the given width and height, so 23 by 11 puts the border
    // exactly on the edge of the 24 by 12 pixmap.
    p.drawRect(0, 0, 23, 11);
    return QIcon(pm);
}
}  // namespace

TColorCombo::TColorCombo(QWidget* parent) : QComboBox(parent)
{
    setIconSize(QSize(24, 12));
    for (TColor c : kStandardColors) {
        // The label is the RGB value padded to six digits, so 0xFF reads "#0000FF" and not "#FF".
        // The item's data is the TColor itself, and that is what indexOf compares.
        addItem(swatch(c), QStringLiteral("#%1").arg(QString::number(uint32_t(pf::toQRgb(c)) & 0xFFFFFF, 16).toUpper().rightJustified(6, u'0')), c);
    }
    // The entry that opens the colour chooser. Its data -1 tells it apart from colours, which are
    // not negative, and it must stay the last one because SetColor inserts in front of it.
    addItem(QStringLiteral("..."), -1);
    // activated fires only on a choice by the user, so loading a colour from an element can never
    // open the chooser.
    connect(this, &QComboBox::activated, this, [this](int i) {
        if (itemData(i).toInt() >= 0) {
            last_ = i;
            return;
        }
        TColor c = Color();
        {
            // Moves the selection from "..." back to the last real colour without a signal, so the
            // dialogs do not take this step for a change. If the chooser is cancelled, the old
            // colour simply stays selected.
            const QSignalBlocker quiet(this);
            setCurrentIndex(last_);
        }
        c = itemData(last_).toInt();
        if (ChooseColor(this, c))
            SetColor(c);
    });
    // Keeps last_ on the latest real colour and skips "...", so Color() gives a usable value even
    // while that entry is current. Connected before the dialogs attach their own handlers, so it
    // runs first and their preview already reads the new colour.
    connect(this, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i >= 0 && itemData(i).toInt() >= 0)
            last_ = i;
    });
}

int TColorCombo::indexOf(TColor c) const
{
    for (int i = 0; i < count(); ++i)
        if (itemData(i).toInt() == c)
            return i;
    return -1;
}

TColor TColorCombo::Color() const { return itemData(std::max(0, last_)).toInt(); }

void TColorCombo::SetColor(TColor c)
{
    // Reduces the colour to its plain 24 bits, the form the list holds. Without this an equal
    // colour could be missed and listed twice, or a value with its top bit set could pass for the
    // "..." entry.
    c = pf::colorToRgb(c) & 0xFFFFFF;
    int i = indexOf(c);
    if (i < 0) {
        // Inserted just before "...". With 17 entries the new one goes to 16, the count becomes
        // 18, and count() - 2 is 16 again.
        insertItem(count() - 1, swatch(c),
                   QStringLiteral("#%1").arg(QString::number(uint32_t(pf::toQRgb(c)) & 0xFFFFFF, 16).toUpper().rightJustified(6, u'0')), c);
        i = count() - 2;
    }
    // Set before setCurrentIndex, whose signal makes the dialogs read Color(), and needed when the
    // index is already current and no signal comes at all.
    last_ = i;
    setCurrentIndex(i);
}

// ---------------------------------------------------------------- text dialog

TTextDlg::TTextDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TextDlg"));
    GB_Text = new QGroupBox(this);
    E_Text = new QLineEdit(GB_Text);
    E_Text->setObjectName(QStringLiteral("E_Text"));
    // The edit cuts longer texts, also those set by LoadFromText, so Values() returns at most 254
    // characters.
    E_Text->setMaxLength(254);
    E_Text->setMinimumWidth(260);
    B_ExText = new QPushButton(QStringLiteral("..."), GB_Text);
    B_ExText->setFixedWidth(28);
    B_ExText->setAccessibleName(QStringLiteral("B_ExText"));
    L_Hoehe = new QLabel(GB_Text);
    SE_mmHoehe = heightEdit(GB_Text);
    L_Hoehe->setBuddy(SE_mmHoehe);
    L_Einheit = new QLabel(QStringLiteral("[1/10 mm]"), GB_Text);
    CB_Font = new TFontCombo(GB_Text);
    CB_Font->setAccessibleName(QStringLiteral("CB_Font"));
    CB_Bold = new QCheckBox(GB_Text);
    CB_Italic = new QCheckBox(GB_Text);
    CB_Farbe = new TColorCombo(GB_Text);
    CB_Farbe->setAccessibleName(QStringLiteral("CB_Farbe"));
    P_Vorschau = previewPanel(GB_Text);
    CB_Ausrichtung = new QComboBox(GB_Text);
    // Empty entries only make room: setItemText in Translate has no effect on an index that does
    // not exist.
    CB_Ausrichtung->addItems({QString(), QString(), QString()});
    CB_Ausrichtung->setAccessibleName(QStringLiteral("CB_Ausrichtung"));
    GB_Extern = new QGroupBox(this);
    E_Link = new QLineEdit(GB_Extern);
    QFont uf = E_Link->font();
    uf.setUnderline(true);
    E_Link->setFont(uf);
    E_Link->setAccessibleName(QStringLiteral("E_Link"));
    Button1 = new QPushButton(GB_Extern);
    GB_Intern = new QGroupBox(this);
    L_LinkZiel = new QLabel(GB_Intern);
    L_LinkZiel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    L_LinkZiel->setAccessibleName(QStringLiteral("L_LinkZiel"));
    L_LinkZiel->setAutoFillBackground(true);
    QPalette navy = L_LinkZiel->palette();
    navy.setColor(QPalette::WindowText, QColor(0, 0, 128));
    L_LinkZiel->setPalette(navy);
    L_LinkZiel->setMinimumWidth(140);
    L_Ziel = new QPushButton(GB_Intern);
    L_Ziel->setFlat(true);
    L_Ziel->setCursor(Qt::PointingHandCursor);
    Popup_Link = new QMenu(this);
    CB_Link = new QCheckBox(GB_Intern);
    B_OK = new QPushButton(QStringLiteral("&OK"), this);
    B_OK->setDefault(true);
    B_Abbrechen = new QPushButton(this);
    B_Mehr = new QPushButton(this);

    auto* g = new QGridLayout(GB_Text);
    auto* textRow = new QHBoxLayout;
    textRow->addWidget(E_Text, 1);
    textRow->addWidget(B_ExText);
    g->addLayout(textRow, 0, 0, 1, 4);
    g->addWidget(L_Hoehe, 1, 0);
    g->addWidget(SE_mmHoehe, 1, 1);
    g->addWidget(L_Einheit, 1, 2);
    g->addWidget(P_Vorschau, 1, 3, 3, 1);
    g->addWidget(CB_Font, 2, 0, 1, 3);
    auto* styleRow = new QHBoxLayout;
    styleRow->addWidget(CB_Bold);
    styleRow->addWidget(CB_Italic);
    styleRow->addWidget(CB_Farbe, 1);
    g->addLayout(styleRow, 3, 0, 1, 3);
    g->addWidget(CB_Ausrichtung, 4, 0, 1, 3);
    auto* ex = new QHBoxLayout(GB_Extern);
    ex->addWidget(E_Link, 1);
    ex->addWidget(Button1);
    auto* in = new QGridLayout(GB_Intern);
    in->addWidget(L_LinkZiel, 0, 0);
    in->addWidget(L_Ziel, 0, 1);
    in->addWidget(CB_Link, 1, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(B_Mehr);
    buttons->addStretch(1);
    buttons->addWidget(B_OK);
    buttons->addWidget(B_Abbrechen);
    auto* top = new QVBoxLayout(this);
    top->addWidget(GB_Text);
    top->addWidget(GB_Extern);
    top->addWidget(GB_Intern);
    top->addStretch(1);
    top->addLayout(buttons);
    // Ties the window to its size hint, so it shrinks and grows as the link groups are folded, and
    // the user cannot resize it.
    top->setSizeConstraint(QLayout::SetFixedSize);

    connect(B_OK, &QPushButton::clicked, this, &QDialog::accept);
    connect(B_Abbrechen, &QPushButton::clicked, this, &QDialog::reject);
    connect(B_Mehr, &QPushButton::clicked, this, [this] { B_MehrClick(); });
    connect(E_Text, &QLineEdit::textChanged, this, [this] { changed(E_Text); });
    connect(E_Link, &QLineEdit::textChanged, this, [this] { changed(E_Link); });
    connect(SE_mmHoehe, &QSpinBox::valueChanged, this, [this] { changed(SE_mmHoehe); });
    connect(CB_Ausrichtung, &QComboBox::currentIndexChanged, this, [this] { changed(CB_Ausrichtung); });
    connect(CB_Font, &QComboBox::currentIndexChanged, this, [this] {
        UpdatePreview();
        changed(CB_Font);
    });
    connect(CB_Farbe, &QComboBox::currentIndexChanged, this, [this] {
        UpdatePreview();
        changed(CB_Farbe);
    });
    for (QCheckBox* c : {CB_Bold, CB_Italic})
        connect(c, &QCheckBox::toggled, this, [this, c] {
            UpdatePreview();
            changed(c);
        });
    connect(CB_Link, &QCheckBox::toggled, this, [this] { changed(CB_Link); });
    connect(Button1, &QPushButton::clicked, this, [this] {
        if (!TextDialogServices().ChooseLinkFile)
            return;
        const QString file = TextDialogServices().ChooseLinkFile(this);
        // A cancelled file dialog returns an empty string; the link then keeps its present value
        // instead of being cleared.
        if (!file.isEmpty())
            E_Link->setText(file);
    });
    connect(B_ExText, &QPushButton::clicked, this, [this] { extendedEdit(); });
    connect(L_Ziel, &QPushButton::clicked, this, [this] {
        // The menu is filled first and may still be empty. Popup_LinkPopup has then shown its
        // message, and no empty menu is opened.
        Popup_LinkPopup();
        if (!Popup_Link->isEmpty())
            Popup_Link->popup(L_Ziel->mapToGlobal(L_Ziel->rect().bottomLeft()));
    });

    // Ties each control to the bit that ApplyMarkedTextValues tests. A new property needs an entry
    // here, a change signal or direct call that marks it, and a branch there; if one is missing,
    // edits of several texts leave it out.
    marks_ = {{E_Text, tfText},       {CB_Farbe, tfColor},         {CB_Font, tfFont},
              {CB_Bold, tfBold},      {CB_Italic, tfItalic},       {SE_mmHoehe, tfHeight},
              {CB_Ausrichtung, tfAlignment}, {E_Link, tfExternalLink}, {CB_Link, tfIsLinkTarget},
              {L_LinkZiel, tfLinkTarget}};
    InstallDialogHelp(this, 3100);
    GuardDocumentText(*this, G.Language, {E_Text, E_Link});
    Translate();
    UpdatePreview();
    pf::ui::NameControls(this);
}

void TTextDlg::Translate()
{
    setWindowTitle(Tr3("Texteigenschaften", "Label properties", "Propriété texte"));
    GB_Text->setTitle(Tr3("Text", "Text", "Texte"));
    L_Hoehe->setText(Tr3("Höhe:", "Height", "Hauteur"));
    CB_Bold->setText(Tr3("Fett", "Bold", "Gras"));
    CB_Italic->setText(Tr3("Kursiv", "Italic", "Italique"));
    CB_Ausrichtung->setItemText(0, Tr3("Linksbündig", "Left justified", "Aligner à gauche"));
    CB_Ausrichtung->setItemText(1, Tr3("Zentriert", "Center", "Centrer"));
    CB_Ausrichtung->setItemText(2, Tr3("Rechtsbündig", "Right justified", "Aligner à droite"));
    GB_Extern->setTitle(Tr3("Externer Link", "External link", "Lien externe"));
    Button1->setText(Tr3("Datei...", "File...", "Fichier..."));
    GB_Intern->setTitle(Tr3("Interner Link", "Internal link", "Lien interne"));
    CB_Link->setText(Tr3("Als Ziel freigeben", "Available as target", "Actif comme cible"));
    L_Ziel->setText(Tr3("Ziel bestimmen...", "Select target..", "Sélectionner cible.."));
    B_Abbrechen->setText(Tr3("&Abbrechen", "&Cancel", "&Annuler"));
    // The caption and arrow of this button depend on the folding as well as the language, which is
    // why B_MehrClick calls Translate again. When folded, the right-to-left direction puts the
    // arrow behind the word.
    const bool folded = Folded();
    B_Mehr->setText(folded ? Tr3("Mehr", "More", "Plus") : Tr3("Weniger", "Less", "Moins"));
    B_Mehr->setIcon(style()->standardIcon(folded ? QStyle::SP_ArrowDown : QStyle::SP_ArrowUp));
    B_Mehr->setLayoutDirection(folded ? Qt::RightToLeft : Qt::LeftToRight);
}

// Asks isHidden and not isVisible, since isVisible is also false for an unfolded group while the
// dialog itself is closed.
bool TTextDlg::Folded() const { return GB_Extern->isHidden(); }

void TTextDlg::B_MehrClick()
{
    const bool fold = !Folded();
    GB_Extern->setVisible(!fold);
    GB_Intern->setVisible(!fold);
    Translate();
    adjustSize();
}

void TTextDlg::UpdatePreview()
{
    setPreview(P_Vorschau, CB_Font->FontName(), CB_Farbe->Color(), CB_Bold->isChecked(), CB_Italic->isChecked());
}

void TTextDlg::changed(QWidget* w)
{
    // Marks count only for edits made by the user on several elements. LoadFromText sets loading_,
    // because filling the controls fires the same signals and would otherwise mark every field
    // that differs.
    if (!loading_ && ManyElements)
        MarkControl(w);
}

void TTextDlg::LoadFromText(TText& t)
{
    // Reset on leaving the function by any path, so marking cannot stay switched off.
    pf::ScopedValue quiet(loading_, true);
    const TTextValues v = ReadTextValues(t);
    E_Text->setText(v.Text);
    CB_Farbe->SetColor(v.Color);
    CB_Font->SetFontName(v.FontName);
    CB_Bold->setChecked(v.Bold);
    CB_Italic->setChecked(v.Italic);
    SE_mmHoehe->setValue(v.Height);
    CB_Ausrichtung->setCurrentIndex(std::clamp(v.Alignment, 0, 2));
    L_LinkZiel->setText(v.LinkTarget);
    CB_Link->setChecked(v.IsLinkTarget);
    E_Link->setText(v.ExternalLink);
    UpdatePreview();
}

TTextValues TTextDlg::Values() const
{
    TTextValues v;
    v.Text = E_Text->text();
    v.Color = CB_Farbe->Color();
    v.FontName = CB_Font->FontName();
    v.Bold = CB_Bold->isChecked();
    v.Italic = CB_Italic->isChecked();
    v.Height = SE_mmHoehe->value();
    // currentIndex() is -1 when nothing is selected; that counts as left.
    v.Alignment = std::max(0, CB_Ausrichtung->currentIndex());
    v.LinkTarget = L_LinkZiel->text();
    v.IsLinkTarget = CB_Link->isChecked();
    v.ExternalLink = E_Link->text();
    return v;
}

unsigned TTextDlg::MarkedFields() const { return propdlg::MarkedFields(marks_); }

// The route for a single text: every field is written, marked or not, and the font default is
// updated. ApplyMarkedToTexts writes only marked fields and leaves the defaults alone.
void TTextDlg::ApplyToText(TText& t) { ApplyTextValues(t, Values()); }

void TTextDlg::StoreFontDefaults(TText& t) { StoreTextFontDefaults(t, Values()); }

void TTextDlg::ResetChangeMarks()
{
    ClearMarks(marks_);
    // The link target is a label, so its look is set by hand: navy on white. This follows
    // ClearMarks so that these colours are the ones that remain.
    QPalette navy = L_LinkZiel->palette();
    navy.setColor(QPalette::WindowText, QColor(0, 0, 128));
    navy.setColor(QPalette::Window, Qt::white);
    L_LinkZiel->setPalette(navy);
    L_LinkZiel->setAutoFillBackground(true);
}

bool TTextDlg::AnyChangeMarked() const { return MarkedFields() != 0; }

void TTextDlg::ApplyMarkedToTexts(const std::vector<TText*>& list)
{
    // Values and mask are read once before the loop, so all texts receive the same settings.
    const TTextValues v = Values();
    const unsigned fields = MarkedFields();
    for (TText* t : list)
        ApplyMarkedTextValues(*t, v, fields);
}

void TTextDlg::LinkTargetClick(const QString& caption)
{
    // A menu caption may carry extra words after " | "; only the part before the first bar is the
    // target. "Pump | 3" stores "Pump", and a caption without a bar is taken whole.
    const int bar = caption.indexOf(QStringLiteral(" | "));
    L_LinkZiel->setText(bar >= 0 ? caption.left(bar) : caption);
    // A label sends no change signal, so the mark is set here directly.
    if (ManyElements)
        MarkControl(L_LinkZiel);
}

void TTextDlg::ClearLinkTarget()
{
    // An empty target is a value like any other. Once marked, it removes the target from all texts
    // being edited.
    L_LinkZiel->clear();
    if (ManyElements)
        MarkControl(L_LinkZiel);
}

void TTextDlg::Popup_LinkPopup()
{
    // Rebuilt each time it opens, because the current target and the list of possible ones can
    // change between two clicks.
    Popup_Link->clear();
    // Offered only when there is a target to remove. The menu then is not empty, so the message
    // below appears only if there is neither a present target nor a possible one.
    if (!L_LinkZiel->text().isEmpty()) {
        Popup_Link->addAction(Tr3("Ziel entfernen", "Delete target", "Effacer lien"), this, [this] { ClearLinkTarget(); });
        Popup_Link->addSeparator();
    }
    if (TextDialogServices().FillLinkTargets)
        TextDialogServices().FillLinkTargets(Popup_Link, EditedText,
                                             [this](const QString& caption) { LinkTargetClick(caption); });
    if (Popup_Link->isEmpty())
        pf::ui::showMessage(this, QStringLiteral("Wirla"),
                            Tr3("Es sind keine möglichen Ziele definiert.", "There are no possible targets defined.",
                               "Il n´y a aucun lien possible de défini."));
}

void TTextDlg::extendedEdit() { EditExtended(this, E_Text); }

void TTextDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // E_Text decides for the whole dialog: if it was disabled before showing, the internal link
    // and the extended entry are disabled too. This is read at each show, so the state must be set
    // before that.
    const bool editable = E_Text->isEnabled();
    B_ExText->setEnabled(editable && bool(TextDialogServices().ExtendedEdit));
    for (QWidget* w : std::initializer_list<QWidget*>{CB_Link, L_Ziel, L_LinkZiel, GB_Intern})
        w->setEnabled(editable);
    // Gives the focus a place when E_Text is disabled and cannot take it.
    B_OK->setFocus();
    if (editable)
        E_Text->setFocus();
}

// ---------------------------------------------------------------- text-frame dialog

TTextRectDlg::TTextRectDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TextRectDlg"));
    setMinimumSize(505, 300);
    Memo1 = new QPlainTextEdit(this);
    // Without wrapping, a line on the screen is exactly one entry of Lines; breaks appear only
    // where the user typed them.
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setAccessibleName(QStringLiteral("Memo1"));
    GB_Font = new QGroupBox(this);
    CB_Font = new TFontCombo(GB_Font);
    CB_Font->setAccessibleName(QStringLiteral("CB_Font"));
    CB_Bold = new QCheckBox(GB_Font);
    CB_Italic = new QCheckBox(GB_Font);
    P_Vorschau = previewPanel(GB_Font);
    CB_Farbe = new TColorCombo(GB_Font);
    CB_Farbe->setAccessibleName(QStringLiteral("CB_Farbe"));
    GB_Hoehe = new QGroupBox(this);
    SE_mmHoehe = heightEdit(GB_Hoehe);
    SE_mmHoehe->setObjectName(QStringLiteral("SE_mmHoehe"));
    GB_Ausrichtung = new QGroupBox(this);
    CB_Ausrichtung = new QComboBox(GB_Ausrichtung);
    CB_Ausrichtung->addItems({QString(), QString(), QString()});
    CB_Ausrichtung->setObjectName(QStringLiteral("CB_Ausrichtung"));
    B_OK = new QPushButton(QStringLiteral("&OK"), this);
    B_Abbrechen = new QPushButton(this);

    auto* fg = new QGridLayout(GB_Font);
    fg->addWidget(CB_Font, 0, 0, 1, 2);
    fg->addWidget(CB_Bold, 1, 0);
    fg->addWidget(CB_Italic, 1, 1);
    fg->addWidget(CB_Farbe, 2, 0, 1, 2);
    fg->addWidget(P_Vorschau, 0, 2, 3, 1);
    auto* hg = new QHBoxLayout(GB_Hoehe);
    hg->addWidget(SE_mmHoehe);
    hg->addWidget(new QLabel(QStringLiteral("[1/10 mm]"), GB_Hoehe));
    auto* ag = new QHBoxLayout(GB_Ausrichtung);
    ag->addWidget(CB_Ausrichtung);
    auto* right = new QVBoxLayout;
    right->addWidget(GB_Hoehe);
    right->addWidget(GB_Ausrichtung);
    right->addStretch(1);
    auto* okRow = new QHBoxLayout;
    okRow->addWidget(B_OK);
    okRow->addWidget(B_Abbrechen);
    right->addLayout(okRow);
    auto* panel = new QWidget(this);
    // The lower panel keeps its height, so all extra height of the window goes to the text.
    panel->setFixedHeight(150);
    auto* bottom = new QHBoxLayout(panel);
    bottom->setContentsMargins(0, 0, 0, 0);
    bottom->addWidget(GB_Font);
    bottom->addLayout(right);
    auto* top = new QVBoxLayout(this);
    top->setContentsMargins(8, 8, 8, 8);
    top->addWidget(Memo1, 1);
    top->addWidget(panel);

    connect(B_OK, &QPushButton::clicked, this, &QDialog::accept);
    connect(B_Abbrechen, &QPushButton::clicked, this, &QDialog::reject);
    // Typing is carried into the frame on the page at once through UpdateFrame, besides being
    // marked for the case of several frames.
    connect(Memo1, &QPlainTextEdit::textChanged, this, [this] {
        changed(Memo1);
        UpdateFrame();
    });
    connect(SE_mmHoehe, &QSpinBox::valueChanged, this, [this] {
        changed(SE_mmHoehe);
        UpdateFrame();
    });
    connect(CB_Ausrichtung, &QComboBox::currentIndexChanged, this, [this] {
        changed(CB_Ausrichtung);
        alignmentChanged();
    });
    connect(CB_Font, &QComboBox::currentIndexChanged, this, [this] {
        changed(CB_Font);
        UpdatePreview();
    });
    connect(CB_Farbe, &QComboBox::currentIndexChanged, this, [this] {
        changed(CB_Farbe);
        UpdatePreview();
    });
    for (QCheckBox* c : {CB_Bold, CB_Italic})
        connect(c, &QCheckBox::toggled, this, [this, c] {
            changed(c);
            UpdatePreview();
        });

    marks_ = {{Memo1, xfLines},  {SE_mmHoehe, xfHeight}, {CB_Farbe, xfColor},          {CB_Font, xfFont},
              {CB_Bold, xfBold}, {CB_Italic, xfItalic},   {CB_Ausrichtung, xfAlignment}};
    InstallDialogHelp(this, 3200);
    GuardDocumentText(*this, G.Language, {Memo1});
    Translate();
    resize(505, 300);
    pf::ui::NameControls(this);
}

void TTextRectDlg::Translate()
{
    setWindowTitle(Tr3("Mengentext", "Textrect", "Texte-Long"));
    GB_Font->setTitle(Tr3("Font", "Font", "Fonte"));
    CB_Bold->setText(Tr3("Fett", "Bold", "Gras"));
    CB_Italic->setText(Tr3("Kursiv", "Italic", "Italique"));
    GB_Hoehe->setTitle(Tr3("Texthöhe", "Height", "Hauteur"));
    GB_Ausrichtung->setTitle(Tr3("Ausrichtung", "Alignment", "Alignement"));
    CB_Ausrichtung->setItemText(0, Tr3("Linksbündig", "Left", "Gauche"));
    CB_Ausrichtung->setItemText(1, Tr3("Zentriert", "Center", "Centrer"));
    CB_Ausrichtung->setItemText(2, Tr3("Rechtsbündig", "Right", "Droite"));
    B_Abbrechen->setText(Tr3("&Abbrechen", "&Cancel", "&Annuler"));
}

void TTextRectDlg::changed(QWidget* w)
{
    if (!loading_ && ManyElements)
        MarkControl(w);
}

void TTextRectDlg::alignmentChanged()
{
    const int i = std::max(0, CB_Ausrichtung->currentIndex());
    // Changes a copy of the document's option and sets it back, so that only the alignment
    // differs. The index here is the combo's order, 1 centred and 2 right, not the number stored
    // in the frame.
    QTextOption o = Memo1->document()->defaultTextOption();
    o.setAlignment(i == 1 ? Qt::AlignHCenter : i == 2 ? Qt::AlignRight : Qt::AlignLeft);
    Memo1->document()->setDefaultTextOption(o);
    Memo1->setHorizontalScrollBarPolicy(i == 0 ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    UpdateFrame();
}

void TTextRectDlg::UpdatePreview()
{
    setPreview(P_Vorschau, CB_Font->FontName(), CB_Farbe->Color(), CB_Bold->isChecked(), CB_Italic->isChecked());
    UpdateFrame();
}

void TTextRectDlg::UpdateFrame()
{
    // Writes to the frame only while the dialog is open and completely loaded. During loading the
    // controls hold a mix of old and new values, and writing these would overwrite the very frame
    // being read. Without an EditedFrame the dialog changes nothing on the page here.
    if (!isVisible() || !EditedFrame || loading_)
        return;
    ApplyTextFrameValues(*EditedFrame, Values(), xfAllFrame);
    EditedFrame->Invalidate();
}

void TTextRectDlg::LoadFromTextFrame(TTextRect& f)
{
    {
        // The inner block ends loading_ before alignmentChanged runs below; with the flag still
        // set, its UpdateFrame would return without doing anything.
        pf::ScopedValue quiet(loading_, true);
        const TTextFrameValues v = ReadTextFrameValues(f);
        Memo1->setPlainText(v.Lines.join(u'\n'));
        CB_Farbe->SetColor(v.Color);
        CB_Font->SetFontName(v.FontName);
        CB_Bold->setChecked(v.Bold);
        CB_Italic->setChecked(v.Italic);
        SE_mmHoehe->setValue(v.Height);
        CB_Ausrichtung->setCurrentIndex(v.AlignmentIndex);
        setPreview(P_Vorschau, v.FontName, v.Color, v.Bold, v.Italic);
    }
    // Called directly because setCurrentIndex sends no signal when the index stays the same; the
    // editor's alignment and scroll bars are thus set in every case.
    alignmentChanged();
}

TTextFrameValues TTextRectDlg::Values() const
{
    TTextFrameValues v;
    const QString text = Memo1->toPlainText();
    // Splitting an empty string would give one empty line, so no text is turned into an empty
    // list. Blank lines inside a text are kept: "a", a blank line and "b" give three entries.
    v.Lines = text.isEmpty() ? QStringList() : text.split(u'\n');
    v.Color = CB_Farbe->Color();
    v.FontName = CB_Font->FontName();
    v.Bold = CB_Bold->isChecked();
    v.Italic = CB_Italic->isChecked();
    v.Height = SE_mmHoehe->value();
    v.AlignmentIndex = std::max(0, CB_Ausrichtung->currentIndex());
    return v;
}

unsigned TTextRectDlg::MarkedFields() const { return propdlg::MarkedFields(marks_); }

void TTextRectDlg::ApplyToTextFrame(TTextRect& f)
{
    const TTextFrameValues v = Values();
    ApplyTextFrameValues(f, v, xfAllFrame);
    // New defaults come only from this single-frame route, with the same lower limit of 8 as for
    // free texts; the frame itself keeps the smaller height.
    G.TextRectDefaultFont = TFontDefaults{v.FontName, std::max(v.Height, 8), uint8_t(v.Bold), uint8_t(v.Italic), v.Color};
}

void TTextRectDlg::ResetChangeMarks()
{
    ClearMarks(marks_);
}

bool TTextRectDlg::AnyChangeMarked() const { return MarkedFields() != 0; }

void TTextRectDlg::ApplyMarkedToTextFrames(const std::vector<TTextRect*>& list)
{
    const TTextFrameValues v = Values();
    const unsigned fields = MarkedFields();
    // The change is passed into RepaintAround as a function, so that it happens inside the repaint
    // handling; layout can change the space a frame takes up. Only the marked fields are written.
    for (TTextRect* f : list)
        RepaintAround(*f, [&] { ApplyTextFrameValues(*f, v, fields); });
}

void TTextRectDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A text of a single line is selected as a whole, so typing replaces it; a longer one is left
    // unselected so that a keystroke cannot wipe it out. An empty document also counts as one
    // block.
    if (Memo1->document()->blockCount() < 2)
        Memo1->selectAll();
    Memo1->setFocus();
    // The dialog counts as visible from here on, so this brings the frame up to date with controls
    // filled before showing, when UpdateFrame still returned early.
    UpdateFrame();
}

// ---------------------------------------------------------------- contact dialog

TKontaktDlg::TKontaktDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("KontaktDlg"));
    GB_Bezeichnung = new QGroupBox(this);
    L_Name = new QLabel(GB_Bezeichnung);
    E_Name = new QLineEdit(GB_Bezeichnung);
    E_Name->setMinimumWidth(220);
    L_Name->setBuddy(E_Name);
    L_Text = new QLabel(GB_Bezeichnung);
    E_Text = new QLineEdit(GB_Bezeichnung);
    L_Text->setBuddy(E_Text);
    B_ExText = new QPushButton(QStringLiteral("..."), GB_Bezeichnung);
    B_ExText->setFixedWidth(28);
    B_ExText->setAccessibleName(QStringLiteral("B_ExText"));
    Button1 = new QPushButton(GB_Bezeichnung);

    auto* g = new QGridLayout(GB_Bezeichnung);
    g->addWidget(L_Name, 0, 0);
    g->addWidget(E_Name, 0, 1);
    g->addWidget(L_Text, 1, 0);
    g->addWidget(E_Text, 1, 1);
    g->addWidget(B_ExText, 1, 2);
    g->addWidget(Button1, 2, 1, Qt::AlignLeft);
    // Sets up both buttons, so it must come before Translate, which writes the caption of
    // B_Abbrechen.
    auto* buttons = OkCancelRow(this, B_OK, B_Abbrechen);
    auto* top = new QVBoxLayout(this);
    top->addWidget(GB_Bezeichnung);
    top->addLayout(buttons);

    // The font button does nothing by itself; the owner supplies OnFontClick and receives this
    // dialog as the argument. Without a handler the click is ignored.
    connect(Button1, &QPushButton::clicked, this, [this] {
        if (OnFontClick)
            OnFontClick(this);
    });
    connect(B_ExText, &QPushButton::clicked, this, [this] { EditExtended(this, E_Text); });
    InstallDialogHelp(this, 7000);
    GuardDocumentText(*this, G.Language, {E_Name, E_Text});
    Translate();
    pf::ui::NameControls(this);
}

void TKontaktDlg::Translate()
{
    setWindowTitle(Tr3("Kontakt", "Contact", "Contact"));
    GB_Bezeichnung->setTitle(Tr3("Bezeichnung", "Properties", "Propriétés"));
    L_Name->setText(Tr3("Name:", "Name:", "Nom:"));
    L_Text->setText(Tr3("Text:", "Text:", "Texte:"));
    Button1->setText(Tr3("&Schrift...", "&Font...", "&Fonte..."));
    B_Abbrechen->setText(Tr3("&Abbrechen", "&Cancel", "&Annuler"));
}

void TKontaktDlg::showEvent(QShowEvent* event)
{
    // Translated at each show as well as in the constructor, so a dialog that is kept and shown
    // again follows a change of language.
    Translate();
    // Checked at each show because the service may be installed after the dialog was built.
    B_ExText->setEnabled(bool(TextDialogServices().ExtendedEdit));
    QDialog::showEvent(event);
    E_Name->setFocus();
}

}  // namespace wirla
