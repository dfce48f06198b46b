/*
 * Joins the macro tree, the preview box and the board around a TMakroLibrary, which does the file
 * and geometry work on G.MakroObjekte. Choosing a macro node loads it into the preview; from the
 * preview or the tree it is dragged over the board, drawn there on a snapshot of the view, and
 * dropped as copies. With the component box checked, the dropped copies are then made into a
 * component and shown in a modal dialog. filling_ silences the tree's signals while code changes
 * it, saving_ blanks the preview during a save, and dragActive_ marks a held snapshot.
 */
#include "platiq/editor/makro_panel.h"

#include "platiq/editor/panel_splitter.h"

#include "platform/canvas.h"
#include "platform/language.h"
#include "platform/scoped_value.h"
#include "platform/ui/message_box.h"
#include "platform/ui/paint_box.h"
#include "platform/errors.h"
#include "platiq/editor/board_editing.h"
#include "platiq/editor/board_view.h"
#include "platiq/editor/form1_tools.h"
#include "platiq/editor/grid_paint.h"
#include "platiq/editor/tool_snap.h"
#include "platiq/editor/file_chooser.h"
#include "platiq/editor/form1.h"
#include "platiq/editor/form1_texts.h"
#include "platiq/editor/toolbar_glyphs.h"
#include "platiq/model/board_paint.h"
#include "platiq/model/geometry.h"
#include "platiq/model/makro_file.h"
#include "platiq/model/groups.h"
#include "platiq/model/objekt_list.h"
#include "platiq/model/panel_services.h"
#include "platiq/model/platine.h"
#include "platiq/model/view_state.h"

#include <QApplication>
#include <QCheckBox>
#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cmath>
#include <limits>

namespace plq {

// Marks a drag that began in the preview. The payload is the macro's path, but the board tests
// only for this format, and the drop copies what the preview holds.
const char* const MakroDragMime = "application/x-platiq-makro";

namespace {

QString T(const char* de, const char* en, const char* fr) { return pf::Tr3(G.Language, de, en, fr); }

QString TableHint(const char* name) { return MainText(name, TTextProp::Hint, G.Language); }

// "Caption|long help": the first part is the tool tip, the second the status help.
void Hint(QWidget* w, const QString& hint)
{
    // "Save|Saves the board" gives Save as tool tip and accessible name and the rest as status
    // help; without a bar the whole text serves for all three.
    const int bar = hint.indexOf(QLatin1Char('|'));
    const QString shortHint = bar < 0 ? hint : hint.left(bar);
    w->setToolTip(shortHint);
    w->setStatusTip(bar < 0 ? hint : hint.mid(bar + 1));
    w->setAccessibleName(shortHint);
}

QToolButton* Button(QWidget* parent, const char* name, const QString& text, const QString& hint)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(text);
    Hint(b, hint);
    return b;
}

}  // namespace

