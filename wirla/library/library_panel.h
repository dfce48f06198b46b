#pragma once
// The library column of Wirla's main window: the combo box that chooses a
// library of the current library folder, the folder menu, the scrolled
// symbol grid (a TBibo) and the bar below it; and the commands on symbols
// and library files. Every change of the symbols is written at once.
#include "wirla/library/bibo.h"
#include "wirla/library/library_files.h"
#include "wirla/window/settings.h"

#include "platform/ui/paint_box.h"

#include <QWidget>

#include <functional>
#include <optional>

class QAction;
class QComboBox;
class QMainWindow;
class QMenu;
class QScrollArea;
class QToolButton;

namespace wirla {

class TForm1;
class TLibraryPanel;

// The symbol grid: paints the panel's TBibo and turns mouse input into
// marks, drags and drops.
class TBiboView : public pf::ui::PaintBox {
    Q_OBJECT
public:
    explicit TBiboView(TLibraryPanel& panel);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dragLeaveEvent(QDragLeaveEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    void startDrag();
    void setMarker(int index);
    TLibraryPanel& panel_;
    QPoint pressPos_;
    bool swallowPress_ = false;
};

class TLibraryPanel : public QWidget {
    Q_OBJECT
public:
    explicit TLibraryPanel(int language, QWidget* parent = nullptr);

    int Language = 0;
    TBibo Library;
    std::vector<TBiboEintrag> LibraryFolders;
    int ActiveLibraryFolder = 0;
    QString LibraryFolder;  // ends with a slash
    QStringList LibraryFiles;
    // The item whose file the panel holds; -1 when none is loaded, and then
    // nothing may be written.
    int LoadedIndex = -1;
    // Where columns, hints and the chosen library are kept (may be null).
    TWirlaSettings* Settings = nullptr;
    // The red marker of a drop inside the panel (pixels; invalid when hidden).
    QRect DropMarker;

    // The name dialog; tests replace it. No value is Cancel.
    std::function<std::optional<QString>(const QString& text)> ChooseName;
    // Opens the library manager.
    std::function<void()> OnManageLibraries;
    // The zoom of the page shown in the main window: laying out the library
    // leaves the drawing zoom at a symbol's scale, so a change of library
    // gives it back to the page (unset: left as it is).
    std::function<double()> CurrentPageZoom;

    // ---- libraries
    void ListLibraries();
    void CB_BiboChange();
    bool SaveLibrary();
    void SelectLibraryFolder(int index);
    // Settings: folders, current folder and library, columns and hints.
    void ApplySettings(const TWirlaSettings& s);
    bool FolderExists() const;
    // A library is chosen and its file loaded.
    bool LibraryReady() const;
    void NeueSeiteerstellen();
    void BibliothekSeitekopieren();
    void Seiteumbenennen();
    void Seitelschen();
    void Information();
    void SB_BiboSeiteUpClick();
    void SB_BiboSeiteDownClick();
    // The wheel over the symbols: with Ctrl the previous (up) or next library,
    // else a fifth of the visible height. Nothing while the left button is held.
    void WheelOverPanel(bool up, Qt::KeyboardModifiers mods, Qt::MouseButtons buttons);

    // ---- symbols
    void NewSymbol();
    void EditSymbol();
    void DeleteSymbol();
    void CopySymbol();
    // Appends the elements of a stream (a page's selected components) to the
    // library; asks for a new library page when none is chosen.
    bool CopyIntoLibrary(const QByteArray& stream);
    // A drop inside the panel: the marked symbol takes the place of `to`.
    void MoveMarkedTo(int to);

    // ---- view
    void SetColumns(int columns);
    void SB_HintClick();
    // The symbol's name shown beside the pointer; hidden once the pointer
    // (at `global`) has left the symbols' view.
    bool HintShown = false;
    void HideHint();
    void HideHintOutside(QPoint global);
    void UpdateLibraryMenu();
    void AdjustHeight();
    void RefreshView();
    // The whole column as it looks (screenshots).
    QImage RenderPanel();

    QComboBox* CB_Bibo = nullptr;
    QToolButton* SB_BiboChange = nullptr;
    QMenu* Popup_BiboChange = nullptr;
    QScrollArea* ScrollBox_Bibo = nullptr;
    TBiboView* View = nullptr;
    QToolButton* SB_Hint = nullptr;
    QToolButton* SB_BiboSeiteUp = nullptr;
    QToolButton* SB_BiboSeiteDown = nullptr;
    QToolButton* SB_BiboSpaltenPlus = nullptr;
    QToolButton* SB_BiboSpaltenMinus = nullptr;
    // The child parts of the marked symbol, shown while the cursor rests on
    // the marker in its cell's bottom-right corner.
    QWidget* P_BiboChilds = nullptr;
    pf::ui::PaintBox* PB_BiboChilds = nullptr;
    // Shows the pop-up beside cell `index` when `p` (panel pixels) lies in
    // the cell's child marker and the symbol has children; hides it otherwise.
    void UpdateChildPopup(int index, QPoint p);
    void HideChildPopup();
    QMenu* BiboPopup = nullptr;
    QAction* A_NewSymbol = nullptr;
    QAction* A_EditSymbol = nullptr;
    QAction* A_CopySymbol = nullptr;
    QAction* A_DeleteSymbol = nullptr;
    QAction* A_NewPage = nullptr;
    QAction* A_CopyPage = nullptr;
    QAction* A_RenamePage = nullptr;
    QAction* A_DeletePage = nullptr;
    QAction* A_PageInfo = nullptr;
    QAction* A_Explorer = nullptr;

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QString tr3(const char* de, const char* en, const char* fr) const;
    void fillFolderMenu();
    void chooseByName(const QString& name);
    void saveAsNewPage(const QString& name, bool copy);
    void symbolsChanged();
    bool writeLibrary(const QString& path);
    void storeSettings();
    std::vector<TLibraryEntry> entries_;
};

// The hidden "Library" main menu of a window: the panel's commands, their
// enabled state refreshed when it opens.
QMenu* AddLibraryMenu(QMainWindow& window, TLibraryPanel& panel);

// Creates the library column, docks it at the left of the main window, reads
// its settings and lets the pages take symbols dropped from it.
TLibraryPanel* AttachLibraryPanel(TForm1& form);

}  // namespace wirla
