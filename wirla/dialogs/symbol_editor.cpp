// The symbol editor (TBauteilEditor): the document window configured to edit
// the body of one component, with its placeholders, origin and contact tool.
#include "wirla/dialogs/symbol_editor.h"

#include "wirla/dialogs/property_dialogs.h"

#include "wirla/page/page_tools.h"

#include "platform/language.h"
#include "platform/numeric.h"
#include "platform/scoped_value.h"
#include "platform/ui/accessible_names.h"
#include "platform/ui/message_box.h"
#include "platform/ui/paint_box.h"
#include "shared/scroll_box_ex.h"
#include "wirla/elements/bauteil.h"
#include "wirla/elements/text_rect.h"

#include <QAction>
#include <QCloseEvent>
#include <QEventLoop>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QStyle>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <cmath>

namespace wirla {

namespace {

// Six padding bytes of the base record that no file writer sets to this
// pattern; the last byte says which placeholder the text is.
constexpr std::array<uint8_t, 3> kMarkerHead{'S', 'y', 'E'};
constexpr uint8_t kMarkerTail = 'd';

void setMarker(TElement& e, std::optional<TPlaceholder> which)
{
    if (which) {
        e.Padding1 = kMarkerHead;
        e.Padding2 = {uint8_t(*which), kMarkerTail, 0};
    } else {
        e.Padding1 = {};
        e.Padding2 = {};
    }
}

// Menus, commands and buttons of the main window that concern documents,
// pages, the library or the whole document's components.
const char* const kHiddenNames[] = {
    "Datei1", "Blatt1", "Optionen2", "Bauteil1", "Information1", "Bibliothek1",
    "Bauteilenumerieren1", "Stcklisteerstellen1", "Kontaktlisteerstellen1",
    "Linklisteerstellen1", "ParentChildListeerstellen1", "Bauteilesuchen1", "SetzeParent", "ZeigeChilds",
    "BauteilBiboCopy", "BauteilBiboCopy2", "TB_Neu", "TB_Open", "TB_Save", "TB_Print", "TB_AutoNum", "TB_SList",
    "TB_Suche", "TB_ShowParentChild", "Bibo_dock",
};

void hideNamed(QObject* root, const QString& name)
{
    // A tool bar shows a button as long as its action is visible.
    for (QToolBar* bar : root->findChildren<QToolBar*>())
        for (QAction* a : bar->actions())
            if (QWidget* w = bar->widgetForAction(a); w && w->objectName() == name)
                a->setVisible(false);
    for (QMenu* m : root->findChildren<QMenu*>(name))
        m->menuAction()->setVisible(false);
    for (QAction* a : root->findChildren<QAction*>(name))
        a->setVisible(false);
    for (QWidget* w : root->findChildren<QWidget*>(name))
        if (!qobject_cast<QMenu*>(w))
            w->hide();
}

// The label takes the placeholder's box, font and alignment; its own text
// stays (the component dialog sets both label texts after the editor).
void takePlaceholderGeometry(TText& label, const TText& ph)
{
    const QString own = label.Text;
    label.Corners = ph.Corners;
    label.Font = ph.Font;
    label.Alignment = ph.Alignment;
    // The box belongs to the placeholder's text until the label's own is fitted.
    label.Text = ph.Text;
    label.DisplayText = ph.DisplayText;
    label.OutlineDirty = true;
    label.SetTextAndFont(own, ph.Font, ph.Alignment, ph.RoundedHeight());
}

TElementCallbacks callbacksOf(const TElement& e)
{
    return TElementCallbacks{e.OnRestoreMapping, e.OnTextChanged, e.OnGetScale};
}

void showContactName(TKontakt& k)
{
    k.Framed = true;
    k.SetTextAndFont(k.ContactName, k.Font, k.Alignment, k.RoundedHeight());
}

}  // namespace

std::optional<TPlaceholder> PlaceholderOf(const TElement& e)
{
    if (e.Kind != kText || e.Padding1 != kMarkerHead || e.Padding2[1] != kMarkerTail || e.Padding2[2] != 0)
        return std::nullopt;
    const uint8_t which = e.Padding2[0];
    if (which != uint8_t(TPlaceholder::Identifier) && which != uint8_t(TPlaceholder::Value))
        return std::nullopt;
    return TPlaceholder(which);
}

TBauteilEditor::TBauteilEditor(int language, const QString& dataFolder) : TForm1(dataFolder, language)
{
    // The shared creation routine set the program's start values and read
    // the settings; the running program keeps its own.
    G = Saved;
    // Its elements ask this window, not the main one, to repaint them.
    BindElementRepaints();
    UpdateSettingControls();
    IsSymbolEditor = true;
    setObjectName(QStringLiteral("BauteilEditor"));
    setWindowTitle(tr3("Bauteileditor", "Component editor", "Editeur composants"));
    AutoSaveTimer->stop();
    Blatt_Tabs->hide();
    SymbolPage = Pages.empty() ? nullptr : Pages.front().get();
    if (SymbolPage) {
        // Undo and redo bring the placeholders back unlocked; every change
        // of the page is a moment to lock them again.
        auto previous = SymbolPage->OnChange;
        SymbolPage->OnChange = [this, previous](TEditor* page) {
            RelockPlaceholders();
            if (previous)
                previous(page);
        };
    }
    AskSaveChanges = [this] {
        return pf::ui::ask(this, QStringLiteral("Wirla"),
                           tr3("Änderungen speichern?", "Save changes?", "Sauvegarder changements ?"),
                           pf::ui::Yes | pf::ui::No, pf::ui::Yes, pf::ui::MsgIcon::Question) == pf::ui::Yes;
    };
    // Its page places texts and text frames through their dialogs, as the
    // main window's pages do; pen width and the line and fill presets work here too.
    for (const auto& p : Pages)
        ConnectPageTextTools(*p);
    AttachPropertyCommands(*this);
    buildEditorControls();
    hideDocumentControls();
    wireOriginMarker();
    pf::ui::NameControls(this);
}

TBauteilEditor::~TBauteilEditor()
{
    PaintBox1->removeEventFilter(this);
    // The pages go while the window's own state still stands.
    CurrentPage = nullptr;
    Pages.clear();
    SymbolPage = nullptr;
}

QString TBauteilEditor::tr3(const char* de, const char* en, const char* fr) const
{
    return pf::Tr3(Language, de, en, fr);
}

void TBauteilEditor::buildEditorControls()
{
    Bauteileditor1 = new QMenu(tr3("&Bauteileditor", "&Component editor", "&Editeur composants"), this);
    Bauteileditor1->setObjectName(QStringLiteral("Bauteileditor1"));
    SpeichernundBeenden1 = Bauteileditor1->addAction(
        tr3("Speichern und &Beenden", "&Save and Close", "&Sauvegarder et Fermer"), this, [this] { CloseWithOk(); });
    SpeichernundBeenden1->setObjectName(QStringLiteral("SpeichernundBeenden1"));
    Abbrechen1 = Bauteileditor1->addAction(tr3("&Abbrechen", "&Cancel", "&Annuler"), this, [this] { CloseWithCancel(); });
    Abbrechen1->setObjectName(QStringLiteral("Abbrechen1"));
    const QList<QAction*> top = menuBar()->actions();
    menuBar()->insertMenu(top.isEmpty() ? nullptr : top.front(), Bauteileditor1);

    ToolBar_Bauteil = new QToolBar(QStringLiteral("ToolBar_Bauteil"), this);
    ToolBar_Bauteil->setObjectName(QStringLiteral("ToolBar_Bauteil"));
    ToolBar_Bauteil->setMovable(false);
    auto add = [this](const char* name, QStyle::StandardPixmap icon, const QString& hint, auto handler) {
        QAction* a = ToolBar_Bauteil->addAction(style()->standardIcon(icon), hint, this, handler);
        a->setObjectName(QLatin1String(name));
        a->setToolTip(hint);
        if (QWidget* w = ToolBar_Bauteil->widgetForAction(a)) {
            w->setObjectName(QLatin1String(name));
            w->setAccessibleName(hint);
        }
        return a;
    };
    TB_OK = add("TB_OK", QStyle::SP_DialogOkButton, tr3("OK", "OK", "OK"), [this] { CloseWithOk(); });
    TB_Cancel = add("TB_Cancel", QStyle::SP_DialogCancelButton, tr3("Abbruch", "Cancel", "Annuler"),
                    [this] { CloseWithCancel(); });
    ToolBar_Bauteil->addSeparator();
    TB_Kontakt = add("TB_Kontakt", QStyle::SP_DialogYesButton, tr3("Kontakt", "Contact", "Contact"),
                     [this] { AddContact(); });
    addToolBar(Qt::TopToolBarArea, ToolBar_Bauteil);
    insertToolBarBreak(ToolBar_Bauteil);
}

void TBauteilEditor::hideDocumentControls()
{
    for (const char* name : kHiddenNames)
        hideNamed(this, QLatin1String(name));
    // A tool bar left without a visible button goes too.
    for (QToolBar* bar : findChildren<QToolBar*>()) {
        const QList<QAction*> actions = bar->actions();
        if (std::none_of(actions.begin(), actions.end(), [](QAction* a) { return a->isVisible() && !a->isSeparator(); }))
            bar->hide();
    }
}

void TBauteilEditor::wireOriginMarker()
{
    auto base = PaintBox1->onPaint;
    PaintBox1->onPaint = [this, base](pf::Surface& surface) {
        if (base)
            base(surface);
        if (!SymbolPage || CurrentPage != SymbolPage || !SymbolPage->SymbolEditorMode)
            return;
        pf::Canvas canvas(surface);
        const TDeviceMap map{SymbolPage->Origin, SymbolPage->Zoom()};
        if (marking_)
            OriginMarker.DrawMoving(canvas, map);
        else
            OriginMarker.Draw(canvas, map);
    };
    // Installed after the page's own input, so the marker sees a press first.
    PaintBox1->installEventFilter(this);
}

bool TBauteilEditor::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != PaintBox1 || !SymbolPage || !SymbolPage->SymbolEditorMode)
        return TForm1::eventFilter(watched, event);
    const TDeviceMap map{SymbolPage->Origin, SymbolPage->Zoom()};
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* me = static_cast<QMouseEvent*>(event);
        if (me->button() != Qt::LeftButton || !OriginMarker.HitTest(map, me->position().toPoint()))
            break;
        marking_ = true;
        markPress_ = me->position().toPoint();
        OriginMarker.MovingPosition = OriginMarker.Position;
        SymbolPage->Tools().HideSelectionFrame();
        PaintBox1->invalidate();
        return true;
    }
    case QEvent::MouseMove: {
        if (!marking_)
            break;
        auto* me = static_cast<QMouseEvent*>(event);
        const QPoint d = me->position().toPoint() - markPress_;
        const double z = SymbolPage->Zoom();
        const TFloatPoint p{float(OriginMarker.Position.X + d.x() / z), float(OriginMarker.Position.Y + d.y() / z)};
        OriginMarker.MovingPosition = SnapToGrid(p, SymbolPage->Page(), me->modifiers() & Qt::ControlModifier);
        PaintBox1->invalidate();
        return true;
    }
    case QEvent::MouseButtonRelease:
        if (!marking_)
            break;
        marking_ = false;
        OriginMarker.Position = OriginMarker.MovingPosition;
        PaintBox1->invalidate();
        return true;
    default: break;
    }
    return TForm1::eventFilter(watched, event);
}