// Builds the widgets, hands the library what it needs from the form and hooks itself into
// PaintBox1. The form must outlive the panel's use of it: the library keeps a pointer to
// form->TextDialogProps. The three drag hooks on the board capture this panel, so they must not
// run after it is gone.
TMakroPanel::TMakroPanel(TForm1* form, QWidget* parent) : QWidget(parent), form_(form)
{
    setObjectName(QStringLiteral("MakroPanel"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(2, 2, 2, 2);
    column->setSpacing(2);

    TV_Makros = new QTreeWidget(this);
    TV_Makros->setObjectName(QStringLiteral("TV_Makros"));
    TV_Makros->setAccessibleName(T("Makros", "Macros", "Macros"));
    TV_Makros->header()->hide();
    TV_Makros->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    TV_Makros->setDragEnabled(true);
    TV_Makros->setDragDropMode(QAbstractItemView::DragOnly);
    column->addWidget(TV_Makros, 1);

    // Below the tree and its bar: the preview with its controls.
    P_MakroPanel = new QWidget(this);
    P_MakroPanel->setObjectName(QStringLiteral("P_MakroPanel"));
    auto* lower = new QVBoxLayout(P_MakroPanel);
    lower->setContentsMargins(0, 0, 0, 0);
    lower->setSpacing(2);
    Splitter3 = new TPanelSplitter(P_MakroPanel, Qt::Horizontal, 0, this);
    Splitter3->setObjectName(QStringLiteral("Splitter3"));
    Splitter3->setAccessibleName(T("Höhe der Makrovorschau", "Height of the macro preview", "Hauteur de l´aperçu macro"));
    column->addWidget(Splitter3);
    column->addWidget(P_MakroPanel);
    QWidget* const host = P_MakroPanel;

    CB_Bauteil = new QCheckBox(MainText("CB_Bauteil", TTextProp::Caption, G.Language), host);
    CB_Bauteil->setObjectName(QStringLiteral("CB_Bauteil"));
    CB_Bauteil->setAccessibleName(CB_Bauteil->text());
    lower->addWidget(CB_Bauteil);

    auto* row = new QHBoxLayout;
    row->setSpacing(1);
    SB_MakroSave = Button(host, "SB_MakroSave", QString(), TableHint("SB_MakroSave"));
    SB_MakroDelete = Button(host, "SB_MakroDelete", QString(), TableHint("SB_MakroDelete"));
    SB_MakroRotieren = Button(host, "SB_MakroRotieren", QString(), TableHint("SB_MakroRotieren"));
    SB_MakroDurchkontaktieren = Button(host, "SB_MakroDurchkontaktieren", QStringLiteral("V"), TableHint("SB_MakroDurchkontaktieren"));
    SB_MakroDurchkontaktieren->setCheckable(true);
    SB_MakroLayerChange = Button(host, "SB_MakroLayerChange", QStringLiteral("TOP"), TableHint("SB_MakroLayerChange"));
    SB_MakroSave->setIcon(ToolbarGlyph(GlyphSave));
    SB_MakroDelete->setIcon(ToolbarGlyph(GlyphDelete));
    SB_MakroRotieren->setIcon(ToolbarGlyph(GlyphRotieren));
    for (QToolButton* b : {SB_MakroSave, SB_MakroDelete, SB_MakroRotieren, SB_MakroDurchkontaktieren, SB_MakroLayerChange})
        row->addWidget(b);
    row->addStretch(1);
    lower->addLayout(row);

    auto* texts = new QWidget(host);
    texts->setObjectName(QStringLiteral("P_MakroText"));
    auto* textColumn = new QVBoxLayout(texts);
    textColumn->setContentsMargins(0, 0, 0, 0);
    textColumn->setSpacing(1);
    E_Makrotext2 = new QLineEdit(texts);
    E_Makrotext2->setObjectName(QStringLiteral("E_Makrotext2"));
    E_Makrotext1 = new QLineEdit(texts);
    E_Makrotext1->setObjectName(QStringLiteral("E_Makrotext1"));
    int line = 2;
    for (QLineEdit* e : {E_Makrotext2, E_Makrotext1}) {
        e->setMaxLength(MakroTextLength);
        e->setStyleSheet(QStringLiteral("color: navy;"));
        e->setAccessibleName(T("Beschreibung %1", "Description %1", "Description %1").arg(line--));
        textColumn->addWidget(e);
    }
    lower->addWidget(texts);

    auto* black = new QWidget(host);
    black->setObjectName(QStringLiteral("P_MakroVorschau"));
    black->setStyleSheet(QStringLiteral("background: black;"));
    auto* blackLayout = new QVBoxLayout(black);
    blackLayout->setContentsMargins(0, 0, 0, 0);
    PB_Makro = new pf::ui::PaintBox(black);
    PB_Makro->setObjectName(QStringLiteral("PB_Makro"));
    PB_Makro->setCursor(Qt::PointingHandCursor);
    Hint(PB_Makro, TableHint("PB_Makro"));
    PB_Makro->setMinimumHeight(120);
    PB_Makro->onPaint = [this](pf::Surface&) { PB_MakroPaint(); };
    PB_Makro->installEventFilter(this);
    blackLayout->addWidget(PB_Makro);
    lower->addWidget(black, 1);
    G.MakroPaintBox = PB_Makro;

    Library.MakroDir = form->Settings().MakroDir;
    Library.TextProps = &form->TextDialogProps;
    Library.PixelsPerInch = form->logicalDpiX();
    // Turning the preview keeps labels that sat at their standard places
    // there: the component dialog, prepared for the preview, knows them.
    Library.AlignTexts = [](bool apply) {
        // Loaded anew at each call: RotateMakro asks before turning and applies afterwards, and
        // the dialog has to see where the labels lie by then.
        TComponentDialog& dialog = Panels().ComponentDialog;
        dialog.LoadComponent(G.MakroObjekte, 0);
        return dialog.AlignTexts(apply);
    };

    // filling_ is set while code fills, renames or deletes nodes, because those changes raise the
    // same signals as the user's own.
    connect(TV_Makros, &QTreeWidget::currentItemChanged, this, [this] {
        if (!filling_)
            TV_MakrosChange();
    });
    connect(TV_Makros, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (QFileInfo(SelectedMakroPath()).isFile()) {
            PB_MakroDblClick();
            // PB_MakroDblClick tells the preview to ignore its next press. This double click came
            // from the tree, so the next press on the preview is a real one and may start a drag.
            suppressNextDown_ = false;
        }
    });
    connect(TV_Makros, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item) {
        if (!filling_)
            TV_MakrosEdited(item, item->text(0));
    });
    connect(SB_MakroSave, &QToolButton::clicked, this, [this] { Makrospeichern1Click(); });
    connect(SB_MakroDelete, &QToolButton::clicked, this, [this] { B_MakroLoeschenClick(); });
    connect(SB_MakroRotieren, &QToolButton::clicked, this, [this] { SB_MakroRotierenClick(); });
    connect(SB_MakroDurchkontaktieren, &QToolButton::toggled, this,
            [this](bool down) { SB_MakroDurchkontaktierenClick(down); });
    connect(SB_MakroLayerChange, &QToolButton::clicked, this, [this] { SB_MakroLayerChangeClick(); });
    // clicked fires for the user but not for setChecked, so code that checks the box calls
    // CB_BauteilClick itself.
    connect(CB_Bauteil, &QCheckBox::clicked, this, [this] { CB_BauteilClick(); });
    // textEdited leaves out setText, so ShowDescriptions filling the fields does not mark the
    // macro as edited.
    for (QLineEdit* e : {E_Makrotext1, E_Makrotext2})
        connect(e, &QLineEdit::textEdited, this, [this] {
            Library.Text1 = E_Makrotext1->text();
            Library.Text2 = E_Makrotext2->text();
            Library.MakroModified = true;
        });

    form->PaintBox1->OnDragMove = [this](QDragMoveEvent* e) { return PaintBox1DragOver(e); };
    form->PaintBox1->OnDrop = [this](QDropEvent* e) { PaintBox1DragDrop(e); };
    form->PaintBox1->OnDragLeave = [this] { DragEnded(); };
}

