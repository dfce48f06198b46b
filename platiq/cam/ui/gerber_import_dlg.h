#pragma once
// TGerberImport_Dlg ("Gerber-Import"): up to seven Gerber layer files and one
// Excellon drill file, a live preview of what they give, how the drill file
// is to be read, and whether the result goes onto a new board or replaces
// the current one. Each slot keeps its own preview import.
#include "platiq/cam/excellon_import.h"
#include "platiq/cam/gerber_import_flow.h"
#include "platiq/model/objekt.h"

#include <QDialog>
#include <QImage>

#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QWidget;

namespace plq {

// Asks for the file of a slot. While the user moves through files the
// highlighted one is reported (for the preview); returns the chosen path or
// empty on Cancel.
class TImportFileChooser {
public:
    virtual ~TImportFileChooser() = default;
    virtual QString Choose(QWidget* parent, const QString& caption, const QString& start, const QString& filter,
                           const std::function<void(const QString& highlighted)>& selectionChanged) = 0;
};

// The desktop's file dialog (Qt's own, which reports the highlighted file).
class TImportFileDialog : public TImportFileChooser {
public:
    QString Choose(QWidget* parent, const QString& caption, const QString& start, const QString& filter,
                   const std::function<void(const QString& highlighted)>& selectionChanged) override;
};

class TImportPreviewBox;

class TGerberImport_Dlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int HelpTopic = 66;

    // Takes the language of G.Language.
    explicit TGerberImport_Dlg(QWidget* parent = nullptr);
    ~TGerberImport_Dlg() override;

    // Slots 1..8: the read-only path edits, their "..." and "x" buttons and
    // (1..7) the labels and layer colour swatches.
    std::array<QLineEdit*, ImportSlotCount> Edits{};
    std::array<QPushButton*, ImportSlotCount> BrowseButtons{};  // Button1..Button8
    std::array<QPushButton*, ImportSlotCount> ClearButtons{};   // Button9..Button16
    std::array<QLabel*, DrillSlot - 1> SlotLabels{};
    std::array<QFrame*, DrillSlot - 1> Swatches{};
    QLineEdit *E_K1, *E_B1, *E_K2, *E_B2, *E_I1, *E_I2, *E_U, *E_Drill;

    QGroupBox *GroupBox1, *GroupBox2, *GroupBox3, *GroupBox4, *GroupBox5;
    QRadioButton *RB_Inch, *RB_MM;
    QPushButton* B_AutoEinheit;
    QSpinBox *SE_VK, *SE_NK;
    QComboBox* CB_Suppression;
    QPushButton* B_AutoSuppression;
    QLabel* L_ZFormat;
    QRadioButton *RB_NeuePlatine, *RB_AktuellePlatine;
    QCheckBox *CB_CreateVias, *CB_OptimizeTracks;
    QWidget* P_Vorschau;
    TImportPreviewBox* PaintBox1;
    QLabel* L_Size;
    QLabel* L_Click;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;

    // The drill options as the Excellon import takes them.
    TExcellonSettings Drill;

    // The slot whose file dialog is up (1..8), else -1.
    int ChoosingSlot = -1;

    // Paints the preview of the dialog's elements into the picture; set by
    // the main window.
    std::function<void(TGerberImport_Dlg&)> OnPreview;
    std::function<void(int topic)> OnHelpRequest;
    // Where the files are chosen; the desktop's dialog unless a test sets one.
    TImportFileChooser* Chooser = nullptr;

    // The preview picture; the callback paints into it.
    QImage& PreviewImage();

    // Every slot's trimmed path (empty for none), index = slot - 1.
    TImportFiles Files() const;
    // The elements of one slot, and the count over all.
    const TObjektList& SlotList(int slot) const;
    int ElementCount() const;
    // Calls `f` with every slot's elements on one list (slots in order).
    void WithCombined(const std::function<void(TObjektList&)>& f);

    void UpdateDrillFormat();
    // The layer colour swatches take the colours of the colour table.
    void UpdateSwatches();
    // Imports `file` (the slot's edit text when empty) into the slot's list.
    void ReloadImportSlot(const QString& file, int slot);
    void RebuildImportPreview();
    void ToggleImportPreviewSize();
    bool PreviewMaximised() const { return maximised_; }

    // The handlers.
    void Button1Click(int slot);
    void Button9Click(int slot);
    void OpenDialog1SelectionChange(const QString& path);
    void RB_InchClick();
    void CB_SuppressionChange();
    void SE_VKChange();
    void B_AutoEinheitClick();
    void B_AutoSuppressionClick();
    void OKBtnClick();
    void PaintBox1Paint();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void DrillOptionChanged();
    // A missing file is refused; one that does not look like its format is
    // refused unless the user goes on.
    bool CheckSlotFile(const QString& path, bool drill);
    QString DrillPath() const;

    std::array<TObjektList, ImportSlotCount> slots_;
    TImportFileDialog desktopChooser_;
    bool maximised_ = false;
    QWidget* controls_ = nullptr;
    QWidget* buttons_ = nullptr;
};

// The "Kann Suppression nicht erkennen" message when the zero handling of a
// drill file cannot be told.
QString UnknownSuppressionText();

}  // namespace plq