// ------------------------------------------------------------ load, store

TText* TBauteilEditor::addPlaceholder(const TText& label, TPlaceholder which)
{
    auto t = std::make_unique<TText>();
    const TElementCallbacks cb = SymbolPage->Callbacks();
    cb.Wire(*t);
    // The box is the label's, for the label's text; the placeholder text then
    // takes it over at the label's font, alignment and height.
    t->Corners = label.Corners;
    t->Font = label.Font;
    t->Alignment = label.Alignment;
    t->Text = label.Text;
    t->DisplayText = label.DisplayText;
    const QString text = which == TPlaceholder::Identifier ? tr3("[Bez]", "[ID]", "[ID]")
                                                           : tr3("[Wert]", "[Value]", "[Valeur]");
    t->SetTextAndFont(text, label.Font, label.Alignment, label.RoundedHeight());
    t->MoveBy(Shift);
    t->Locked = 1;
    setMarker(*t, which);
    TText* raw = t.get();
    SymbolPage->Elements().push_back(std::move(t));
    return raw;
}

void TBauteilEditor::LoadComponent(TBauteil& c, bool librarySymbol)
{
    LibrarySymbol = librarySymbol;
    ShowPage(0);
    CurrentPage = SymbolPage;
    TPage& page = SymbolPage->Page();
    page.GridStep = c.SymbolGrid > 0 ? c.SymbolGrid : 10;
    SymbolPage->SymbolEditorMode = 1;

    TFloatRect b;
    {
        const pf::ScopedValue preview(G.LibraryPreview, uint8_t(1));
        b = c.GetBounds(nullptr);
    }
    Shift = {float(100.0 - b.Left), float(100.0 - b.Top)};
    // The marker stands on a grid point; the body follows the rounding so
    // that the origin offset stays as it was when nothing moves.
    const TFloatPoint a = c.GetAnchor();
    const double grid = page.GridStep;
    auto snap = [grid](double v) { return std::nearbyint(v / grid) * grid; };
    const double ox = double(a.X) + c.OriginOffset.X + Shift.X;
    const double oy = double(a.Y) + c.OriginOffset.Y + Shift.Y;
    const double sx = snap(ox), sy = snap(oy);
    Shift = {float(Shift.X + (sx - ox)), float(Shift.Y + (sy - oy))};
    OriginMarker.Position = OriginMarker.MovingPosition = {float(sx), float(sy)};

    // The stream holds the body as it was, unshifted: Cancel reads it back
    // without any rounding creeping in.
    {
        pf::BinaryWriter w;
        wirla::WriteElements(w, c.Body->Children);
        BodyStream = w.data();
    }
    SymbolPage->Elements().clear();
    {
        const pf::ScopedValue context(G.InsertContext, uint8_t(librarySymbol ? 2 : 1));
        pf::BinaryReader r{QByteArrayView(BodyStream)};
        SymbolPage->ReadElements(r);
    }
    for (const auto& e : SymbolPage->Elements()) {
        e->MoveBy(Shift);
        // A copy of a placeholder that once travelled through the clipboard
        // is a text of the body like any other.
        if (PlaceholderOf(*e))
            setMarker(*e, std::nullopt);
    }
    for (TElement* e : CollectKontakte(SymbolPage->Elements())) {
        auto& k = static_cast<TKontakt&>(*e);
        k.SavedText = k.Text;
        showContactName(k);
    }
    page.PageWidth = 300;
    page.PageHeight = 300;
    addPlaceholder(*c.DesignatorLabel, TPlaceholder::Identifier);
    addPlaceholder(*c.ValueLabel, TPlaceholder::Value);
    SymbolPage->ClearUndo();
    RefreshPage();
}

