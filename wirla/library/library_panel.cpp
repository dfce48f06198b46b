// The library column of the main window: library choice, folder menu, the
// symbol grid and the commands on symbols and library files.
#include "wirla/library/library_panel.h"

#include "wirla/page/code_page_check.h"
#include "platform/binary_io.h"
#include "platform/errors.h"
#include "platform/ui/accessible_names.h"
#include "platform/ui/message_box.h"
#include "wirla/window/form1.h"
#include "wirla/elements/bauteil.h"
#include "wirla/elements/geometry.h"
#include "wirla/elements/numbering.h"
#include "wirla/elements/state.h"
#include "wirla/library/library_manager.h"
#include "wirla/library/symbol_drop.h"
#include "wirla/library/symbol_edit.h"
#include "wirla/library/wert_dlg.h"

#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QDrag>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QCursor>
#include <QPointer>
#include <QToolTip>
#include <QUrl>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>

namespace wirla {

namespace {

QString Caption() { return QStringLiteral("Wirla"); }
QString Quoted(const QString& s) { return u'"' + s + u'"'; }

// TBiboDlg: the name of a library page.
std::optional<QString> AskLibraryName(QWidget* parent, int language, const QString& text)
{
    // Runs the name dialog modally. Cancelling gives nullopt, whereas accepting an emptied field
    // gives an empty string, so callers must test the optional and not the text.
    QDialog dlg(parent);
    dlg.setObjectName(QStringLiteral("BiboDlg"));
    dlg.setWindowTitle(language == 1 ? "Library entry" : language == 2 ? "Saisie librairie" : "Bibliotheksseite");
    auto* layout = new QVBoxLayout(&dlg);
    auto* group = new QGroupBox(language == 2 ? "Nom" : "Name", &dlg);
    auto* g = new QVBoxLayout(group);
    auto* edit = new QLineEdit(text, group);
    edit->setObjectName(QStringLiteral("E_Name"));
    // Limits the number of characters. The callers cut the result once more with CutToBytes, since
    // a character may take more than one byte.
    edit->setMaxLength(kPageNameLength);
    g->addWidget(edit);
    layout->addWidget(group);
    auto* buttons = new QDialogButtonBox(&dlg);
    auto* ok = buttons->addButton("&OK", QDialogButtonBox::AcceptRole);
    ok->setDefault(true);
    buttons->addButton(language == 1 ? "&Cancel" : language == 2 ? "&Annuler" : "&Abbrechen",
                       QDialogButtonBox::RejectRole);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    layout->addWidget(buttons);
    GuardDocumentText(dlg, language, {edit});
    pf::ui::NameControls(&dlg);
    // The suggested name is selected as a whole, so typing replaces it.
    edit->selectAll();
    edit->setFocus();
    if (dlg.exec() != QDialog::Accepted)
        return std::nullopt;
    return edit->text();
}

QToolButton* BarButton(QWidget* parent, const char* name, const QString& text, const QString& hint)
{
    // The button shows only a short sign, so the hint serves as the tool tip and also as the name
    // for assistive software.
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(text);
    b->setToolTip(hint);
    b->setAccessibleName(hint);
    b->setAutoRaise(true);
    return b;
}

}  // namespace

// ------------------------------------------------------------------ view

TBiboView::TBiboView(TLibraryPanel& panel) : panel_(panel)
{
    // The view draws the symbol grid and turns mouse and drag events into calls on the panel and
    // its Library. It keeps little state itself: the press position and a flag for the press after
    // a double click. The mark, the pending drag and the drop index live in Library, the red drop
    // marker in the panel.
    setObjectName(QStringLiteral("Bibo"));
    setAcceptDrops(true);
    // Without tracking, moves would arrive only while a button is held, and neither the marking
    // under the pointer nor the hints would work.
    setMouseTracking(true);
    // The menu is opened by mousePressEvent, after the symbol under the pointer has been marked.
    setContextMenuPolicy(Qt::NoContextMenu);
    onPaint = [this](pf::Surface& s) {
        pf::Canvas canvas(s);
        // Only the part the scroll box shows is painted: a long library
        // would otherwise repaint every cell at each mark.
        const QRect shown = visibleRegion().boundingRect();
        // QRect::right() is left + width - 1, so one is added to reach the edge behind the last
        // pixel: left 0 and width 200 give right() 199 and a clip edge of 200.
        if (!shown.isEmpty())
            canvas.intersectClipRect(shown.left(), shown.top(), shown.right() + 1, shown.bottom() + 1);
        // The library lays out its cells by these sizes, so they are set from the real surface
        // before Paint.
        panel_.Library.PanelWidth = s.width();
        panel_.Library.PanelHeight = s.height();
        panel_.Library.Paint(canvas);
        // Painted last so that it lies over the symbols. Its rectangle is in pixels of the view,
        // hence the pixel map mode, and the brush is set anew because Paint has used the same
        // canvas.
        if (panel_.DropMarker.isValid()) {
            canvas.setMapMode(pf::MapMode::Text);
            canvas.brush().style = pf::BrushStyle::Solid;
            canvas.brush().color = pf::clRed;
            canvas.fillRect(panel_.DropMarker);
        }
    };
}

void TBiboView::mousePressEvent(QMouseEvent* e)
{
    // Set by a double click. The press that follows it is dropped and neither changes the mark nor
    // prepares a drag.
    if (swallowPress_) {
        swallowPress_ = false;
        return;
    }
    TBibo& b = panel_.Library;
    const QPoint p = e->position().toPoint();
    // A negative index means that no symbol lies under the pointer. It is still handed to
    // SelectSymbol, but it can not start a drag.
    const int index = b.SymbolAt(p.x(), p.y());
    b.SelectSymbol(index);
    invalidate();
    // A left press only prepares a drag. mouseMoveEvent starts it once the pointer has travelled
    // far enough, so a plain click moves nothing.
    if (e->button() == Qt::LeftButton && index >= 0) {
        pressPos_ = p;
        b.DragPending = true;
    } else if (e->button() == Qt::RightButton) {
        // Must follow SelectSymbol, because the enabled state of the symbol commands depends on
        // the selected symbol.
        panel_.UpdateLibraryMenu();
        panel_.BiboPopup->popup(e->globalPosition().toPoint());
    }
}

void TBiboView::mouseMoveEvent(QMouseEvent* e)
{
    TBibo& b = panel_.Library;
    const QPoint p = e->position().toPoint();
    if (e->buttons() & Qt::LeftButton) {
        // The distance is |dx| + |dy|: a move by (2, 1) gives 3 and starts the drag, one by (1, 1)
        // gives 2 and does not. While the left button is down, marking and hints rest.
        if (b.DragPending && (p - pressPos_).manhattanLength() >= 3)
            startDrag();
        return;
    }
    const int index = b.SymbolAt(p.x(), p.y());
    // The mark follows the pointer. The comparison with MarkedIndex avoids a repaint for each move
    // inside the same cell.
    if (!b.DragPending && index >= 0 && index != b.MarkedIndex) {
        b.SelectSymbol(index);
        invalidate();
    }
    // Comes after the marking, since UpdateChildPopup shows parts only for a marked symbol. An
    // index of -1 closes the pop-up.
    panel_.UpdateChildPopup(b.DragPending ? -1 : index, p);
    const QString caption = index >= 0 ? SymbolCaption(*b.Symbols[index]) : QString();
    if (caption.isEmpty()) {
        panel_.HideHint();
    } else {
        // The hint hangs below the lower left corner of the cell. HintShown records that it is
        // ours, so HideHint leaves tool tips of other controls alone.
        QToolTip::showText(mapToGlobal(b.CellRect(index).bottomLeft() + QPoint(-4, 1)), caption, this);
        panel_.HintShown = true;
    }
}

void TBiboView::mouseReleaseEvent(QMouseEvent*) { panel_.Library.DragPending = false; }

void TBiboView::mouseDoubleClickEvent(QMouseEvent*)
{
    // Edits the selected symbol, which is the one marked by the earlier press or by hovering. The
    // two flags are set after the edit has returned.
    panel_.EditSymbol();
    swallowPress_ = true;
    panel_.Library.DragPending = false;
}

void TBiboView::wheelEvent(QWheelEvent* e)
{
    // Accepted even when nothing happens: an ignored wheel event would go on to the scroll area,
    // which would then scroll by its own step in addition.
    e->accept();
    // Zero means a purely horizontal movement, which is ignored. A positive value is a turn away
    // from the user and counts as up.
    if (const int dy = e->angleDelta().y())
        panel_.WheelOverPanel(dy > 0, e->modifiers(), e->buttons());
}

void TBiboView::leaveEvent(QEvent*)
{
    // Clears what depends on the pointer being over the grid. The mark itself stays, so commands
    // still have their symbol.
    panel_.Library.DragPending = false;
    panel_.HideChildPopup();
    panel_.HideHint();
}

void TBiboView::startDrag()
{
    TBibo& b = panel_.Library;
    // Cleared before exec, which handles events until the drop, so that a later move does not
    // start a second drag.
    b.DragPending = false;
    // The marked symbol travels as a stream, so the page receives its own copy. An empty stream
    // means there is nothing to drag.
    const QByteArray stream = b.WriteMarked();
    if (stream.isEmpty())
        return;
    auto* mime = new QMimeData;
    mime->setData(SymbolMimeType(), stream);
    // The drag takes over the mime data, and Qt deletes the drag object itself after exec, so
    // neither is deleted here.
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);
    SetPageDragCursor(*drag);
    drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
    // exec returns when the drag is over, wherever it ended. This removes a marker that no drop or
    // leave event has cleared.
    setMarker(-1);
}