// A null parent means the top level. The name goes into UserRole as well as the text, because
// after an edit in the tree only that copy still names the file on disk.
void TMakroPanel::FillTree(QTreeWidgetItem* parent, const std::vector<TMakroNode>& nodes)
{
    for (const TMakroNode& n : nodes) {
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(TV_Makros);
        item->setText(0, n.Name);
        item->setFlags(item->flags() | Qt::ItemIsEditable | Qt::ItemIsDragEnabled);
        item->setData(0, Qt::UserRole, n.Name);
        FillTree(item, n.Children);
    }
}

void TMakroPanel::ScanMakroFolder()
{
    form_->L_Hilfetext->setText(T("Makros einlesen...", "Laoding macros...", "Charger macros...") + QLatin1Char('\n') +
                                Library.MakroDir.toLower());
    // The scan runs inside this call and blocks the event loop, so the message is painted at once.
    form_->L_Hilfetext->repaint();
    // Clearing and filling change items and the current one; without the flag these changes would
    // reach TV_MakrosChange or TV_MakrosEdited.
    const pf::ScopedValue<bool> filling(filling_, true);
    TV_Makros->setUpdatesEnabled(false);
    TV_Makros->clear();
    FillTree(nullptr, plq::ScanMakroFolder(Library.MakroDir, true));
    TV_Makros->setUpdatesEnabled(true);
    form_->L_Hilfetext->clear();
}

