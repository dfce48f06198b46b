#pragma once
// TOptionsDlg: Wirla's settings dialog. One instance lives for the whole run
// (the main window's settings transfer owns it); the main window fills it
// before each showing and takes the values back after OK. The dialog itself
// only keeps what its controls show: the text constants and the user
// variables are edited in its grids and handed back by the transfer, and the
// library folder entries are the main window's own list, edited in place.
// Its dimension page is lent to the dimension dialog for one call
// (TDimensionPageLoan).
#include "wirla/dialogs/change_marks.h"
#include "wirla/elements/user_texts.h"
#include "wirla/window/settings.h"

#include <QComboBox>
#include <QDialog>

#include <array>
#include <functional>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class QTabBar;
class QTableWidget;
class QTreeWidget;

namespace wirla {

// A colour list: the sixteen standard colours; a colour set from outside
// that is not among them gets an item of its own, so nothing is lost.
class TColorList : public QComboBox {
    Q_OBJECT
public:
    explicit TColorList(int language, QWidget* parent = nullptr);
    void SetColor(TColor c);
    TColor Color() const;
};

// The scalable fonts, each shown with the sample "Abc" in its own face. A
// name that is not installed is kept as an item of its own.
class TFontList : public QComboBox {
    Q_OBJECT
public:
    explicit TFontList(QWidget* parent = nullptr);
    // Selects by name, ignoring letter case.
    void SelectFont(const QString& name);
    QString FontName() const { return currentText(); }
};

class TOptionsDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int PageCount = 10;
    static constexpr int UserVarPage = 5;
    static constexpr int DimensionPage = 7;
    // The help topic of a page of the tree.
    static int HelpTopicOfPage(int page);

    explicit TOptionsDlg(int language, QWidget* parent = nullptr);

    // ---- fields
    // A library folder entry was chosen (or browsed to): the main window
    // makes the entry at LB1's index current.
    std::function<void()> OnLibraryFolderChosen;
    // "Alle Bemassungen ändern".
    std::function<void()> OnApplyDimensionStyle;
    // "Verwalten...": the library manager on LibraryEntries (after the
    // path delimiters were appended).
    std::function<void()> OnManageLibraries;
    // The caption's help button and F1: the topic of the page shown.
    std::function<void(int topic)> OnHelpRequest;
    // The folder browser; an empty answer is Cancel. Tests replace it.
    std::function<QString(const QString& instruction, const QString& preset)> ChooseFolder;
    // Tabs of TC_Font: texts, text frames, contacts, identifier labels, value labels.
    std::array<TFontDefaults, 5> FontTabs;
    // The main window's own list, edited in place.
    std::vector<TBiboEintrag>* LibraryEntries = nullptr;
    uint8_t LoadingFonts = 0;
    uint8_t MarkChanges = 0;
    uint8_t RepaintNeeded = 0;
    uint8_t UserVarsChanged = 0;

    // ---- pages
    void SelectPage(int index);
    int CurrentPageIndex() const;
    // The help request of the page shown.
    void RequestHelp();

    // ---- folders
    void SpeedButton1Click(int tag);

    // ---- library folders
    // Fills LB1 from LibraryEntries and selects `index` (-1: none).
    void FillLibraryList(int index);
    void ShowLibraryEntry();
    void AppendPathDelimiters();
    void B_BrowseClick();
    void B_SelectClick();
    void B_NeuClick();
    void B_DeleteClick();
    void B_VerwaltenClick();

    // ---- fonts
    void ShowFontTab();
    void StoreFontTab();
    void ShowFontPreview();
    void EnableFontControls(bool enabled);

    // ---- text constants and user variables
    void SetTextConstants(const QStringList& texts);
    // The rows of SG_Texte as they stand (blank ones included).
    QStringList TextConstants() const;
    void SortTextConstants();
    void SetUserVars(const TUserVars& vars);
    // The rows of SG_UserVar below the header.
    TUserVars UserVars() const;
    void ClearUserVars();
    void SortUserVars();
    void TrimUserVarNames();
    // Reports every pair of equal names; true when there was one.
    bool CheckDuplicateUserVars();
    void Button1Click();  // text constants: delete the cursor's row
    void B_AddClick();    // text constants: new row
    void Button4Click();  // user variables: delete the cursor's row
    void Button5Click();  // user variables: new row

    // ---- dimension style
    void SetDimensionStyle(const TDimensionStyle& style);
    TDimensionStyle DimensionStyleFromControls() const;
    // The eleven controls that carry change marks, in the style's order:
    // arrow angle, arrow length, decimals, decimal point, the three colours,
    // font, height, bold, italic.
    std::vector<QWidget*> DimensionControls() const;
    void ShowDimensionPreview();
    void B_BemDefaultClick();

    // ---- scale
    void Button6Click();

