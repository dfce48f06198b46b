#pragma once
// The text dialogs: free texts and contact styles (TTextDlg), text frames
// (TTextRectDlg, which changes the frame on the page while it is open) and
// contacts (TKontaktDlg). Several texts or frames are edited at once through
// change marks; the values and the marked fields are plain data, applied
// without widgets by the Apply... functions below.
#include "wirla/dialogs/property_dialog_parts.h"
#include "wirla/elements/text_rect.h"

#include <QComboBox>
#include <QDialog>

#include <memory>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QSpinBox;

namespace wirla {

// ---- a free text's values
struct TTextValues {
    QString Text;
    TColor Color = pf::clBlack;
    QString FontName = QStringLiteral("Arial");
    bool Bold = false;
    bool Italic = false;
    int Height = 40;     // 0.1 mm
    int Alignment = 0;   // 0 left, 1 centre, 2 right
    QString LinkTarget;
    bool IsLinkTarget = false;
    QString ExternalLink;
};
enum TTextField : unsigned {
    tfText = 1u << 0,
    tfColor = 1u << 1,
    tfFont = 1u << 2,
    tfBold = 1u << 3,
    tfItalic = 1u << 4,
    tfHeight = 1u << 5,
    tfAlignment = 1u << 6,
    tfExternalLink = 1u << 7,
    tfIsLinkTarget = 1u << 8,
    tfLinkTarget = 1u << 9,
};
TTextValues ReadTextValues(const TText& t);
// Every value (other style bits cleared; links cut to 255 characters), then
// the matching font default.
void ApplyTextValues(TText& t, const TTextValues& v);
// Only the marked values; the text keeps the rest, its other style bits
// included, and gets new outlines. No font default changes.
void ApplyMarkedTextValues(TText& t, const TTextValues& v, unsigned fields);
// The font default a text's values go to: texts, contact styles, the value
// and identifier placeholders of the symbol editor.
void StoreTextFontDefaults(const TText& t, const TTextValues& v);

// ---- a text frame's values
struct TTextFrameValues {
    QStringList Lines;
    TColor Color = pf::clBlack;
    QString FontName = QStringLiteral("Arial");
    bool Bold = false;
    bool Italic = false;
    int Height = 40;
    int AlignmentIndex = 0;  // list: 0 left, 1 centre, 2 right
};
enum TTextFrameField : unsigned {
    xfLines = 1u << 0,
    xfHeight = 1u << 1,
    xfColor = 1u << 2,
    xfFont = 1u << 3,
    xfBold = 1u << 4,
    xfItalic = 1u << 5,
    xfAlignment = 1u << 6,
    xfAllFrame = (1u << 7) - 1,
};
// The list index of a frame alignment and back (the frame codes 1 right, 2 centre).
int FrameAlignmentIndex(int alignment);
uint8_t FrameAlignmentOf(int index);
TTextFrameValues ReadTextFrameValues(const TTextRect& f);
// The fields in `fields`, then the lines rebuilt and laid out. With every
// field the other style bits are cleared, else they stay.
void ApplyTextFrameValues(TTextRect& f, const TTextFrameValues& v, unsigned fields);

// The font list: the outline fonts the texts can draw, each in its own face.
class TFontCombo : public QComboBox {
    Q_OBJECT
public:
    explicit TFontCombo(QWidget* parent = nullptr);
    QString FontName() const { return currentText(); }
    void SetFontName(const QString& name);
};

// The colour list: the sixteen standard colours, any colour already shown,
// and "..." for the colour dialog.
class TColorCombo : public QComboBox {
    Q_OBJECT
public:
    explicit TColorCombo(QWidget* parent = nullptr);
    TColor Color() const;
    void SetColor(TColor c);

private:
    int indexOf(TColor c) const;
    int last_ = 0;
};

// Services the main window gives the text dialogs; unset ones leave the
// feature out (its button disabled).
struct TTextDialogServices {
    // The extended text entry on `text` with its selection; false for Cancel.
    std::function<bool(QWidget* parent, QString& text, int selStart, int selLength)> ExtendedEdit;
    // Appends the possible link targets to `menu`; each target calls `pick`
    // with the item's caption.
    std::function<void(QMenu* menu, TText* edited, const std::function<void(const QString&)>& pick)> FillLinkTargets;
    // The file for the external link; "" for Cancel.
    std::function<QString(QWidget* parent)> ChooseLinkFile;
};
TTextDialogServices& TextDialogServices();

// ---- the text dialog
class TTextDlg : public QDialog {
    Q_OBJECT
public:
    explicit TTextDlg(QWidget* parent = nullptr);

