/*
 * Holds the main window's texts in German, English and French in one constant table, where a row
 * is found by control name plus the property it fills, and hands them out as QStrings. A caller
 * either walks the whole table and resolves row after row, or asks for a single name and property;
 * both ways end in the same row function, so the language choice and the fallback to German are
 * decided in one place. File dialog filters are stored as bar-separated pairs and come out
 * unchanged, so they have to pass through the filter conversion before a Qt dialog can use them.
 * Nothing here changes at run time, so the functions need no setup and no particular order of
 * calls.
 */
#include "platiq/editor/form1_texts.h"

#include <QStringList>

#include <cstring>

namespace plq {

namespace {

// These one-letter names keep a table row on one line, and the unnamed namespace keeps them from
// clashing with other source files. Rows are filled by position: control name, property, German,
// English, French. The three languages have the same type, so swapping two of them still compiles
// and shows up as a wrong text at run time. English or French may be nullptr where the German word
// serves as well, but German must be given because it is the last resort. An "&" in a caption is
// stored and returned as it stands.
constexpr TTextProp C = TTextProp::Caption;
// Hint rows may hold two parts divided by a bar, a short one and a longer one, as in "Grid|Choose
// the grid pitch". The French layer button hints begin with the bar, so their short part is empty
// and the text sits in the second part. Nothing here splits them: whoever uses a hint gets the bar
// too. A control can own a caption row and a hint row under the same name, as SB_Zoom does.
constexpr TTextProp H = TTextProp::Hint;
// Filter rows alternate description and pattern, divided by bars, so a translation must keep an
// even number of parts and the order of the pairs. Translate the descriptions and leave the
// patterns working, including the pattern in brackets inside a description, since that is the one
// that survives the conversion in QtFileFilter.
constexpr TTextProp F = TTextProp::Filter;
// This row and the BrowseText row both carry the name MakroBrowseDlg, so the name alone does not
// identify a text. A lookup has to pass the matching property as well, or it gets the other text
// of the same dialog.
constexpr TTextProp T = TTextProp::BrowseTitle;
// Marks the prompt of the folder choice, as opposed to its title. A new kind of text needs its own
// TTextProp value in the same way, because two rows that agree in both name and property would
// leave the second one out of reach of the lookup by name.
constexpr TTextProp X = TTextProp::BrowseText;

// clang-format off
constexpr TMainText Texts[] = {
    // File menu
    {"Datei1", C, "&Datei", "&File", "&Fichier"},
    {"Neu1", C, "&Neu...", "&New...", "&Nouveau..."},
    {"ffnen1", C, "Ö&ffnen...", "&Open...", "&Ouvrir..."},
    {"Speichern1", C, "&Speichern", "&Save", "&Enregistrer"},
    {"Speichernals1", C, "Speichern &unter...", "Save &as...", "Enregistrer &sous..."},
    {"Makrospeichern1", C, "als &Makro speichern...", "Save as &macro...", "Enregistrer comme &macro..."},
    {"Autospeichern1", C, "&Autospeichern...", "A&utosave...", "Sauvegarde &automatique..."},
    {"GerberImportieren1", C, "Gerber Importieren...", "Import Gerber...", "Importer Gerber..."},
    {"Exportieren1", C, "&Exportieren", "&Export", "E&xporter"},
    {"GerberFormat1", C, "&Gerber-Format...", "&Gerber format...", "Format &Gerber..."},
    {"BohrDatenExcellon1", C, "&Bohrdaten (Excellon)...", "&Drill data (Excellon)...", "Données de &perçage (Excellon)..."},
    {"UmrissHPGLplt1", C, "Fräsdateien... (HPGL, *.plt)", "Milling files... (HPGL, *.plt)", "Fichiers de fraisage... (HPGL, *.plt)"},
    {"N1", C, "Bitmap (*.bmp)...", "Bitmap (*.bmp)...", "Bitmap (*.bmp)..."},
    {"JPGjpg1", C, "JPG (*.jpg)...", "JPG (*.jpg)...", "JPG (*.jpg)..."},
    {"GIFExport1", C, "GIF (*.gif)...", "GIF (*.gif)...", "GIF (*.gif)..."},
    {"Arbeitsverzeichnisse1", C, "Arbeitsverzeichnisse...", "Working folders...", "Répertoires de travail..."},
    {"Druckereinrichten1", C, "D&rucker einrichten...", "P&rinter setup...", "&Configuration de l’imprimante..."},
    {"Drucken1", C, "&Drucken...", "&Print...", "&Imprimer..."},
    {"Beenden1", C, "&Beenden", "E&xit", "&Quitter"},
    // Edit menu
    {"Bearbeiten1", C, "&Bearbeiten", "&Edit", "&Edition"},
    {"Undo", C, "Rückgängig", "Undo", "Annuler"},
    {"Redo", C, "Wiederherstellen", "Redo", "Rétablir"},
    {"Kopieren1", C, "&Kopieren", "&Copy", "&Copier"},
    {"Ausschneiden1", C, "&Ausschneiden", "Cu&t", "Co&uper"},
    {"Einfgen1", C, "&Einfügen", "&Paste", "Co&ller"},
    {"Duplizieren1", C, "&Duplizieren", "D&uplicate", "D&upliquer"},
    {"Lschen1", C, "&Löschen  [Entf]", "&Delete [Del]", "E&ffacer [Del]"},
    {"Allesmarkieren1", C, "Alles &markieren", "Select &all", "&Tout sélectionner"},
    // Board menu
    {"Platine1", C, "&Platine", "&Board", "&Carte"},
    {"NeuePlatine1", C, "&Neue Platine hinzufügen...", "Add &new board...", "Ajouter &nouvelle carte..."},
    {"Platinengrsse1", C, "Platine &einrichten...", "Board &setup...", "&Configurer la carte..."},
    {"Platinekopieren1", C, "Platine kopieren", "Copy board", "Copier la carte"},
    {"Platinelschen1", C, "Platine &löschen...", "&Delete board...", "&Effacer la carte..."},
    {"Platinenachrechts1", C, "Platine ganz nach &rechts", "Move board to the far &right", "Carte tout à &droite"},
    {"Platinenachlinks1", C, "Platine ganz nach lin&ks", "Move board to the far &left", "Carte tout à &gauche"},
    {"Platineeinsnachrechts1", C, "Platine eins nach rechts", "Move board one to the right", "Carte d’un cran à droite"},
    {"Platineeinsnachlinks1", C, "Platine eins nach links", "Move board one to the left", "Carte d’un cran à gauche"},
    {"Platinennachladen1", C, "Pla&tinen nachladen...", "Append &boards from file...", "Ajouter des cartes d’un &fichier..."},
    // Functions menu
    {"Funktionen1", C, "&Funktionen", "F&unctions", "F&onctions"},
    {"Rotieren1", C, "R&otieren", "R&otate", "&Rotation"},
    {"Horizontalspiegeln2", C, "&Horizontal spiegeln", "Mirror &horizontally", "Miroir &horizontal"},
    {"Vertikalspiegeln2", C, "&Vertikal spiegeln", "Mirror &vertically", "Miroir &vertical"},
    {"Gruppieren1", C, "&Gruppieren", "&Group", "&Grouper"},
    {"Gruppierungaufheben1", C, "Gruppierung auf&heben", "&Ungroup", "&Dégrouper"},
    {"Layerwechseln1", C, "Auf andere Platinenseite setzen", "Move to the other board side", "Placer sur l’autre face"},
    {"SetzeaufLayer1", C, "Setze auf Layer", "Move to layer", "Placer sur couche"},
    {"K12", C, "K1", "C1", "C1"},
    {"B12", C, "B1", "S1", "S1"},
    {"K22", C, "K2", "C2", "C2"},
    {"B22", C, "B2", "S2", "S2"},
    {"I12", C, "I1", "I1", "I1"},
    {"I22", C, "I2", "I2", "I2"},
    {"U2", C, "U", "O", "O"},
    {"amRasterausrichten1", C, "Am &Raster ausrichten", "Align to &grid", "Aligner sur la &grille"},
    {"Kacheln2", C, "Kacheln / Kreisförmig anordnen", "Tile / arrange in a circle", "Mosaïque / disposer en cercle"},
    // Extras menu
    {"Extras1", C, "Extras", "Extras", "Extras"},
    {"Projektinfo1", C, "Projektinfo...", "Project info...", "Infos projet..."},
    {"BohrungenAuflisten1", C, "Bohrungen auflisten...", "List drill holes...", "Liste des perçages..."},
    {"Vorlage1", C, "&Vorlage...", "&Template...", "&Modèle..."},
    {"BauteilAssistent1", C, "Bauteil-Assistent...", "Footprint wizard...", "Assistant d’empreintes..."},
    {"LS_Reset", C, "Lötstoppmaske zurücksetzen...", "Reset solder mask...", "Réinitialiser le masque de soudure..."},
    {"Luftlinienentfernen1", C, "&Luftlinien entfernen...", "Remove &connections...", "Effacer les &connexions..."},
    {"LscheElementeausserhalb1", C, "Lösche Elemente ausserhalb der Platine", "Delete elements outside the board", "Effacer les éléments hors de la carte"},
    {"Export_TextIO", C, "Text-IO: Elemente exportieren...", "Text-IO: export elements...", "Text-IO : exporter les éléments..."},
    {"Import_TextIO", C, "Text-IO: Elemente importieren...", "Text-IO: import elements...", "Text-IO : importer des éléments..."},
    // Options menu
    {"Optionen1", C, "&Optionen", "&Options", "&Options"},
    {"Grundeinstellungen1", C, "Grundeinstellungen...", "Preferences...", "Préférences..."},
    {"Makrofenster1", C, "&Makrobibliothek", "&Macro library", "Bibliothèque de &macros"},
    {"Eigenschaften2", C, "Eigenschaften", "Properties", "Propriétés"},
    {"DRCCheck1", C, "DRC-Check", "DRC check", "Contrôle DRC"},
    {"Bauteile1", C, "Bauteile", "Components", "Composants"},
    {"Selector1", C, "Selector", "Selector", "Sélecteur"},
    {"ZoomPlatine1", C, "Zoom &Platine", "Zoom &board", "Zoom &carte"},
    {"ZoomObjekte1", C, "Zoom &Objekte", "Zoom &objects", "Zoom &objets"},
    {"ZoomMarkierung1", C, "Zoom Mar&kierung", "Zoom &selection", "Zoom &sélection"},
    {"Zoomvorher1", C, "Zoom vorher", "Previous zoom", "Zoom précédent"},
    // Help menu
    {"Info1", C, "&?", "&?", "&?"},
    {"Index1", C, "&Hilfethemen...", "&Help topics...", "&Rubriques d’aide..."},
    {"InternetUpdate1", C, "Internet Update...", nullptr, "Mise à jour Internet..."},
    {"Info2", C, "I&nfo...", "&About...", "&A propos..."},
    // Zoom drop-down of the toolbar
    {"Zoomalles1", C, "Zoom Platine", "Zoom board", "Zoom carte"},
    {"ZoomalleObjekte1", C, "Zoom alle Objekte", "Zoom all objects", "Zoom tous les objets"},
    {"ZoomaufMarkierung1", C, "Zoom auf Markierung", "Zoom to selection", "Zoom sur la sélection"},
    {"Zoomvorher2", C, "Zoom vorher", "Previous zoom", "Zoom précédent"},
    // Board tab menu
    {"NeuePlatine2", C, "Neue Platine hinzufügen...", "Add new board...", "Ajouter nouvelle carte"},
    {"Platineeinrichten1", C, "Platine einrichten...", "Board setup...", "Configurer la carte..."},
    {"Platinelschen2", C, "Platine löschen...", "Delete board...", "Effacer la carte..."},
    {"Platinenachrechts2", C, "Platine ganz nach rechts", "Move board to the far right", "Carte tout à droite"},
    {"Platinenachlinks2", C, "Platine ganz nach links", "Move board to the far left", "Carte tout à gauche"},
    {"platineeinsnachrechts2", C, "Platine eins nach rechts", "Move board one to the right", "Carte d’un cran à droite"},
    {"Platineeinsnachlinks2", C, "Platine eins nach links", "Move board one to the left", "Carte d’un cran à gauche"},
    {"Platinekopieren2", C, "Platine kopieren", "Copy board", "Copier la carte"},
    // Board view context menu
    {"Eigenschaften1", C, "Eigenschaften", "Properties", "Propriétés"},
    {"Kopieren2", C, "Kopieren", "Copy", "Copier"},
    {"Ausschneiden2", C, "Ausschneiden", "Cut", "Couper"},
    {"Einfgen2", C, "Einfügen", "Paste", "Coller"},
    {"Lschen2", C, "Löschen", "Delete", "Effacer"},
    {"Duplizieren2", C, "Duplizieren", "Duplicate", "Dupliquer"},
    {"Kacheln1", C, "Kacheln / Kreisförmig anordnen", "Tile / arrange in a circle", "Mosaïque / disposer en cercle"},
    {"Benennen1", C, "Benennen...", "Name...", "Nommer..."},
    {"Bauteil1", C, "Bauteil...", "Component...", "Composant..."},
    {"MarkiereNamen1", C, "Markiere Namen", "Select name", "Sélectionner nom"},
    {"Rotieren2", C, "Rotieren", "Rotate", "Rotation"},
    {"Horizontalspiegeln1", C, "Horizontal spiegeln", "Mirror horizontally", "Miroir horizontal"},
    {"Vertikalspiegeln1", C, "Vertikal spiegeln", "Mirror vertically", "Miroir vertical"},
    {"Gruppieren2", C, "Gruppieren", "Group", "Grouper"},
    {"Gruppierungaufheben2", C, "Gruppierung aufheben", "Ungroup", "Dégrouper"},
    {"Layerwechseln2", C, "Auf andere Platinenseite setzen", "Move to the other board side", "Placer sur l’autre face"},
    {"AufLayer1", C, "Setze auf Layer", "Move to layer", "Placer sur couche"},
    {"K11", C, "K1", "C1", "C1"},
    {"B11", C, "B1", "S1", "S1"},
    {"K21", C, "K2", "C2", "C2"},
    {"B21", C, "B2", "S2", "S2"},
    {"I11", C, "I1", "I1", "I1"},
    {"I21", C, "I2", "I2", "I2"},
    {"U1", C, "U", "O", "O"},
    {"AmRasterausrichten3", C, "Am Raster ausrichten", "Align to grid", "Aligner sur la grille"},
    {"Nullpunktsetzen1", C, "Koordinatenursprung", "Zero point", "Origine des coordonnées"},
    {"SetzeaufKlickposition1", C, "Setze auf Klickposition", "Set to the clicked position", "Placer à la position du clic"},
    {"RcksetzenObenLinks1", C, "Setze nach Oben/Links", "Set to top/left", "Placer en haut/à gauche"},
    {"SetzenachUntenLinks1", C, "Setze nach Unten/Links", "Set to bottom/left", "Placer en bas/à gauche"},
    // Grid menu
    {"STANDARD", C, "Standardraster", "Standard grids", "Grilles standard"},
    {"M_METRISCH", C, "Metrisch", "Metric", "Métrique"},
    {"USER", C, "Eigene Raster", "User grids", "Grilles personnelles"},
    {"R_Hinzufuegen", C, "Eigenes Raster definieren...", "Define user grid...", "Définir une grille personnelle..."},
    {"R_Entfernen", C, "Eigenes Raster entfernen", "Remove user grid", "Enlever une grille personnelle"},
    {"Hotkeys1", C, "Hotkeys...", nullptr, "Raccourcis..."},
    {"Rastertyp1", C, "Rastertyp", "Grid type", "Type de grille"},
    {"R_Linien", C, "Linien", "Lines", "Lignes"},
    {"R_Punkte", C, "Punkte", "Dots", "Points"},
    {"Rastermarkierung1", C, "Rastermarkierung", "Grid marking", "Marquage de la grille"},
    {"RM_Aus", C, "Aus", "Off", "Non"},
    {"Rastersichtbar1", C, "Raster sichtbar", "Grid visible", "Grille visible"},
    // Align drop-down of the toolbar
    {"Obenausrichten1", C, "Oben ausrichten", "Align top", "Aligner en haut"},
    {"Untenausrichten1", C, "Unten ausrichten", "Align bottom", "Aligner en bas"},
    {"Linksausrichten1", C, "Links ausrichten", "Align left", "Aligner à gauche"},
    {"Rechtsausrichten1", C, "Rechts ausrichten", "Align right", "Aligner à droite"},
    {"HorizontalMittigausrichten1", C, "Horizontal-Mittig ausrichten", "Centre horizontally", "Centrer horizontalement"},
    {"VertikalMittigausrichten1", C, "Vertikal-Mittig ausrichten", "Centre vertically", "Centrer verticalement"},
    // Node menu of a marked track or zone
    {"NeuerKnoten1", C, "Neuer Knoten", "New node", "Nouveau nœud"},
    {"Knotenentfernen1", C, "Knoten entfernen", "Remove node", "Enlever le nœud"},
    {"AmRasterausrichten2", C, "Knoten am Raster ausrichten", "Align node to grid", "Aligner le nœud sur la grille"},
    {"AlleKnotenamRasterausrichten1", C, "Alle Knoten am Raster ausrichten", "Align all nodes to grid", "Aligner tous les nœuds sur la grille"},
    {"Trennen1", C, "Leiterbahn auftrennen", "Split track", "Couper la piste"},
    {"Verbinden1", C, "Leiterbahn verbinden", "Join tracks", "Joindre les pistes"},
    // Favourites drop-downs of the tool panel
    {"L_Hinzufuegen", C, "Aktuelle Breite hinzufügen", "Add current width", "Ajouter la largeur actuelle"},
    {"L_Entfernen", C, "Entfernen", "Remove", "Enlever"},
    {"LA_Hinzufuegen", C, "Aktuelle Größe hinzufügen", "Add current size", "Ajouter la taille actuelle"},
    {"LA_Entfernen", C, "Entfernen", "Remove", "Enlever"},
    {"SMD_Hinzufuegen", C, "Aktuelle Größe hinzufügen", "Add current size", "Ajouter la taille actuelle"},
    {"SMD_Entfernen", C, "Entfernen", "Remove", "Enlever"},
    // Pad shapes drop-down of the pad tool
    {"rund1", C, "Rund", "Round", "Rond"},
    {"Octagon1", C, "Octagon", "Octagon", "Octogone"},
    {"Quadrat1", C, "Quadratisch", "Square", "Carré"},
    {"Abegrundetquer1", C, "Abgegrundet, quer", "Rounded, horizontal", "Arrondi, horizontal"},
    {"Octagonquer1", C, "Octagon, quer", "Octagon, horizontal", "Octogone, horizontal"},
    {"Rechteckquer1", C, "Rechteck, quer", "Rectangle, horizontal", "Rectangle, horizontal"},
    {"Abgerundethoch1", C, "Abgerundet, hoch", "Rounded, vertical", "Arrondi, vertical"},
    {"Octagonhoch1", C, "Octagon, hoch", "Octagon, vertical", "Octogone, vertical"},
    {"Rechteckhoch1", C, "Rechteck, hoch", "Rectangle, vertical", "Rectangle, vertical"},
    {"Durchkontaktierung1", C, "Durchkontaktierung", "Via", "Via"},
    // Rectangle tool drop-down
    {"Leiterbahn1", C, "Leiterbahn", "Track", "Piste"},
    {"Flaeche1", C, "Fläche", "Zone", "Zone"},
    // Milling paths panel
    {"SB_UmrisseEntfernen", C, "Frässpur entfernen", "Remove milling paths", "Supprimer rainure fraisage"},
    // Macro panel and the menu of its tree
    {"MakroUmbenennen1", C, "Umbenennen", "Rename", "Renommer"},
    {"MakroLoeschen1", C, "Löschen", "Delete", "Effacer"},
    {"MakroAktualisieren1", C, "Aktualisieren", "Refresh", "Actualiser"},
    {"CB_Bauteil", C, "als Bauteil", "as component", "comme composant"},
    // Tool panel
    {"SB_Standard", C, "Standard", "Edit", "Editer"},
    {"SB_Zoom", C, "Zoom", "Zoom", "Zoom"},
    {"SB_Line", C, "Leiterbahn", "Track", "Piste"},
    {"SB_Circle", C, "Lötauge", "Pad", "Pastille"},
    {"SB_SMDPad", C, "SMD-Pad", nullptr, "Pastille CMS"},
    {"SB_Ring", C, "Kreisring", "Circle", "Cercle"},
    {"SB_Rechteck", C, "Rechteck", "Rectangle", "Rectangle"},
    {"SB_Polygon", C, "Fläche", "Zone", "Zone"},
    {"SB_Vieleck", C, "Spezialform", "Special form", "Formes spéc."},
    {"SB_LineText", C, "Text", nullptr, "Texte"},
    {"SB_Loetstopp", C, "Lötstopp", "Solder mask", "Masque soud."},
    {"SB_Connect", C, "Luftlinie", "Connections", "Connexions"},
    {"SB_AutoRoute", C, "Autoroute", "Autoroute", "Routage auto"},
    {"SB_Test", C, "Test", "Test", "Test"},
    {"SB_Messen", C, "Messen", "Measure", "Mesurer"},
    {"SB_RealAnsicht", C, "Fotoansicht", "Photoview", "Vue photo"},
    // Status bar
    {"P_LayerSichtbar", C, "sichtbar", "visible", "visible"},
    {"P_LayerAktiv", C, "aktiv", "active", "active"},
    {"SB_Vorlage", C, "Vorlage", "Template", "Modèle"},
    {"SB_NurVorlage", C, "Exklusiv", "Exclusive", "Exclusif"},
    {"SB_HideVorlage", C, "Ausblenden", "Hide", "Cacher"},
    {"L_Key_Strg", C, " STRG ", " CTRL ", " CTRL "},
    {"L_Key_Strg2", C, " = Raster aus   ", " = Grid off   ", " = Non grille   "},
    {"L_Key_Shift", C, " SHIFT ", " SHIFT ", " MAJ "},
    {"L_Key_Shift2", C, " = 1/2 Raster   ", " = 1/2 grid   ", " = 1/2 grille   "},
    {"L_Key_Leer", C, " LEER ", " SPACE ", " ESPACE "},
    {"L_Key_Leer2", C, " = Abknickmodus wechseln ", " = Change bend mode  ", " = Modifier le mode de tracé  "},
    // Side panel headers (four trailing blanks)
    {"Panel6", C, "Makros    ", "Macros    ", "Macros    "},
    {"Panel7", C, "Eigenschaften    ", "Properties    ", "Propriétés    "},
    {"Panel2", C, "Bauteile    ", "Components    ", "Composants    "},
    {"Panel3", C, "Selector    ", "Selector    ", "Sélecteur    "},

    // Toolbar hints
    {"TB_Neu", H, "Neues Layout", "New layout", "Nouveau layout"},
    {"TB_Open", H, "Layout öffnen", "Open layout", "Ouvrir un layout"},
    {"TB_Save", H, "Layout speichern", "Save layout", "Enregistrer le layout"},
    {"TB_Print", H, "Drucken", "Print", "Imprimer"},
    {"TB_Undo", H, "Rückgängig", "Undo", "Annuler"},
    {"TB_Redo", H, "Wiederherstellen", "Redo", "Rétablir"},
    {"TB_Cut", H, "Ausschneiden", "Cut", "Couper"},
    {"TB_Copy", H, "Kopieren", "Copy", "Copier"},
    {"TB_Paste", H, "Einfügen", "Paste", "Coller"},
    {"TB_Delete", H, "Löschen", "Delete", "Effacer"},
    {"TB_Duplizieren", H, "Duplizieren", "Duplicate", "Dupliquer"},
    {"TB_Rotieren", H, "Rotieren", "Rotate", "Rotation"},
    {"TB_HSpiegeln", H, "Horizontal spiegeln", "Mirror horizontally", "Miroir horizontal"},
    {"TB_VSpiegeln", H, "Vertikal spiegeln", "Mirror vertically", "Miroir vertical"},
    {"TB_Ausrichten", H, "Ausrichten", "Align", "Aligner"},
    {"TB_AmRasterAusrichten", H, "Am Raster ausrichten", "Align to grid", "Aligner sur la grille"},
    {"TB_ClearConnections", H, "Luftlinien entfernen", "Remove connections", "Effacer les connexions"},
    {"TB_Gruppieren", H, "Gruppieren", "Group", "Grouper"},
    {"TB_GruppeAufloesen", H, "Gruppierung aufheben", "Ungroup", "Dégrouper"},
    {"TB_Zoom", H, "Zoom", "Zoom", "Zoom"},
    {"TB_Transparent", H, "Transparente Layer", "Transparent layers", "Couches transparentes"},
    {"TB_Info", H, "Projektinfo", "Project info", "Infos projet"},
    {"TB_Vorlage", H, "Vorlage", "Template", "Modèle"},
    {"TB_Update", H, "Internet Update", "Internet update", "Mise à jour Internet"},
    {"SB_LayerInfo", H, "Layer-Info", "Layer info", "Information couches"},
    {"TB_Selector", H, "Selector", "Selector", "Sélecteur"},
    {"TB_Bauteile", H, "Bauteile", "Components", "Composants"},
    {"TB_Eigenschaften", H, "Eigenschaften", "Properties", "Propriétés"},
    {"TB_DRC", H, "DRC-Check", "DRC check", "Contrôle DRC"},
    {"TB_Makro", H, "Makrobibliothek", "Macro library", "Bibliothèque de macros"},
    // Tool panel hints
    {"SB_Standard", H, "Standard|Objekte markieren, verschieben und bearbeiten", "Edit|Select, move and edit objects", "Editer|Sélectionner, déplacer et éditer les objets"},
    {"SB_Zoom", H, "Zoom", "Zoom", "Zoom"},
    {"SB_Line", H, "Leiterbahn zeichnen", "Draw tracks", "Dessiner des pistes"},
    {"SB_Circle", H, "Lötaugen platzieren", "Place pads", "Placer des pastilles"},
    {"SB_SMDPad", H, "SMD-Pads platzieren", "Place SMD pads", "Placer des pastilles CMS"},
    {"SB_Rechteck", H, "Rechteck zeichnen", "Draw rectangles", "Dessiner des rectangles"},
    {"SB_Ring", H, "Kreisring zeichnen", "Draw circles", "Dessiner des cercles"},
    {"SB_Polygon", H, "Fläche zeichnen", "Draw zones", "Dessiner des zones"},
    {"SB_Vieleck", H, "Spezialformen", "Special forms", "Formes spéciales"},
    {"SB_LineText", H, "Text platzieren", "Place texts", "Placer des textes"},
    {"SB_Loetstopp", H, "Lötstoppmaske bearbeiten", "Edit the solder mask", "Editer le masque de soudure"},
    {"SB_Connect", H, "Luftlinien ziehen", "Draw connections", "Tracer des connexions"},
    {"SB_AutoRoute", H, "Autorouter", "Autorouter", "Routeur automatique"},
    {"SB_Test", H, "Verbindungen testen", "Test connections", "Tester les connexions"},
    {"SB_Messen", H, "Messen", "Measure", "Mesurer"},
    {"SB_RealAnsicht", H, "Fotoansicht", "Photoview", "Vue photo"},
    {"SB_Raster", H, "Raster|Rasterweite wählen", "Grid|Choose the grid pitch", "Grille|Choisir le pas de la grille"},
    {"SE_Breite", H, "PLQSPINEDIT", "PLQSPINEDIT", "PLQSPINEDIT"},
    {"SE_Aussen", H, "PLQSPINEDIT", "PLQSPINEDIT", "PLQSPINEDIT"},
    {"SE_Innen", H, "PLQSPINEDIT", "PLQSPINEDIT", "PLQSPINEDIT"},
    {"SE_SMDPad_X", H, "PLQSPINEDIT", "PLQSPINEDIT", "PLQSPINEDIT"},
    {"SE_SMDPad_Y", H, "PLQSPINEDIT", "PLQSPINEDIT", "PLQSPINEDIT"},
    {"SE_FreistanzOffset", H, "PLQSPINEDIT", "PLQSPINEDIT", "PLQSPINEDIT"},
    {"SH_Platine", H, "Platinenübersicht|Klick: Zoom +, Rechtsklick: Zoom -", "Board overview|Click: zoom in, right click: zoom out", "Aperçu de la carte|Clic : zoom +, clic droit : zoom -"},
    {"SH_Zoom", H, "Sichtbarer Bereich|Ziehen zum Verschieben, Klick: Zoom +, Rechtsklick: Zoom -", "Visible area|Drag to scroll, click: zoom in, right click: zoom out", "Zone visible|Glisser pour défiler, clic : zoom +, clic droit : zoom -"},
    // Layer buttons
    {"SB_K1", H, "K1 = Kupferlage - Oben", "C1 = Copper - Top", "|Montrer / cacher couche C1"},
    {"SB_B1", H, "B1 = Bestückungsdruck - Oben", "S1 = Silkscreen - Top", "|Montrer / cacher couche S1"},
    {"SB_K2", H, "K2 = Kupferlage - Unten", "C2 = Copper - Bottom", "|Montrer / cacher couche C2"},
    {"SB_B2", H, "B2 = Bestückungsdruck - Unten", "S2 = Silkscreen - Bottom", "|Montrer / cacher couche S2"},
    {"SB_I1", H, "I1 = Innenlage 1", "I1 = Inner layer 1", "|Montrer / cacher couche I1"},
    {"SB_I2", H, "I2 = Innenlage 2", "I2 = Inner layer 2", "|Montrer / cacher couche I2"},
    {"SB_U", H, "U = Umrißlayer (Platinenkontur)", "O = PCB-Outline", "|Montrer / cacher couche O (contour de la carte)"},
    {"RB_K1", H, "K1 = Kupferlage - Oben", "C1 = Copper - Top", "|Activer couche C1"},
    {"RB_B1", H, "B1 = Bestückungsdruck - Oben", "S1 = Silkscreen - Top", "|Activer couche S1"},
    {"RB_K2", H, "K2 = Kupferlage - Unten", "C2 = Copper - Bottom", "|Activer couche C2"},
    {"RB_B2", H, "B2 = Bestückungsdruck - Unten", "S2 = Silkscreen - Bottom", "|Activer couche S2"},
    {"RB_I1", H, "I1 = Innenlage 1", "I1 = Inner layer 1", "|Activer couche I1"},
    {"RB_I2", H, "I2 = Innenlage 2", "I2 = Inner layer 2", "|Activer couche I2"},
    {"RB_U", H, "U = Umrißlayer (Platinenkontur)", "O = PCB-Outline", "|Activer couche O (contour de la carte)"},
    {"SB_Einheit", H, "Grundeinheit [mm oder mil]|Wechselt die Grundeinheit zwischen mm und mil (1 mil = 1/1000 Zoll)", "Unit (mm or mil)|Toggles the unit to mm or mil (1 mil = 1/1000 Inch)", "Unité des règles|Sélectionnez mm ou mil"},
    {"SB_AutoMasse", H, "Automatische Massefläche|Massefläche des aktiven Layers ein/aus", "Automatic ground plane|Ground plane of the active layer on/off", "Plan de masse automatique|Plan de masse de la couche active oui/non"},
    {"SB_Sperrflaeche_Polygon", H, "Sperrfläche zeichnen", "Draw a keep-out zone", "Dessiner une zone interdite"},
    {"SB_Sperrflaeche_Rect", H, "Sperrrechteck zeichnen", "Draw a keep-out rectangle", "Dessiner un rectangle interdit"},
    {"SB_LineContainer", H, "Leiterbahn-Favoriten", "Track width favourites", "Largeurs de piste favorites"},
    {"SB_LoetaugenContainer", H, "Lötaugen-Favoriten", "Pad favourites", "Pastilles favorites"},
    {"SB_SMDContainer", H, "SMD-Pad-Favoriten", "SMD pad favourites", "Pastilles CMS favorites"},
    {"L_XPos", H, "X-Position des Mauszeigers", "X position of the mouse pointer", "Position X du pointeur"},
    {"L_YPos", H, "Y-Position des Mauszeigers", "Y position of the mouse pointer", "Position Y du pointeur"},
    {"SB_Fang", H, "Fangmodus|Fängt Lötaugen und Leiterbahnenden magnetisch", "Snap mode|Snaps magnetically to pads and track ends", "Mode capture|Capture magnétiquement les pastilles et les extrémités de piste"},
    {"SB_Gummiband", H, "Gummiband-Funktion in 3 Stufen einstellen (kleiner Fangbereich / großer Fangbereich / aus)", "Rubber band in 3 steps (small capture area / large capture area / off)", "Élastique en 3 niveaux (petite zone de capture / grande zone de capture / non)"},
    // Macro panel
    {"PB_Makro", H, "Makrovorschau|Makro anklicken und in das Layout ziehen.", "Macro preview|Click the macro and drag it into the layout.", "Aperçu de la macro|Cliquer la macro et la tirer dans le tracé."},
    {"SB_MakroSave", H, "Als Makro speichern|Speichert markierte Elemente als neues Makro", "Save as macro|Saves the selected elements as a new macro", "Enregistrer comme macro|Enregistre les éléments sélectionnés comme nouvelle macro"},
    {"SB_MakroDelete", H, "Makro löschen|Löscht das in der Liste gewähle Makro vom Datenträger", "Delete macro|Deletes the macro chosen in the list from the disk", "Effacer macro|Efface du disque la macro choisie dans la liste"},
    {"SB_MakroRotieren", H, "Makro rotieren|Makro um 90° im Uhrzeigersinn drehen", "Rotate macro|Turns the macro by 90° clockwise", "Tourner macro|Tourne la macro de 90° dans le sens horaire"},
    {"SB_MakroDurchkontaktieren", H, "Durchkontaktiert (Vias)|Alle Lötaugen des Makros als Durchkontaktierungen (Vias)", "Plated through (vias)|All pads of the macro as vias", "Trous métallisés (vias)|Toutes les pastilles de la macro comme vias"},
    {"SB_MakroLayerChange", H, "Platinenseite wechseln|Wechselt die Platinenseite für das Makros", "Change board side|Changes the board side of the macro", "Changer de côté|Change le côté de la carte pour la macro"},
    // Side panel buttons
    {"SB_Makros", H, "Makrofenster schließen", "Close the macro panel", "Fermer le panneau macros"},
    {"SB_Eigenschaften", H, "Eigenschaften schließen", "Close the properties panel", "Fermer le panneau propriétés"},
    {"SB_DRCFenster", H, "DRC-Fenster schließen", "Close the DRC panel", "Fermer le panneau DRC"},
    {"SB_Bauteile", H, "Bauteilliste schließen", "Close the component list", "Fermer la liste des composants"},
    {"SB_Selector", H, "Selector schließen", "Close the selector", "Fermer le sélecteur"},
    {"SB_NurVorlage", H, "Nur die Vorlage zeigen, solange gedrückt", "Show only the template while held", "Montrer seulement le modèle tant que pressé"},
    {"SB_HideVorlage", H, "Vorlage ausblenden, solange gedrückt", "Hide the template while held", "Cacher le modèle tant que pressé"},

    // File dialogs
    {"SaveDialog", F, "Layout-Dateien (*.plq*)|*.plq*|Alle Dateien (*.*)|*.*", "Layout files (*.plq*)|*.plq*|All Files (*.*)|*.*", "Fichiers Layout (*.plq*)|*.plq*|Tous les fichiers (*.*)|*.*"},
    {"OpenDialog", F, "Layout-Dateien (*.plq*)|*.plq*|Alle Dateien (*.*)|*.*", "Layout files (*.plq*)|*.plq*|All Files (*.*)|*.*", "Fichiers Layout (*.plq*)|*.plq*|Tous les fichiers (*.*)|*.*"},
    {"SaveDrillDlg", F, "Bohrdaten (*.drl)|*.drl", "Drill files (*.drl)|*.DRL", "Fichiers perçage (*.drl)|*.DRL"},
    // Folder choice of the macro library
    {"MakroBrowseDlg", T, "", "Select macro root-directory.", "Sélection racine du répertoire macro."},
    {"MakroBrowseDlg", X, "Bitte wählen Sie das Stammverzeichnis der Makros:", "Please select the macro root-directory:", "Veuillez choisir la racine du répertoire macro :"},
};
// clang-format on

}  // namespace

// The span refers straight to the table and copies nothing. The table lives as long as the
// program, so the span and the pointers in its rows may be kept. Rows come in table order, and a
// control turns up once for each property it has: SB_Standard appears among the captions and again
// among the hints. Code that walks the rows must therefore look at Prop before it applies a text.
// Pass a row on to MainText instead of reading En or Fr directly, since those may be null.
std::span<const TMainText> MainWindowTexts() { return Texts; }

// Turns one row into the text for a language, and is the single place where the language number is
// interpreted. The result is a QString of its own that does not point into the table. Markers
// inside the text stay as they are: the "&" of a caption, the bar of a hint or filter, and the
// blanks at the end of "Macros    ", so a caller that wants them gone has to remove them.
QString MainText(const TMainText& row, int language)
{
    // Language 1 picks English, 2 picks French, and any other number picks German, 0 and negative
    // values included. An unknown setting thus gives a German window instead of an error. A
    // further language needs a new column in the table as well as a new case here.
    const char* text = language == 1 ? row.En : language == 2 ? row.Fr : row.De;
    // The null test has to come first, because the second test reads the first character. A
    // missing translation falls back to German: for Hotkeys1 the English entry is nullptr, so
    // language 1 returns "Hotkeys...", while language 2 returns "Raccourcis...". An empty
    // translation is treated like a missing one, so a text cannot be blanked for English or French
    // alone by entering "". German itself has nothing behind it to fall back to.
    if (!text || !*text)
        text = row.De;
    // The literals contain umlauts, accents and typographic apostrophes, so their bytes must be
    // read as UTF-8. The "Ö" in "Ö&ffnen..." takes two bytes and becomes one character here; read
    // as Latin-1 it would become two wrong ones. This also means the source file has to be saved
    // and compiled as UTF-8.
    return QString::fromUtf8(text);
}

// Finds a single text by control name and property and leaves the choice of language to the row
// overload. Both keys must match: "SB_Line" with Caption in English gives "Track", with Hint it
// gives "Draw tracks". There is no fallback from one property to another, so asking for the
// caption of SB_K1, which has a hint row alone, finds nothing. The name must be a valid,
// zero-terminated string, as it goes to strcmp unchecked.
QString MainText(const char* name, TTextProp prop, int language)
{
    // A plain search from the top, so the cost grows with the table; to fill many controls, one
    // walk over MainWindowTexts saves repeating it for every name. The property is compared first
    // because that is a cheap test which spares the string comparison for rows of another kind.
    // Names are compared byte for byte, including case: "platineeinsnachrechts2" starts with a
    // small p, unlike its neighbours, and is not found with a capital. The first match ends the
    // search, so a second row with the same name and property would never be reached.
    for (const TMainText& t : Texts)
        if (t.Prop == prop && std::strcmp(t.Name, name) == 0)
            return MainText(t, language);
    // An unknown name or property gives a null QString, with no message or assertion. A misspelt
    // name therefore shows up as a missing text, and a caller that wants to keep the text a
    // control already has must test for an empty result before setting it.
    return {};
}

// Converts a bar-separated filter into the form QFileDialog takes, where the entries are divided
// by ";;" and the pattern stands in brackets after the description. For example, "Layout files
// (*.plq*)|*.plq*|All Files (*.*)|*.*" becomes "Layout files (*.plq*);;All Files (*.*)". Call it
// once on the stored form: a result fed in again contains no bars and would come back empty.
QString QtFileFilter(const QString& filter)
{
    // Empty parts are kept, which is the default of split, so descriptions stay at even positions
    // and patterns at odd ones even if a part is blank. Skipping blanks would shift all later
    // pairs by one. The layout filter yields four parts here: description, pattern, description,
    // pattern. An empty filter yields one empty part, which is not enough for a pair.
    const QStringList parts = filter.split(u'|');
    QStringList out;
    // Steps from description to description. The test on i + 1 makes sure that the pattern exists
    // before the body reads it, so a last description without a pattern is dropped. With four
    // parts the loop runs for i = 0 and i = 2; with one part it does not run at all and the result
    // is empty.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        // A reference is enough here because parts is const and outlives the loop, so the string
        // cannot move or change while it is in use.
        const QString& description = parts[i];
        // A description that already has an opening bracket is taken to show its pattern and is
        // used unchanged; adding the pattern again would give two bracketed groups. In that case
        // the separate pattern is ignored, so "Drill files (*.drl)|*.DRL" becomes "Drill files
        // (*.drl)", with the small letters. Without a bracket the pattern is added: "Drill
        // files|*.drl" also becomes "Drill files (*.drl)". The outer brackets are needed because
        // << binds more tightly than the conditional operator.
        out << (description.contains(u'(') ? description : description + QStringLiteral(" (") + parts[i + 1] + u')');
    }
    // The separator goes between entries and not after the last one, so a filter with a single
    // pair, such as the drill data one, contains no ";;" at all. The entries keep their order,
    // which matters because a Qt file dialog starts with the first one unless it is told
    // otherwise.
    return out.join(QStringLiteral(";;"));
}

}  // namespace plq
