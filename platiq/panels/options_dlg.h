#pragma once
// The settings dialog of the board editor: nine pages chosen from a tree
// (general settings, colours, working folders, macro folder, undo depth,
// current capacity, tool hotkeys, crosshair, autosave). The dialog only
// edits; the main window fills it before every showing and takes the values
// back after OK (OpenOptionsDialog).
#include "platiq/editor/settings_file.h"
#include "platiq/model/view_state.h"

#include <QDialog>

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
class QStackedWidget;
class QToolButton;
class QTreeWidget;

namespace plq {

class TForm1;

class TOptionsDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int PageCount = 9;
    static constexpr int HelpTopic = 51;

    // Takes the language of G.Language.
    explicit TOptionsDlg(QWidget* parent = nullptr);

    // Colours being edited, in the order of the colour table.
    TColorTable Colors{};
    int CurrentScheme = 0;
    int ModifiedScheme = 0;
    bool ColorsModified = false;
    std::function<void()> OnColorsChanged;
    std::function<void()> OnSchemeChanged;
    std::function<void()> OnDefaultColors;
    std::function<void(int topic)> OnHelpRequest;
    // Where "C_USER<n>.DAT" and "COLORS.DAT" live, with a trailing slash.
    QString SettingsDir;

    // The desktop's dialogs, replaceable for tests. ChooseColor edits the
    // colour in place and loads and stores the custom colours itself.
    std::function<bool(QColor& colour)> ChooseColor;
    std::function<QString(const QString& caption, const QString& title, const QString& start)> ChooseFolder;
    std::function<void(const QString& folder)> OpenFolder;

    void GoToPage(int page);
    int CurrentPage() const;
    void ShowColors();
    void ShowHotkeys(const TToolHotkeys& keys);
    void ReadHotkeys(TToolHotkeys& keys) const;
    void SaveUserColors();

    // The commands of the controls.
    void CB_FarbenChange(int item);
    void B_DefaultClick();
    void PickColor(int colourIndex);
    void Z1Click(QChar letter);
    void SelectHotkeyRow(int row);
    void UpdateCrosshairPage();
    void CB_AutoSaveClick();
    void CB_EqualDirClick();
    void ChooseWorkingFolder(int tag);
    void ChangeMakroDir();
    void ResetMakroDir();

    void SetMakroDir(const QString& dir);
    QString MakroDir() const { return makroDir_; }
    // The folder edit of kind `kind` (FolderLayout..FolderPLT); shows lower case.
    QLineEdit* FolderEdit(int kind) const { return folderEdits_[size_t(kind)]; }

    QTreeWidget* TreeView1;
    QLabel* L_Header;
    QStackedWidget* Pages;
    // Page 0.
    QComboBox* CB_Einheit;
    QComboBox* CB_Bohrung;
    QCheckBox* CB_Zoomfenster;
    QCheckBox* CB_AutoMasseDunkel;
    QCheckBox* CB_DrawAlleAutoMassen;
    QCheckBox* CB_TestLuftlinien;
    QCheckBox* CB_BlinkTest;
    QCheckBox* CB_StrgZumFangen;
    QCheckBox* CB_SchrifthoeheBegrenzen;
    QCheckBox* CB_BezWertFlip;
    QCheckBox* CB_TracksOptimieren;
    QCheckBox* CB_NullpunktOben;
    QCheckBox* CB_CAM_Nullpunkt;
    // Page 1.
    QComboBox* CB_Farben;
    std::array<QPushButton*, 12> ColorPanels{};  // by colour-table index
    std::array<QLabel*, 12> ColorLabels{};
    QPushButton* B_Default;
    // Page 2.
    QCheckBox* CB_EqualDir;
    // Page 3.
    QLabel* L_MakroDir;
    // Page 4.
    QSpinBox* SE_Undo;
    // Page 5.
    QSpinBox* SE_CUWidth;
    QSpinBox* SE_DeltaTemp;
    // Page 6.
    QTreeWidget* LV_Hotkeys;
    QLabel* L_HotkeyTool;
    QToolButton* B_Hotkey;
    // Page 7.
    QCheckBox* CB_FK_Diagonal;
    QCheckBox* CB_FK_Koordinaten;
    QCheckBox* CB_FK_Transparent;
    QCheckBox* CB_FK_TextBig;
    QGroupBox* GroupBox2;
    QRadioButton* RB_FK_Black;
    QRadioButton* RB_FK_White;
    QLabel* FK_Preview;
    // Page 8.
    QCheckBox* CB_AutoSave;
    QLabel* L_AutoSaveMinuten;
    QSpinBox* SE_AutoSaveMinuten;

    QPushButton* OKBtn;
    QPushButton* CancelBtn;

private:
    QWidget* BuildGeneralPage();
    QWidget* BuildColourPage();
    QWidget* BuildFolderPage();
    QWidget* BuildMakroPage();
    QWidget* BuildUndoPage();
    QWidget* BuildImaxPage();
    QWidget* BuildHotkeyPage();
    QWidget* BuildCrosshairPage();
    QWidget* BuildAutoSavePage();
    void EnableColourPanels();
    bool DefaultChooseColor(QColor& colour);

    std::array<QLineEdit*, FolderKinds> folderEdits_{};
    std::array<QLabel*, FolderKinds> folderLabels_{};
    std::array<QToolButton*, FolderKinds> folderButtons_{};
    QString makroDir_;
};

// The main window's use of the dialog: fills it from the settings, the
// program-wide state and the live colours, shows it on `page`, and after OK
// takes every value back (unit, colours with the user scheme file, folders,
// macro tree, undo depth, hotkeys, crosshair, autosave). Cancel restores the
// live colours. Returns whether OK was pressed.
bool OpenOptionsDialog(TForm1& form, TOptionsDlg& dlg, int page);

// The crosshair follows the settings' FK_ options.
void ApplyCrosshairSettings(TForm1& form);

}  // namespace plq
