// The component-label fonts dialog and the "Beschriftung..." command that
// prepares and applies it.
#include "wirla/dialogs/label_fonts_dialog.h"

#include "platform/numeric.h"
#include "platform/ui/accessible_names.h"
#include "wirla/dialogs/property_dialog_parts.h"
#include "wirla/elements/bauteil.h"
#include "wirla/elements/gruppe.h"
#include "wirla/elements/text_rect.h"
#include "wirla/page/editor.h"
#include "wirla/window/form1.h"

#include <QFontDatabase>
#include <QFontDialog>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace wirla {

using namespace propdlg;

namespace {

// Lets the user choose fonts and heights for identifier, value and contact labels and writes them
// to components. ComponentLabelFontsCommand seeds the dialog from the selected components, runs
// it, and on OK passes three finished fonts to the applier for the pages its scope names. Inside
// the dialog the state is split: the font members hold name, style and colour, while the spin
// boxes hold the heights that count. A change to either redraws the matching preview labels, and
// the getters join the two halves again.
const pf::Font* firstContactFont(TBauteil& c)
{
    if (!c.Body)
        return nullptr;
    const std::vector<TElement*> contacts = CollectKontakte(c.Body->Children);
    return contacts.empty() ? nullptr : &static_cast<TText*>(contacts.front())->Font;
}

// Converts a document font for display. Pixel sizes below 1 are raised to 1 because QFont rejects
// them, and weights from 700 up become bold. A QFont has no colour, so callers that need it set it
// separately.
QFont qfontOf(const pf::Font& f, int pixels)
{
    QFont q(FreeFontFamily(f.name));
    q.setPixelSize(std::max(1, pixels));
    q.setBold(f.weight >= 700);
    q.setItalic(f.italic);
    q.setUnderline(f.underline);
    q.setStrikeOut(f.strikeOut);
    return q;
}

pf::Font arial()
{
    pf::Font f;
    f.name = QStringLiteral("Arial");
    return f;
}

}  // namespace

// The scale ties 3 mm to the 39 pixels of the preview symbol's height: h = 30 gives 3.0 / 3 * 39 =
// 39, and the default 24 gives 31.2 before rndClamp.
int LabelPreviewPixels(int h) { return num::rndClamp(double(h) / 10.0 / 3.0 * 39.0); }

