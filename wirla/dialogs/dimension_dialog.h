#pragma once
// TBemassungDlg: diameter sign, prefix, automatic or typed value, suffix and
// tolerances of one dimension or of several at once. Its foldable lower part
// is the settings dialog's dimension page, borrowed for the dialog's life
// (arrows, decimals, colours, font); the page goes back when the dialog is
// destroyed, on every path.
#include "wirla/dialogs/settings_dialog.h"
#include "wirla/page/element_dialogs.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace wirla {

class TBemassung;

class TBemassungDlg : public QDialog {
    Q_OBJECT
public:
    // `settings` lends its dimension page; null: a dialog of our own lends it.
    explicit TBemassungDlg(TOptionsDlg* settings, int language, QWidget* parent = nullptr);
    ~TBemassungDlg() override;

    // The value field's text while "Auto" is ticked and while it is not.
    QString AutoText;
    QString ManualText;
    // Several-elements mode: a change marks the control.
    bool MarkChanges = false;
    // Folded at the end of the last call: the next one opens folded.
    static bool LastFolded;

    TOptionsDlg& Settings() { return *settings_; }

    void Translate();
    void B_MehrClick();
    void CB_AutoClick();
    bool Folded() const;
    void ResetChangeMarks();
    bool AnyChangeMarked() const;
    // Every value into the dimension (the edited one).
    void ApplyAll(TBemassung& d);
    // Only the marked values; the tolerance texts are refitted to the value font.
    void ApplyMarked(TBemassung& d);
    void ApplyMarkedToDimensions(const std::vector<TBemassung*>& list);
    // The controls from a dimension, marks cleared; `many` starts the
    // several-elements mode.
    void FillFrom(TBemassung& d, bool many);
    // The own seven marked controls.
    std::vector<QWidget*> OwnControls() const;

    QToolButton* SB_DM = nullptr;
    QLineEdit* E_Prefix = nullptr;
    QCheckBox* CB_Auto = nullptr;
    QLineEdit* E_Wert = nullptr;
    QLineEdit* E_Einheit = nullptr;
    QLineEdit* E_Tol_Oben = nullptr;
    QLineEdit* E_Tol_Unten = nullptr;
    QFrame* Bevel1 = nullptr;
    QWidget* P_Bemassung = nullptr;
    QPushButton* B_Mehr = nullptr;
    QPushButton* B_OK = nullptr;
    QPushButton* B_Abbrechen = nullptr;

private:
    void mark(QWidget* control);
    void setFolded(bool folded);

    int language_ = 0;
    std::vector<QLabel*> captions_;
    std::unique_ptr<TOptionsDlg> ownSettings_;
    TOptionsDlg* settings_ = nullptr;
    // Declared after the settings it borrows from: the page goes back first.
    std::unique_ptr<TDimensionPageLoan> loan_;
};

// The property-dialog adapter of dimensions: Fill/Execute/Apply for the
// edited dimension, ApplyMarked for the others of the selection.
class TDimensionElementDialog : public TElementDialog {
public:
    TDimensionElementDialog(TOptionsDlg* settings, int language, QWidget* parent);
    TBemassungDlg& Dialog() { return *dialog_; }
    void Fill(TElement& element, bool many) override;
    bool Execute() override;
    void Apply(TElement& element) override;
    bool ChangesForAll() const override;
    void ApplyMarked(TElement& element) override;

private:
    std::unique_ptr<TBemassungDlg> dialog_;
    bool many_ = false;
};

// Registers the dimension dialog; it borrows from the settings dialog that
// `settings` gives (made when first needed) while there is one, else from a
// settings dialog of its own.
void RegisterDimensionDialog(std::function<TOptionsDlg*()> settings);

}  // namespace wirla