void TBiboView::setMarker(int index)
{
    TBibo& b = panel_.Library;
    QRect marker;
    // No marker is drawn over the dragged symbol itself, as dropping it there changes nothing. The
    // rectangle then stays invalid, which the paint code takes as "none".
    if (index >= 0 && index != b.MarkedIndex) {
        const QRect cell = b.CellRect(index);
        // The square moves one pixel inwards where a cell has a neighbour to the left or above.
        // With 2 columns, index 0 has no shift, index 1 shifts right, and index 3 (column 1,
        // second row) shifts right and down. max() guards the division against a column count of
        // zero.
        const int c = index % std::max(1, b.Columns);
        marker = QRect(cell.left() + (c > 0 ? 1 : 0), cell.top() + (index >= b.Columns ? 1 : 0), 10, 10);
    }
    // Drag moves arrive in quick succession, so the view is repainted only when the marker really
    // changes.
    if (marker != panel_.DropMarker) {
        panel_.DropMarker = marker;
        invalidate();
    }
}

void TBiboView::dragEnterEvent(QDragEnterEvent* e)
{
    // Only a drag that began in this view is taken, because dropEvent moves the marked symbol and
    // does not read the stream. Symbols from elsewhere come in through CopyIntoLibrary.
    if (e->source() == this && e->mimeData()->hasFormat(SymbolMimeType())) {
        e->setDropAction(Qt::MoveAction);
        e->accept();
    } else {
        e->ignore();
    }
}

void TBiboView::dragMoveEvent(QDragMoveEvent* e)
{
    TBibo& b = panel_.Library;
    const QPoint p = e->position().toPoint();
    // Near the edges of the visible part the panel scrolls on.
    panel_.ScrollBox_Bibo->ensureVisible(p.x(), p.y(), 0, 20);
    // Kept for dropEvent, which uses this index and not the position of the drop.
    b.DropIndex = b.SymbolAt(p.x(), p.y());
    setMarker(b.DropIndex);
    // A move inside the panel keeps the ordinary drag cursor; a page takes
    // the symbol as a copy and draws it under a blank one.
    if (b.DropIndex >= 0 && b.DropIndex != b.MarkedIndex) {
        e->setDropAction(Qt::MoveAction);
        e->accept();
    } else
        e->ignore();
}

void TBiboView::dragLeaveEvent(QDragLeaveEvent*) { setMarker(-1); }

void TBiboView::dropEvent(QDropEvent* e)
{
    // Removed first, so that the marker also goes when the drop is refused below.
    setMarker(-1);
    if (e->source() != this)
        return;
    e->setDropAction(Qt::MoveAction);
    e->accept();
    // Moves the symbol inside the library by its index, so the stream that the drag carries is not
    // needed here.
    panel_.MoveMarkedTo(panel_.Library.DropIndex);
}

// ----------------------------------------------------------------- panel

