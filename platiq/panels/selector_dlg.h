#pragma once
// TSelector ("Selector"): the elements of the current board in a tree grouped
// by a key (drill, ring, size or shape of pads, SMD pad size, track width,
// text height, stroke width or content). Choosing groups or entries selects
// their elements on the board and lets the main window zoom to them. The
// main window docks its Panel1 at the right edge; the form is never shown.
//
// The entries point at board elements. Every change of the board marks the
// tree outdated, and every way of selecting through the tree (click, focus,
// the zoom slider) rebuilds an outdated tree first; an entry whose element
// is no longer on the board selects nothing.
#include "platiq/model/panel_services.h"

#include <QWidget>

#include <functional>

class QComboBox;
class QLabel;
class QSlider;
class QTreeWidget;
class QTreeWidgetItem;

namespace plq {

class TSelector : public QWidget, public TSelectorPanel {
    Q_OBJECT
public:
    static constexpr int ElementRole = Qt::UserRole + 1;

    // Takes the language of G.Language.
    explicit TSelector(QWidget* parent = nullptr);
    ~TSelector() override;

    // TSelectorPanel
    void MarkOutdated() override;
    void BuildTree() override;
    void LoadSettings() override;
    void SaveSettings() override;

    void Translate();
    // Refills the key list for the kind, chooses key 0 and rebuilds.
    void CB_TypChange();
    // Selects on the board what is chosen in the tree (after bringing an
    // outdated tree up to date).
    void TV1Change();
    void TV1Enter();
    void TV1MouseEnter();
    void TV1MouseLeave();
    void TB_AutoZoomChange();
    bool Outdated() const { return outdated_; }
    // The zoom share of the slider's position.
    int ZoomPercent() const;

    // Fired after a tree choice selected elements (the main window zooms).
    std::function<void()> OnSelect;
    // Repaints what changed on the board view.
    std::function<void()> OnUpdateBoard;
    uint8_t Busy = 0;
    uint8_t ChangeHandled = 0;
    int32_t ElementCount = 0;

    QWidget* Panel1;
    QLabel* Label1;
    QComboBox* CB_Typ;
    QLabel* Label2;
    QComboBox* CB_Sort;
    QLabel* Label3;
    QComboBox* CB_Layer;
    QLabel* P_Anzahl;
    QTreeWidget* TV1;
    QLabel* Label4;
    QSlider* TB_AutoZoom;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Rebuilds an outdated tree and chooses again what was chosen.
    void EnsureCurrent();
    void SelectTreeElements();
    void SetTreeColour(bool current);
    void FillKindLists();

    bool outdated_ = false;
    const QObject* viewport_ = nullptr;
};

}  // namespace plq