TText* TBauteilEditor::Placeholder(TPlaceholder which) const
{
    if (!SymbolPage)
        return nullptr;
    for (const auto& e : SymbolPage->Page().Elements)
        if (e->Locked && PlaceholderOf(*e) == which)
            return static_cast<TText*>(e.get());
    return nullptr;
}

void TBauteilEditor::RelockPlaceholders()
{
    if (!SymbolPage)
        return;
    for (TPlaceholder which : {TPlaceholder::Identifier, TPlaceholder::Value}) {
        std::vector<TElement*> marked;
        for (const auto& e : SymbolPage->Elements())
            if (PlaceholderOf(*e) == which)
                marked.push_back(e.get());
        if (marked.empty())
            continue;
        // One text is the placeholder: the one still locked, else (after
        // undo or redo) the first. Copies of it are ordinary texts.
        TElement* keep = marked.front();
        for (TElement* e : marked)
            if (e->Locked) {
                keep = e;
                break;
            }
        for (TElement* e : marked)
            if (e != keep)
                setMarker(*e, std::nullopt);
        keep->Locked = 1;
    }
    for (TElement* e : CollectKontakte(SymbolPage->Elements()))
        static_cast<TKontakt&>(*e).Framed = true;
}

void TBauteilEditor::RemoveLockedTexts()
{
    if (!SymbolPage)
        return;
    auto& list = SymbolPage->Elements();
    list.erase(std::remove_if(list.begin(), list.end(), [](const auto& e) { return PlaceholderOf(*e).has_value(); }),
               list.end());
}

