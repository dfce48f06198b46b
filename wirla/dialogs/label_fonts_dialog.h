#pragma once
// The component-label fonts dialog: fonts and heights of the identifier
// labels, value labels and contacts of components, with a preview, and
// whether they go to the whole document, the current page or the selected
// components. The main window's "Beschriftung..." command prepares and
// applies it.
#include "platform/canvas.h"

#include <QDialog>
#include <QFont>

#include <functional>

class QFrame;
class QGroupBox;
class QLabel;
class QRadioButton;
class QSpinBox;

namespace wirla {

class TEditor;
class TForm1;

// The preview pixel height of a label h tenths of a millimetre high
// (1.3 pixels per 0.1 mm).
int LabelPreviewPixels(int h);

class TBTFontDlg : public QDialog {
    Q_OBJECT
public:
    explicit TBTFontDlg(QWidget* parent = nullptr);

    // The label fonts (name, colour, style); the heights are the spin edits'.
    pf::Font BezFont, WertFont, KontaktFont;
    void SetLabelFonts(const pf::Font* bez, const pf::Font* wert, const pf::Font* kontakt);
    // The three fonts with the heights of the spin edits (0.1 mm).
    pf::Font IdentFont() const;
    pf::Font ValueFont() const;
    pf::Font ContactFont() const;
    // 0 whole project, 1 current page, 2 selected components.
    int Scope() const;

    void BezHeightChange();
    void WertHeightChange();
    void KontaktHeightChange();
    void Translate();

    QGroupBox* GB_Bez;
    QSpinBox* SE_Bez_mmHoehe;
    QPushButton* B_Bez;
    QGroupBox* GB_Wert;
    QSpinBox* SE_Wert_mmHoehe;
    QPushButton* B_Wert;
    QGroupBox* GB_Kontakt;
    QSpinBox* SE_Kontakt_mmHoehe;
    QPushButton* B_Kontakt;
    QGroupBox* GB_Vorschau;
    QWidget* P_Vorschau;
    QFrame* Shape2;
    QFrame* SH_Rect;
    QLabel* L_Bez;
    QLabel* L_Wert;
    QLabel* L_Kontakt1;
    QLabel* L_Kontakt2;
    QGroupBox* GB_Anwenden;
    QRadioButton* RB_Alles;
    QRadioButton* RB_Seite;
    QRadioButton* RB_Markierte;
    QPushButton* B_OK;
    QPushButton* B_Abbrechen;
    std::vector<QLabel*> HeightLabels;

private:
    void chooseFont(pf::Font& font, void (TBTFontDlg::*heightChange)());
    void showFont(QLabel* label, const pf::Font& font, int pixels);
};

// The font dialog (TrueType fonts, with effects); tests replace it.
using TFontChooser = std::function<bool(QWidget* parent, pf::Font& font)>;
TFontChooser& LabelFontChooser();

// Applies label fonts to the components of a page (all, or the selected
// ones); TEditor::SetComponentLabelFonts unless a test replaces it.
using TLabelFontsApplier =
    std::function<void(TEditor& page, const pf::Font& ident, const pf::Font& value, const pf::Font& contact,
                       bool selectedOnly)>;
TLabelFontsApplier& ComponentLabelFontsApplier();

// "Beschriftung...": the dialog prepared from the selected components of
// the current page, and on OK the fonts applied by its scope. `run` shows the
// dialog (tests answer in its place); false for Cancel.
void ComponentLabelFontsCommand(TForm1& form, const std::function<bool(TBTFontDlg&)>& run = {});

}  // namespace wirla
