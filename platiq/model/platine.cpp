/*
 * Moves the current board between its record in Project.Platinen and the live state in G.
 * StorePlatine copies the live settings into the record, Detach returns the elements, and
 * RestorePlatine brings both back for the board that CurrentPlatine names. SwitchPlatine runs
 * these steps in that order, and adding, deleting and copying boards go through it.
 * Project.LiveBoard remembers which record the elements in G.Objekte belong to; since it is an
 * index, the elements must be detached before boards are erased or reordered.
 */
#include "platiq/model/platine.h"

#include "platform/language.h"
#include "platform/numeric.h"
#include "platiq/model/panel_services.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace plq {

TProjectState Project;

namespace {

TBoardWindow* Window = nullptr;

bool ValidBoard(int index) { return index >= 0 && index < static_cast<int>(Project.Platinen.size()); }

// The live board's elements go back into its record.
void Detach()
{
    if (ValidBoard(Project.LiveBoard)) {
        TObjektList& home = Project.Platinen[size_t(Project.LiveBoard)].Platine.ObjektList;
        home = std::move(G.Objekte);
        // A fresh list is assigned so that nothing depends on the state a move leaves behind.
        G.Objekte = TObjektList();
    }
    Project.LiveBoard = -1;
}

// The current board's elements become G.Objekte.
void Attach()
{
    if (Project.LiveBoard == Project.CurrentPlatine && ValidBoard(Project.LiveBoard))
        return;
    // Elements of another board still in G.Objekte go home first; the move below would otherwise
    // replace them and that board would lose its content.
    Detach();
    if (!ValidBoard(Project.CurrentPlatine))
        return;
    TObjektList& home = Project.Platinen[size_t(Project.CurrentPlatine)].Platine.ObjektList;
    G.Objekte = std::move(home);
    home = TObjektList();
    Project.LiveBoard = Project.CurrentPlatine;
}

// What the zoom command would make of a stored zoom.
double UsableZoom(double z)
{
    // NaN would pass through std::clamp unchanged, so non-finite values are caught first. The rest
    // is kept to five decimals: 0.00123456 becomes 123.456, then 123, then 0.00123. The second
    // clamp holds the limits after rounding.
    if (!std::isfinite(z))
        return 0.001;
    z = std::clamp(z, 0.0001, 2.0);
    return std::clamp(num::rndf(z * 100000) / 100000, 0.0001, 2.0);
}

void StoreTemplateSide(int side, uint8_t& shown, QString& file, int32_t& dpi, int32_t& offsetX, int32_t& offsetY,
                       TColor& color)
{
    TTemplateSide s;
    // Without a dialog the side's values in the record stay as they were, so a file's template
    // settings survive a load and save without any window.
    if (!Panels().Templates.GetSide(side, s))
        return;
    shown = s.Shown;
    file = s.File.left(200);
    dpi = s.Dpi;
    offsetX = s.OffsetX;
    offsetY = s.OffsetY;
    color = s.Color;
}

void RestoreTemplateSide(int side, uint8_t shown, const QString& file, int32_t dpi, int32_t offsetX,
                         int32_t offsetY, TColor color)
{
    TTemplateDialog& templates = Panels().Templates;
    if (!file.isEmpty())
        templates.DateiLaden(side, file);
    templates.SetSide(side, TTemplateSide{shown, file, dpi, offsetX, offsetY, color});
}

}  // namespace

void SetBoardWindow(TBoardWindow* window) { Window = window; }

TBoardWindow& BoardWindow()
{
    static TBoardWindow idle;
    return Window ? *Window : idle;
}

void ResetProject()
{
    // Elements in G.Objekte belong to the live board and go with it; with no live board the list
    // is left alone.
    if (Project.LiveBoard >= 0)
        G.Objekte.Clear();
    Project = TProjectState();
}

QString TabCaption(int index) { return Project.Platinen.at(size_t(index)).Name + u' '; }

QString BoardName(int index) { return Project.Platinen.at(size_t(index)).Name.trimmed(); }

TObjektList& BoardObjekte(int index)
{
    if (index == Project.LiveBoard && ValidBoard(index))
        return G.Objekte;
    return Project.Platinen.at(size_t(index)).Platine.ObjektList;
}

TBoard* CurrentBoard()
{
    return ValidBoard(Project.CurrentPlatine) ? &Project.Platinen[size_t(Project.CurrentPlatine)] : nullptr;
}

int AddPlatine(const QString& name, int32_t width, int32_t height)
{
    TBoard board;
    board.Name = name;
    board.Platine.PlatineWidth = width;
    board.Platine.PlatineHeight = height;
    // With NullpunktOben the zero point is {0, 0}; otherwise it lies one board height away, {0,
    // -1000000} for a height of 1000000.
    board.Platine.Nullpunkt = G.NullpunktOben ? TPoint{0, 0} : TPoint{0, -height};
    Project.Platinen.push_back(std::move(board));
    const int index = static_cast<int>(Project.Platinen.size()) - 1;
    SwitchPlatine(index);
    BoardWindow().BoardsChanged();
    return index;
}

