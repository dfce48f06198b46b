/*
 * Turns editor state into what the main window shows: which commands are enabled, which spin edits
 * are marked, and the help and key texts. ComputeCommandStates reduces the element list and a few
 * inputs to a set of flags; CommandItems ties each listed button or menu name to one flag, and
 * CommandFlag reads that flag from the computed states. The spin-edit, status line, key legend and
 * help topic functions are separate lookups. The functions change no program state, so a caller
 * has to ask again after the selection, tool mode or language changes.
 */
#include "platiq/editor/command_states.h"

#include "platform/language.h"

#include <QCoreApplication>

#include <cstring>

namespace plq {

// Each absent kind releases its own edits. With one visible pad selected that is not a keep-out,
// SelPad and SelPlain are true, so the result is 0, 3 and 4: width and both SMD sizes lose their
// marking, while outer, drill and clearance keep theirs.
std::vector<int> SpinEditsToUnmark(const TCommandStates& s, bool autoGroundPlane)
{
    std::vector<int> out;
    if (!s.SelTrackLike)
        out.push_back(0);
    if (!s.SelPad)
        out.insert(out.end(), {1, 2});
    if (!s.SelSmd)
        out.insert(out.end(), {3, 4});
    if (!s.SelPlain && autoGroundPlane)
        out.push_back(-1);
    return out;
}

// Names are compared exactly, including case, and must not be null; a button that sets no spin
// edit gives an empty list.
std::vector<int> SpinEditsOfToolButton(const char* button)
{
    for (const char* width : {"SB_Line", "SB_Ring", "SB_Rechteck", "SB_Polygon"})
        if (std::strcmp(button, width) == 0)
            return {0};
    if (std::strcmp(button, "SB_Circle") == 0)
        return {1, 2};
    if (std::strcmp(button, "SB_SMDPad") == 0)
        return {3, 4};
    return {};
}

// The mixed flag matters only for a marked edit, where it turns the white text grey; an unmarked
// edit gets the same two colours either way.
TSpinEditColors SpinEditColors(bool marked, bool mixed)
{
    if (!marked)
        return {0x000000, 0x00FFFF};
    return {SpinEditMarked, mixed ? 0xC0C0C0u : 0xFFFFFFu};
}

// Gathers everything in one pass over the list and derives the command flags afterwards, because
// CanEdit and CanGroup need the finished totals.
TCommandStates ComputeCommandStates(const TObjektList& list, const TCommandInputs& in)
{
    TCommandStates s;
    int32_t firstGroup = 0;
    bool groupSet = false;
    int32_t firstComponent = 0;
    bool componentSet = false;
    for (const TObjekt* o : list) {
        // Stands before the selection test on purpose: links count for the whole board, so
        // HasLinks can be true with nothing selected.
        if ((o->Kind == KindPad || o->Kind == KindSmdPad) && !o->Links.empty())
            s.HasLinks = true;
        if (!o->Selected)
            continue;
        s.AnySelected = true;
        // Visibility limits only the four kind flags. A hidden element that is selected still
        // counts for AnySelected and for the unit totals below.
        if (ObjektVisible(*o)) {
            s.SelTrackLike = s.SelTrackLike || o->Kind == KindZone || o->Kind == KindRing || o->Kind == KindTrack;
            s.SelPad = s.SelPad || o->Kind == KindPad;
            s.SelSmd = s.SelSmd || o->Kind == KindSmdPad;
            s.SelPlain = s.SelPlain || !o->KeepOut;
        }
        const bool grouped = !o->Groups.empty();
        if (grouped) {
            // Nested groups count as one unit, so only the outermost group of an element is looked
            // at.
            const int32_t g = OutermostGroup(*o);
            if (!groupSet) {
                groupSet = true;
                firstGroup = g;
                // The total is compared with the first group only, not with all groups seen:
                // outermost groups 5, 5, 7, 7 give 3. It is reliable as none, one or more than
                // one, which is all that InGroup and CanGroup ask for.
                ++s.Groups;
            } else if (g != firstGroup) {
                ++s.Groups;
            }
        }
        // Components are counted like groups, against the first id seen. The element that raises
        // the count also decides whether its component is outside the groups; a grouped one adds
        // nothing there, since its group is already a unit.
        if (o->ComponentId > 0) {
            if (!componentSet) {
                componentSet = true;
                firstComponent = o->ComponentId;
                ++s.Components;
                s.ComponentsOutsideGroups += grouped ? 0 : 1;
            } else if (o->ComponentId != firstComponent) {
                ++s.Components;
                s.ComponentsOutsideGroups += grouped ? 0 : 1;
            }
        }
        // Each element without group and component is a unit of its own, so three loose tracks add
        // 3.
        if (!grouped && o->ComponentId <= 0)
            ++s.Loose;
    }
    // Modes 9 and 11 are the connection and autoroute tools, where a selection does not enable the
    // editing commands.
    s.CanEdit = s.AnySelected && in.ToolMode != 9 && in.ToolMode != 11;
    // Grouping needs at least two units. One group of four elements plus a loose track gives 1 + 0
    // + 1 = 2 and is allowed; the group alone gives 1 and is not.
    s.CanGroup = s.CanEdit && s.Groups + s.ComponentsOutsideGroups + s.Loose > 1;
    // Unlike CanGroup, this does not depend on the tool mode.
    s.InGroup = s.Groups > 0;
    s.HasClip = !in.ClipboardEmpty;
    s.HasElements = !list.Empty();
    s.CanUndo = !in.UndoEmpty;
    s.CanRedo = !in.RedoEmpty;
    s.HasHistory = !in.ZoomHistoryEmpty;
    s.SeveralBoards = in.BoardCount > 1;
    return s;
}

bool CommandFlag(const TCommandStates& s, TCommandFlag f)
{
    // There is no default case, so compilers can warn when a new flag is not handled here; the
    // return after the switch covers values outside the enum.
    switch (f) {
    case TCommandFlag::CanEdit: return s.CanEdit;
    case TCommandFlag::HasClip: return s.HasClip;
    case TCommandFlag::CanGroup: return s.CanGroup;
    case TCommandFlag::InGroup: return s.InGroup;
    case TCommandFlag::HasLinks: return s.HasLinks;
    case TCommandFlag::CanUndo: return s.CanUndo;
    case TCommandFlag::CanRedo: return s.CanRedo;
    case TCommandFlag::HasHistory: return s.HasHistory;
    case TCommandFlag::HasElements: return s.HasElements;
    case TCommandFlag::SeveralBoards: return s.SeveralBoards;
    }
    return false;
}

const std::vector<TCommandItem>& CommandItems()
{
    using F = TCommandFlag;
    // Built once on the first call and kept until the program ends, so callers may hold the
    // returned reference.
    static const std::vector<TCommandItem> items = [] {
        std::vector<TCommandItem> v;
        auto add = [&v](F f, std::initializer_list<const char*> names) {
            // Only the pointer is stored, which works because the names are string literals; a
            // temporary string's buffer would dangle.
            for (const char* n : names)
                v.push_back({n, f});
        };
        add(F::CanEdit, {"TB_Copy", "TB_Cut", "TB_Delete", "TB_Duplizieren", "TB_Rotieren", "TB_HSpiegeln",
                         "TB_VSpiegeln", "TB_AmRasterAusrichten", "Kopieren1", "Duplizieren1", "Kacheln2",
                         "Ausschneiden1", "Lschen1", "Horizontalspiegeln2", "Vertikalspiegeln2", "Layerwechseln1",
                         "SetzeaufLayer1", "amRasterausrichten1", "Rotieren1", "ZoomMarkierung1", "Kopieren2",
                         "Duplizieren2", "Kacheln1", "Ausschneiden2", "Lschen2", "Horizontalspiegeln1",
                         "Vertikalspiegeln1", "Layerwechseln2", "AufLayer1", "Rotieren2", "Benennen1", "Bauteil1",
                         "AmRasterausrichten3", "ZoomaufMarkierung1"});
        add(F::HasClip, {"TB_Paste", "Einfgen1", "Einfgen2"});
        add(F::CanGroup, {"TB_Gruppieren", "TB_Ausrichten", "Gruppieren1", "Gruppieren2"});
        add(F::InGroup, {"TB_GruppeAufloesen", "Gruppierungaufheben1", "Gruppierungaufheben2"});
        add(F::HasLinks, {"TB_ClearConnections", "Luftlinienentfernen1"});
        add(F::CanUndo, {"TB_Undo", "Undo"});
        add(F::CanRedo, {"TB_Redo", "Redo"});
        add(F::HasHistory, {"Zoomvorher1", "Zoomvorher2"});
        add(F::HasElements, {"ZoomObjekte1", "Allesmarkieren1", "ZoomalleObjekte1"});
        add(F::SeveralBoards, {"Platinelschen1", "Platinenachrechts1", "Platinenachlinks1", "Platineeinsnachrechts1",
                               "Platineeinsnachlinks1", "Platinelschen2", "Platinenachrechts2", "Platinenachlinks2",
                               "platineeinsnachrechts2", "Platineeinsnachlinks2"});
        return v;
    }();
    return items;
}

namespace {

// One help text per tool mode, with the languages in the order in which StatusHelpText passes them
// on.
struct TModeText {
    int Mode;
    const char* De;
    const char* En;
    const char* Fr;
};

// Holds the modes whose text depends on nothing but the mode. Modes 0, 1, 5 and 9 have
// state-dependent texts and are handled in StatusHelpText before this table is searched, so a row
// for them here would have no effect.
constexpr TModeText ModeTexts[] = {
    {2, "LÖTAUGE:  Platzieren mit linker Maustaste, abbrechen mit rechter Maustaste",
     "PAD:  Place with left mouse button, abort with right mouse button",
     "PASTILLE:  Placez avec clic gauche de souris, sortir avec clic droit de souris"},
    {3, "ZOOM:  Linksklick = Zoom + | Rechtsklick = Zoom - | Links drücken und ziehen = Bereich wählen",
     "ZOOM:  Left=Zoom +  |  Right=Zoom -  |  Press left and draw frame = Select zoom range",
     "ZOOM:  Gauche=Zoom +  |  Droit=Zoom -  |  Clic gauche et dessiner zone = Sélectionner zone à zoomer"},
    {6, "KREISRING:  Mittelpunkt anklicken, gedrückt halten und Kreisring aufziehen",
     "CIRCLE:  Left click to select center, hold button and draw radius",
     "CERCLE:  Clic gauche de souris pour sélectionner le centre, maintenir le bouton et dessiner le rayon"},
    {7, "TEXT:  Platzieren mit linker Maustaste, abbrechen mit rechter Maustaste",
     "TEXT:  Place with left mouse button, abort with right mouse button",
     "TEXT:  Placez avec clic gauche de souris button, sortir avec clic droit de souris"},
    {8, "TEST:  Testpunkt anklicken um verbundene Layoutelemente zu sehen",
     "TEST:  Click to highlight connected elements", "TEST:  Cliquez pour surligner les éléments connectés"},
    {11, "AUTOROUTE:  Klicke auf eine Luftlinie zum Autorouten, oder auf eine Autoroute zum Auflösen",
     "AUTOROUTE:  Click on a connection to autoroute, or on an existing autoroute to resolve it",
     "ROUTEUR AUTO:  Cliquez sur une connexion à router automatiquement, ou sur une piste routée automatiquement à "
     "résoudre"},
    {12, "EINFÜGEN:  Platzieren mit linker Maustaste, abbrechen mit rechter Maustaste",
     "PASTE:  Place with left mouse button, abort with right mouse button",
     "COLLER:  Placez avec un clic gauche de souris, sortir avec clic droit de souris"},
    {13, "MESSEN:  Startpunkt anklicken und mit gedrückter Maustaste Ziel anfahren",
     "DISTANCE:  Click to starting point, hold button and move the mouse",
     "MESURE:  Cliquez sur un point de départ, maintenir le bouton et déplacer la souris"},
    {14, "SMD-PAD:  Platzieren mit linker Maustaste, abbrechen mit rechter Maustaste",
     "SMD-PAD:  Place with left mouse button, abort with right mouse button",
     "PASTILLE CMS: Placez avec clic gauche de souris, sortir avec clic droit de souris"},
    {15, "LÖTSTOPP:  Element anklicken um es zur Lötstoppmaske hinzuzufügen oder entfernen",
     "SOLDER-MASK:  Select an element to add or delete it from the solder mask",
     "MASQUE DE SOUDURE:  Sélectionnez un élément à ajouter ou à effacer du masque de soudure"},
    {17, "RECHTECK:  Startpunkt anklicken, gedrückt halten und Rechteck aufziehen",
     "RECTANGLE:  Left click to select start point, hold button and draw rectangle",
     "RECTANGLE: Clic gauche de souris pour point de départ, maintenir le bouton et dessiner le rectangle"},
};

}  // namespace

// Modes with several stages choose their text from the state flags; the others are looked up in
// ModeTexts.
QString StatusHelpText(const THelpState& s, int language)
{
    auto tr = [language](const char* de, const char* en, const char* fr) { return pf::Tr3(language, de, en, fr); };
    switch (s.ToolMode) {
    case 0:
        // Tested first, so the node text stays during a node drag, when ButtonHeld and Moving may
        // be set as well.
        if (s.NodeCursor)
            return tr("Knotenpunkte anklicken und verschieben, löschen mit rechter Maustaste",
                      "EDIT:  Click and move nodes, use right mouse button to delete nodes",
                      "EDITER:  Cliquez et déplacer les noeuds, utilisez le bouton droit de la souris pour effacer "
                      "les noeuds");
        // The frame text below is left for one case: the button is down and nothing is being
        // moved.
        if (!s.ButtonHeld || s.Moving)
            return tr("STANDARD:  Objekte anklicken, markieren, verschieben, löschen, kopieren, einfügen.",
                      "EDIT:  Click, select, move, delete, copy or paste objects",
                      "EDITER:  Cliquez, sélectionnez, déplacez, effacer, copier ou coller les objets");
        return tr("STANDARD:  Markierungsrechteck wählen", "EDIT:  Draw a frame to select objects",
                  "EDITER:  Dessinez une zone pour sélectionner les objets");
    case 1:
        // Before the first point is set the text asks for a start point, afterwards for the next
        // node; zones in mode 5 work the same way.
        if (s.ElementDrawn)
            return tr("LEITERBAHN:  Nächsten Eckpunkt anklicken, oder beenden mit rechter Maustaste.",
                      "TRACK:  Click left to place next node or abort with right mouse button",
                      "PISTE:  Clic gauche de souris pour placer le prochain noeud ou quitter avec un clic droit de "
                      "souris");
        return tr("LEITERBAHN:  Startpunkt mit linker Maustaste anklicken", "TRACK:  Click left to select start point",
                  "PISTE: Clic gauche de souris pour sélectionner le point de départ");
    case 5:
        if (s.ElementDrawn)
            return tr("FLÄCHE:  Nächsten Eckpunkt anklicken, oder beenden mit rechter Maustaste",
                      "ZONE:  Click left to place next node or abort with right mouse button",
                      "ZONE: Clic gauche de souris pour placer le prochain noeud ou quitter avec un clic droit de "
                      "souris");
        return tr("FLÄCHE:  Startpunkt mit linker Maustaste anklicken", "ZONE:  Click left to select start point",
                  "ZONE: Clic gauche de souris pour sélectionner le point de départ");
    case 9:
        if (s.ConnectStarted)
            return tr("LUFTLINIE:  Nächstes Lötauge auswählen, oder beenden mit rechter Maustaste",
                      "CONNECTION:  Select second pad for connection, abort with right mouse button",
                      "CONNEXION:  Sélectionnez un seconde pastille pour la connexion, sortir avec clic droit de "
                      "souris");
        return tr("LUFTLINIE:  Erstes Lötauge mit linker Maustaste anklicken", "CONNECTION:  Select first pad",
                  "CONNEXION:  Sélectionner la première pastille");
    default:
        // The rows are searched by their Mode value, so their order is free. A mode without a row,
        // such as 10, falls through to the empty string.
        for (const TModeText& t : ModeTexts)
            if (t.Mode == s.ToolMode)
                return tr(t.De, t.En, t.Fr);
        return QString();
    }
}

TKeyLegend KeyLegend(int toolMode, bool mouseInBoard, bool moving, bool elementDrawn, bool coarseSpinDrag,
                     int language)
{
    TKeyLegend k;
    // A coarse spin-edit drag comes before all other conditions, even with the pointer outside the
    // board, and shows the Ctrl text alone without Shift or Space items.
    if (coarseSpinDrag) {
        k.Shown = true;
        k.CtrlText = pf::Tr3(language, " = Feineinstellung   ", " = Fine adjustment   ", " = Réglage fin   ");
        return k;
    }
    // Tools that place or draw something. The standard tool, mode 0, is not listed because it
    // counts only while something is being moved.
    static constexpr int drawingModes[] = {1, 2, 5, 6, 7, 10, 12, 13, 14, 17};
    bool applies = toolMode == 0 && moving;
    for (const int m : drawingModes)
        applies = applies || toolMode == m;
    // The untouched legend has Shown false, which hides it.
    if (!mouseInBoard || !applies)
        return k;
    k.Shown = true;
    k.ShiftItems = true;
    // Space is offered only once a track or zone has been started: mode 1 with an element drawn
    // shows Shift and Space, mode 17 shows Shift without Space.
    k.SpaceItems = (toolMode == 1 || toolMode == 5) && elementDrawn;
    k.CtrlText = pf::Tr3(language, " = Raster aus   ", " = Grid off   ", " = Non grille   ");
    return k;
}

int HelpTopic(const char* dialog)
{
    static constexpr std::pair<const char*, int> topics[] = {
        {"TNeuDlg", 6},          {"TRasterDlg", 7},    {"TLayerInfo", 8},       {"TVielEckDlg", 17},
        {"TLinienText_Dlg", 18}, {"TAutoRouter", 25},  {"TRealAnsichtDlg", 29}, {"TUmrissDlg", 32},
        {"TVorlageDlg", 33},     {"TPrint_Dlg", 40},   {"TExportDlg", 41},      {"TExportDlgGif", 42},
        {"TExportDlgJpg", 43},   {"TGerberDlg", 45},   {"TLochDlg", 46},        {"TBezWertDlg", 47},
        {"TOptionsDlg", 51},     {"TBTWizardDlg", 54}, {"TProjektInfoDlg", 56}, {"TBT_ExportDlg", 61},
        {"TKachel2Dlg", 65},     {"TGerberImport_Dlg", 66},
    };
    // The null check has to come before the search, as strcmp must not be given a null pointer.
    if (!dialog)
        return 0;
    // Whole names are compared, including case: "TRasterDlg" gives 7, while "RasterDlg" gives 0
    // like any unlisted name.
    for (const auto& [name, topic] : topics)
        if (std::strcmp(name, dialog) == 0)
            return topic;
    return 0;
}

}  // namespace plq