// Climbs from the node to its top ancestor, putting each name in front: R1 inside SMD gives SMD,
// R1. A null node leaves the list empty, which yields an empty path.
QString TMakroPanel::MakroNodePath(const QTreeWidgetItem* node) const
{
    QStringList names;
    for (; node; node = node->parent())
        names.prepend(node->text(0));
    return plq::MakroNodePath(Library.MakroDir, names);
}

QString TMakroPanel::SelectedMakroPath() const { return MakroNodePath(TV_Makros->currentItem()); }

// Compares absolute paths without regard to case, nested nodes included. Making the found node
// current raises currentItemChanged, so outside a filling_ scope this also loads the macro. An
// unknown path leaves the selection as it was.
void TMakroPanel::SelectMakroNode(const QString& path)
{
    if (path.isEmpty())
        return;
    const QString wanted = QFileInfo(path).absoluteFilePath();
    for (QTreeWidgetItemIterator it(TV_Makros); *it; ++it)
        if (QFileInfo(MakroNodePath(*it)).absoluteFilePath().compare(wanted, Qt::CaseInsensitive) == 0) {
            TV_Makros->setCurrentItem(*it);
            TV_Makros->scrollToItem(*it);
            return;
        }
}

void TMakroPanel::ShowDescriptions()
{
    E_Makrotext1->setText(Library.Text1);
    E_Makrotext2->setText(Library.Text2);
}

void TMakroPanel::TV_MakrosChange()
{
    // Edits still typed go with the macro they belong to.
    Library.Text1 = E_Makrotext1->text();
    Library.Text2 = E_Makrotext2->text();
    const QString path = SelectedMakroPath();
    if (!IsMakroFile(path))
        return;
    QString message;
    // Writes an edited old macro back with the texts taken above before it replaces them, so the
    // fields may be refilled only afterwards.
    const bool ok = Library.LoadMakro(path, &message);
    ShowDescriptions();
    RepaintPreview();
    if (!ok && !message.isEmpty())
        pf::ui::showMessage(form_, QStringLiteral("Platiq"), message, pf::ui::MsgIcon::Warning);
}

// Renames the file or folder behind an edited node. The old path is built from the stored name and
// the parents' texts: R1 under SMD changed to R2 looks for SMD/R1 in the library folder.
void TMakroPanel::TV_MakrosEdited(QTreeWidgetItem* node, const QString& newText)
{
    if (!node)
        return;
    // The item's text is already the new one; its name on disk is kept beside it.
    const QString oldName = node->data(0, Qt::UserRole).toString();
    if (oldName == newText)
        return;
    QStringList names{oldName};
    for (const QTreeWidgetItem* p = node->parent(); p; p = p->parent())
        names.prepend(p->text(0));
    const QString oldPath = plq::MakroNodePath(Library.MakroDir, names);
    const TMakroRenameResult r = Library.Rename(oldPath, newText);
    const pf::ScopedValue<bool> filling(filling_, true);
    if (!r.Ok) {
        pf::ui::showMessage(form_, QStringLiteral("Platiq"), r.Message, pf::ui::MsgIcon::Warning);
        node->setText(0, oldName);
        return;
    }
    node->setData(0, Qt::UserRole, newText);
}

bool TMakroPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == PB_Makro) {
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* m = static_cast<QMouseEvent*>(event);
            // The press after a double click does not arm a drag; it uses up the flag, so the one
            // after it counts again.
            if (suppressNextDown_) {
                suppressNextDown_ = false;
                break;
            }
            if (m->button() == Qt::LeftButton) {
                pressed_ = true;
                pressPos_ = m->position().toPoint();
            }
            break;
        }
        case QEvent::MouseMove: {
            auto* m = static_cast<QMouseEvent*>(event);
            // Ten pixels in x and y together start the drag: 6 across and 4 down are enough, 5 and
            // 4 are not. pressed_ is cleared first because the drag runs its own loop and the
            // release may not arrive here.
            if (pressed_ && (m->position().toPoint() - pressPos_).manhattanLength() >= 10) {
                pressed_ = false;
                StartDrag();
            }
            break;
        }
        case QEvent::MouseButtonRelease: pressed_ = false; break;
        case QEvent::MouseButtonDblClick:
            pressed_ = false;
            PB_MakroDblClick();
            return true;
        default: break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool TMakroPanel::CanDrag() const { return !G.MakroObjekte.Empty(); }