TBTFontDlg::TBTFontDlg(QWidget* parent) : QDialog(parent), BezFont(arial()), WertFont(arial()), KontaktFont(arial())
{
    setObjectName(QStringLiteral("BTFontDlg"));
    // Takes the member pointers by reference, so one call creates a whole group and stores its
    // widgets. The spin range starts at 1, which keeps a zero or negative height out of the fonts
    // the getters return.
    auto group = [this](QGroupBox*& box, QSpinBox*& spin, QPushButton*& button, int value) {
        box = new QGroupBox(this);
        spin = new QSpinBox(box);
        spin->setRange(1, 10000);
        spin->setValue(value);
        button = new QPushButton(box);
        auto* l = new QLabel(box);
        l->setBuddy(spin);
        HeightLabels.push_back(l);
        auto* g = new QGridLayout(box);
        g->addWidget(l, 0, 0);
        g->addWidget(spin, 0, 1);
        g->addWidget(new QLabel(QStringLiteral("[1/10 mm]"), box), 0, 2);
        g->addWidget(button, 1, 0, 1, 3, Qt::AlignLeft);
    };
    group(GB_Bez, SE_Bez_mmHoehe, B_Bez, 24);
    group(GB_Wert, SE_Wert_mmHoehe, B_Wert, 24);
    group(GB_Kontakt, SE_Kontakt_mmHoehe, B_Kontakt, 16);

    GB_Vorschau = new QGroupBox(this);
    P_Vorschau = new QWidget(GB_Vorschau);
    P_Vorschau->setFixedSize(250, 170);
    // A plain child widget does not paint its own background unless this is set, so the white
    // palette below would have no effect.
    P_Vorschau->setAutoFillBackground(true);
    QPalette white = P_Vorschau->palette();
    white.setColor(QPalette::Window, Qt::white);
    P_Vorschau->setPalette(white);
    P_Vorschau->setAccessibleName(QStringLiteral("P_Vorschau"));
    Shape2 = new QFrame(P_Vorschau);
    // The preview uses fixed coordinates and no layout, because the height handlers place the
    // labels relative to these two frames. The line spans y 100 to 103 and the rectangle y 82 to
    // 121, so both centre on 101.5. The rectangle is created later and therefore covers the line's
    // middle, leaving a lead on either side.
    Shape2->setGeometry(37, 100, 175, 3);
    Shape2->setStyleSheet(QStringLiteral("background: black"));
    SH_Rect = new QFrame(P_Vorschau);
    SH_Rect->setGeometry(80, 82, 90, 39);
    SH_Rect->setStyleSheet(QStringLiteral("background: white; border: 3px solid black"));
    L_Bez = new QLabel(QStringLiteral("R1"), P_Vorschau);
    L_Wert = new QLabel(QStringLiteral("4k7"), P_Vorschau);
    L_Kontakt1 = new QLabel(QStringLiteral("1"), P_Vorschau);
    L_Kontakt2 = new QLabel(QStringLiteral("2"), P_Vorschau);
    L_Kontakt2->setAlignment(Qt::AlignRight | Qt::AlignTop);
    auto* pv = new QVBoxLayout(GB_Vorschau);
    pv->addWidget(P_Vorschau);

    GB_Anwenden = new QGroupBox(this);
    RB_Alles = new QRadioButton(GB_Anwenden);
    RB_Seite = new QRadioButton(GB_Anwenden);
    RB_Markierte = new QRadioButton(GB_Anwenden);
    // The three buttons share one parent and so exclude each other; this start state makes Scope()
    // return 2.
    RB_Markierte->setChecked(true);
    auto* av = new QVBoxLayout(GB_Anwenden);
    for (QRadioButton* r : {RB_Alles, RB_Seite, RB_Markierte})
        av->addWidget(r);

    auto* left = new QVBoxLayout;
    for (QGroupBox* b : {GB_Bez, GB_Wert, GB_Kontakt})
        left->addWidget(b);
    auto* right = new QVBoxLayout;
    right->addWidget(GB_Vorschau);
    right->addWidget(GB_Anwenden);
    auto* buttons = OkCancelRow(this, B_OK, B_Abbrechen);
    right->addLayout(buttons);
    auto* top = new QHBoxLayout(this);
    top->addLayout(left);
    top->addLayout(right);

    // Connected after group() has set the start values, so those raise no handler. That is why the
    // three handlers are called by hand further down; without these calls the labels would stay
    // unplaced.
    connect(SE_Bez_mmHoehe, &QSpinBox::valueChanged, this, [this] { BezHeightChange(); });
    connect(SE_Wert_mmHoehe, &QSpinBox::valueChanged, this, [this] { WertHeightChange(); });
    connect(SE_Kontakt_mmHoehe, &QSpinBox::valueChanged, this, [this] { KontaktHeightChange(); });
    connect(B_Bez, &QPushButton::clicked, this, [this] { chooseFont(BezFont, &TBTFontDlg::BezHeightChange); });
    connect(B_Wert, &QPushButton::clicked, this, [this] { chooseFont(WertFont, &TBTFontDlg::WertHeightChange); });
    connect(B_Kontakt, &QPushButton::clicked, this,
            [this] { chooseFont(KontaktFont, &TBTFontDlg::KontaktHeightChange); });

    // The labels start at 31 and 16 pixels, as before any height is known.
    showFont(L_Bez, BezFont, 31);
    showFont(L_Wert, WertFont, 31);
    showFont(L_Kontakt1, KontaktFont, 16);
    showFont(L_Kontakt2, KontaktFont, 16);
    BezHeightChange();
    WertHeightChange();
    KontaktHeightChange();
    InstallDialogHelp(this, 4510);
    Translate();
    pf::ui::NameControls(this);
}