    bool ManyElements = false;
    TText* EditedText = nullptr;

    void LoadFromText(TText& t);
    void ApplyToText(TText& t);
    void StoreFontDefaults(TText& t);
    void ResetChangeMarks();
    bool AnyChangeMarked() const;
    void ApplyMarkedToTexts(const std::vector<TText*>& list);
    void B_MehrClick();
    void LinkTargetClick(const QString& caption);
    void ClearLinkTarget();
    void UpdatePreview();
    void Translate();
    // Fills the target menu as opening it does (also for tests).
    void Popup_LinkPopup();
    TTextValues Values() const;
    unsigned MarkedFields() const;
    bool Folded() const;

    QGroupBox* GB_Text;
    QLineEdit* E_Text;
    QPushButton* B_ExText;
    QLabel* L_Hoehe;
    QSpinBox* SE_mmHoehe;
    QLabel* L_Einheit;
    TFontCombo* CB_Font;
    QCheckBox* CB_Bold;
    QCheckBox* CB_Italic;
    TColorCombo* CB_Farbe;
    QLabel* P_Vorschau;
    QComboBox* CB_Ausrichtung;
    QGroupBox* GB_Extern;
    QLineEdit* E_Link;
    QPushButton* Button1;
    QGroupBox* GB_Intern;
    QLabel* L_LinkZiel;
    QPushButton* L_Ziel;
    QCheckBox* CB_Link;
    QMenu* Popup_Link;
    QPushButton* B_OK;
    QPushButton* B_Abbrechen;
    QPushButton* B_Mehr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void changed(QWidget* w);
    void extendedEdit();

    propdlg::TMarkTable marks_;
    bool loading_ = false;
};

// ---- the text-frame dialog
class TTextRectDlg : public QDialog {
    Q_OBJECT
public:
    explicit TTextRectDlg(QWidget* parent = nullptr);

    bool ManyElements = false;
    // Follows every change while the dialog is visible.
    TTextRect* EditedFrame = nullptr;

    void LoadFromTextFrame(TTextRect& f);
    void ApplyToTextFrame(TTextRect& f);
    void UpdateFrame();
    void UpdatePreview();
    void ResetChangeMarks();
    bool AnyChangeMarked() const;
    void ApplyMarkedToTextFrames(const std::vector<TTextRect*>& list);
    void Translate();
    TTextFrameValues Values() const;
    unsigned MarkedFields() const;

    QPlainTextEdit* Memo1;
    QGroupBox* GB_Font;
    TFontCombo* CB_Font;
    QCheckBox* CB_Bold;
    QCheckBox* CB_Italic;
    QLabel* P_Vorschau;
    TColorCombo* CB_Farbe;
    QGroupBox* GB_Hoehe;
    QSpinBox* SE_mmHoehe;
    QGroupBox* GB_Ausrichtung;
    QComboBox* CB_Ausrichtung;
    QPushButton* B_OK;
    QPushButton* B_Abbrechen;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void changed(QWidget* w);
    void alignmentChanged();

    propdlg::TMarkTable marks_;
    bool loading_ = false;
};

// ---- the contact dialog
class TKontaktDlg : public QDialog {
    Q_OBJECT
public:
    explicit TKontaktDlg(QWidget* parent = nullptr);

    TKontakt* EditedContact = nullptr;
    std::function<void(TKontaktDlg*)> OnFontClick;

    void Translate();

    QGroupBox* GB_Bezeichnung;
    QLabel* L_Name;
    QLineEdit* E_Name;
    QLabel* L_Text;
    QLineEdit* E_Text;
    QPushButton* B_ExText;
    QPushButton* Button1;
    QPushButton* B_OK;
    QPushButton* B_Abbrechen;

protected:
    void showEvent(QShowEvent* event) override;
};

// The contact takes the dialog's name (shown with the text's current font,
// alignment and height) and then its text.
void ApplyContactFields(TKontakt& k, const QString& name, const QString& text);

}  // namespace wirla
