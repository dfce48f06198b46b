#pragma once
// The macro library panel of the main window: the folder tree, the preview
// with its buttons and description lines, drags onto the board, saving the
// board as a macro, renaming and deleting.
#include "platiq/editor/makro_library.h"

#include <QWidget>

#include <vector>

class QCheckBox;
class QDragMoveEvent;
class QDropEvent;
class QLineEdit;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace pf::ui {
class PaintBox;
}

namespace plq {

class TForm1;
class TPanelSplitter;

// MIME type of a drag that carries the macro preview.
extern const char* const MakroDragMime;

class TMakroPanel : public QWidget {
    Q_OBJECT
public:
    TMakroPanel(TForm1* form, QWidget* parent);

    TMakroLibrary Library;

    // Rebuilds the tree from `MakroDir`.
    void ScanMakroFolder();
    QString SelectedMakroPath() const;
    QString MakroNodePath(const QTreeWidgetItem* node) const;
    void SelectMakroNode(const QString& path);

    // Commands.
    void Makrospeichern1Click();
    void B_MakroLoeschenClick();
    void SB_MakroRotierenClick();
    void SB_MakroLayerChangeClick();
    void SB_MakroDurchkontaktierenClick(bool down);
    void CB_BauteilClick();
    void PB_MakroDblClick();
    void TV_MakrosChange();
    void TV_MakrosEdited(QTreeWidgetItem* node, const QString& newText);

    // The board view's side of a drag.
    bool PaintBox1DragOver(QDragMoveEvent* event);
    void PaintBox1DragDrop(QDropEvent* event);
    void DragEnded();

    void RepaintPreview();
    // Writes an edited preview back (leaving the program).
    void Leave() { Library.WriteBack(); }

    QTreeWidget* TV_Makros = nullptr;
    QCheckBox* CB_Bauteil = nullptr;
    QToolButton* SB_MakroSave = nullptr;
    QToolButton* SB_MakroDelete = nullptr;
    QToolButton* SB_MakroRotieren = nullptr;
    QToolButton* SB_MakroDurchkontaktieren = nullptr;
    QToolButton* SB_MakroLayerChange = nullptr;
    QLineEdit* E_Makrotext1 = nullptr;
    QLineEdit* E_Makrotext2 = nullptr;
    pf::ui::PaintBox* PB_Makro = nullptr;
    // The preview part below the tree, and the bar that sets its height.
    QWidget* P_MakroPanel = nullptr;
    TPanelSplitter* Splitter3 = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void PB_MakroPaint();
    void StartDrag();
    // The copies just dropped become one component with labels, and the
    // component dialog opens for them.
    void MakeDroppedComponent();
    // The preview's elements that are drawn (labels only "as component").
    std::vector<TObjekt*> ShownElements() const;
    void WarnWriteFailed(const QString& message);
    void ShowDescriptions();
    void FillTree(QTreeWidgetItem* parent, const std::vector<TMakroNode>& nodes);
    bool CanDrag() const;

    TForm1* form_;
    bool suppressNextDown_ = false;
    bool saving_ = false;
    bool filling_ = false;
    QPoint pressPos_;
    bool pressed_ = false;
    // The last drag position over the board, to skip repeated work.
    TFPoint dragPoint_{};
    bool dragSnapped_ = false;
    bool dragActive_ = false;
};

}  // namespace plq