void TBTFontDlg::Translate()
{
    setWindowTitle(Tr3("Bauteilbeschriftung", "Inscription", "Inscription"));
    GB_Bez->setTitle(Tr3("Bezeichner", "Identifier", "Identificateur"));
    GB_Wert->setTitle(Tr3("Wert", "Value", "Valeur"));
    GB_Kontakt->setTitle(Tr3("Kontakt", "Contact", "Contact"));
    for (QLabel* l : HeightLabels)
        l->setText(Tr3("Höhe:", "Height:", "Hauteur:"));
    for (QPushButton* b : {B_Bez, B_Wert, B_Kontakt})
        b->setText(Tr3("&Schriftart...", "Font...", "Fonte..."));
    GB_Vorschau->setTitle(Tr3("Vorschau", "Preview", "Vue préliminaire"));
    GB_Anwenden->setTitle(Tr3("Anwenden auf", "Apply to", "Appliquer à"));
    RB_Alles->setText(Tr3("Gesamtes Projekt", "Whole project", "Tout le projet"));
    RB_Seite->setText(Tr3("Aktuelle Seite", "Current site", "Site courant"));
    RB_Markierte->setText(Tr3("Markierte Bauteile", "Selected components", "Composants sélectionnés"));
    B_Abbrechen->setText(Tr3("&Abbrechen", "&Cancel", "&Annuler"));
}

// The colour goes into the palette. adjustSize is needed because no layout sizes these labels, and
// the contact handler reads the resulting width.
void TBTFontDlg::showFont(QLabel* label, const pf::Font& font, int pixels)
{
    label->setFont(qfontOf(font, pixels));
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, QColor(pf::toQRgb(font.color)));
    label->setPalette(p);
    label->adjustSize();
}

void TBTFontDlg::BezHeightChange()
{
    const int px = LabelPreviewPixels(SE_Bez_mmHoehe->value());
    showFont(L_Bez, BezFont, px);
    // Leaves 1.1 times the pixel height plus a gap of 4 above the symbol, so the text grows
    // upwards. With 31 pixels, 34.1 goes into rndClamp and the label lands at about 82 - 34 - 4 =
    // 44.
    L_Bez->move(SH_Rect->x(), SH_Rect->y() - num::rndClamp(px * 1.1) - 4);
}

void TBTFontDlg::WertHeightChange()
{
    const int px = LabelPreviewPixels(SE_Wert_mmHoehe->value());
    showFont(L_Wert, WertFont, px);
    // The top edge stays at 82 + 39 + 4 = 125 whatever the height, so this label grows downwards.
    L_Wert->move(SH_Rect->x(), SH_Rect->y() + SH_Rect->height() + 4);
}

void TBTFontDlg::KontaktHeightChange()
{
    const int px = LabelPreviewPixels(SE_Kontakt_mmHoehe->value());
    showFont(L_Kontakt1, KontaktFont, px);
    showFont(L_Kontakt2, KontaktFont, px);
    const int top = Shape2->y() - num::rndClamp(px * 1.1);
    L_Kontakt1->move(Shape2->x(), top);
    // Keeps the right edge on the line's end at 37 + 175 = 212. The width has to be read after
    // showFont, which has just resized the label to the new font.
    L_Kontakt2->move(Shape2->x() + Shape2->width() - L_Kontakt2->width(), top);
}

// A null pointer leaves that label's font and height as they are, so a component lacking one of
// the labels changes only the others. The fonts are copied, and the pointers are not kept.
void TBTFontDlg::SetLabelFonts(const pf::Font* bez, const pf::Font* wert, const pf::Font* kontakt)
{
    if (bez) {
        BezFont = *bez;
        // The font is stored first because setValue may call the handler, which draws with it. The
        // spin box limits the height to its range, so 0 becomes 1.
        SE_Bez_mmHoehe->setValue(bez->height);
        // setValue signals only when the number changes. A new font with the same height would
        // leave the old preview standing without this direct call.
        BezHeightChange();
    }
    if (wert) {
        WertFont = *wert;
        SE_Wert_mmHoehe->setValue(wert->height);
        WertHeightChange();
    }
    if (kontakt) {
        KontaktFont = *kontakt;
        SE_Kontakt_mmHoehe->setValue(kontakt->height);
        KontaktHeightChange();
    }
}