void TMakroPanel::StartDrag()
{
    if (!CanDrag())
        return;
    auto* drag = new QDrag(PB_Makro);
    auto* data = new QMimeData;
    data->setData(QString::fromLatin1(MakroDragMime), Library.MakroFile.toUtf8());
    drag->setMimeData(data);
    // Returns only after the drop or the cancel, and PaintBox1DragDrop runs inside it. After a
    // drop dragActive_ is already false and DragEnded does nothing; after a cancel over the board
    // it removes the macro drawn there. The drag owns the mime data, and Qt deletes the drag
    // object itself.
    drag->exec(Qt::CopyAction);
    DragEnded();
}

// Leaves out labels that are not drawn, the same ones DropMakro skips, so the drag shows what the
// drop will add.
std::vector<TObjekt*> TMakroPanel::ShownElements() const
{
    std::vector<TObjekt*> shown;
    for (TObjekt* o : G.MakroObjekte)
        if (!IsComponentLabelText(*o) || o->Drawn)
            shown.push_back(o);
    return shown;
}

// Answers whether the board takes the drag, and draws the macro at the snapped position. A drag
// from the tree is known by its source widget and needs a macro file selected; what is drawn and
// later dropped is the loaded preview.
bool TMakroPanel::PaintBox1DragOver(QDragMoveEvent* event)
{
    const QMimeData* data = event->mimeData();
    const bool fromPreview = data->hasFormat(QString::fromLatin1(MakroDragMime));
    const bool fromTree = event->source() == TV_Makros && QFileInfo(SelectedMakroPath()).isFile();
    if (!(fromPreview || fromTree) || !CanDrag())
        return false;
    if (!dragActive_) {
        // The first move over the board: the view as it is becomes the
        // background the macro is drawn over.
        dragActive_ = true;
        // Tool, overlays and pending painting are settled before the snapshot, or their traces
        // would stay in the background for the whole drag.
        form_->SelectStandardTool();
        form_->EraseOverlays();
        if (form_->PaintBox1->pending())
            form_->UpdateBoardView();
        FreeViewSnapshot();
        SnapshotBoardView(form_->PaintBox1->pixels().image());
        // NaN equals nothing, so the comparison below cannot match on the first move and the macro
        // is drawn at least once.
        dragPoint_ = TFPoint{std::numeric_limits<float>::quiet_NaN(), 0};
    }
    TFPoint p = form_->DeviceToBoard(event->position().toPoint() + form_->ScrollPosition(), false);
    TSnapContext ctx;
    ctx.Mods.Ctrl = event->modifiers() & Qt::ControlModifier;
    ctx.Mods.Shift = event->modifiers() & Qt::ShiftModifier;
    const bool snapped = SnapPoint(p, G.Objekte, ctx);
    // Snapping can map many mouse positions to one point; nothing is redrawn until the point or
    // its snap state changes.
    if (p.x == dragPoint_.x && p.y == dragPoint_.y && snapped == dragSnapped_)
        return true;
    dragPoint_ = p;
    dragSnapped_ = snapped;
    form_->ToolHost().DrawDragPreview(ShownElements(), false, p, p, snapped);
    form_->ShowCursorPosition(p);
    return true;
}

// Reached when the drag leaves the board, when exec returns and from a drop that cannot be carried
// out, so it may run twice; the flag makes the second call do nothing. Coming back over the board
// starts over with a fresh snapshot.
void TMakroPanel::DragEnded()
{
    if (!dragActive_)
        return;
    dragActive_ = false;
    // The macro drawn over the view goes with the background it was drawn on.
    FreeViewSnapshot();
    form_->RepaintBoard();
}