void NewProject()
{
    CloseProjectBoards();
    AddPlatine(DefaultBoardName(), 1600000, 1000000);
    Project.FileName.clear();
    // DeletePlatine sets this flag while old boards are closed, so it is cleared last.
    G.Modified = 0;
}

void SwitchPlatine(int index)
{
    if (!ValidBoard(index))
        throw std::out_of_range("SwitchPlatine: no such board");
    TBusyGuard busy;
    BoardWindow().ClearHoverState();
    // The order matters: StorePlatine writes to the record CurrentPlatine names, so it must run
    // before the index changes. With CurrentPlatine at -1 nothing is stored, which DeletePlatine
    // relies on.
    if (CurrentBoard())
        StorePlatine();
    Detach();
    Project.CurrentPlatine = index;
    RestorePlatine();
    BoardWindow().BoardSwitched();
}

void SelectPlatine(int index)
{
    SwitchPlatine(index);
    Panels().ComponentList.RebuildList();
    Panels().Selector.MarkOutdated();
}

void StorePlatine()
{
    TBoard* board = CurrentBoard();
    if (!board)
        return;
    TPlatine& p = board->Platine;
    p.PlatineWidth = G.PlatineWidth;
    p.PlatineHeight = G.PlatineHeight;
    p.AutoMasse = G.AutoMasse;
    p.Raster = G.Raster;
    p.Zoom = G.Zoom;
    p.ScrollX = G.BoardScrollPos.x;
    p.ScrollY = G.BoardScrollPos.y;
    p.ActiveLayer = G.ActiveLayer;
    p.InnerLayers = G.InnerLayers;
    p.Nullpunkt = G.Nullpunkt;
    StoreTemplateSide(1, p.Vorlage1Shown, p.Vorlage1File, p.Vorlage1Dpi, p.Vorlage1OffsetX, p.Vorlage1OffsetY,
                      p.Vorlage1Color);
    StoreTemplateSide(2, p.Vorlage2Shown, p.Vorlage2File, p.Vorlage2Dpi, p.Vorlage2OffsetX, p.Vorlage2OffsetY,
                      p.Vorlage2Color);
}

void RestorePlatine()
{
    TBoard* board = CurrentBoard();
    if (!board)
        return;
    Attach();
    const TPlatine& p = board->Platine;
    G.PlatineWidth = p.PlatineWidth;
    G.PlatineHeight = p.PlatineHeight;
    G.AutoMasse = p.AutoMasse;
    G.Raster = p.Raster;
    G.Zoom = UsableZoom(p.Zoom);
    G.BoardScrollPos = {p.ScrollX, p.ScrollY};
    // Per-layer tables are indexed by it: a stray value falls back to K2.
    G.ActiveLayer = p.ActiveLayer >= 1 && p.ActiveLayer <= 7 ? static_cast<uint8_t>(p.ActiveLayer) : 3;
    G.InnerLayers = p.InnerLayers;
    G.Nullpunkt = p.Nullpunkt;
    TTemplateDialog& templates = Panels().Templates;
    // Both pictures of the previous board go first, since a side without a file name loads nothing
    // and would keep showing the old one.
    templates.RemoveTemplate(1);
    templates.RemoveTemplate(2);
    RestoreTemplateSide(1, p.Vorlage1Shown, p.Vorlage1File, p.Vorlage1Dpi, p.Vorlage1OffsetX, p.Vorlage1OffsetY,
                        p.Vorlage1Color);
    RestoreTemplateSide(2, p.Vorlage2Shown, p.Vorlage2File, p.Vorlage2Dpi, p.Vorlage2OffsetX, p.Vorlage2OffsetY,
                        p.Vorlage2Color);
    templates.UpdateControls();
    BoardWindow().ApplyBoardSettings(p);
}

void DeletePlatine(int index)
{
    if (!ValidBoard(index))
        return;
    const bool closing = Project.ClosingProject != 0;
    if (!closing)
        BoardWindow().SelectStandardTool();
    const int current = Project.CurrentPlatine;
    // Another board stays current: keep its live settings.
    if (!closing && current != index)
        StorePlatine();
    // Detaching before the erase keeps LiveBoard from naming a shifted neighbour. CurrentPlatine
    // at -1 then stops SwitchPlatine from storing the live settings over another board's record.
    Detach();
    Project.CurrentPlatine = -1;
    Project.Platinen.erase(Project.Platinen.begin() + index);
    G.Modified = 1;
    const int count = static_cast<int>(Project.Platinen.size());
    if (!closing && count > 0) {
        // The tab strip selects the neighbour that takes the deleted tab's place.
        int next = current == index ? std::min(index, count - 1) : (current > index ? current - 1 : current);
        // With current 2 and board 0 deleted, next is 1, the same board one place down; with the
        // last of four deleted while current, it is min(3, 2) = 2.
        SwitchPlatine(std::clamp(next, 0, count - 1));
    }
    BoardWindow().BoardsChanged();
}