void TBauteilEditor::StoreComponent(TBauteil& c)
{
    if (!SymbolPage)
        return;
    RelockPlaceholders();
    TText* ident = Placeholder(TPlaceholder::Identifier);
    TText* value = Placeholder(TPlaceholder::Value);
    for (TElement* e : CollectKontakte(SymbolPage->Elements())) {
        auto& k = static_cast<TKontakt&>(*e);
        k.SetTextAndFont(k.SavedText, k.Font, k.Alignment, k.RoundedHeight());
        k.Framed = false;
    }
    if (ident)
        takePlaceholderGeometry(*c.DesignatorLabel, *ident);
    if (value)
        takePlaceholderGeometry(*c.ValueLabel, *value);
    RemoveLockedTexts();

    pf::BinaryWriter w;
    SymbolPage->WriteElements(w, false);
    BodyStream = w.data();
    c.Body->Children.clear();
    {
        const pf::ScopedValue context(G.InsertContext, uint8_t(2));
        pf::BinaryReader r{QByteArrayView(BodyStream)};
        wirla::ReadElements(r, c.Body->Children, callbacksOf(c));
    }
    c.Body->SetFormSheet(c.FormSheet);
    c.SetParent(c.Parent);
    const TFloatPoint a = c.GetAnchor();
    c.OriginOffset = {float(double(OriginMarker.Position.X) - a.X), float(double(OriginMarker.Position.Y) - a.Y)};
    c.MoveBy({-Shift.X, -Shift.Y});
    c.SymbolGrid = SymbolPage->Page().GridStep;
}

