// The captions and hints of the main window's controls in three languages,
// and the tool-mode hints.
#include "wirla/window/form1_captions.h"

#include <cstring>

namespace wirla {

// Keeps the fixed texts of the window in two tables and answers lookups from them. Captions go
// through one path: a control's name is searched row by row in the caption table, and the language
// number then picks the German, English or French column as a QString. The tool-mode hints have a
// table of their own, keyed by tag number instead of name. Both tables are built on first use and
// stay constant afterwards, so calls may come in any order. The lookups differ on a bad language
// number: captions fall back to German, hints come back empty.
const std::vector<TCaption>& MainWindowCaptions()
{
    // Each row gives the control's name, then German, English and French in that order; CaptionOf
    // depends on this column order. The trailing true stands on the TB_ and SB_ rows, whose texts
    // are hints; rows that leave it out get the member's default. An ampersand marks the mnemonic
    // letter in Qt menus and is part of the stored text, so hint rows carry none. As a
    // function-local static the table is built once, on the first call, even when several threads
    // arrive together.
    static const std::vector<TCaption> table{
        // File
        {"Datei1", "&Datei", "&File", "&Fichier"},
        {"Neu1", "&Neu", "&New", "&Nouveau"},
        {"Oeffnen", "&Öffnen...", "&Open...", "&Ouvrir..."},
        {"Speichern", "&Speichern", "&Save", "&Enregistrer"},
        {"Speichernunter", "Speichern &unter...", "Save &as...", "Enregistrer &sous..."},
        {"Vorlage1", "Vorlage", "Template", "Modèle"},
        {"NeuvonVorlage1", "Neu von Vorlage", "New from template", "Nouveau depuis modèle"},
        {"AlsVorlageSpeichern1", "Als Vorlage Speichern...", "Save as template...", "Enregistrer comme modèle..."},
        {"Explorer1", "Explorer...", "Explorer...", "Explorateur..."},
        {"Bildeinfgen1", "Bild einfügen...", "Insert picture...", "Insérer image..."},
        {"BitmapExport1", "&Exportieren...", "&Export...", "&Exporter..."},
        {"Zwischenablage1", "Zwischenablage...", "Clipboard...", "Presse-papiers..."},
        {"Drucken1", "&Drucken...", "&Print...", "&Imprimer..."},
        {"Beenden1", "&Beenden", "E&xit", "&Quitter"},
        // Edit
        {"Bearbeiten1", "&Bearbeiten", "&Edit", "&Editer"},
        {"Undo", "&Rückgängig", "&Undo", "&Annuler"},
        {"Redo", "Wiederherstellen", "Redo", "Rétablir"},
        {"Ausschneiden1", "&Ausschneiden", "Cu&t", "&Couper"},
        {"Kopieren1", "&Kopieren", "&Copy", "Co&pier"},
        {"Einfuegen1", "&Einfügen", "&Paste", "C&oller"},
        {"Duplizieren1", "&Duplizieren", "&Duplicate", "&Dupliquer"},
        {"Loeschen1", "Löschen", "Delete", "Effacer"},
        {"Allesmarkieren1", "Alles &markieren", "Select &all", "&Tout sélectionner"},
        {"Bauteilesuchen1", "Bauteile suchen...", "Find components...", "Chercher composants..."},
        // Page
        {"Blatt1", "B&latt", "&Page", "&Page"},
        {"Blatteinrichten1", "Eigenschaften...", "Properties...", "Propriétés..."},
        {"NeuesBlatt1", "&Neues Blatt...", "&Create new page..", "&Nouvelle page..."},
        {"Blattkopieren2", "Blatt kopieren...", "Copy page...", "Copier page..."},
        {"Blattlschen1", "Blatt &löschen...", "&Delete page...", "&Effacer page..."},
        {"Sortieren2", "Sortieren...", "Sort...", "Trier..."},
        {"GehezuBlatt1", "Gehe zu Blatt", "Go to page", "Aller à la page"},
        {"Blattladen1", "Blatt la&den...", "&Load page from file...", "&Charger page..."},
        {"Blattspeichernunter1", "Blatt &speichern...", "&Save page to file..", "&Enregistrer page..."},
        // Form sheet
        {"Optionen1", "&Formblatt", "Fo&rms", "Fo&rmulaires"},
        {"Hintergrundbearbeiten", "&Formblatt bearbeiten", "&Edit form", "&Editer formulaire"},
        {"Hintergrundladen1", "Formblatt &laden...", "&Load form...", "&Charger formulaire..."},
        {"Hintergrundspeichern1", "Formblatt &speichern...", "&Save form...", "&Enregistrer formulaire..."},
        {"Formblattentfernen1", "Formblatt entfernen...", "Remove form...", "Supprimer formulaire..."},
        {"L_Formblatt", "Formblatt wird bearbeitet - hier klicken zum Beenden", "Editing the form - click here to finish",
         "Formulaire en cours d'édition - cliquer ici pour terminer"},
        // Functions
        {"Funktionen1", "&Funktionen", "&Functions", "&Fonctions"},
        {"Nachvornestellen1", "Nach v&orne stellen", "Bring to &front", "Mettre au &premier plan"},
        {"Nachhintenstellen1", "Nach h&inten stellen", "Send to &back", "Mettre à l´&arrière-plan"},
        {"Rotieren", "Rotieren", "Rotate", "Pivoter"},
        {"Rotieren1", "&Drehen...", "&Rotate...", "&Rotation..."},
        {"Skalieren1", "Skalieren...", "Scale...", "Echelle..."},
        {"Horizontalspiegeln1", "&Horizontal spiegeln", "Mirror &horizontal", "Miroir &horizontal"},
        {"Vertikalspiegeln1", "&Vertikal spiegeln", "Mirror &vertical", "Miroir &vertical"},
        {"Gruppebilden1", "&Gruppe bilden", "&Group", "&Grouper"},
        {"Gruppeauflsen1", "Gr&uppe auflösen", "&Ungroup", "&Dégrouper"},
        {"Magnetlinien1", "Magnetlinien", "Magnetic lines", "Lignes magnétiques"},
        {"NeueHilfslinie1", "Neue vertikale &Magnetlinie", "New magnetic line v&ertical ",
         "Nouvelle ligne magnétique v&erticale"},
        {"NeueHilfslinieHorizontal1", "Neue hori&zontale Magnetlinie", "New magnetic line hori&zontal",
         "Nouvelle ligne magnétique hori&zontale"},
        {"Magnetlinienfixieren1", "Magnetlinien fixieren", "Fix magnetic lines", "Fixer les lignes magnétiques"},
        {"Magnetlinienausblenden1", "Magnetlinien ausblenden", "Hide magnetic lines", "Cacher les lignes magnétiques"},
        {"Bauteilenumerieren1", "&Bauteile neu nummerieren...", "&Renumber components...",
         "&Renuméroter les composants..."},
        {"Stcklisteerstellen1", "&Stückliste erstellen...", "Create &parts list...", "Créer la &liste des pièces..."},
        {"ParentChildListeerstellen1", "Parent-Child-Liste erstellen...", "Create parent-child list...",
         "Créer la liste parent-enfant..."},
        {"Kontaktlisteerstellen1", "Kontaktliste erstellen...", "Create contact list...",
         "Créer la liste des contacts..."},
        {"Linklisteerstellen1", "Linkliste erstellen...", "Create link list...", "Créer la liste des liens..."},
        {"Einfrben1", "&Elemente einfärben...", "&Colour elements...", "&Colorer les éléments..."},
        {"Strichstaerkeveraendern1", "Strichstärke verändern...", "Adjust pen width...", "Adjust pen width..."},
        // Options
        {"Optionen2", "&Optionen", "Options", "Options"},
        {"Grundeinstellungen1", "Grundeinstellungen...", "Settings...", "Paramètres..."},
        {"LinienVoreinstellung1", "Linien-Voreinstellung...", "Line preset...", "Pré-réglage ligne..."},
        {"FlchenVoreinstellung1", "Flächen-Voreinstellung...", "Fill preset...", "Pré-réglage remplissage..."},
        // Component
        {"Bauteil1", "B&auteil", "&Components", "&Composants"},
        {"Bauteilerstellen1", "&Bauteil aus Markierung erstellen...", "&Create component from selection...",
         "&Créer un composant de la sélection..."},
        {"Bauteilauflsen1", "Bauteil &auflösen", "&Explode component", "&Décomposer le composant"},
        {"BauteilBiboCopy", "Bauteil(e) in die Bibliothek &kopieren", "Copy component(s) to the &library",
         "Copier composant(s) dans la &librairie"},
        {"BauteilBiboCopy2", "Bauteil(e) in die Bibliothek kopieren", "Copy component(s) to the library",
         "Copier composant(s) dans la librairie"},
        {"Beschriftung1", "Beschriftung...", "Labelling...", "Etiquetage..."},
        // Help
        {"Information1", "&?", "&?", "&?"},
        {"Inhalt1", "&Hilfethemen...", "&Contents...", "&Contenu..."},
        {"InternetUpdate1", "Internet Update...", "Internet Update...", "Mise à jour Internet..."},
        {"Info1", "Inf&o...", "&About...", "&A propos..."},
        // Tool bar hints
        {"TB_Neu", "Neu", "New", "Nouveau", true},
        {"TB_Save", "Speichern", "Save", "Enregistrer", true},
        {"TB_Open", "Öffnen", "Open", "Ouvrir", true},
        {"TB_Print", "Drucken", "Print", "Imprimer", true},
        {"TB_Undo", "Rückgängig", "Undo", "Annuler", true},
        {"TB_Redo", "Wiederherstellen", "Redo", "Rétablir", true},
        {"TB_Cut", "Ausschneiden", "Cut", "Couper", true},
        {"TB_Copy", "Kopieren", "Copy", "Copier", true},
        {"TB_Paste", "Einfügen", "Paste", "Coller", true},
        {"TB_Duplizieren", "Duplizieren (mit Strg: wiederholt)", "Duplicate (with Ctrl: repeated)",
         "Dupliquer (avec Ctrl: répété)", true},
        {"TB_Delete", "Löschen", "Delete", "Effacer", true},
        {"TB_NachVorn", "Nach vorne stellen", "Bring to front", "Mettre au premier plan", true},
        {"TB_NachHinten", "Nach hinten stellen", "Send to back", "Mettre à l´arrière-plan", true},
        {"TB_Rotieren", "Rotieren", "Rotate", "Pivoter", true},
        {"TB_SpiegelnH", "Horizontal spiegeln", "Mirror horizontal", "Miroir horizontal", true},
        {"TB_SpiegelnV", "Vertikal spiegeln", "Mirror vertical", "Miroir vertical", true},
        {"TB_Ausrichten", "Ausrichten", "Align", "Aligner", true},
        {"TB_GruppEin", "Gruppe bilden", "Group", "Grouper", true},
        {"TB_GruppAus", "Gruppe auflösen", "Ungroup", "Dégrouper", true},
        {"TB_SList", "Stückliste", "Parts list", "Liste des pièces", true},
        {"TB_AutoNum", "Automatische Nummerierung", "Automatic numbering", "Numérotation automatique", true},
        {"TB_Suche", "Bauteile suchen", "Find components", "Chercher composants", true},
        {"TB_Raster", "Raster", "Grid", "Grille", true},
        {"TB_ZoomFunction", "Zoom", "Zoom", "Zoom", true},
        {"TB_ShowParentChild", "Parent/Child anzeigen", "Show parent/child", "Afficher parent/enfant", true},
        {"TB_Standard", "Standard", "Edit", "Editer", true},
        {"TB_Rect", "Rechteck", "Rectangle", "Rectangle", true},
        {"TB_Circle", "Kreis", "Circle", "Cercle", true},
        {"TB_Vieleck", "Spezialform", "Special form", "Formes spéciales", true},
        {"TB_Polygon", "Polygon", "Polygon", "Polygone", true},
        {"TB_Polyline", "Linie", "Line", "Ligne", true},
        {"TB_Bezier", "Bezier", "Bezier", "Bezier", true},
        {"TB_Bemassung", "Bemassung", "Dimension", "Dimension", true},
        {"TB_Loetpunkt", "Lötpunkt", "Connection", "Connexion", true},
        {"TB_Text", "Text", "Label", "Texte", true},
        {"TB_TextRect", "Mengentext", "TextRect", "Texte-Long", true},
        {"TB_PixelBitmap", "Bitmap", "Bitmap", "Image", true},
        {"TB_Zoom", "Zoom", "Zoom", "Zoom", true},
        {"TB_Messen", "Messen", "Measure", "Mesure", true},
        {"SB_Rasterfang", "Rasterfang ein/aus", "Snap to grid on/off", "Capture grille on/off", true},
        {"SB_Gummiband", "Gummiband ein/aus", "Rubber band on/off", "Bande élastique on/off", true},
        {"SB_AnschlussFang", "Anschlussfang ein/aus", "Snap to connections on/off", "Connexions aimantées on/off",
         true},
        {"SB_Winkelfang", "Winkelfang", "Angle snap", "Angle aimanté", true},
        {"SB_Drehwinkelfang", "Drehwinkelfang", "Rotational angle snap", "Angle de rotation aimanté", true},
        {"SB_LineDefault", "Linien-Voreinstellung", "Line preset", "Pré-réglage ligne", true},
        {"SB_FillDefault", "Flächen-Voreinstellung", "Fill preset", "Pré-réglage remplissage", true},
        {"SB_Nullpunkt", "Ursprung", "Origin", "Origine", true},
        // Page pop-up
        {"Eigenschaften1", "Eigenschaften...", "Properties...", "Propriétés..."},
        {"Lschen1", "Löschen", "Delete", "Effacer"},
        {"Einfgen1", "Einfügen", "Paste", "Coller"},
        {"Ausschneiden2", "Ausschneiden", "Cut", "Couper"},
        {"Duplizieren2", "Duplizieren", "Duplicate", "Dupliquer"},
        {"Kopieren2", "Kopieren", "Copy", "Copier"},
        {"Nachvornestellen2", "Nach vorne stellen", "Bring to front", "Mettre au premier plan"},
        {"Nachhintenstellen2", "Nach hinten stellen", "Send to back", "Mettre à l´arrière-plan"},
        {"Rotieren2", "Drehen...", "Rotate...", "Rotation..."},
        {"Skalieren2", "Skalieren...", "Scale...", "Echelle..."},
        {"Horizontalspiegeln2", "Horizontal spiegeln", "Mirror horizontal", "Miroir horizontal"},
        {"Vertikalspiegeln2", "Vertikal spiegeln", "Mirror vertical", "Miroir vertical"},
        {"Gruppebilden2", "Gruppe bilden", "Group", "Grouper"},
        {"Gruppeauflsen2", "Gruppe auflösen", "Ungroup", "Dégrouper"},
        {"SetzeParent", "Setze Parent", "Set parent", "Définir le parent"},
        {"ZeigeChilds", "Zeige Childs", "Show children", "Afficher les enfants"},
        {"M_BemFixieren", "Bemassung fixieren", "Fix dimension", "Fixer la dimension"},
        {"M_BemFixierenAufheben", "Bemassung Fixierung aufheben", "Release dimension", "Libérer la dimension"},
        {"Elementeeinfrben1", "Elemente einfärben...", "Colour elements...", "Colorer les éléments..."},
        // Page tabs
        {"NeuesBlatt2", "&Neues Blatt...", "&Create new page..", "&Nouvelle page..."},
        {"Blattlschen2", "Blatt &löschen...", "&Delete page...", "&Effacer page..."},
        {"Blatteinrichten2", "Eigenschaften...", "Properties...", "Propriétés..."},
        {"Blattkopieren1", "Blatt kopieren...", "Copy page...", "Copier page..."},
        {"Sortieren1", "Sortieren...", "Sort...", "Trier..."},
        {"GehezuBlatt2", "Gehe zu Blatt", "Go to page", "Aller à la page"},
        // Small pop-ups
        {"NEditWinkelFang", "...", "...", "..."},
        {"Aus1", "Aus", "Off", "Off"},
        {"Obenausrichten1", "Oben ausrichten", "Align top", "Aligner en haut"},
        {"Untenausrichten1", "Unten ausrichten", "Align bottom", "Aligner en bas"},
        {"Linksausrichten1", "Links ausrichten", "Align left", "Aligner à gauche"},
        {"Rechtsausrichten1", "Rechts ausrichten", "Align right", "Aligner à droite"},
        {"HorizontalMittigausrichten1", "Horizontal mittig ausrichten", "Centre horizontally",
         "Centrer horizontalement"},
        {"VertikalMittigausrichten1", "Vertikal mittig ausrichten", "Centre vertically", "Centrer verticalement"},
        {"ZoomBlatt1", "Zoom Blatt", "Zoom page", "Zoom page"},
        {"ZoomElemente1", "Zoom Elemente", "Zoom elements", "Zoom éléments"},
        {"ZoommarkierteElemente1", "Zoom markierte Elemente", "Zoom selected elements", "Zoom éléments sélectionnés"},
        {"NeuerKnoten1", "Neuer Knoten", "New node", "Nouveau nœud"},
        {"Knotenentfernen1", "Knoten entfernen", "Delete node", "Effacer le nœud"},
        {"Trennen1", "Linie auftrennen", "Split line", "Séparer la ligne"},
        {"AlleKnotenamRasterausrichten1", "Alle Knoten am Raster ausrichten", "Align all nodes to the grid",
         "Aligner tous les nœuds sur la grille"},
        {"MachGerade1", "Mach Gerade", "Straighten", "Redresser"},
        {"Obenlinks1", "Oben links", "Top left", "En haut à gauche"},
        {"Untenlinks1", "Unten links", "Bottom left", "En bas à gauche"},
        {"Obenrechts1", "Oben rechts", "Top right", "En haut à droite"},
        {"Untenrechts1", "Unten rechts", "Bottom right", "En bas à droite"},
        {"BEM_Standard", "Standard", "Standard", "Standard"},
        {"BEM_Radial", "Radial", "Radial", "Radial"},
        {"BEM_Durchmesser", "Durchmesser", "Diameter", "Diamètre"},
        {"BEM_Winkel", "Winkel", "Angle", "Angle"},
    };
    // Hands out a reference to the one table, not a copy. Pointers to its rows therefore stay
    // valid after the call, which find relies on when it returns the address of a row. The table
    // must stay const and must never be filled later: growing the vector could move the rows and
    // leave such pointers dangling.
    return table;
}

namespace {
// Searches the caption table for an exact, case-sensitive name and returns the row, which the
// table owns; the caller must not delete it. The name must not be null, because strcmp reads it at
// once. Odd spellings count as they stand: "Lschen1" and "Loeschen1" are two different rows, the
// first "Löschen" in all its uses and the second a menu entry with its own English and French
// texts.
const TCaption* find(const char* name)
{
    // The loop variable has to be a reference. With a copy, the address returned below would point
    // at a local object that is gone when the function ends. strcmp compares the characters and
    // not the pointers, so a name put together at run time matches as well as a literal. The scan
    // stops at the first hit, so a second row with the same name would never be reached from here.
    for (const TCaption& c : MainWindowCaptions())
        if (std::strcmp(c.Name, name) == 0)
            return &c;
    // Null means that no row has this name. It is an ordinary result and not an error, so a caller
    // has to test it before reading a column, as CaptionOf does.
    return nullptr;
}
}  // namespace

// Fixes the language at 0, which CaptionOf maps to the German column. The text keeps its
// ampersand: "Datei1" gives "&Datei". An unknown name gives an empty string, as in CaptionOf.
QString GermanCaption(const char* name) { return CaptionOf(name, 0); }

// Looks up one control's text in the wanted language. The name must be the control's own, not that
// of the command it runs: "TB_Cut", "Ausschneiden1" and "Ausschneiden2" lead to the same command
// but have separate rows, and only "Ausschneiden1" has a mnemonic. In English they give "Cut",
// "Cu&t" and "Cut". Ampersands are returned as stored, so code that shows the text where Qt does
// not interpret them has to remove them itself.
QString CaptionOf(const char* name, int language)
{
    // The row stays owned by the static table, so it needs no release and remains valid while the
    // text is converted below.
    const TCaption* c = find(name);
    // A name without a row yields a null QString, which also counts as empty. That lets a caller
    // tell a control without a table entry from one with a text, and it keeps the null pointer
    // away from the column access below.
    if (!c)
        return {};
    // Only 1 and 2 are tested, so 0 and every other number, -1 included, end in the German column.
    // For "TB_Paste", language 1 gives "Paste", 2 gives "Coller", and 0 or 7 gives "Einfügen". The
    // literals hold umlauts and accents as UTF-8, so a Latin-1 conversion would garble them. The
    // conversion also copies the characters, so the result does not depend on the table. A further
    // language needs a new column and a new branch here, or it would silently show German.
    return QString::fromUtf8(language == 1 ? c->En : language == 2 ? c->Fr : c->De);
}

// Returns the two hint texts for a tool mode, the first on how to use the tool and the second on
// the keys that modify it. A tag without a row and a language outside 0 to 2 both give a
// default-made result without texts. For tag 5 and language 1 the first text is the one starting
// "Lines: Click to create line edges" and the second is kPolyEn.
TToolHints ToolModeHints(int tag, int language)
{
    // Local to the function because nothing else reads the hint rows. Hint is indexed first by
    // language (0 German, 1 English, 2 French) and then by text (0 usage, 1 keys). The order of
    // the inner braces in each row is therefore the language order, and swapping two of them would
    // show the wrong language without any compile error.
    struct Row {
        int Tag;
        const char* Hint[3][2];
    };
    // Key hints shared by tags 4 and 5, where Shift affects the angle snap as well as Ctrl the
    // grid. A change to one of these three texts shows up in both modes. They have to be declared
    // before the rows, which take over their pointers.
    static const char* const kPolyDe = "<Shift> schaltet Winkelfang aus, <Strg> schaltet Rasterfang aus, <Leertaste> = Zoomen";
    static const char* const kPolyEn = "<Shift> disables angle snap, <Ctrl> disables grid, <Space> = zoom";
    static const char* const kPolyFr =
        "<Shift> tracé avec angles libres, <Ctrl> désactive capture grille, <Espace> = zoom";
    // Key hints for tags 12, 13 and 14, which name Ctrl and the space bar but no Shift function.
    // The German and French texts read the same as those written out in the row of tag 0, but that
    // row does not use these constants, so a change of wording has to be made in both places.
    static const char* const kBezDe = "<Strg> schaltet Rasterfang aus, <Leertaste> = Zoomen";
    static const char* const kBezEn = "<Ctrl> disables snap to grid, <Space> = zoom";
    static const char* const kBezFr = "<Ctrl> désactive capture grille, <Espace> = zoom";
    // Key hints for tags 6, 8, 9, 10 and 11, where the space bar is the only key mentioned. A mode
    // that gains another modifier key needs its own text in its row, because editing these would
    // change all five modes.
    static const char* const kZoomDe = "<Leertaste> = Zoomen";
    static const char* const kZoomEn = "<Space> = zoom";
    static const char* const kZoomFr = "<Espace> = zoom";
    // The tags run from 0 to 14 without 1, so a tag is not a row's position: the row at index 2
    // belongs to tag 3. Rows may be reordered or added freely as long as each tag occurs once,
    // since the search below takes the first match. Each row needs both texts in all three
    // languages; an omitted one would be a null pointer and not a compile error.
    static const Row rows[] = {
        {0,
         {{"Standard: Elemente markieren, verschieben, bearbeiten, usw.",
           "<Strg> schaltet Rasterfang aus, <Leertaste> = Zoomen"},
          {"Edit: Select, move, rotate, delete elements ...", "<Ctrl> disables grid, <Space> = zoom"},
          {"Editer: Utilisez ce mode pour sélectionner, déplacer, effacer les éléments ...",
           "<Ctrl> désactive capture grille, <Espace> = zoom"}}},
        {2,
         {{"Rechteck: Startpunkt anklicken, Rechteck aufziehen, Maustaste loslassen",
           "<Shift> erzwingt Quadrat, <Strg> schaltet Rasterfang aus, <Leertaste> = Zoomen"},
          {"Rectangle: Click startpoint, draw rectangle, release mousebutton",
           "<Shift> forces square, <Ctrl> disables grid, <Space> = zoom"},
          {"Rectangle: Cliquez sur point de départ, dessinez rectangle, relâchez bouton souris",
           "<Shift> transforme en carré, <Ctrl> désactive capture grille, <Espace> = zoom"}}},
        {3,
         {{"Kreis: Startpunkt anklicken, Kreis/Ellipse aufziehen, Maustaste loslassen",
           "<Shift> erzwingt Kreis, <Strg> schaltet Rasterfang aus, <Leertaste> = Zoomen"},
          {"Circles: Click startpoint, draw circle/ellipse, release mousebutton",
           "<Shift> forces circle, <Ctrl> disables grid, <Space> = zoom"},
          {"Cercles: Cliquez sur point de départ, dessinez cercle/ellipse, relâchez bouton souris",
           "<Shift> transforme en cercle, <Ctrl> désactive capture grille, <Espace> = zoom"}}},
        {4,
         {{"Polygon: Alle Eckpunkte nacheinander anklicken, beenden mit RECHTER Maustaste", kPolyDe},
          {"Polygon: Click to create polygon edges, end with RIGHT mouse button", kPolyEn},
          {"Polygones: Cliquez sur coins des polygones, terminez par click DROIT de souris", kPolyFr}}},
        {5,
         {{"Linien: Alle Eckpunkte nacheinander anklicken, beenden mit RECHTER Maustaste", kPolyDe},
          {"Lines: Click to create line edges, end with RIGHT mouse button.", kPolyEn},
          {"Lignes: Cliquez sur coins des lignes, terminez par click DROIT de souris", kPolyFr}}},
        {6,
         {{"Text: Textposition anklicken", kZoomDe},
          {"Label: Click to select text-position", kZoomEn},
          {"Texte: Cliquez pour sélectionner la position du texte", kZoomFr}}},
        {7,
         {{"Zoom: Linke/rechte Maustaste zum Zoomen oder Zoomrechteck aufziehen", ""},
          {"Zoom: Use left/right mouse button to zoom or draw a zoom-frame.", ""},
          {"Zoom: Utilisez boutons souris gauche/droit pour augmenter/diminuer zoom ou dessinez une zone.", ""}}},
        {8,
         {{"Lötpunkt: Klicken zum Setzen eines Lötpunktes", kZoomDe},
          {"Connection: Click to set a connection.", kZoomEn},
          {"Connexion: Cliquez pour établir une connexion.", kZoomFr}}},
        {9,
         {{"Bitmap: Klicken zum Platzieren einer Bitmap", kZoomDe},
          {"Bitmap: Click to select bitmap-corner", kZoomEn},
          {"Image: Cliquez pour sélectionner le coin de l´image", kZoomFr}}},
        {10,
         {{" Mengentext: Startpunkt anklicken, Textrahmen aufziehen, Maustaste loslassen", kZoomDe},
          {" Textrect: Click startpoint, draw textrect, release mousebutton", kZoomEn},
          {" Texte-long: Cliquez sur point de départ, dessinez emplacement, relâchez bouton souris", kZoomFr}}},
        {11,
         {{" Spezialform: Startpunkt anklicken, Form aufziehen, Maustaste loslassen", kZoomDe},
          {" Special form: Click startpoint, draw form, release mousebutton", kZoomEn},
          {" Forme spéciale: Cliquez sur le point de début, dessinez la forme, relâchez le bouton de la souris",
           kZoomFr}}},
        {12,
         {{"Bezierkurve: Alle Kontrollpunkte nacheinander anklicken, beenden mit RECHTER Maustaste", kBezDe},
          {"Curve: Click to set the control points, finish with RIGHT mouse button.", kBezEn},
          {"Courbe de Bézier: Placer les points de contrôle des courbe, terminez par click DROIT", kBezFr}}},
        {13,
         {{"Bemassung: Alle Kontrollpunkte (2 oder 3) nacheinander anklicken, abbrechen mit RECHTER Maustaste",
           kBezDe},
          {"Dimension: Click to set the control points (2 or 3), cancel with RIGHT mouse button.", kBezEn},
          {"Dimension: Placer les points de contrôle des dimension, terminez par click DROIT", kBezFr}}},
        {14,
         {{"Messen: Startpunkt anklicken und gedrückt halten, Ziel anfahren.", kBezDe},
          {"Measure: Click to startpoint, hold mousebutton and move mouse.", kBezEn},
          {"Mesure: Cliquez sur le point de début, tenir et déplacer la souris.", kBezFr}}},
    };
    // Must come before the loop, because the language is used unchecked as an array index there:
    // -1 or 3 would read outside Hint. Unlike CaptionOf there is no German fallback, so a caller
    // holding an unresolved language such as -1 gets German captions but no hints.
    if (language < 0 || language > 2)
        return {};
    // Compares the stored tag instead of indexing with it, because of the gap at 1. Both texts
    // come from the same language entry, so usage and key hint cannot end up in different
    // languages. As with the captions, the literals are UTF-8 and are copied into the result;
    // leading blanks, as in the rows of tags 10 and 11, are kept.
    for (const Row& r : rows)
        if (r.Tag == tag)
            return {QString::fromUtf8(r.Hint[language][0]), QString::fromUtf8(r.Hint[language][1])};
    // Reached for a tag that has no row, such as 1 or 15. The result looks the same as for a bad
    // language number, so a caller cannot tell the two cases apart. A new tool mode without a row
    // here simply shows no hint and reports nothing.
    return {};
}

}  // namespace wirla