void CloseProjectBoards()
{
    TBusyGuard busy;
    Project.ClosingProject = 1;
    // Board 0 stays valid until the list is empty, so the loop ends; ClosingProject keeps
    // DeletePlatine from making each remaining board current in between.
    while (!Project.Platinen.empty())
        DeletePlatine(0);
    Project.ClosingProject = 0;
    Project.Info = TProjectInfo();
}

void DeleteCurrentPlatineCommand(const std::function<bool(const QString&)>& ask,
                                 const std::function<void(const QString&)>& inform)
{
    if (!CurrentBoard())
        return;
    if (Project.Platinen.size() > 1) {
        if (ask(DeleteBoardQuestion(BoardName(Project.CurrentPlatine))))
            DeletePlatine(Project.CurrentPlatine);
        G.Modified = 1;
    } else {
        inform(LastBoardMessage());
    }
}

void CopyPlatine()
{
    if (!CurrentBoard())
        return;
    TBusyGuard busy;
    const int source = Project.CurrentPlatine;
    AddPlatine(CopyOfName(BoardName(source)), 1600000, 1000000);
    // References are taken after AddPlatine because its push_back can move all boards. Its switch
    // also stored the source's live settings and returned its elements, so `original` is complete,
    // and G.Objekte is now the copy's own list.
    TBoard& copy = Project.Platinen[size_t(Project.CurrentPlatine)];
    const TPlatine& original = Project.Platinen[size_t(source)].Platine;
    // The cast limits the assignment to the settings and leaves ObjektList out; the size passed to
    // AddPlatine is overwritten here.
    static_cast<TPlatineSettings&>(copy.Platine) = original;
    CopyObjektListAlways(G.Objekte, original.ObjektList, true);
    RestorePlatine();
    G.Modified = 1;
    BoardWindow().BoardSwitched();
}

bool MoveCurrentPlatine(TBoardMove move)
{
    const int count = static_cast<int>(Project.Platinen.size());
    const int from = Project.CurrentPlatine;
    if (!ValidBoard(from))
        return false;
    const bool rightward = move == TBoardMove::ToEnd || move == TBoardMove::OneRight;
    if ((rightward && from == count - 1) || (!rightward && from == 0))
        return false;
    int to = 0;
    switch (move) {
    case TBoardMove::ToEnd:
        to = count - 1;
        break;
    case TBoardMove::OneRight:
        to = from + 1;
        break;
    case TBoardMove::ToStart:
        to = 0;
        break;
    case TBoardMove::OneLeft:
        to = from - 1;
        break;
    }
    // LiveBoard is an index and would go stale in the reordering. `to` counts in the list after
    // the erase: moving board 1 of 0 1 2 3 one right inserts at 2 and gives 0 2 1 3.
    Detach();
    TBoard board = std::move(Project.Platinen[size_t(from)]);
    Project.Platinen.erase(Project.Platinen.begin() + from);
    Project.Platinen.insert(Project.Platinen.begin() + to, std::move(board));
    Project.CurrentPlatine = to;
    Attach();
    G.Modified = 1;
    BoardWindow().BoardsChanged();
    return true;
}

QString NewBoardMessage(const QString& name)
{
    const QString quoted = u'"' + name + u'"';
    return pf::Tr3(G.Language, "Es wurde eine neue Platine namens ", "A new Board named ", "Une nouvelle carte nommée ") +
           quoted + pf::Tr3(G.Language, " hinzugefügt.", " was added.", " a été ajoutée.");
}

QString DeleteBoardQuestion(const QString& name)
{
    const QString quoted = u'"' + name + u'"';
    return pf::Tr3(G.Language, "Möchten Sie die Platine ", "Delete board ", "Effacer carte ") + quoted +
           pf::Tr3(G.Language, " wirklich löschen?", " ?", " ?");
}

QString LastBoardMessage()
{
    return pf::Tr3(G.Language, "Die letzte Platine kann nicht gelöscht werden.",
                   "A project must at least contains one board.", "Un projet doit contenir au moins une carte.");
}

QString CopyOfName(const QString& name)
{
    return pf::Tr3(G.Language, "Kopie von ", "Copy of ", "Copie de ") + name;
}

QString DefaultBoardName() { return pf::Tr3(G.Language, "Platine 1", "Board 1", "Carte 1"); }

}  // namespace plq