void TMakroPanel::PaintBox1DragDrop(QDropEvent* event)
{
    if (!CanDrag() || Project.Platinen.empty()) {
        DragEnded();
        return;
    }
    // Dropped without a move over the board first: the tool changes now,
    // before the copies are marked.
    form_->SelectStandardTool();
    // Where the preview was drawn last; a drop without a move before it
    // takes the drop position.
    if (!dragActive_ || std::isnan(dragPoint_.x)) {
        dragPoint_ = form_->DeviceToBoard(event->position().toPoint() + form_->ScrollPosition(), false);
        SnapPoint(dragPoint_, G.Objekte, TSnapContext{});
    }
    // The undo step has to hold the board without the copies, so it comes before DropMakro, which
    // leaves it to the caller.
    form_->SaveUndoStep();
    G.Drawing = 0;
    form_->Fadenkreuz.Hide(form_->PaintBox1->pixels());
    Library.AsComponent = CB_Bauteil->isChecked();
    Library.DropMakro(dragPoint_, G.MakroPadsAsVias != 0);
    // Cleared here so that the DragEnded call that follows in StartDrag finds nothing left to end.
    dragActive_ = false;
    FreeViewSnapshot();
    form_->RepaintBoard();
    if (TBoardEditing* editing = BoardEditing(*form_))
        editing->ShowSelectionInToolPanel(false);
    form_->UpdateCommandStates();
    // The component dialog is modal: it opens once the drop is over.
    if (Library.AsComponent)
        QTimer::singleShot(0, this, [this] { MakeDroppedComponent(); });
}

// Makes the freshly dropped copies a component and opens its dialog. The dialog is loaded twice:
// first to see whether there are several components or missing labels, then again to take in the
// component just made. With several components no dialog opens and only the list and the view are
// refreshed.
void TMakroPanel::MakeDroppedComponent()
{
    form_->SelectStandardTool();
    TComponentDialog& dialog = Panels().ComponentDialog;
    dialog.LoadComponent(G.Objekte, 0);
    if (!dialog.MultiComponent) {
        try {
            // A macro without labels gets them here, placed beside its body.
            if (!dialog.IdText || !dialog.ValueText)
                dialog.StoreTexts();
            MakeComponentFromSelection();
        } catch (const pf::Error& e) {
            pf::ui::showMessage(form_, QStringLiteral("Platiq"), e.message(), pf::ui::MsgIcon::Warning);
            Panels().ComponentList.RebuildList();
            return;
        }
        dialog.LoadComponent(G.Objekte, 0);
        dialog.EnableBreakUp(false);
        dialog.SetLabelsVisible(form_->Settings().BezSichtbarDefault, form_->Settings().WertSichtbarDefault);
        form_->RepaintBoard();
        dialog.ShowModal();
    }
    Panels().ComponentList.RebuildList();
    form_->RepaintBoard();
    form_->UpdateCommandStates();
}

void TMakroPanel::RepaintPreview()
{
    PB_Makro->invalidate();
    PB_Makro->update();
}