TLibraryPanel::TLibraryPanel(int language, QWidget* parent) : QWidget(parent), Language(language)
{
    // Builds the column and connects it. Choosing a library leads to CB_BiboChange, which loads
    // its file into Library; edits change Library and then go through symbolsChanged, which lays
    // the grid out again and saves. LoadedIndex ties the two together: it names the file whose
    // symbols Library holds, or is -1, and LibraryReady tests it before writing. Nothing is loaded
    // here: ApplySettings does that once the panel is attached.
    setObjectName(QStringLiteral("Bibo_panel"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);

    auto* top = new QHBoxLayout;
    CB_Bibo = new QComboBox(this);
    CB_Bibo->setObjectName(QStringLiteral("CB_Bibo"));
    CB_Bibo->setAccessibleName(tr3("Bibliothek", "Library", "Librairie"));
    CB_Bibo->setMaxVisibleItems(30);
    top->addWidget(CB_Bibo, 1);
    SB_BiboChange = BarButton(this, "SB_BiboChange", QStringLiteral("▾"),
                              tr3("Bibliotheksordner", "Library folder", "Dossier de la librairie"));
    Popup_BiboChange = new QMenu(SB_BiboChange);
    SB_BiboChange->setMenu(Popup_BiboChange);
    SB_BiboChange->setPopupMode(QToolButton::InstantPopup);
    // Rebuilt on each opening, so the menu follows the current folder list and the tick sits at
    // the active folder.
    connect(Popup_BiboChange, &QMenu::aboutToShow, this, [this] { fillFolderMenu(); });
    top->addWidget(SB_BiboChange);
    layout->addLayout(top);

    ScrollBox_Bibo = new QScrollArea(this);
    ScrollBox_Bibo->setObjectName(QStringLiteral("ScrollBox_Bibo"));
    ScrollBox_Bibo->setAccessibleName(tr3("Bauteile", "Symbols", "Symboles"));
    // With the vertical bar always on and no horizontal one, the viewport width does not depend on
    // the length of the grid. AdjustHeight can thus derive the height from the width without
    // changing that width again.
    ScrollBox_Bibo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ScrollBox_Bibo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The scroll box must not resize the view: AdjustHeight sets its size from the layout.
    ScrollBox_Bibo->setWidgetResizable(false);
    View = new TBiboView(*this);
    // Lets Library remove the marker, although the rectangle belongs to the panel and is painted
    // by the view. The test saves a repaint when no marker is shown.
    Library.EraseDropMarker = [this] {
        if (DropMarker.isValid()) {
            DropMarker = QRect();
            View->invalidate();
        }
    };
    View->setAccessibleName(tr3("Bauteile", "Symbols", "Symboles"));
    ScrollBox_Bibo->setWidget(View);
    // The scroll box may take its final width after the column's own resize
    // (a column docked before the window shows): the grid follows the box.
    ScrollBox_Bibo->viewport()->installEventFilter(this);
    // Painting is clipped to the visible part, so scrolling has to repaint, or newly shown rows
    // could stay blank.
    connect(ScrollBox_Bibo->verticalScrollBar(), &QScrollBar::valueChanged, View, [this] { View->invalidate(); });
    layout->addWidget(ScrollBox_Bibo, 1);

    auto* bar = new QHBoxLayout;
    SB_Hint = BarButton(this, "SB_Hint", QStringLiteral("T"),
                        tr3("Namen als Hinweis", "Names as hints", "Noms comme bulles"));
    SB_Hint->setCheckable(true);
    SB_BiboSeiteUp = BarButton(this, "SB_BiboSeiteUp", QStringLiteral("▲"),
                               tr3("Vorige Bibliothek", "Previous library", "Librairie précédente"));
    SB_BiboSeiteDown = BarButton(this, "SB_BiboSeiteDown", QStringLiteral("▼"),
                                 tr3("Nächste Bibliothek", "Next library", "Librairie suivante"));
    SB_BiboSpaltenPlus = BarButton(this, "SB_BiboSpaltenPlus", QStringLiteral("+"),
                                   tr3("Spalte plus", "One column more", "Une colonne de plus"));
    SB_BiboSpaltenMinus = BarButton(this, "SB_BiboSpaltenMinus", QStringLiteral("−"),
                                    tr3("Spalte minus", "One column less", "Une colonne de moins"));
    for (QToolButton* b : {SB_Hint, SB_BiboSeiteUp, SB_BiboSeiteDown, SB_BiboSpaltenMinus, SB_BiboSpaltenPlus})
        bar->addWidget(b);
    bar->addStretch(1);
    layout->addLayout(bar);
    connect(SB_Hint, &QToolButton::clicked, this, [this] { SB_HintClick(); });
    connect(SB_BiboSeiteUp, &QToolButton::clicked, this, [this] { SB_BiboSeiteUpClick(); });
    connect(SB_BiboSeiteDown, &QToolButton::clicked, this, [this] { SB_BiboSeiteDownClick(); });
    // The buttons may ask for 0 or 11 columns; SetColumns refuses what lies outside 1 to 10.
    connect(SB_BiboSpaltenPlus, &QToolButton::clicked, this, [this] { SetColumns(Library.Columns + 1); });
    connect(SB_BiboSpaltenMinus, &QToolButton::clicked, this, [this] { SetColumns(Library.Columns - 1); });
    // activated fires only for a choice by the user and not for setCurrentIndex. Code that changes
    // the index must therefore call CB_BiboChange itself, and in return it can set the index
    // without loading a file twice.
    connect(CB_Bibo, qOverload<int>(&QComboBox::activated), this, [this](int) { CB_BiboChange(); });

    // A tool window of its own, so that it may reach over the page beside the column.
    P_BiboChilds = new QWidget(this, Qt::ToolTip | Qt::FramelessWindowHint);
    P_BiboChilds->setObjectName(QStringLiteral("P_BiboChilds"));
    // Showing the pop-up leaves the focus and the active window where they are.
    P_BiboChilds->setAttribute(Qt::WA_ShowWithoutActivating);
    PB_BiboChilds = new pf::ui::PaintBox(P_BiboChilds);
    auto* childLayout = new QVBoxLayout(P_BiboChilds);
    childLayout->setContentsMargins(0, 0, 0, 0);
    childLayout->addWidget(PB_BiboChilds);
    PB_BiboChilds->setObjectName(QStringLiteral("PB_BiboChilds"));
    PB_BiboChilds->setAccessibleName(tr3("Teile des Bauteils", "Parts of the component", "Parties du composant"));
    PB_BiboChilds->onPaint = [this](pf::Surface& s) {
        pf::Canvas canvas(s);
        // A damaged symbol may ask for any width: never wider than the screen.
        const int want = std::min(Library.PaintChildPopup(canvas, s.width(), s.height()),
                                  P_BiboChilds->screen()->availableGeometry().width());
        // The row's width is known once it is drawn: the pop-up follows it.
        if (want > 0 && want != P_BiboChilds->width())
            QMetaObject::invokeMethod(
                this, [this, want] { P_BiboChilds->resize(want, P_BiboChilds->height()); }, Qt::QueuedConnection);
    };
    BiboPopup = new QMenu(this);
    BiboPopup->setObjectName(QStringLiteral("BiboPopup"));
    auto add = [this](const char* de, const char* en, const char* fr, auto slot) {
        QAction* a = BiboPopup->addAction(tr3(de, en, fr));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    A_NewSymbol = add("Neues Bauteil erstellen...", "New component...", "Nouveau composant...", [this] { NewSymbol(); });
    A_EditSymbol = add("Bauteil bearbeiten...", "Edit component...", "Modifier composant...", [this] { EditSymbol(); });
    A_CopySymbol = add("Bauteil kopieren", "Copy component", "Copier composant", [this] { CopySymbol(); });
    A_DeleteSymbol = add("Bauteil löschen...", "Delete component...", "Effacer composant...", [this] { DeleteSymbol(); });
    BiboPopup->addSeparator();
    A_NewPage = add("Neue Bibliothek-Seite erstellen...", "New library page...", "Nouvelle page de librairie...",
                    [this] { NeueSeiteerstellen(); });
    A_CopyPage = add("Bibliothek-Seite kopieren...", "Copy library page...", "Copier page de librairie...",
                     [this] { BibliothekSeitekopieren(); });
    A_RenamePage = add("Bibliothek-Seite umbenennen...", "Rename library page...", "Renommer page de librairie...",
                       [this] { Seiteumbenennen(); });
    A_DeletePage = add("Bibliothek-Seite löschen...", "Delete library page...", "Effacer page de librairie...",
                       [this] { Seitelschen(); });
    A_PageInfo = add("Bibliothek-Seite-Info...", "Library page info...", "Info page de librairie...",
                     [this] { Information(); });
    BiboPopup->addSeparator();
    A_Explorer = add("Explorer...", "Explorer...", "Explorateur...", [this] {
        QDesktopServices::openUrl(QUrl::fromLocalFile(LibraryFolder));
    });

    // Kept in a function object so that the name can also be supplied without the dialog. A
    // replacement must return nullopt for "cancelled".
    ChooseName = [this](const QString& text) { return AskLibraryName(this, Language, text); };
    // Changes that Library reports by itself are saved here too. SaveLibrary does nothing while no
    // library is loaded.
    Library.OnLibraryChanged = [this](TBibo*) { SaveLibrary(); };
    // Start values until ApplySettings brings the stored ones.
    Library.Columns = 2;
    Library.NamesAsHints = false;
    pf::ui::NameControls(this);
}

QString TLibraryPanel::tr3(const char* de, const char* en, const char* fr) const
{
    return QString::fromUtf8(Language == 1 ? en : Language == 2 ? fr : de);
}

void TLibraryPanel::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    // A new width changes the cells and so the length of the grid.
    AdjustHeight();
    // Settings stays null until AttachLibraryPanel sets it, so the width is not stored before
    // that.
    if (Settings)
        Settings->BiboWidth = width();
}

bool TLibraryPanel::eventFilter(QObject* watched, QEvent* e)
{
    // Reacts only when the view no longer has the viewport's width. Resizing the view does not
    // change that width, so AdjustHeight does not set off this filter again and again.
    if (e->type() == QEvent::Resize && ScrollBox_Bibo && watched == ScrollBox_Bibo->viewport() &&
        View->width() != ScrollBox_Bibo->viewport()->width())
        AdjustHeight();
    return QWidget::eventFilter(watched, e);
}

// The empty path is tested first, because QDir takes an empty path as the current directory, which
// exists.
bool TLibraryPanel::FolderExists() const { return !LibraryFolder.isEmpty() && QDir(LibraryFolder).exists(); }

bool TLibraryPanel::LibraryReady() const
{
    // True only when the symbols in memory belong to the library shown in the combo. Between a
    // change of the combo index and the end of the load this is false, which keeps a cleared or
    // foreign grid from being written over a file.
    return LoadedIndex >= 0 && LoadedIndex == CB_Bibo->currentIndex() && LoadedIndex < LibraryFiles.size();
}

void TLibraryPanel::storeSettings()
{
    if (!Settings)
        return;
    Settings->BiboColumns = Library.Columns;
    Settings->BiboHint = Library.NamesAsHints;
    // An empty choice (-1) is stored as 0, so the stored index is never negative.
    Settings->ActiveLibrary = std::max(0, CB_Bibo->currentIndex());
    Settings->ActiveLibraryFolder = ActiveLibraryFolder;
}

void TLibraryPanel::ApplySettings(const TWirlaSettings& s)
{
    LibraryFolders = s.LibraryFolders;
    // Stored values may be out of range: 0 becomes 1 and 25 becomes 10, the same limits that
    // SetColumns keeps.
    Library.Columns = std::clamp(s.BiboColumns, 1, 10);
    Library.NamesAsHints = s.BiboHint;
    SB_Hint->setChecked(s.BiboHint);
    // This already calls storeSettings, with no library chosen yet, and so stores 0 as the active
    // library. s must therefore not refer to the object behind Settings, or the index read below
    // would be lost.
    SelectLibraryFolder(s.ActiveLibraryFolder);
    if (CB_Bibo->count() > 0) {
        // An index that no longer fits the folder falls back to the first library. The load is
        // called explicitly, since setting the index does not start it.
        CB_Bibo->setCurrentIndex(s.ActiveLibrary >= 0 && s.ActiveLibrary < CB_Bibo->count() ? s.ActiveLibrary : 0);
        CB_BiboChange();
    }
}

void TLibraryPanel::ListLibraries()
{
    // Rebuilds the combo, LibraryFiles and entries_ together. The three share one index, so an
    // insertion or removal must be made in all of them.
    LibraryFiles.clear();
    CB_Bibo->clear();
    // Reset with the old list: the index would otherwise point into the new one and let
    // SaveLibrary write to a different file.
    LoadedIndex = -1;
    Library.ClearSymbols();
    const TLibraryListing listing = ListLibraryFolder(LibraryFolder);
    entries_ = listing.Entries;
    for (const TLibraryEntry& e : entries_) {
        CB_Bibo->addItem(e.Name);
        LibraryFiles << e.Path;
    }
    // Undoes the automatic selection of the first added item. Nothing is loaded at this point; the
    // caller picks an index and calls CB_BiboChange.
    CB_Bibo->setCurrentIndex(-1);
    ScrollBox_Bibo->setEnabled(CB_Bibo->count() > 0);
    AdjustHeight();
    RefreshView();
    // Reported last, when the list and the view are already consistent, since the message box
    // handles events while it is open.
    if (!listing.Skipped.isEmpty()) {
        const QString text = tr3("Diese Bibliotheksdateien können nicht gelesen werden und werden übergangen:",
                                 "These library files can not be read and are left out:",
                                 "Ces fichiers de librairie ne peuvent pas être lus et sont ignorés :");
        pf::ui::showMessage(this, Caption(), text + u'\r' + listing.Skipped.join(u'\r'), pf::ui::MsgIcon::Warning);
    }
}

void TLibraryPanel::CB_BiboChange()
{
    // Override cursors form a stack, so each set needs one restore. Below, the cursor is restored
    // before each message and set again after it, which keeps the count even on every path.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    HideChildPopup();
    Library.ClearSymbols();
    // From here until a successful load no library counts as loaded. A failed load thus leaves an
    // empty grid that can not be saved over the file.
    LoadedIndex = -1;
    const int index = CB_Bibo->currentIndex();
    if (index >= 0 && index < LibraryFiles.size()) {
        const QString path = LibraryFiles[index];
        if (QFileInfo::exists(path)) {
            try {
                std::unique_ptr<TPage> page = LoadLibraryFile(path);
                Library.Page().PageName = page->PageName;
                // The elements are moved out of the temporary page and belong to Library from then
                // on. The symbol list has to be rebuilt afterwards, because it refers to them.
                for (auto& e : page->Elements)
                    Library.Elements().push_back(std::move(e));
                Library.RebuildSymbolList();
                // Set last, after everything that can fail, so LibraryReady never reports a
                // half-loaded library.
                LoadedIndex = index;
            } catch (const pf::Error& e) {
                QApplication::restoreOverrideCursor();
                pf::ui::showMessage(this, Caption(), e.message(), pf::ui::MsgIcon::Error);
                QApplication::setOverrideCursor(Qt::WaitCursor);
            }
            Library.DragPending = false;
        } else {
            QApplication::restoreOverrideCursor();
            pf::ui::showMessage(this, Caption(),
                                Language == 0 ? QStringLiteral("Die ausgewählte Bibliotheksdatei kann nicht gefunden werden.")
                                              : QStringLiteral("The selected library file can not be found."),
                                pf::ui::MsgIcon::Information);
            QApplication::setOverrideCursor(Qt::WaitCursor);
            // The file has vanished since the folder was listed, so the listing is out of date and
            // is read again. This also empties the grid and resets the combo.
            ListLibraries();
            // The first library is loaded as well, so that nothing writes
            // the empty panel over its file.
            if (CB_Bibo->count() > 0) {
                CB_Bibo->setCurrentIndex(0);
                // Restored before the nested call, which sets and restores a wait cursor of its
                // own. That call also updates the view and the settings, hence the return right
                // after it.
                QApplication::restoreOverrideCursor();
                CB_BiboChange();
                return;
            }
        }
    }
    AdjustHeight();
    // The new library is shown from its top, not at the scroll position of the previous one.
    ScrollBox_Bibo->verticalScrollBar()->setValue(0);
    RefreshView();
    storeSettings();
    // Sets both shared zoom factors to that of the current page after the library work. Without a
    // page the callback returns G.ZoomX, so ZoomX keeps its value and ZoomY takes it over.
    if (CurrentPageZoom)
        G.ZoomX = G.ZoomY = CurrentPageZoom();
    QApplication::restoreOverrideCursor();
}

bool TLibraryPanel::SaveLibrary()
{
    // Refused silently: false here means "nothing loaded", while a failed write has already been
    // reported by writeLibrary.
    if (!LibraryReady())
        return false;
    return writeLibrary(LibraryFiles[LoadedIndex]);
}

bool TLibraryPanel::writeLibrary(const QString& path)
{
    // Writes the page in memory to the given path, whatever LoadedIndex says, so that
    // saveAsNewPage can use it for a new file. An error is shown here and the caller receives only
    // false.
    try {
        SaveLibraryFile(path, Library.Page());
    } catch (const pf::Error& e) {
        pf::ui::showMessage(this, Caption(),
                            tr3("Die Datei %1 kann nicht geschrieben werden.", "The file %1 can not be written.",
                                "Le fichier %1 n´a pas pu être sauvé.")
                                    .arg(Quoted(path)) +
                                u'\r' + e.message(),
                            pf::ui::MsgIcon::Error);
        return false;
    }
    return true;
}

void TLibraryPanel::SelectLibraryFolder(int index)
{
    // An index outside the list changes nothing: the old folder and its libraries stay.
    if (index < 0 || index >= int(LibraryFolders.size()))
        return;
    LibraryFolder = WithTrailingSlash(LibraryFolders[index].Path);
    ActiveLibraryFolder = index;
    // Leaves the combo without a choice, so the caller must select a library and call
    // CB_BiboChange.
    ListLibraries();
    storeSettings();
    // A missing folder stays selected with an empty list. The message comes after the settings are
    // stored, when the panel is already in its final state.
    if (!FolderExists()) {
        const QString q = Quoted(LibraryFolders[index].Path);
        const QString text = Language == 1   ? QStringLiteral("The library-folder %1 does not exist.")
                             : Language == 2 ? QStringLiteral("Le dossier de la librairie %1 n´existe pas.")
                                             : QStringLiteral("Das Bibliotheks-Vezeichnis %1 ist nicht vorhanden.");
        pf::ui::showMessage(this, Caption(), text.arg(q), pf::ui::MsgIcon::Information);
    }
}

void TLibraryPanel::fillFolderMenu()
{
    Popup_BiboChange->clear();
    for (size_t i = 0; i < LibraryFolders.size(); ++i) {
        QAction* a = Popup_BiboChange->addAction(LibraryFolders[i].Name);
        a->setCheckable(true);
        a->setChecked(int(i) == ActiveLibraryFolder);
        connect(a, &QAction::triggered, this, [this, i] {
            // Choosing the active folder again does not reload it. The click may have removed the
            // tick, but the menu is rebuilt at the next opening.
            if (int(i) == ActiveLibraryFolder)
                return;
            SelectLibraryFolder(int(i));
            if (CB_Bibo->count() > 0)
                CB_Bibo->setCurrentIndex(0);
            // Also called when the new folder is empty: it then clears the grid and stores the
            // settings.
            CB_BiboChange();
        });
    }
    Popup_BiboChange->addSeparator();
    QAction* manage = Popup_BiboChange->addAction(tr3("Bibliotheken...", "Libraries...", "Librairies..."));
    connect(manage, &QAction::triggered, this, [this] {
        if (OnManageLibraries)
            OnManageLibraries();
    });
}

void TLibraryPanel::chooseByName(const QString& name)
{
    // A negative result leaves the combo as it is, and the current choice is then loaded again.
    const int i = FindLibrary(entries_, name);
    if (i >= 0)
        CB_Bibo->setCurrentIndex(i);
    CB_BiboChange();
}

void TLibraryPanel::saveAsNewPage(const QString& entered, bool copy)
{
    // Cut to the byte limit of the page name, which can be shorter than what the name field
    // accepts.
    const QString name = CutToBytes(entered, kPageNameLength);
    const QString path = NewLibraryFileName(LibraryFolder);
    // For a copy the loaded symbols stay and go into the new file under the new name. The file
    // they came from is not touched.
    if (!copy)
        Library.ClearSymbols();
    // Until ListLibraries runs, LoadedIndex still points at the old file while the name, and for a
    // new page the symbols, are already changed. SaveLibrary must not be called in between, which
    // is why the path is passed to writeLibrary directly.
    Library.Page().PageName = name;
    writeLibrary(path);
    ListLibraries();
    // Looked up by path, because names may occur twice. The name is the second choice, for a path
    // that does not appear in the listing.
    const int i = LibraryFiles.indexOf(path);
    if (i >= 0)
        CB_Bibo->setCurrentIndex(i);
    else
        chooseByName(name);
    // Reads the page back from its file, so the grid shows what was really written and LoadedIndex
    // is valid again.
    CB_BiboChange();
}

void TLibraryPanel::NeueSeiteerstellen()
{
    // Needs only an existing folder, not a loaded library: this is how the first page of an empty
    // folder is made.
    if (!FolderExists())
        return;
    const auto name = ChooseName(tr3("Neue Seite", "New entry", "Nouvelle entrée"));
    if (name)
        saveAsNewPage(*name, false);
}

void TLibraryPanel::BibliothekSeitekopieren()
{
    // Needs a loaded library as well, since its symbols are what gets copied.
    if (!LibraryReady() || !FolderExists())
        return;
    const auto name = ChooseName(tr3("Neue Seite", "New entry", "Nouvelle entrée"));
    if (name)
        saveAsNewPage(*name, true);
}

void TLibraryPanel::Seiteumbenennen()
{
    if (!LibraryReady())
        return;
    const auto name = ChooseName(Library.Page().PageName);
    if (!name)
        return;
    // Remembered before ListLibraries, which resets LoadedIndex and builds the file list anew.
    const QString path = LibraryFiles[LoadedIndex];
    // Changes only the name stored inside the library. SaveLibrary writes to the same path, so the
    // file name stays.
    Library.Page().PageName = CutToBytes(*name, kPageNameLength);
    SaveLibrary();
    ListLibraries();
    // Several libraries may carry the name: the renamed file stays chosen.
    const int i = LibraryFiles.indexOf(path);
    if (i >= 0)
        CB_Bibo->setCurrentIndex(i);
    CB_BiboChange();
}

void TLibraryPanel::Seitelschen()
{
    if (!LibraryReady())
        return;
    // At least one page has to remain in the folder.
    if (CB_Bibo->count() <= 1) {
        pf::ui::showMessage(this, Caption(),
                            tr3("Die letzte Bibliotheksseite kann nicht gelöscht werden.",
                                "You can not delete the last page of the library.",
                                "Vous ne pouvez pas effacer la dernière page de la librairie."),
                            pf::ui::MsgIcon::Information);
        return;
    }
    const QString q = Quoted(Library.Page().PageName);
    const QString text = Language == 1   ? QStringLiteral("Remove page %1 from the library?")
                         : Language == 2 ? QStringLiteral("Enlever page %1 de la librairie ?")
                                         : QStringLiteral("Seite %1 ganz aus der Bibliothek löschen?");
    if (pf::ui::ask(this, Caption(), text.arg(q), pf::ui::Yes | pf::ui::No, pf::ui::No) != pf::ui::Yes)
        return;
    // Copied, because LoadedIndex is reset below while the same position is still needed.
    const int index = LoadedIndex;
    QString error;
    if (!DeleteLibraryFile(LibraryFiles[index], error)) {
        // The page stays listed and loaded: its file is still there.
        pf::ui::showMessage(this, Caption(),
                            tr3("Die Datei %1 kann nicht gelöscht werden.", "The file %1 can not be deleted.",
                                "Le fichier %1 ne peut pas être effacé.")
                                    .arg(Quoted(LibraryFiles[index])) +
                                u'\r' + error,
                            pf::ui::MsgIcon::Error);
        return;
    }
    // Removed at one index from the three parallel lists. The folder need not be read again for
    // this.
    CB_Bibo->removeItem(index);
    LibraryFiles.removeAt(index);
    entries_.erase(entries_.begin() + index);
    // Reset before the next load: after the removal the old index would name the neighbouring
    // library while the deleted one's symbols are still in memory.
    LoadedIndex = -1;
    // Goes to the library before the deleted one: deleting index 3 selects 2, and deleting 0
    // selects the new first one.
    CB_Bibo->setCurrentIndex(std::max(0, index - 1));
    CB_BiboChange();
}

void TLibraryPanel::Information()
{
    if (!LibraryReady())
        return;
    // The name and the symbol count come from memory, the file and folder from the path of the
    // loaded library.
    const QFileInfo fi(LibraryFiles[LoadedIndex]);
    QDialog dlg(this);
    dlg.setObjectName(QStringLiteral("BInfoDlg"));
    dlg.setWindowTitle(tr3("Bibliotheksinformation", "Library", "Librairie"));
    auto* form = new QFormLayout(&dlg);
    auto row = [&](const char* de, const char* en, const char* fr, const char* name, const QString& value) {
        auto* l = new QLabel(value, &dlg);
        l->setObjectName(QString::fromLatin1(name));
        form->addRow(tr3(de, en, fr), l);
    };
    row("Name:", "Name:", "Nom:", "L_Name", Library.Page().PageName);
    row("Bauteile:", "Symbols:", "Symboles:", "L_Anzahl", QString::number(Library.Symbols.size()));
    row("Datei:", "File:", "Fichier:", "L_Datei", fi.fileName().toLower());
    row("Ordner:", "Path:", "Chemin:", "L_Ordner", WithTrailingSlash(fi.absolutePath()).toLower());
    auto* ok = new QPushButton("&OK", &dlg);
    connect(ok, &QPushButton::clicked, &dlg, &QDialog::accept);
    form->addRow(ok);
    pf::ui::NameControls(&dlg);
    dlg.exec();
}

void TLibraryPanel::SB_BiboSeiteUpClick()
{
    // At the first library, or with none chosen, nothing happens: there is no wrap to the end.
    if (CB_Bibo->currentIndex() > 0) {
        CB_Bibo->setCurrentIndex(CB_Bibo->currentIndex() - 1);
        CB_BiboChange();
    }
}

void TLibraryPanel::SB_BiboSeiteDownClick()
{
    // Stops at the last library. An empty combo has index -1 and count 0, so -1 < -1 fails and
    // nothing is loaded.
    if (CB_Bibo->currentIndex() < CB_Bibo->count() - 1) {
        CB_Bibo->setCurrentIndex(CB_Bibo->currentIndex() + 1);
        CB_BiboChange();
    }
}

void TLibraryPanel::UpdateChildPopup(int index, QPoint p)
{
    // The index is checked before the lambda runs, so CellRect gets only valid symbols. The
    // sensitive spot is the lower right corner of the cell: for a cell from 0 to 49 in both
    // directions it begins at x = 34 and y = 33.
    const bool inMarker = index >= 0 && index < int(Library.Symbols.size()) && [&] {
        const QRect cell = Library.CellRect(index);
        return p.x() >= cell.right() + 1 - 16 && p.y() >= cell.bottom() - 16;
    }();
    // The cast is valid only for elements of kind kBauteil, so Kind is tested first. Other
    // elements give null and close the pop-up.
    const TBauteil* symbol = inMarker && Library.Symbols[index]->Kind == kBauteil
                                 ? static_cast<const TBauteil*>(Library.Symbols[index])
                                 : nullptr;
    if (!symbol || symbol->Children.empty() || !Library.IsMarked(symbol)) {
        HideChildPopup();
        return;
    }
    const QRect cell = Library.CellRect(index);
    // The pop-up is a window of its own, so its position must be in screen coordinates. It stands
    // against the right edge of the cell.
    const QPoint at = View->mapToGlobal(QPoint(cell.right() + 1, cell.top()));
    const int h = Library.CellHeight(index) + 1;
    // Already in place for this cell, so further moves in the corner do nothing. The width is left
    // out of the comparison, because the paint handler adjusts it on its own.
    if (P_BiboChilds->isVisible() && P_BiboChilds->pos() == at && P_BiboChilds->height() == h)
        return;
    // Starts at least as wide as it is high. The first painting then reports the width that the
    // parts really need.
    P_BiboChilds->setGeometry(at.x(), at.y(), std::max(P_BiboChilds->width(), h), h);
    // The size may be the same as for the previous symbol, so the new content has to be requested
    // explicitly.
    PB_BiboChilds->invalidate();
    P_BiboChilds->show();
}

void TLibraryPanel::HideChildPopup()
{
    if (P_BiboChilds)
        P_BiboChilds->hide();
}

void TLibraryPanel::WheelOverPanel(bool up, Qt::KeyboardModifiers mods, Qt::MouseButtons buttons)
{
    // A held left button may mean a drag in preparation, and scrolling would move the cells away
    // under it.
    if (buttons & Qt::LeftButton)
        return;
    // With Ctrl the wheel changes the library instead of scrolling, up to the previous and down to
    // the next.
    if (mods & Qt::ControlModifier) {
        if (up)
            SB_BiboSeiteUpClick();
        else
            SB_BiboSeiteDownClick();
        return;
    }
    QScrollBar* bar = ScrollBox_Bibo->verticalScrollBar();
    // One fifth of the visible height: 500 pixels give a step of 100. The scroll bar itself limits
    // the value to its range.
    const int step = ScrollBox_Bibo->viewport()->height() / 5;
    bar->setValue(bar->value() + (up ? -step : step));
}

// ---------------------------------------------------------------- symbols

void TLibraryPanel::symbolsChanged()
{
    // Common end of the commands that add, change or remove symbols. The list comes first, because
    // the height and the painting depend on it, and saving comes last.
    Library.RebuildSymbolList();
    AdjustHeight();
    RefreshView();
    SaveLibrary();
}

void TLibraryPanel::NewSymbol()
{
    if (!LibraryReady())
        return;
    NewLibrarySymbol(Library);
    symbolsChanged();
    // Only after symbolsChanged, which has resized the view: before that the maximum would still
    // be that of the shorter grid.
    ScrollBox_Bibo->verticalScrollBar()->setValue(ScrollBox_Bibo->verticalScrollBar()->maximum());
}

void TLibraryPanel::EditSymbol()
{
    if (!LibraryReady() || !Library.SelectedSymbol())
        return;
    // The file is written only when the edit changed something.
    if (EditLibrarySymbol(Library, Library.SelectedSymbol()))
        symbolsChanged();
}

void TLibraryPanel::DeleteSymbol()
{
    if (!LibraryReady() || !Library.SelectedSymbol())
        return;
    if (pf::ui::ask(this, Caption(),
                    tr3("Soll das Bauteil aus der Bibliothek gelöscht werden?", "Delete component from the library?",
                        "Effacer composant de la librairie ?"),
                    pf::ui::Ok | pf::ui::Cancel, pf::ui::Ok) != pf::ui::Ok)
        return;
    // Works on the mark, which the modal question above leaves as it was.
    Library.DeleteMarked();
    symbolsChanged();
}

void TLibraryPanel::CopySymbol()
{
    if (!LibraryReady())
        return;
    // Copies by writing the symbol to a stream and reading it back, the same form that a drag
    // uses. The new symbol therefore shares no data with the old one.
    const QByteArray stream = Library.WriteMarked();
    if (stream.isEmpty())
        return;
    Library.AppendStream(stream);
    symbolsChanged();
    ScrollBox_Bibo->verticalScrollBar()->setValue(ScrollBox_Bibo->verticalScrollBar()->maximum());
}

bool TLibraryPanel::CopyIntoLibrary(const QByteArray& stream)
{
    // Without a loaded library the user may create a page first. A refusal ends the copy.
    if (!LibraryReady()) {
        const QString text = Language == 1   ? QStringLiteral("The librarie is empty. Do you want to create a new library page?")
                             : Language == 2 ? QStringLiteral("La librairie est vide. Créer nouvelle rubrique dans librairie?")
                                             : QStringLiteral("Die Bibliothek ist noch leer.\rMöchten Sie eine neue Bibliotheksseite erstellen?");
        if (pf::ui::ask(this, Caption(), text, pf::ui::Yes | pf::ui::No, pf::ui::Yes) != pf::ui::Yes)
            return false;
        NeueSeiteerstellen();
        // Tested again, because the name dialog can be cancelled, the folder may be missing, or
        // writing the new file may have failed.
        if (!LibraryReady())
            return false;
    }
    try {
        Library.AppendStream(stream);
    } catch (const pf::Error& e) {
        pf::ui::showMessage(this, Caption(), e.message(), pf::ui::MsgIcon::Error);
        // After an error the symbol list is rebuilt from whatever Library holds then, so that it
        // matches the elements again. Nothing is saved.
        Library.RebuildSymbolList();
        return false;
    }
    symbolsChanged();
    return true;
}

void TLibraryPanel::MoveMarkedTo(int to)
{
    // A refused move leaves the view and the file untouched.
    if (!Library.MoveSymbol(Library.MarkedIndex, to))
        return;
    RefreshView();
    SaveLibrary();
}

// ------------------------------------------------------------------- view

void TLibraryPanel::SetColumns(int columns)
{
    // The limits are those of ApplySettings. A value outside is ignored, not clamped, so the
    // buttons simply stop working at 1 and 10.
    if (columns < 1 || columns > 10)
        return;
    Library.Columns = columns;
    storeSettings();
    // Another column count changes the number of rows, so the height is computed before the
    // repaint.
    AdjustHeight();
    RefreshView();
}

void TLibraryPanel::HideHint()
{
    // Only our own hint: a tool tip of another control stays.
    if (HintShown)
        QToolTip::hideText();
    HintShown = false;
}

void TLibraryPanel::HideHintOutside(QPoint global)
{
    // Compared with the viewport and not with the view: the view is as long as the whole grid, and
    // parts of it lie outside the visible box.
    const QWidget* view = ScrollBox_Bibo->viewport();
    if (!view->rect().contains(view->mapFromGlobal(global)))
        HideHint();
}

void TLibraryPanel::SB_HintClick()
{
    Library.NamesAsHints = !Library.NamesAsHints;
    // The flag in Library decides, and the button is set to match it. A call from code without a
    // click thus keeps both in step.
    SB_Hint->setChecked(Library.NamesAsHints);
    storeSettings();
    AdjustHeight();
    RefreshView();
}

void TLibraryPanel::UpdateLibraryMenu()
{
    // Three levels, each including the one before: the folder exists, a library is loaded, a
    // symbol is selected. The actions are shared with the main window's library menu, so this sets
    // both.
    const bool folder = FolderExists();
    const bool library = folder && LibraryReady();
    const bool symbol = library && Library.SelectedSymbol() != nullptr;
    A_EditSymbol->setEnabled(symbol);
    A_CopySymbol->setEnabled(symbol);
    A_DeleteSymbol->setEnabled(symbol);
    A_NewSymbol->setEnabled(library);
    A_CopyPage->setEnabled(library);
    A_RenamePage->setEnabled(library);
    A_DeletePage->setEnabled(library);
    A_PageInfo->setEnabled(library);
    A_NewPage->setEnabled(folder);
    A_Explorer->setEnabled(folder);
}

void TLibraryPanel::AdjustHeight()
{
    // Measures the viewport, not the panel, because the scroll bar takes part of the width. At
    // least 1 is passed on, even before the column has been laid out.
    const int width = ScrollBox_Bibo->viewport()->width();
    Library.PanelWidth = std::max(1, width);
    // Set, like the width, before Library.AdjustHeight is called.
    Library.ScrollClientHeight = ScrollBox_Bibo->viewport()->height();
    // A one-pixel image is enough: the canvas is needed only for measuring, and nothing drawn on
    // it is kept.
    QImage scratch(1, 1, QImage::Format_RGB32);
    pf::Canvas canvas(scratch);
    const int h = Library.AdjustHeight(canvas);
    View->resize(Library.PanelWidth, h);
}

void TLibraryPanel::RefreshView() { View->invalidate(); }

QImage TLibraryPanel::RenderPanel()
{
    View->flush();
    return grab().toImage();
}

// ------------------------------------------------------ main-window wiring

namespace {

// Takes symbols dropped on the page view and places them on the current page.
class PageDropTarget : public QObject {
public:
    // Belongs to the form through the QObject parent. Form and panel are held as plain references,
    // so both must exist as long as events arrive.
    PageDropTarget(TForm1& form, TLibraryPanel& panel) : QObject(&form), form_(form), panel_(panel) {}

protected:
    // Drag and drop events end here with true, so the paint box does not see them. Other events
    // are passed on.
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::DragEnter:
        // Both events share one branch, which works because QDragEnterEvent derives from
        // QDragMoveEvent.
        case QEvent::DragMove: {
            // The symbol is on the page while the drag goes on.
            auto* e = static_cast<QDragMoveEvent*>(event);
            TEditor* page = form_.CurrentPage;
            // Refused when the data is no symbol or no page is open. The result is still true,
            // since the event has been dealt with.
            if (!e->mimeData()->hasFormat(SymbolMimeType()) || !page) {
                e->ignore();
                return true;
            }
            try {
                // Names the library as the source when the drag began in this panel's view; for a
                // drag from elsewhere it is null.
                TEditor* source = e->source() == panel_.View ? &panel_.Library : nullptr;
                if (DragSymbolOver(*page, e->mimeData()->data(SymbolMimeType()), worldAt(*page, e->position()),
                                   source)) {
                    e->setDropAction(Qt::CopyAction);
                    e->accept();
                } else
                    e->ignore();
                // Repainted after a refusal too, so that the page shows the symbol's latest state.
                form_.PaintBox1->invalidate();
            } catch (const pf::Error&) {
                // Said once, at the drop.
                e->ignore();
            }
            return true;
        }
        case QEvent::DragLeave:
            // Tested first, because a drag that was refused has placed nothing on the page.
            // Leaving ends the placement with false, a drop with true.
            if (form_.CurrentPage && form_.CurrentPage->Tools().DropInProgress()) {
                EndSymbolDrag(*form_.CurrentPage, false);
                form_.PaintBox1->invalidate();
            }
            return true;
        case QEvent::Drop: {
            auto* e = static_cast<QDropEvent*>(event);
            TEditor* page = form_.CurrentPage;
            if (!page)
                return true;
            try {
                // Called once more at the final position, and only success marks the document as
                // modified. An error that the moves passed over in silence is shown here.
                if (DragSymbolOver(*page, e->mimeData()->data(SymbolMimeType()), worldAt(*page, e->position()))) {
                    form_.DocumentModified = true;
                    e->acceptProposedAction();
                    // The drop ends (and a symbol that asks for its value asks)
                    // once the drag has returned.
                    QTimer::singleShot(0, &form_, [this, page] {
                        // The page may have been closed before the timer fires. The pointer is
                        // therefore only compared with the open pages and is not used until one of
                        // them matches.
                        for (const auto& p : form_.Pages)
                            if (p.get() == page && page->Tools().DropInProgress()) {
                                EndSymbolDrag(*page, true);
                                form_.RefreshPage();
                                return;
                            }
                    });
                }
            } catch (const pf::Error& err) {
                pf::ui::showMessage(&form_, Caption(), err.message(), pf::ui::MsgIcon::Error);
            }
            return true;
        }
        default:
            return false;
        }
    }

private:
    // The position in the paint box is taken relative to the page's origin and then converted:
    // position (120, 80) with origin (20, 10) converts pixel (100, 70).
    static TFloatPoint worldAt(TEditor& page, QPointF pos) { return page.PixelToWorld(pos.toPoint() - page.Origin); }

    TForm1& form_;
    TLibraryPanel& panel_;
};

}  // namespace