void TBTFontDlg::chooseFont(pf::Font& font, void (TBTFontDlg::*heightChange)())
{
    // The chooser works on a copy, so a cancelled choice leaves the member untouched. An empty
    // chooser makes the button do nothing.
    pf::Font f = font;
    if (!LabelFontChooser() || !LabelFontChooser()(this, f))
        return;
    font = f;
    // The height always comes from the spin edit, never from the font dialog.
    (this->*heightChange)();
}

pf::Font TBTFontDlg::IdentFont() const
{
    pf::Font f = BezFont;
    // The height stored in the member can be out of date once the spin box has been turned, so it
    // is overwritten here; the other two getters do the same.
    f.height = SE_Bez_mmHoehe->value();
    return f;
}

pf::Font TBTFontDlg::ValueFont() const
{
    pf::Font f = WertFont;
    f.height = SE_Wert_mmHoehe->value();
    return f;
}

pf::Font TBTFontDlg::ContactFont() const
{
    pf::Font f = KontaktFont;
    f.height = SE_Kontakt_mmHoehe->value();
    return f;
}

// These numbers are the cases of the switch in ComponentLabelFontsCommand, so both must change
// together.
int TBTFontDlg::Scope() const { return RB_Alles->isChecked() ? 0 : RB_Seite->isChecked() ? 1 : 2; }

TFontChooser& LabelFontChooser()
{
    static TFontChooser chooser = [](QWidget* parent, pf::Font& font) {
        QFont start = qfontOf(font, 24);
        // Replaces the pixel size from qfontOf, so the font dialog opens at 24 points whatever the
        // label's height.
        start.setPointSize(24);
        bool ok = false;
        const QFont chosen = QFontDialog::getFont(&ok, start, parent, QString(),
                                                  QFontDialog::ScalableFonts);
        if (!ok)
            return false;
        font.name = chosen.family();
        // Only two weights come back, so a font of weight 900 returns as 700 once confirmed.
        // Height and colour are not written and keep the values passed in.
        font.weight = chosen.bold() ? 700 : 400;
        font.italic = chosen.italic();
        font.underline = chosen.underline();
        font.strikeOut = chosen.strikeOut();
        return true;
    };
    return chooser;
}

// Returns the stored function by reference, so assigning to the result replaces it for later
// calls. An empty one makes the command stop after the dialog without changing a page.
TLabelFontsApplier& ComponentLabelFontsApplier()
{
    static TLabelFontsApplier applier = [](TEditor& page, const pf::Font& ident, const pf::Font& value,
                                           const pf::Font& contact, bool selectedOnly) {
        page.SetComponentLabelFonts(ident, value, contact, selectedOnly);
    };
    return applier;
}

void ComponentLabelFontsCommand(TForm1& form, const std::function<bool(TBTFontDlg&)>& run)
{
    TBTFontDlg dlg(&form);
    if (form.CurrentPage)
        // The last selected component wins (selection reaches into groups and bodies).
        for (TBauteil* c : form.CurrentPage->CollectComponents())
            if (c->Selected)
                dlg.SetLabelFonts(c->DesignatorLabel ? &c->DesignatorLabel->Font : nullptr,
                                  c->ValueLabel ? &c->ValueLabel->Font : nullptr, firstContactFont(*c));
    // Without a current page or a selection the dialog still opens, showing its Arial defaults
    // with heights 24, 24 and 16.
    const bool ok = run ? run(dlg) : dlg.exec() == QDialog::Accepted;
    if (!ok || !ComponentLabelFontsApplier())
        return;
    const pf::Font ident = dlg.IdentFont(), value = dlg.ValueFont(), contact = dlg.ContactFont();
    switch (dlg.Scope()) {
    case 0:
        // Selection plays no part in the first two scopes, hence the false; only the default case
        // limits the change to selected components.
        for (auto& page : form.Pages)
            ComponentLabelFontsApplier()(*page, ident, value, contact, false);
        break;
    case 1:
        if (form.CurrentPage)
            ComponentLabelFontsApplier()(*form.CurrentPage, ident, value, contact, false);
        break;
    default:
        if (form.CurrentPage)
            ComponentLabelFontsApplier()(*form.CurrentPage, ident, value, contact, true);
        break;
    }
    // One refresh after all pages are done. A cancelled dialog has returned earlier and does not
    // reach it.
    form.RefreshPage();
}

}  // namespace wirla