void TMakroPanel::PB_MakroPaint()
{
    pf::Surface& pixels = PB_Makro->pixels();
    pixels.fill(pf::TColor(0));
    // saving_ keeps the preview black while a save rescans the tree and loads the new macro.
    if (G.MakroObjekte.Empty() || saving_) {
        pixels.markAllDirty();
        return;
    }
    const QRect box(QPoint(0, 0), pixels.size());
    const TMakroPreviewFit fit = ZoomMakroPreview(box);
    // G.Zoom and G.ViewMode are global, so the fitted values hold for this paint only and the
    // previous ones come back at its end.
    const pf::ScopedValue<double> zoom(G.Zoom, fit.Scale);
    const pf::ScopedValue<uint8_t> mode(G.ViewMode, 1);
    pf::Canvas canvas(pixels);
    const TViewMapping& m = fit.Mapping;
    canvas.setMapMode(pf::MapMode::Isotropic);
    canvas.setWindowExt(m.WindowExt.x, m.WindowExt.y);
    canvas.setViewportExt(m.ViewportExt.x, m.ViewportExt.y);
    canvas.setWindowOrg(m.WindowOrg.x, m.WindowOrg.y);
    canvas.setViewportOrg(m.ViewportOrg.x, m.ViewportOrg.y);
    // The anti-aliased painter draws the grid itself.
    if (!G.Antialias)
        DrawGrid(canvas, TPoint{0, 0}, pixels.size(), G.ViewOrigin, form_->GridStyle());
    // With the via switch down the pads show as the vias they will become.
    std::vector<TObjekt*> madeVias;
    // Only pads changed here are noted and set back after painting; pads that were vias before
    // keep their mark. A mark left behind would be in the list that the next write-back saves.
    if (G.MakroPadsAsVias)
        for (TObjekt* o : G.MakroObjekte)
            if (o->Kind == KindPad && !o->Via && IsCopperLayer(o->Layer)) {
                o->Via = 1;
                madeVias.push_back(o);
            }
    PaintObjekte(canvas, G.MakroObjekte, pixels.size(), &pixels.image());
    for (TObjekt* o : madeVias)
        o->Via = 0;
    pixels.markAllDirty();
}

void TMakroPanel::SB_MakroRotierenClick()
{
    Library.RotateMakro();
    RepaintPreview();
}

void TMakroPanel::SB_MakroLayerChangeClick()
{
    // Unlike turning, a change of side does not mark the macro as edited, and the side stays
    // chosen for macros loaded later.
    Library.ToggleSide();
    SB_MakroLayerChange->setText(Library.MakroTopSide ? QStringLiteral("TOP") : QStringLiteral("BOT"));
    RepaintPreview();
}

void TMakroPanel::SB_MakroDurchkontaktierenClick(bool down)
{
    // The preview's pads themselves stay as they are: painting marks them for a moment, DropMakro
    // marks only the copies.
    G.MakroPadsAsVias = down ? 1 : 0;
    RepaintPreview();
}

void TMakroPanel::CB_BauteilClick()
{
    // The labels stay in the list either way; unchecking only hides them, and DropMakro leaves
    // hidden ones out.
    Library.AsComponent = CB_Bauteil->isChecked();
    Library.SetMakroLabelsDrawn(Library.AsComponent);
    RepaintPreview();
}

// Opens the component dialog on the preview itself rather than on the board. With several
// components it only warns and changes nothing in the macro.
void TMakroPanel::PB_MakroDblClick()
{
    if (G.MakroObjekte.Empty())
        return;
    form_->SelectStandardTool();
    TComponentDialog& dialog = Panels().ComponentDialog;
    dialog.LoadComponent(G.MakroObjekte, 0);
    dialog.EnableBreakUp(false);
    if (dialog.MultiComponent) {
        pf::ui::showMessage(form_, QStringLiteral("Platiq"),
                            T("Das Makro besteht aus mehreren Bauteilen.\nEine getrennte Bearbeitung der Bauteile ist "
                              "hier nicht möglich.",
                              "The macro consists of more than 1 component.\nA separate editing of the components is "
                              "not possible.",
                              "La macro doit être constituée de plus d’ 1 élément.\nUne modification séprarée des "
                              "composant n’est pas possible."),
                            pf::ui::MsgIcon::Warning);
    } else {
        // Adds missing labels before the box is checked, so CB_BauteilClick finds them and marks
        // them as drawn.
        dialog.StoreTexts();
        CB_Bauteil->setChecked(true);
        CB_BauteilClick();
        if (dialog.ShowModal() == TComponentDialog::ResultOk) {
            dialog.StoreTexts();
            Library.Text1 = E_Makrotext1->text();
            Library.Text2 = E_Makrotext2->text();
            // WriteBack does nothing without this mark, and what the dialog changed is to reach
            // the file at once.
            Library.MakroModified = true;
            QString message;
            if (!Library.WriteBack(&message))
                WarnWriteFailed(message);
        }
        RepaintPreview();
    }
    suppressNextDown_ = true;
}

void TMakroPanel::WarnWriteFailed(const QString& message)
{
    pf::ui::showMessage(form_, QStringLiteral("Platiq"), message, pf::ui::MsgIcon::Warning);
}