void TBauteilEditor::RestoreComponent(TBauteil& c)
{
    c.Body->Children.clear();
    {
        const pf::ScopedValue context(G.InsertContext, uint8_t(LibrarySymbol ? 2 : 1));
        pf::BinaryReader r{QByteArrayView(BodyStream)};
        wirla::ReadElements(r, c.Body->Children, callbacksOf(c));
    }
    c.Body->SetFormSheet(c.FormSheet);
    c.SetParent(c.Parent);
}

// ------------------------------------------------------------------ tools

void TBauteilEditor::AddContact()
{
    if (!SymbolPage)
        return;
    const int n = int(CollectKontakte(SymbolPage->Elements()).size());
    auto k = std::make_unique<TKontakt>();
    const TElementCallbacks cb = SymbolPage->Callbacks();
    cb.Wire(*k);
    const TFontDefaults& d = G.ContactDefaultFont;
    pf::Font f = k->Font;
    f.name = d.Name;
    f.height = d.Height;
    f.weight = d.Bold ? 700 : 400;
    f.italic = d.Italic;
    f.color = d.Color;
    k->Font = f;
    k->SetPosition({-100, -100});
    k->ContactName = (Language == 0 ? QStringLiteral("K") : QStringLiteral("C")) + QString::number(n);
    k->SavedText = QString::number(n);
    k->Text = k->SavedText;
    showContactName(*k);
    SymbolPage->DeselectAll();
    TElement* raw = k.get();
    SymbolPage->Elements().push_back(std::move(k));
    raw->SetSelected(true);
    // Through the element clipboard, so that it hangs at the cursor until placed.
    SymbolPage->Tools().ShowSelectionFrame();
    SymbolPage->CutSelection();
    SymbolPage->Paste();
    RelockPlaceholders();
    RefreshPage();
}

void TBauteilEditor::UndoCommand()
{
    if (SymbolPage && SymbolPage->Undo())
        RelockPlaceholders();
    RefreshPage();
}

void TBauteilEditor::RedoCommand()
{
    if (SymbolPage && SymbolPage->Redo())
        RelockPlaceholders();
    RefreshPage();
}

// ------------------------------------------------------------- show, close

bool TBauteilEditor::Execute()
{
    accepted_ = false;
    setWindowModality(Qt::ApplicationModal);
    show();
    QEventLoop loop;
    loop_ = &loop;
    if (isVisible())
        loop.exec();
    loop_ = nullptr;
    return accepted_;
}

void TBauteilEditor::CloseWithOk()
{
    accepted_ = true;
    close();
}

void TBauteilEditor::CloseWithCancel()
{
    accepted_ = false;
    close();
}

void TBauteilEditor::closeEvent(QCloseEvent* event)
{
    // Cancel, too, ends with the question.
    if (!accepted_ && AskSaveChanges && AskSaveChanges())
        accepted_ = true;
    event->accept();
    if (loop_)
        loop_->quit();
}

void TBauteilEditor::showEvent(QShowEvent* event)
{
    // No splash and no start-up of the main window.
    QMainWindow::showEvent(event);
    hideDocumentControls();
    QTimer::singleShot(0, this, [this] {
        if (!SymbolPage)
            return;
        SymbolPage->ViewSize = QSize(ScrollBox_Editor->ClientWidth(), ScrollBox_Editor->ClientHeight());
        SymbolPage->Tools().ZoomAll();
        // The scroll range follows the new zoom only now; the position the
        // zoom chose is given to the view again.
        const QPoint origin = SymbolPage->Origin;
        RefreshPage();
        ScrollBox_Editor->SetHorzPosition(-origin.x());
        ScrollBox_Editor->SetVertPosition(-origin.y());
        RefreshPage();
    });
}

}  // namespace wirla