QMenu* AddLibraryMenu(QMainWindow& window, TLibraryPanel& panel)
{
    auto* menu = new QMenu(panel.Language == 1   ? QStringLiteral("&Library")
                           : panel.Language == 2 ? QStringLiteral("&Librairie")
                                                 : QStringLiteral("B&ibliothek"),
                           &window);
    menu->setObjectName(QStringLiteral("Bibliothek1"));
    // The panel's own commands: one enabled state serves both menus.
    menu->addActions(panel.BiboPopup->actions());
    // The actions are shared, but their state is only current after an update, so this menu
    // refreshes it on opening just as the panel's pop-up does.
    QObject::connect(menu, &QMenu::aboutToShow, &panel, [&panel] { panel.UpdateLibraryMenu(); });
    // Read before the insertion, so the last entry is still the old one. On an empty menu bar the
    // null action makes insertMenu append.
    const QList<QAction*> top = window.menuBar()->actions();
    // Before the help menu, which stays last.
    window.menuBar()->insertMenu(top.isEmpty() ? nullptr : top.back(), menu);
    // Hidden: the commands are reached from the panel; the menu keeps them
    // where the window's other commands are.
    menu->menuAction()->setVisible(false);
    return menu;
}

TLibraryPanel* AttachLibraryPanel(TForm1& form)
{
    // Creates the panel and ties it to the form. The order matters: settings and zoom callback are
    // set before docking, which may already resize the panel, and the stored state is applied at
    // the very end, when pages, hooks and folders are ready.
    auto* panel = new TLibraryPanel(form.Language);
    panel->Settings = &form.Settings;
    // Evaluated on each call, so it follows a change of page. Without a page it returns the
    // present G.ZoomX and so leaves it unchanged.
    panel->CurrentPageZoom = [&form] { return form.CurrentPage ? double(form.CurrentPage->Zoom()) : G.ZoomX; };
    form.DockLibraryPanel(panel);
    // The hook list belongs to the form and may outlive the panel. QPointer turns null when the
    // panel is deleted, and the hook then does nothing.
    form.IdleHooks.push_back([p = QPointer<TLibraryPanel>(panel)] {
        if (p)
            p->HideHintOutside(QCursor::pos());
    });
    form.PaintBox1->setAcceptDrops(true);
    // Drops on the page are handled by a filter, so the paint box needs no knowledge of libraries.
    // The form owns the filter.
    form.PaintBox1->installEventFilter(new PageDropTarget(form, *panel));
    // A dropped symbol that asks for its value asks through its page.
    auto askOnDrop = [&form](TEditor& page) {
        // The dialog gets the form as its parent and the form's language at the time of the
        // question.
        page.Tools().AskValue = [&form](TBauteil&, QString& value) {
            return AskValueText(value, form.Language, &form);
        };
    };
    // The hook covers pages connected later and the loop those already open. Without the loop the
    // existing pages would drop symbols without asking.
    form.PageConnectedHooks.push_back(askOnDrop);
    for (const auto& p : form.Pages)
        askOnDrop(*p);
    AddLibraryMenu(form, *panel);
    // "Copy component(s) into the library" of the component menu and the page pop-up.
    form.SetCommand(QStringLiteral("BauteilBiboCopy"), [&form, panel] {
        if (!form.CurrentPage)
            return;
        pf::BinaryWriter w;
        form.CurrentPage->WriteElements(w, true);
        // A stream of four bytes or fewer counts as nothing to copy, so the library is not touched
        // and no question about a new page appears.
        if (w.size() > 4)
            panel->CopyIntoLibrary(w.data());
    });
    // A fresh installation has no library folders yet: the default ones in
    // the data folder are made, so that new library pages have a home.
    for (const TBiboEintrag& e : form.Settings.LibraryFolders)
        if (!form.DataFolder.isEmpty() && e.Path.startsWith(form.DataFolder + QStringLiteral("BIBO/")))
            QDir().mkpath(e.Path);
    // A copy is needed: ApplySettings stores into form.Settings while it runs and would overwrite
    // the active library before reading it.
    const TWirlaSettings s = form.Settings;
    // Comes after the folders have been created, since it lists the active one and would report it
    // as missing.
    panel->ApplySettings(s);
    return panel;
}

}  // namespace wirla