void TMakroPanel::Makrospeichern1Click()
{
    if (G.Objekte.Empty()) {
        pf::ui::showMessage(form_, T("Makro speichern", "Savce macro", "Sauvegarder macro"),
                            T("Es befinden sich keine Elemente auf der aktuellen Platine.", "There are no elements on the board.",
                              "Il n´y a pas d´éléments sur la carte."),
                            pf::ui::MsgIcon::Warning);
        return;
    }
    form_->EraseOverlays();
    bool any = false;
    for (TObjekt* o : G.Objekte)
        any = any || o->Selected;
    if (!any &&
        pf::ui::ask(form_, T("Makro speichern", "Save as macro", "Sauvegarder comme macro"),
                    T("Sie haben keine Elemente markiert.\nSoll die gesamte Platine als Makro gespeichert werden ?",
                      "No objects selected.\nSave whole layout as macro?",
                      "Aucun objet sélectionné.\nSauvegarder tout le tracé comme une macro ?"),
                    pf::ui::Yes | pf::ui::No, pf::ui::Yes) != pf::ui::Yes)
        return;
    TFileDialogRequest request;
    request.Filter = T("Layout-Makros (*.qmx)", "Layout-Macros (*.qmx)", "Macros-Layout (*.qmx)");
    request.DefaultSuffix = QStringLiteral("qmx");
    const QString selected = SelectedMakroPath();
    // The file dialog starts where the tree stands: in a selected folder, beside a selected macro,
    // or in the library folder when nothing is selected.
    request.Folder = selected.isEmpty() ? Library.MakroDir
                                        : (QFileInfo(selected).isDir() ? selected : QFileInfo(selected).path());
    const QString name = form_->FileChooser()->SaveFileName(form_, request);
    if (!name.isEmpty()) {
        const pf::ScopedValue<bool> saving(saving_, true);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // SaveBoardAsMakro writes an edited preview back first, so the typed descriptions must be
        // in the library by then.
        Library.Text1 = E_Makrotext1->text();
        Library.Text2 = E_Makrotext2->text();
        const QString error = Library.SaveBoardAsMakro(name);
        // The new file has no node until the scan; selecting it afterwards loads it into the
        // preview. The override cursor must be restored on each way out, so a return added before
        // that call would leave the wait cursor on.
        ScanMakroFolder();
        SelectMakroNode(name);
        QApplication::restoreOverrideCursor();
        if (!error.isEmpty())
            pf::ui::showMessage(form_, QStringLiteral("Platiq"), error, pf::ui::MsgIcon::Warning);
    }
    RepaintPreview();
}

void TMakroPanel::B_MakroLoeschenClick()
{
    // Only what the tree shows selected is deleted.
    QTreeWidgetItem* node = TV_Makros->currentItem();
    const QString path = MakroNodePath(node);
    if (!node || path.isEmpty() || !QFileInfo::exists(path))
        return;
    const QString quoted = QLatin1Char('"') + QFileInfo(path).fileName() + QLatin1Char('"');
    const QString text = G.Language == 0   ? QStringLiteral("Möchten Sie die Datei %1 wirklich löschen?").arg(quoted)
                         : G.Language == 2 ? QStringLiteral("Effacer fichier %1 ?").arg(quoted)
                                           : QStringLiteral("Delete file %1 ?").arg(quoted);
    if (pf::ui::ask(form_, QStringLiteral("Platiq"), text, pf::ui::Ok | pf::ui::Cancel, pf::ui::Ok) != pf::ui::Ok)
        return;
    const QString error = Library.Delete(path);
    if (!error.isEmpty()) {
        pf::ui::showMessage(form_, QStringLiteral("Platiq"), error, pf::ui::MsgIcon::Warning);
        return;
    }
    const pf::ScopedValue<bool> filling(filling_, true);
    // Deleting a node takes its children along and can make another one current; filling_ keeps
    // that from loading a macro nobody chose.
    delete node;
    if (Library.MakroFile.isEmpty())
        ShowDescriptions();
    RepaintPreview();
}

}  // namespace plq