    // ---- controls
    QTreeWidget* TV_Tabs = nullptr;
    QLabel* Panel1 = nullptr;
    QStackedWidget* PageControl = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
    // general
    QCheckBox* CB_Blatt_Seitennummer = nullptr;
    QCheckBox* CB_Bauteil_Seitennummer = nullptr;
    QCheckBox* CB_TextGlaetten = nullptr;
    QCheckBox* CB_Lineale = nullptr;
    QCheckBox* CB_LinealeWeiss = nullptr;
    QCheckBox* CB_Rasterfang = nullptr;
    QCheckBox* CB_Gummiband = nullptr;
    QCheckBox* CB_Anschlussfang = nullptr;
    QCheckBox* CB_BMPZLib = nullptr;
    QCheckBox* CB_Dateiinfo = nullptr;
    // folders
    QLineEdit* E_VerzWRY = nullptr;
    QLineEdit* E_VerzSBK = nullptr;
    QLineEdit* E_VerzExport = nullptr;
    // library folders
    QListWidget* LB1 = nullptr;
    QLineEdit* E_Name = nullptr;
    QLineEdit* E_Verzeichnis = nullptr;
    QPushButton* B_Browse = nullptr;
    QPushButton* B_Select = nullptr;
    QPushButton* B_Verwalten = nullptr;
    QPushButton* B_Neu = nullptr;
    QPushButton* B_Delete = nullptr;
    // fonts
    QRadioButton* RB_FontMerken = nullptr;
    QRadioButton* RB_FontSetzen = nullptr;
    QTabBar* TC_Font = nullptr;
    TFontList* CB_Font = nullptr;
    QSpinBox* SE_Hoehe = nullptr;
    QLabel* Label7 = nullptr;
    TColorList* CB_Color = nullptr;
    QCheckBox* CB_Bold = nullptr;
    QCheckBox* CB_Italic = nullptr;
    QLabel* P_Vorschau = nullptr;
    // text constants, user variables
    QTableWidget* SG_Texte = nullptr;
    QTableWidget* SG_UserVar = nullptr;
    // grid
    QSpinBox* SE_Raster = nullptr;
    QComboBox* CB_Kontrast = nullptr;
    QComboBox* CB_RasterMarkierung = nullptr;
    QRadioButton* RB_LinienRaster = nullptr;
    QRadioButton* RB_PunktRaster = nullptr;
    // dimensions: the page itself is lent to the dimension dialog
    QWidget* TS_Bemassung = nullptr;
    QSpinBox* SE_Pfeilwinkel = nullptr;
    QSpinBox* SE_Pfeillaenge = nullptr;
    QComboBox* CB_Nachkomma = nullptr;
    QCheckBox* CB_DezPunkt = nullptr;
    TColorList* Col_Hilfslinie = nullptr;
    TColorList* Col_Masslinie = nullptr;
    TColorList* Col_Text = nullptr;
    TFontList* CB_BemFont = nullptr;
    QSpinBox* SE_BemHoehe = nullptr;
    QCheckBox* CB_BemBold = nullptr;
    QCheckBox* CB_BemItalic = nullptr;
    QLabel* P_BemVorschau = nullptr;
    QPushButton* B_BemDefault = nullptr;
    QPushButton* B_ChangeBemassungen = nullptr;
    // scale
    QLineEdit* E_Massstab = nullptr;
    QComboBox* CB_MassstabEinheit = nullptr;
    // autosave
    QCheckBox* RB_AutoSave = nullptr;
    QLabel* L_Zyklus = nullptr;
    QSpinBox* SE_Zyklus = nullptr;

private:
    QString tr3(const char* de, const char* en, const char* fr) const;
    QWidget* buildGeneralPage();
    QWidget* buildFolderPage();
    QWidget* buildLibraryPage();
    QWidget* buildFontPage();
    QWidget* buildTextConstantPage();
    QWidget* buildUserVarPage();
    QWidget* buildGridPage();
    QWidget* buildDimensionPage();
    QWidget* buildScalePage();
    QWidget* buildAutoSavePage();
    bool leavePage(int from);
    void treeSelectionChanged();
    void dimensionControlChanged(QWidget* control);
    void userVarEdited(int row, int column);
    int selectedLibraryIndex() const;

    int language_ = 0;
    int shownPage_ = 0;
    bool filling_ = false;
    // Name cells as they were before an edit, so that a refused name can go back.
    QStringList userVarNames_;
};

// Lends the settings dialog's dimension page to another dialog for one
// call: the page is moved into `host`, "Alle Bemassungen ändern" is hidden,
// and the page goes back with its former visibility on every path out
// (OK, Cancel, an exception); its change marks and the several-elements
// flag are cleared then.
class TDimensionPageLoan {
public:
    TDimensionPageLoan(TOptionsDlg& owner, QWidget* host);
    ~TDimensionPageLoan();
    TDimensionPageLoan(const TDimensionPageLoan&) = delete;
    TDimensionPageLoan& operator=(const TDimensionPageLoan&) = delete;

private:
    TOptionsDlg& owner_;
    bool wasHidden_ = false;
    int currentPage_ = 0;
};

}  // namespace wirla
