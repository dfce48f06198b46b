/*
 * Builds the settings dialog page by page and moves the program's settings into its widgets and
 * back. The class itself works on widgets, the Colors copy and the folder texts; OpenOptionsDialog
 * at the end fills them, runs the dialog and stores the values on OK. Colour edits are the
 * exception: callbacks set by OpenOptionsDialog pass them at once to a TColorOptions object, so
 * the main window previews them until they are accepted or cancelled. The tree, the page stack and
 * the page names share one index, and several tables tie display order to the index used for
 * storage.
 */
#include "platiq/panels/options_dlg.h"

#include "platform/errors.h"
#include "platform/folders.h"
#include "platform/language.h"
#include "platform/save_file.h"
#include "platform/ui/accessible_names.h"
#include "platform/ui/message_box.h"
#include "platiq/editor/color_schemes.h"
#include "platiq/editor/form1.h"
#include "platiq/editor/makro_panel.h"
#include "platiq/model/platine.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace plq {

namespace {

// The language is read at the moment of the call. Captions set while the dialog is built therefore
// keep that language until a new dialog is made.
QString T(const char* de, const char* en, const char* fr) { return pf::Tr3(G.Language, de, en, fr); }

// Tool rows of the hotkey list: row 0 is the standard tool with its fixed key.
const char* const ToolNames[16][3] = {
    {"Standard", "Edit", "Editer"},
    {"Zoom", "Zoom", "Zoom"},
    {"Leiterbahn", "Track", "Piste"},
    {"Lötauge", "Pad", "Pastille"},
    {"SMD-Pad", "SMD-Pad", "Pastille-CMS"},
    {"Kreisring", "Circle", "Cercle"},
    {"Rechteck", "Rectangle", "Rectangle"},
    {"Fläche", "Zone", "Zone"},
    {"Spezialform", "Special form", "Formes spéc."},
    {"Text", "Text", "Texte"},
    {"Luftlinie", "Connections", "Connexions"},
    {"Autoroute", "Autoroute", "Autorouteur"},
    {"Test", "Test", "Test"},
    {"Messen", "Measure", "Mesure"},
    {"Fotoansicht", "Photoview", "Vue photo"},
    {"Lötstopp", "Solder mask", "Masque soudure"},
};

// The order must match the list of Build calls in the constructor, because a tree row's index is
// used directly as the stack index. The handler for page changes also relies on colours being 1
// and the crosshair being 7.
const char* const PageNames[TOptionsDlg::PageCount][3] = {
    {"Grundeinstellungen", "General settings", "Réglages généraux"},
    {"Farben", "Colors", "Couleurs"},
    {"Arbeitsverzeichnisse", "Working-Directories", "Répertoires"},
    {"Makroverzeichnis", "Macro-Directory", "Répertoire Macro"},
    {"Undo-Tiefe", "Undo-Depth", "Retour on arrière"},
    {"Imax", "Imax", "Imax"},
    {"Hotkeys", "Hotkeys", "Touche raccourci"},
    {"Fadenkreuz", "Crosshair", "Réticule"},
    {"Autospeichern", "AutoSave", "Sauvegarde auto"},
};

// Colour panels in the order the page shows them, as colour-table indices.
constexpr int PanelOrder[12] = {0, 10, 11, 1, 2, 3, 4, 5, 6, 7, 8, 9};
// Indexed like Colors and ColorPanels, not in screen order; PanelOrder translates between the two.
const char* const ColourNames[12][3] = {
    // by colour-table index
    {"Hintergrund", "Background", "Fond"},
    {"K1 (Kupfer-Oben)", "C1 (Copper-Top)", "C1 (Cuivre dessus)"},
    {"B1 (Bestückung-Oben)", "S1 (Silkscreen-Top)", "S1 (Sérigraphie dessus)"},
    {"K2 (Kupfer-Unten)", "C2 (Copper-Bottom)", "C2 (Cuivre dessous)"},
    {"B2 (Bestückung-Unten)", "S2 (Silkscreen-Bottom)", "S2 (Sérigraphie dessous)"},
    {"I1 (Kupfer-Innen 1)", "I1 (Copper-Inner 1)", "I1 (Cuivre interne 1)"},
    {"I2 (Kupfer-Innen 2)", "I2 (Copper-Inner 2)", "I2 (Cuivre interne 2)"},
    {"U (Umriss)", "O  (Outline)", "O  (Contour)"},
    {"Luftlinie", "Connections", "Connexions"},
    {"Via", "Via", "Via"},
    {"Linienraster", "Grid-lines", "Grille-lignes"},
    {"Punktraster", "Grid-dots", "Grille-points"},
};

// Working folders in the order the page shows them, with their tags 1..5.
struct FolderRow {
    // Index into the dialog's folder widgets and into the FixedDirs and LastDirs settings.
    int kind;
    // Suffix of the object names ("Edit1", "B_Ordner1") and the value a folder button passes to
    // ChooseWorkingFolder. It follows neither the kind nor the row: the HPGL row comes fourth but
    // has tag 5.
    int tag;
    const char* text[3];
};
const FolderRow FolderRows[FolderKinds] = {
    {FolderLayout, 1, {"Layout-Dateien:", "Layout files:", "Fichiers layout:"}},
    {FolderGerber, 2, {"Gerber-Export:", "Gerber export:", "Export Gerber:"}},
    {FolderBitmap, 3, {"Grafik-Export:", "Bitmap export:", "Export Graphiques:"}},
    {FolderPLT, 5, {"HPGL-Export:", "HPGL export:", "Export HPGL:"}},
    {FolderVorlage, 4, {"Vorlagen:", "Scanned copies:", "Copies scanées:"}},
};

// A language number above 2 falls back to the third text, so it cannot read past the table.
QString Pick(const char* const (&texts)[3]) { return QString::fromUtf8(texts[std::min<int>(G.Language, 2)]); }

QLabel* Note(QWidget* parent, const QString& text, const char* colour = nullptr)
{
    auto* l = new QLabel(text, parent);
    // Notes with their own line breaks keep them.
    l->setWordWrap(!text.contains(QLatin1Char('\n')));
    // Without a colour the label keeps the palette's text colour.
    if (colour)
        l->setStyleSheet(QStringLiteral("color: %1;").arg(QLatin1String(colour)));
    return l;
}

QCheckBox* Check(QWidget* parent, QVBoxLayout* column, const char* name, const QString& text)
{
    auto* c = new QCheckBox(text, parent);
    c->setObjectName(QString::fromLatin1(name));
    column->addWidget(c);
    return c;
}

QSpinBox* Spin(QWidget* parent, const char* name, int lo, int hi)
{
    auto* s = new QSpinBox(parent);
    s->setObjectName(QString::fromLatin1(name));
    s->setRange(lo, hi);
    return s;
}

// The exact colour is kept in a property and the style sheet only displays it. PanelColour reads
// the property, so both must be set together.
void SetPanelColour(QPushButton* panel, TColor c)
{
    panel->setProperty("colour", QVariant::fromValue<uint>(c));
    panel->setStyleSheet(QStringLiteral("background-color: %1; border: 1px solid gray;").arg(ColorToQColor(c).name()));
}

// A panel that has not been given a colour yet reads as 0.
TColor PanelColour(const QPushButton* panel) { return TColor(panel->property("colour").toUInt()); }

// The name is simply appended, so settingsDir must end with a separator; OpenOptionsDialog sees to
// that.
QString ColorsDatPath(const QString& settingsDir) { return settingsDir + QStringLiteral("COLORS.DAT"); }

}  // namespace

// Builds the widgets first, then connects the tree, then selects the start rows, because the
// handlers reach into several pages. The dialog holds no real settings until OpenOptionsDialog
// fills it.
TOptionsDlg::TOptionsDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("OptionsDlg"));
    setWindowTitle(T("Einstellungen", "General settings", "Réglages généraux"));
    auto* outer = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    outer->addLayout(row, 1);

    TreeView1 = new QTreeWidget(this);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setAccessibleName(T("Seiten", "Pages", "Pages"));
    TreeView1->header()->hide();
    TreeView1->setRootIsDecorated(false);
    TreeView1->setFixedWidth(170);
    for (const auto& names : PageNames)
        new QTreeWidgetItem(TreeView1, QStringList{Pick(names)});
    row->addWidget(TreeView1);

    auto* right = new QVBoxLayout;
    L_Header = new QLabel(this);
    L_Header->setObjectName(QStringLiteral("L_Header"));
    L_Header->setStyleSheet(QStringLiteral("background-color: #515151; color: white; font-weight: bold; padding: 4px;"));
    right->addWidget(L_Header);
    Pages = new QStackedWidget(this);
    Pages->setObjectName(QStringLiteral("Pages"));
    // Same order as PageNames; a page inserted here needs its name at the same place there.
    for (QWidget* page : {BuildGeneralPage(), BuildColourPage(), BuildFolderPage(), BuildMakroPage(), BuildUndoPage(),
                          BuildImaxPage(), BuildHotkeyPage(), BuildCrosshairPage(), BuildAutoSavePage()})
        Pages->addWidget(page);
    right->addWidget(Pages, 1);
    row->addLayout(right, 1);

    auto* buttons = new QHBoxLayout;
    auto* help = new QPushButton(T("&Hilfe", "&Help", "&Aide"), this);
    help->setObjectName(QStringLiteral("B_Hilfe"));
    connect(help, &QPushButton::clicked, this, [this] {
        if (OnHelpRequest)
            OnHelpRequest(HelpTopic);
    });
    OKBtn = new QPushButton(QStringLiteral("&OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(T("&Abbrechen", "&Cancel", "&Annuler"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(help);
    buttons->addStretch(1);
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    outer->addLayout(buttons);

    // Keeps stack and heading in step with the tree. The colour and crosshair pages also refresh
    // their enabled states, which depend on other controls.
    connect(TreeView1, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (!item)
            return;
        const int page = TreeView1->indexOfTopLevelItem(item);
        Pages->setCurrentIndex(page);
        L_Header->setText(item->text(0));
        if (page == 1)
            EnableColourPanels();
        if (page == 7)
            UpdateCrosshairPage();
    });

    // The choosers are replaceable functions with these as defaults. ChooseColor returns false
    // when cancelled, ChooseFolder returns an empty text, and the callers then leave the old value
    // alone.
    ChooseColor = [this](QColor& c) { return DefaultChooseColor(c); };
    ChooseFolder = [this](const QString& caption, const QString& title, const QString& start) {
        QFileDialog dialog(this, title, start);
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        dialog.setLabelText(QFileDialog::LookIn, caption);
        return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() ? dialog.selectedFiles().first()
                                                                                       : QString();
    };
    OpenFolder = [](const QString& folder) { QDesktopServices::openUrl(QUrl::fromLocalFile(folder)); };

    // Setting the index from code does not emit activated, so CB_FarbenChange does not run and
    // nothing asks about saving colours.
    CB_Farben->setCurrentIndex(0);
    ColorsModified = false;
    // Row 0 has a fixed key, so the first row that can be changed is selected.
    SelectHotkeyRow(1);
    GoToPage(0);
    pf::ui::NameControls(this);
    resize(680, 460);
}

QWidget* TOptionsDlg::BuildGeneralPage()
{
    auto* page = new QWidget(this);
    auto* column = new QVBoxLayout(page);
    auto* grid = new QGridLayout;
    CB_Einheit = new QComboBox(page);
    CB_Einheit->setObjectName(QStringLiteral("CB_Einheit"));
    // The position is the stored meaning: index 0 is mm and 1 is mil, as OpenOptionsDialog assumes
    // when it compares with G.UnitMil.
    CB_Einheit->addItems({QStringLiteral("mm"), T("mil (1/1000 Zoll)", "mil (1/1000 inch)", "mil (1/1000 pouce)")});
    CB_Bohrung = new QComboBox(page);
    CB_Bohrung->setObjectName(QStringLiteral("CB_Bohrung"));
    // The index is stored unchanged as G.DrillHoleColor, so reordering the entries would change
    // the meaning of saved settings.
    CB_Bohrung->addItems({T("Hintergrundfarbe", "Background color", "Couleur de fond"), T("Weiss", "White", "Blanc"),
                          T("Schwarz", "Black", "Noir")});
    auto* unit = new QLabel(T("Grundeinheit:", "Base unit:", "Unité de base:"), page);
    unit->setBuddy(CB_Einheit);
    auto* drill = new QLabel(T("Bohrlöcher:", "Drillings:", "Perçages:"), page);
    drill->setBuddy(CB_Bohrung);
    grid->addWidget(unit, 0, 0);
    grid->addWidget(CB_Einheit, 0, 1);
    grid->addWidget(drill, 1, 0);
    grid->addWidget(CB_Bohrung, 1, 1);
    grid->setColumnStretch(2, 1);
    column->addLayout(grid);
    CB_Zoomfenster = Check(page, column, "CB_Zoomfenster",
                           T("Zoomfenster anzeigen", "Show Board-Zoom", "Montrer la \"carte-Zoom\""));
    CB_AutoMasseDunkel = Check(page, column, "CB_AutoMasseDunkel",
                               T("AutoMasse abgedunkelt darstellen", "Darken ground-plane", "Assombrir plan de masse"));
    CB_DrawAlleAutoMassen = Check(page, column, "CB_DrawAlleAutoMassen",
                                  T("AutoMasse von allen Layern gleichzeitig darstellen",
                                    "Show ground-plane of all layers simultaneous",
                                    "Montrer plan de masse de toutes les couches simultanément"));
    CB_TestLuftlinien = Check(page, column, "CB_TestLuftlinien",
                              T("Bei Test-Funktion die Luftlinien mit  berücksichtigen",
                                "Consider connections (rubberbands) in TEST mode",
                                "Prendre en compte les connexions (élastiques) en mode TEST"));
    CB_BlinkTest = Check(page, column, "CB_BlinkTest",
                         T("Blinkender Test-Modus", "Blinking TEST mode", "Mode TEST clignotant"));
    CB_StrgZumFangen = Check(page, column, "CB_StrgZumFangen",
                             T("STRG-Taste zum Fangen von Werten beim Markieren notwendig",
                               "CTRL-Key necessary to capture values during selections",
                               "Touche CTRL nécessaire pour capturer les valeurs durant les sélections"));
    CB_SchrifthoeheBegrenzen = Check(page, column, "CB_SchrifthoeheBegrenzen",
                                     T("Schriftgrösse begrenzen (Leiterbahn min. 0,15 mm)",
                                       "Limit text height (track width min. 0.15 mm)",
                                       "Limiter la hauteur des textes (min. 0.15 mm)"));
    CB_BezWertFlip = Check(page, column, "CB_BezWertFlip",
                           T("Bauteilbezeichner und Wert nach Rotieren immer lesbar",
                             "Component ID and value always readable after rotating",
                             "Composant ID et valeur toujours lisible après rotation"));
    CB_TracksOptimieren = Check(page, column, "CB_TracksOptimieren",
                                T("Knotenpunkte der Leiterbahnen automatisch optimieren",
                                  "Optimize nodes of a track automatically",
                                  "Optimiser les nœuds d´une piste automatiquement"));
    CB_NullpunktOben = Check(page, column, "CB_NullpunktOben",
                             T("Koordinatenursprung oben links (anstatt unten links)",
                               "Origin top/left (instead of bottom/left)", "Origine haut/gauche (au lieu bas/gauche)"));
    CB_CAM_Nullpunkt = Check(page, column, "CB_CAM_Nullpunkt",
                             T("Koordinatenursprung bei CAM-Export (Gerber/Excellon/HPGL) benutzen",
                               "Use origin in CAM-export (Gerber/Excellon/HPGL)",
                               "Utilise origine en CAM-export (Gerber/Excellon/HPGL)"));
    column->addStretch(1);
    return page;
}

QWidget* TOptionsDlg::BuildColourPage()
{
    auto* page = new QWidget(this);
    auto* column = new QVBoxLayout(page);
    auto* top = new QHBoxLayout;
    CB_Farben = new QComboBox(page);
    CB_Farben->setObjectName(QStringLiteral("CB_Farben"));
    // The item index is the scheme number: 0 is built in, and 1 to 3 are the user schemes that
    // SaveUserColors can write.
    CB_Farben->addItems({QStringLiteral("Standard"), QStringLiteral("User 1"), QStringLiteral("User 2"),
                         QStringLiteral("User 3")});
    auto* label = new QLabel(T("Farbschema:", "Color scheme:", "Modèle:"), page);
    label->setBuddy(CB_Farben);
    top->addWidget(label);
    top->addWidget(CB_Farben);
    top->addStretch(1);
    column->addLayout(top);
    auto* grid = new QGridLayout;
    for (int i = 0; i < 12; ++i) {
        // The loop counts screen places, while index is the place in the colour table. Place 7,
        // for instance, holds colour 5, the first inner copper layer.
        const int index = PanelOrder[i];
        auto* panel = new QPushButton(page);
        panel->setObjectName(QStringLiteral("P_Farbe%1").arg(index));
        panel->setFixedSize(40, 18);
        panel->setFlat(true);
        panel->setAccessibleName(Pick(ColourNames[index]));
        auto* name = new QLabel(Pick(ColourNames[index]), page);
        // Stored by table index, so that ColorPanels[i] always belongs to Colors[i] whatever the
        // screen order.
        ColorPanels[size_t(index)] = panel;
        ColorLabels[size_t(index)] = name;
        // Two blocks of six rows, each with a panel column and a name column. Place 7 goes to row
        // 7 % 6 = 1 and column (7 / 6) * 2 = 2, its name to column 3.
        grid->addWidget(panel, i % 6, (i / 6) * 2);
        grid->addWidget(name, i % 6, (i / 6) * 2 + 1);
        connect(panel, &QPushButton::clicked, this, [this, index] { PickColor(index); });
    }
    column->addLayout(grid);
    B_Default = new QPushButton(T("Setze Standardfarben...", "Reset scheme to default", "Initialise valeurs par défaut"),
                                page);
    B_Default->setObjectName(QStringLiteral("B_Default"));
    connect(B_Default, &QPushButton::clicked, this, [this] { B_DefaultClick(); });
    column->addWidget(B_Default, 0, Qt::AlignLeft);
    column->addStretch(1);
    // The activated signal comes from the user's choice only, so the setCurrentIndex calls
    // elsewhere do not start a scheme change.
    connect(CB_Farben, &QComboBox::activated, this, [this](int item) { CB_FarbenChange(item); });
    return page;
}

QWidget* TOptionsDlg::BuildFolderPage()
{
    auto* page = new QWidget(this);
    auto* column = new QVBoxLayout(page);
    auto* grid = new QGridLayout;
    int r = 0;
    for (const FolderRow& f : FolderRows) {
        auto* label = new QLabel(Pick(f.text), page);
        auto* edit = new QLineEdit(page);
        edit->setObjectName(QStringLiteral("Edit%1").arg(f.tag));
        label->setBuddy(edit);
        // Shown in lower case, as the folder names of the desktop are.
        connect(edit, &QLineEdit::textChanged, edit, [edit](const QString& text) {
            // Calling setText emits textChanged again; this test ends the chain, as the second
            // text is already in lower case.
            if (text != text.toLower()) {
                // Setting the text moves the cursor to the end, which would disturb typing in the
                // middle of a path.
                const int cursor = edit->cursorPosition();
                edit->setText(text.toLower());
                edit->setCursorPosition(cursor);
            }
        });
        auto* button = new QToolButton(page);
        button->setObjectName(QStringLiteral("B_Ordner%1").arg(f.tag));
        button->setText(QStringLiteral("..."));
        button->setAccessibleName(Pick(f.text));
        const int tag = f.tag;
        connect(button, &QToolButton::clicked, this, [this, tag] { ChooseWorkingFolder(tag); });
        // Stored by kind, while the grid row follows the display order, so code elsewhere can loop
        // over the kinds without knowing the layout.
        folderEdits_[size_t(f.kind)] = edit;
        folderLabels_[size_t(f.kind)] = label;
        folderButtons_[size_t(f.kind)] = button;
        grid->addWidget(label, r, 0);
        grid->addWidget(edit, r, 1);
        grid->addWidget(button, r, 2);
        ++r;
    }
    column->addLayout(grid);
    column->addWidget(Note(page, T("Wenn Sie ein Feld leer lassen, so merkt sich\nPlatiq das zuletzt benutzte Verzeichnis.",
                                   "Leave the fields empty, if you want Platiq to remember\nthe last used directories.",
                                   "Si vous laissez le champ de saisie libre, Platiq\nréutilisera toujours le dernier "
                                   "dossier utilisé.")));
    CB_EqualDir = Check(page, column, "CB_EqualDir",
                        T("Für alle Dateitypen immer das gleiche Verzeichis benutzen",
                          "Use the same folder for all file types",
                          "Utiliser le même répertoire pout tous les types de fichiers"));
    // The signal fires only when the state really changes, which is why OpenOptionsDialog also
    // calls CB_EqualDirClick itself.
    connect(CB_EqualDir, &QCheckBox::toggled, this, [this] { CB_EqualDirClick(); });
    column->addStretch(1);
    return page;
}

QWidget* TOptionsDlg::BuildMakroPage()
{
    auto* page = new QWidget(this);
    auto* column = new QVBoxLayout(page);
    auto* title = new QLabel(T("Makro-Stammverzeichnis:", "Root-Directory for macros:", "Répertoire Macro:"), page);
    title->setStyleSheet(QStringLiteral("font-weight: bold;"));
    column->addWidget(title);
    L_MakroDir = new QLabel(page);
    L_MakroDir->setObjectName(QStringLiteral("L_MakroDir"));
    L_MakroDir->setStyleSheet(QStringLiteral("color: maroon;"));
    // Gives the label room before a path is set; SetMakroDir shortens the text to fit.
    L_MakroDir->setMinimumWidth(300);
    column->addWidget(L_MakroDir);
    // Adds a button with its explanation beside it. The action is a generic parameter, so each
    // call can pass its own lambda to connect.
    auto addRow = [&](const char* name, const QString& caption, const QString& note, auto action) {
        auto* line = new QHBoxLayout;
        auto* b = new QPushButton(caption, page);
        b->setObjectName(QString::fromLatin1(name));
        b->setFixedWidth(90);
        connect(b, &QPushButton::clicked, this, action);
        line->addWidget(b, 0, Qt::AlignTop);
        line->addWidget(Note(page, note), 1);
        column->addLayout(line);
    };
    addRow("B_MakroAendern", T("Ändern...", "Change...", "Modifier..."),
           T("Ändern Sie diese Einstellungs nur, wenn Sie Ihr Makro-Vereichnis\nauf ein anderes Laufwerk oder "
             "Verzeichnis ausgelagert haben.",
             "Only change this setting, if you have moved\nyour Macro-Directory to another drive or directory.",
             "Ceci est seulement significatif si vous n´avez pas modifié\nle répertoire macro pour un autre lecteur ou "
             "un autre répertoire."),
           [this] { ChangeMakroDir(); });
    addRow("B_MakroReset", QStringLiteral("Reset"),
           T("Hiermit setzen Sie das Makro-Stammverzeichnis wieder auf die\nStandard-Einstellung zurück.",
             "This will reset the Macro-Directory to the default setting.",
             "Réinitialise le dossier des macros avec les valeurs par défaut."),
           [this] { ResetMakroDir(); });
    addRow("B_MakroExplorer", QStringLiteral("Explorer"),
           T("Öffnet das Makroverzeichnis in einem Dateifenster.", "Opens the Macro-Directory in the windows explorer.",
             "Ouvre la répertoire macro dans l`explorateur Windows."),
           [this] {
               // Opens the full path in makroDir_, not the label's text, which may be shortened.
               // It is the directory chosen in the dialog, even before OK.
               if (OpenFolder)
                   OpenFolder(makroDir_);
           });
    column->addStretch(1);
    return page;
}

QWidget* TOptionsDlg::BuildUndoPage()
{
    auto* page = new QWidget(this);
    auto* column = new QVBoxLayout(page);
    // The number of snapshots kept, the depth + 1: the default depth of 50
    // shows as 51.
    SE_Undo = Spin(page, "SE_Undo", 1, 51);
    SE_Undo->setAccessibleName(T("Undo-Tiefe", "Undo-Depth", "Retour on arrière"));
    column->addWidget(SE_Undo, 0, Qt::AlignLeft);
    column->addWidget(Note(page, T("Hier können Sie die maximale Anzahl der Rückgängig-Aktionen einstellen. Der "
                                   "Maximalwert liegt bei 50 Aktionen.\nWenn Ihr System bei grösseren Layouts zu "
                                   "langsam wird, können Sie diesen Wert bis auf 1 verringern.",
                                   "Here you can define the maximum number of UNDO operations.\nThe maximum is 50 "
                                   "operations\nIf your system runs very slowly while working with big layouts,\nyou "
                                   "can decrease this value down to 1.",
                                   "Vous pourrez définir ici le nombre maximum d´opérations de retour en arrière. Le "
                                   "maximum d´opérations est de 50.\nSi votre système ralentit de façon anormale "
                                   "lorsque vous travaillez sur de gros tracés, vous pouvez réduire cette valeur à 1.")));
    column->addStretch(1);
    return page;
}

QWidget* TOptionsDlg::BuildImaxPage()
{
    auto* page = new QWidget(this);
    auto* column = new QVBoxLayout(page);
    auto* grid = new QGridLayout;
    // A stored value outside 1..299 is brought into the range by the spin box when it is filled
    // in, and OK then stores the adjusted value.
    SE_CUWidth = Spin(page, "SE_CUWidth", 1, 299);
    SE_DeltaTemp = Spin(page, "SE_DeltaTemp", 1, 299);
    auto* cu = new QLabel(T("Kupferstärke in µm:", "Copper-Thickness in µm:", "L´épaisseur de la piste [µm]:"), page);
    cu->setBuddy(SE_CUWidth);
    auto* dt = new QLabel(T("Temperaturänderung in °C:", "Temperature enhance in °C:", "L´augmentation de la temp. [°C]:"),
                          page);
    dt->setBuddy(SE_DeltaTemp);
    grid->addWidget(cu, 0, 0);
    grid->addWidget(SE_CUWidth, 0, 1);
    grid->addWidget(dt, 1, 0);
    grid->addWidget(SE_DeltaTemp, 1, 1);
    grid->setColumnStretch(2, 1);
    column->addLayout(grid);
    column->addWidget(Note(page,
                           T("Die Berechnung der maximalen Strombelastung einer Leiterbahn ist nur eine\ngrobe "
                             "Näherung. Der tatsächliche Wert hängt von von weiteren Faktoren\nund der Umgebung ab.",
                             "The calculation of the max. current-carrying capacity for a track,\nis only a coarse "
                             "approximate value.\nThe real value is depending on many other factors and the "
                             "environment.",
                             "Cette valeur est seulement donnée à titre indicatif. La valeur réelle dépendra de "
                             "plusieurs autres facteurs tels que la température ambiante, la ventilation de la carte, "
                             "etc. Dès lors, rappelez-vous que la valeur indiquée n´est pas garantie."),
                           "maroon"));
    column->addStretch(1);
    return page;
}

QWidget* TOptionsDlg::BuildHotkeyPage()
{
    auto* page = new QWidget(this);
    auto* row = new QHBoxLayout(page);
    LV_Hotkeys = new QTreeWidget(page);
    LV_Hotkeys->setObjectName(QStringLiteral("LV_Hotkeys"));
    LV_Hotkeys->setAccessibleName(T("Hotkeys", "Hotkeys", "Touche raccourci"));
    LV_Hotkeys->setRootIsDecorated(false);
    LV_Hotkeys->setHeaderLabels({T("Modus", "Mode", "Mode"), QStringLiteral("Key")});
    // Row r belongs to entry r - 1 of the hotkey table, because row 0 is the standard tool and has
    // no entry. ShowHotkeys and ReadHotkeys depend on this shift.
    for (int r = 0; r < 16; ++r)
        new QTreeWidgetItem(LV_Hotkeys, QStringList{Pick(ToolNames[r]), r == 0 ? QStringLiteral("ESC") : QString()});
    LV_Hotkeys->setColumnWidth(0, 140);
    row->addWidget(LV_Hotkeys, 1);
    auto* group = new QGroupBox(T("Hotkey ändern", "Change hotkey", "Changer Touche raccourci"), page);
    group->setObjectName(QStringLiteral("GB_Hotkey"));
    auto* gl = new QVBoxLayout(group);
    L_HotkeyTool = new QLabel(group);
    L_HotkeyTool->setObjectName(QStringLiteral("L_HotkeyTool"));
    L_HotkeyTool->setStyleSheet(QStringLiteral("font-weight: bold;"));
    B_Hotkey = new QToolButton(group);
    B_Hotkey->setObjectName(QStringLiteral("B_Hotkey"));
    B_Hotkey->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    // A click opens the letter menu at once; the button has no action of its own.
    B_Hotkey->setPopupMode(QToolButton::InstantPopup);
    B_Hotkey->setMinimumWidth(60);
    B_Hotkey->setAccessibleName(T("Hotkey ändern", "Change hotkey", "Changer Touche raccourci"));
    auto* letters = new QMenu(B_Hotkey);
    for (char c = 'A'; c <= 'Z'; ++c) {
        QAction* a = letters->addAction(QString(QLatin1Char(c)));
        // Reads the letter from the action's text, so the single handler serves the whole
        // alphabet.
        connect(a, &QAction::triggered, this, [this, a] { Z1Click(a->text().trimmed().at(0)); });
    }
    B_Hotkey->setMenu(letters);
    gl->addWidget(L_HotkeyTool);
    gl->addWidget(B_Hotkey);
    gl->addStretch(1);
    row->addWidget(group);
    // Keeps the group at the right on the current row. The item can be null when the list has no
    // current row, and the group then stays as it was.
    connect(LV_Hotkeys, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (item)
            SelectHotkeyRow(LV_Hotkeys->indexOfTopLevelItem(item));
    });
    return page;
}

QWidget* TOptionsDlg::BuildCrosshairPage()
{
    auto* page = new QWidget(this);
    auto* column = new QVBoxLayout(page);
    CB_FK_Diagonal = Check(page, column, "CB_FK_Diagonal", T("Zeige 45° - Linien", "Show 45° lines", "Montrer ligne à 45°"));
    CB_FK_Koordinaten = Check(page, column, "CB_FK_Koordinaten",
                              T("Zeige Koordinaten am Fadenkreuz", "Show coordinates on crosshair",
                                "Montrer coordonnées réticule"));
    CB_FK_Transparent = Check(page, column, "CB_FK_Transparent", QStringLiteral("Transparent"));
    CB_FK_TextBig = Check(page, column, "CB_FK_TextBig", T("Großer Text", "Big Text", "Grand texte"));
    auto* row = new QHBoxLayout;
    GroupBox2 = new QGroupBox(T("Textbox", "Textbox", "Boîte texte"), page);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    auto* gl = new QVBoxLayout(GroupBox2);
    RB_FK_Black = new QRadioButton(T("Schwarzer Hintergrund", "Black Background", "Fond noir"), GroupBox2);
    RB_FK_Black->setObjectName(QStringLiteral("RB_FK_Black"));
    RB_FK_White = new QRadioButton(T("Weißer Hintergrund", "White Background", "Fond blanc"), GroupBox2);
    RB_FK_White->setObjectName(QStringLiteral("RB_FK_White"));
    gl->addWidget(RB_FK_Black);
    gl->addWidget(RB_FK_White);
    row->addWidget(GroupBox2);
    FK_Preview = new QLabel(QStringLiteral("X:   12,280 mm\nY:   14,640 mm"), page);
    FK_Preview->setObjectName(QStringLiteral("FK_Preview"));
    FK_Preview->setAccessibleName(T("Vorschau", "Preview", "Aperçu"));
    FK_Preview->setFixedSize(120, 40);
    FK_Preview->setFont(QFont(QStringLiteral("monospace"), 8));
    row->addWidget(FK_Preview, 0, Qt::AlignVCenter);
    row->addStretch(1);
    column->addLayout(row);
    column->addStretch(1);
    // These three controls decide what the preview looks like and whether it shows. Switching
    // between the radio buttons fires both signals, so the update runs twice with the same final
    // result.
    for (QAbstractButton* b : {static_cast<QAbstractButton*>(CB_FK_Koordinaten), static_cast<QAbstractButton*>(RB_FK_Black),
                               static_cast<QAbstractButton*>(RB_FK_White)})
        connect(b, &QAbstractButton::toggled, this, [this] { UpdateCrosshairPage(); });
    return page;
}

QWidget* TOptionsDlg::BuildAutoSavePage()
{
    auto* page = new QWidget(this);
    auto* column = new QVBoxLayout(page);
    column->addWidget(Note(page, T("Mit dieser Funktion wird Ihr Layout in regelmässigen Abständen automatisch mit der "
                                   "Endung *.BAK gespeichert.",
                                   "Save layout periodical\nto  a separate backup file (*.bak)",
                                   "Enregistre carte périodiquement\ndans un fichier de sauvegarde (*.bak)")));
    CB_AutoSave = Check(page, column, "CB_AutoSave",
                        T("Autospeichern aktivieren", "Activate AutoSave", "Active sauvegarde automatique"));
    auto* row = new QHBoxLayout;
    L_AutoSaveMinuten = new QLabel(T("Speicherzyklus:", "Interval:", "Intervale:"), page);
    // The field counts whole minutes, whereas the setting is kept in milliseconds;
    // OpenOptionsDialog converts both ways.
    SE_AutoSaveMinuten = Spin(page, "SE_AutoSaveMinuten", 1, 60);
    SE_AutoSaveMinuten->setSuffix(QStringLiteral(" min"));
    L_AutoSaveMinuten->setBuddy(SE_AutoSaveMinuten);
    row->addWidget(L_AutoSaveMinuten);
    row->addWidget(SE_AutoSaveMinuten);
    row->addStretch(1);
    column->addLayout(row);
    column->addStretch(1);
    connect(CB_AutoSave, &QCheckBox::toggled, this, [this] { CB_AutoSaveClick(); });
    return page;
}

// Sets the stack and the heading itself as well, because the tree sends no signal when the
// requested page is already the current one. An index out of range is brought to the nearest page.
void TOptionsDlg::GoToPage(int page)
{
    page = std::clamp(page, 0, PageCount - 1);
    TreeView1->setCurrentItem(TreeView1->topLevelItem(page));
    Pages->setCurrentIndex(page);
    L_Header->setText(TreeView1->topLevelItem(page)->text(0));
}

int TOptionsDlg::CurrentPage() const { return Pages->currentIndex(); }

// Copies Colors to the panels. Call it whenever Colors has been replaced, since PickColor later
// rebuilds Colors from the panels and would bring back the old values.
void TOptionsDlg::ShowColors()
{
    for (int i = 0; i < 12; ++i)
        SetPanelColour(ColorPanels[size_t(i)], Colors[size_t(i)]);
    EnableColourPanels();
}

void TOptionsDlg::EnableColourPanels()
{
    // The built-in scheme cannot be edited.
    const bool user = CB_Farben->currentIndex() > 0;
    for (int i = 0; i < 12; ++i) {
        ColorPanels[size_t(i)]->setEnabled(user);
        ColorLabels[size_t(i)]->setEnabled(user);
    }
    // Resetting is an edit like any other, so it is offered for the user schemes only.
    B_Default->setEnabled(user);
}

// Loads the custom colours, lets the user choose and stores them again. The argument is both the
// start colour and the result, and is left unchanged when the picker is cancelled.
bool TOptionsDlg::DefaultChooseColor(QColor& colour)
{
    // The custom colours of the picker live beside the settings.
    const QString path = ColorsDatPath(SettingsDir);
    QFile in(path);
    // When the file cannot be opened, the picker keeps the custom colours it already has.
    if (in.open(QIODevice::ReadOnly | QIODevice::Text)) {
        int i = 0;
        for (const QByteArray& line : in.readAll().split('\n')) {
            bool ok = false;
            const uint v = line.trimmed().toUInt(&ok);
            // Each line holds one colour as a decimal number. A line that is not a number is
            // skipped without using up a place, and lines beyond the picker's capacity are
            // ignored.
            if (ok && i < QColorDialog::customCount())
                QColorDialog::setCustomColor(i++, ColorToQColor(TColor(v)));
        }
    }
    const QColor chosen = QColorDialog::getColor(colour, this);
    // Cancelling yields an invalid colour; the file of custom colours is then not rewritten
    // either.
    if (!chosen.isValid())
        return false;
    colour = chosen;
    QByteArray text;
    for (int i = 0; i < QColorDialog::customCount(); ++i)
        text += QByteArray::number(QColorToColor(QColorDialog::customColor(i))) + '\n';
    try {
        pf::saveFileAtomically(path, text);
    } catch (const pf::Error&) {
        // The custom colours are a convenience; the chosen colour counts.
    }
    return true;
}

// Handles a click on a colour panel. A bad index, the built-in scheme or a missing chooser makes
// it return without a change, so direct calls follow the same rule as the disabled panels.
void TOptionsDlg::PickColor(int colourIndex)
{
    if (colourIndex < 0 || colourIndex >= 12 || CB_Farben->currentIndex() == 0 || !ChooseColor)
        return;
    QPushButton* panel = ColorPanels[size_t(colourIndex)];
    QColor c = ColorToQColor(PanelColour(panel));
    if (!ChooseColor(c))
        return;
    SetPanelColour(panel, QColorToColor(c));
    // Colors is rebuilt from the panels, so the callback that follows sees the new colour together
    // with the other eleven.
    for (int i = 0; i < 12; ++i)
        Colors[size_t(i)] = PanelColour(ColorPanels[size_t(i)]);
    if (OnColorsChanged)
        OnColorsChanged();
    ColorsModified = true;
    // Remembers which scheme the edit belongs to. When the user picks another scheme, the combo
    // box already shows the new one by the time the changes are saved.
    ModifiedScheme = CB_Farben->currentIndex();
}

// Changes the scheme in a fixed order: save the old colours, fetch the new ones, show them. Saving
// must come first because OnSchemeChanged overwrites Colors. After an edit in User 1 and a switch
// to User 2, ModifiedScheme is still 1, so the edit goes to the file of User 1. Answering No drops
// it.
void TOptionsDlg::CB_FarbenChange(int item)
{
    if (ColorsModified &&
        pf::ui::ask(this, QStringLiteral("Platiq"),
                    T("Sie haben das Farbschema verändert.\nSollen die Änderungen gespeichert werden?",
                      "You have changed the colors.\nSave changes?",
                      "Vous avez changé les couleurs.\nSauvegarder les modifications ?"),
                    pf::ui::Yes | pf::ui::No, pf::ui::Yes) == pf::ui::Yes)
        SaveUserColors();
    ColorsModified = false;
    // Must precede the callback, which reads the scheme number from the combo box. It matters when
    // this method is called from code.
    CB_Farben->setCurrentIndex(item);
    if (OnSchemeChanged)
        OnSchemeChanged();
    // The callback has replaced Colors by now, so the panels have to be filled again.
    ShowColors();
    CurrentScheme = item;
}

void TOptionsDlg::B_DefaultClick()
{
    // The callback puts the default colours into Colors; the panels and the preview follow from
    // there. Without a callback the colours stay as they are.
    if (OnDefaultColors)
        OnDefaultColors();
    ShowColors();
    ColorsModified = true;
    // Marks the reset as an unsaved edit of the current scheme, so that changing the scheme asks
    // about it too.
    ModifiedScheme = CB_Farben->currentIndex();
    if (OnColorsChanged)
        OnColorsChanged();
}

void TOptionsDlg::SaveUserColors()
{
    // A value of 0 means that no scheme was edited, and the built-in scheme has no file to write.
    if (ModifiedScheme < 1 || ModifiedScheme > 3)
        return;
    try {
        WriteUserColorFile(UserColorFileName(SettingsDir, ModifiedScheme), Colors);
    } catch (const pf::Error& e) {
        // The error is shown and not passed on, so a scheme change that started the save still
        // goes through.
        pf::ui::showMessage(this, QStringLiteral("Platiq"), e.message(), pf::ui::MsgIcon::Error);
    }
}

void TOptionsDlg::ShowHotkeys(const TToolHotkeys& keys)
{
    for (int r = 1; r <= 15; ++r) {
        const char c = char(keys[size_t(r - 1)]);
        // An underscore or a zero means that the tool has no key, and both appear as an empty
        // cell.
        LV_Hotkeys->topLevelItem(r)->setText(1, c == '_' || c == 0 ? QString() : QString(QLatin1Char(c)));
    }
    // Selecting the row again puts the new key on the button. With no current row the index is -1,
    // and this as well as row 0 leads to row 1.
    SelectHotkeyRow(std::max(1, LV_Hotkeys->indexOfTopLevelItem(LV_Hotkeys->currentItem())));
}

void TOptionsDlg::ReadHotkeys(TToolHotkeys& keys) const
{
    for (int r = 1; r <= 15; ++r) {
        const QString key = LV_Hotkeys->topLevelItem(r)->text(1);
        // An empty cell leaves the caller's entry as it was, so an underscore for "no key"
        // survives a round trip through the dialog.
        if (!key.isEmpty())
            keys[size_t(r - 1)] = uint8_t(key.at(0).toLatin1());
    }
}

void TOptionsDlg::SelectHotkeyRow(int row)
{
    if (row < 0 || row >= 16)
        return;
    // Changing the current item calls this method again through the list's signal. The comparison
    // ends that: the inner call finds the row already selected and only sets the texts.
    if (LV_Hotkeys->currentItem() != LV_Hotkeys->topLevelItem(row))
        LV_Hotkeys->setCurrentItem(LV_Hotkeys->topLevelItem(row));
    L_HotkeyTool->setText(LV_Hotkeys->topLevelItem(row)->text(0));
    B_Hotkey->setText(LV_Hotkeys->topLevelItem(row)->text(1));
    // The standard tool in row 0 keeps its fixed key, so the button is disabled there.
    B_Hotkey->setEnabled(row > 0);
}

// Gives the current row a new letter. If another row already shows it, a message appears and the
// old key stays.
void TOptionsDlg::Z1Click(QChar letter)
{
    const int row = LV_Hotkeys->indexOfTopLevelItem(LV_Hotkeys->currentItem());
    // Covers both no selection (-1) and the standard tool (0).
    if (row <= 0)
        return;
    for (int r = 0; r < 16; ++r) {
        // The row's own key does not count as a conflict, so choosing the same letter again is
        // accepted.
        if (r == row)
            continue;
        const QString key = LV_Hotkeys->topLevelItem(r)->text(1);
        if (!key.isEmpty() && key.at(0) == letter) {
            pf::ui::showMessage(this, QStringLiteral("Platiq"),
                                T("Der Hotkey ", "The hotkey ", "La touche de raccourci ") + QLatin1Char('"') + letter +
                                    QLatin1Char('"') +
                                    T(" wird bereits verwendet.", " is already in use.", " est déjà utilisée."),
                                pf::ui::MsgIcon::None);
            return;
        }
    }
    B_Hotkey->setText(QString(letter));
    LV_Hotkeys->topLevelItem(row)->setText(1, QString(letter));
}

// The text box options have an effect only with coordinates shown, so they are disabled otherwise
// and the preview is hidden. The option for 45 degree lines does not depend on them and stays
// enabled.
void TOptionsDlg::UpdateCrosshairPage()
{
    const bool on = CB_FK_Koordinaten->isChecked();
    for (QWidget* w : {static_cast<QWidget*>(CB_FK_TextBig), static_cast<QWidget*>(CB_FK_Transparent),
                       static_cast<QWidget*>(GroupBox2), static_cast<QWidget*>(RB_FK_Black),
                       static_cast<QWidget*>(RB_FK_White)})
        w->setEnabled(on);
    FK_Preview->setVisible(on);
    FK_Preview->setStyleSheet(RB_FK_Black->isChecked()
                                  ? QStringLiteral("background-color: black; color: white; padding: 2px;")
                                  : QStringLiteral("background-color: #FFFFE1; color: black; padding: 2px;"));
}

void TOptionsDlg::CB_AutoSaveClick()
{
    // The interval can be edited only while autosave is on; its value is kept when the box is
    // cleared.
    L_AutoSaveMinuten->setEnabled(CB_AutoSave->isChecked());
    SE_AutoSaveMinuten->setEnabled(CB_AutoSave->isChecked());
}

void TOptionsDlg::CB_EqualDirClick()
{
    // Only the layout folder counts while one folder serves all.
    const bool each = !CB_EqualDir->isChecked();
    // Lists each kind except the layout folder, whose row stays enabled in both cases. The texts
    // of the disabled rows are kept and still read back on OK.
    for (int kind : {FolderGerber, FolderBitmap, FolderVorlage, FolderPLT}) {
        folderLabels_[size_t(kind)]->setEnabled(each);
        folderEdits_[size_t(kind)]->setEnabled(each);
        folderButtons_[size_t(kind)]->setEnabled(each);
    }
}

// Finds the row by its tag and lets the user pick a folder, starting from the present text. An
// unknown tag matches no row and does nothing.
void TOptionsDlg::ChooseWorkingFolder(int tag)
{
    for (const FolderRow& f : FolderRows) {
        if (f.tag != tag)
            continue;
        QLineEdit* edit = folderEdits_[size_t(f.kind)];
        const QString caption = T("Bitte wählen Sie ein Arbeitsverzeichnis für ", "Please select a default-directory for ",
                                  "Sélectionnez s´il vous plait un répertoire par défaut pour ") +
                                folderLabels_[size_t(f.kind)]->text();
        const QString chosen = ChooseFolder ? ChooseFolder(caption,
                                                           T("Arbeitsverzeichnis wählen", "Select a new folder",
                                                             "Sélectionnez un nouveau répertoire"),
                                                           edit->text())
                                            : QString();
        // An empty result means cancelled, so it must not clear the field, where empty text has a
        // meaning of its own.
        if (!chosen.isEmpty())
            edit->setText(chosen);
    }
}

void TOptionsDlg::SetMakroDir(const QString& dir)
{
    // The full path is kept here, because the label may show a version shortened in the middle.
    // OpenOptionsDialog compares this value with the setting.
    makroDir_ = dir;
    const QFontMetrics metrics(L_MakroDir->font());
    // At least 200 pixels are assumed, so a label that is still narrow does not reduce the path to
    // almost nothing. The tool tip carries the whole path.
    L_MakroDir->setText(metrics.elidedText(dir, Qt::ElideMiddle, std::max(200, L_MakroDir->width())));
    L_MakroDir->setToolTip(dir);
}

void TOptionsDlg::ChangeMakroDir()
{
    const QString chosen =
        ChooseFolder ? ChooseFolder(T("Bitte wählen Sie den Ordner für das neue Makro-Verzeichnis:",
                                      "Please select the folder for the new macro-directory:",
                                      "S´il vous plaît sélectionnez le nouvelle macro-répertoire:"),
                                    T("Makroverzeichnis", "Macro-Directory", "Répertoire Macro"), makroDir_)
                     : QString();
    if (!chosen.isEmpty())
        SetMakroDir(chosen);
}

// Changes the dialog's value only; the setting and the macro library follow on OK. The folder name
// is appended directly, so SettingsDir needs its trailing separator.
void TOptionsDlg::ResetMakroDir() { SetMakroDir(SettingsDir + QStringLiteral("Makros")); }

// --- The main window's side ---

void ApplyCrosshairSettings(TForm1& form)
{
    // The crosshair holds its own copy of these options, so this has to run again whenever the
    // settings change.
    const TPlqSettings& s = form.Settings();
    form.Fadenkreuz.Diagonal = s.FK_Diagonal;
    form.Fadenkreuz.TextBox = s.FK_TextBox;
    form.Fadenkreuz.TextBig = s.FK_TextBig;
    form.Fadenkreuz.Transparent = s.FK_Transparent;
    form.Fadenkreuz.TextBlack = s.FK_TextBlack;
}

// Fills the dialog, runs it and returns true when it was accepted. Most settings are written only
// after OK, whereas colours are previewed while the dialog is open and have to be accepted or
// cancelled explicitly. The callbacks installed here refer to local variables, so they must be
// removed before the function ends.
bool OpenOptionsDialog(TForm1& form, TOptionsDlg& dlg, int page)
{
    form.SelectStandardTool();
    TPlqSettings& s = form.Settings();
    // Brings the settings up to date with the running program first. The fields below are filled
    // from s, while OK writes many of the same options to G.
    TakeSettingsFromState(s);
    dlg.SettingsDir = pf::withTrailingSlash(G.SettingsDir);

    dlg.CB_Einheit->setCurrentIndex(G.UnitMil ? 1 : 0);
    // The value becomes a combo box index, so one outside the three entries is brought into range.
    dlg.CB_Bohrung->setCurrentIndex(std::clamp(s.DrillHoleColor, 0, 2));
    dlg.CB_BlinkTest->setChecked(s.BlinkTest);
    dlg.CB_TestLuftlinien->setChecked(s.TestRatsNest);
    dlg.CB_Zoomfenster->setChecked(s.PlatinenZoom);
    dlg.CB_SchrifthoeheBegrenzen->setChecked(s.LimitTextHeight);
    dlg.CB_BezWertFlip->setChecked(s.BezWertFlip);
    dlg.CB_TracksOptimieren->setChecked(s.OptimizeTracks);
    dlg.CB_StrgZumFangen->setChecked(s.CaptureWithCtrl);
    dlg.CB_AutoMasseDunkel->setChecked(s.AutoMasseDunkel);
    dlg.CB_DrawAlleAutoMassen->setChecked(s.AllGroundPlanes);
    dlg.CB_NullpunktOben->setChecked(s.NullpunktOben);
    dlg.CB_CAM_Nullpunkt->setChecked(s.CamNullpunkt);
    // Shown as the number of snapshots kept; OK stores it less one.
    dlg.SE_Undo->setValue(std::clamp(int(Project.UndoDepth) + 1, 1, 51));
    // An empty directory is a valid value; the page explains that the last used folder is then
    // remembered.
    for (int kind = 0; kind < FolderKinds; ++kind)
        dlg.FolderEdit(kind)->setText(s.FixedDirs[size_t(kind)]);
    dlg.CB_EqualDir->setChecked(s.EqualDir);
    // Called directly because setChecked sends no signal when the box already had that state, and
    // the folder rows could otherwise keep the wrong enabled state.
    dlg.CB_EqualDirClick();
    dlg.SetMakroDir(s.MakroDir);
    dlg.SE_CUWidth->setValue(s.ImaxCU);
    dlg.SE_DeltaTemp->setValue(s.ImaxDT);
    // Shows the keys in use now; they are changed in G only when ReadHotkeys runs after OK.
    dlg.ShowHotkeys(G.ToolHotkeys);
    dlg.CB_FK_Diagonal->setChecked(s.FK_Diagonal);
    dlg.CB_FK_Koordinaten->setChecked(s.FK_TextBox);
    dlg.CB_FK_TextBig->setChecked(s.FK_TextBig);
    dlg.CB_FK_Transparent->setChecked(s.FK_Transparent);
    (s.FK_TextBlack ? dlg.RB_FK_Black : dlg.RB_FK_White)->setChecked(true);
    dlg.UpdateCrosshairPage();
    // Takes the state from the running timer, not from the saved option, and a missing timer
    // counts as off.
    const bool autoSaveOn = form.AutoSaveTimer() && form.AutoSaveTimer()->isActive();
    dlg.CB_AutoSave->setChecked(autoSaveOn);
    // Milliseconds become whole minutes with the rest dropped: 90000 gives 1. A value under one
    // minute gives 0 and is raised to 1, the field's minimum.
    dlg.SE_AutoSaveMinuten->setValue(std::clamp(s.AutoSaveTime / 60000, 1, 60));
    dlg.CB_AutoSaveClick();

    // Colours: the dialog edits a copy; the window previews it live.
    TColorOptions colours(std::clamp(s.Farbschema, 0, 3));
    // Panels and callbacks work on this copy, which each scheme change replaces with the colours
    // of the new scheme.
    dlg.Colors = colours.DialogColors();
    dlg.CB_Farben->setCurrentIndex(colours.SchemeIndex());
    dlg.CurrentScheme = colours.SchemeIndex();
    // No scheme has been edited yet; SaveUserColors ignores 0, so a mark left from an earlier run
    // cannot lead to a write.
    dlg.ModifiedScheme = 0;
    // Repaints what depends on the colours: layer buttons, board and, if present, the macro
    // preview. The callbacks use it after they have changed the colours.
    const auto repaint = [&form] {
        form.ApplyLayerButtonColors();
        form.InvalidateBoardView();
        if (form.MakroPanel)
            form.MakroPanel->RepaintPreview();
    };
    // An edited panel reaches the window at once: the changed copy goes to colours, then the views
    // are repainted.
    dlg.OnColorsChanged = [&] {
        colours.PreviewOptionColors(dlg.Colors);
        repaint();
    };
    // CB_FarbenChange has set the combo box before this call and shows the panels after it, so
    // this only has to switch the scheme and refill Colors.
    dlg.OnSchemeChanged = [&] {
        colours.SelectColorScheme(dlg.CB_Farben->currentIndex());
        dlg.Colors = colours.DialogColors();
        repaint();
    };
    // Needs no repaint, because B_DefaultClick calls OnColorsChanged right after it.
    dlg.OnDefaultColors = [&] {
        colours.DefaultOptionColors();
        dlg.Colors = colours.DialogColors();
    };
    dlg.ShowColors();
    // The dialog object may have been used before, so an old mark must not raise the question
    // about saving at the first scheme change.
    dlg.ColorsModified = false;
    dlg.GoToPage(page);

    // Blocks until the dialog closes; the colour callbacks run during this call.
    const bool ok = dlg.exec() == QDialog::Accepted;
    if (ok) {
        // The unit is applied only when it really changed. With mil stored and mm selected, false
        // differs from true and the flag goes from 1 to 0.
        if ((dlg.CB_Einheit->currentIndex() == 1) != bool(G.UnitMil)) {
            G.UnitMil = G.UnitMil ? 0 : 1;
            form.ApplyUnit();
        }
        G.DrillHoleColor = dlg.CB_Bohrung->currentIndex();
        G.BlinkTest = dlg.CB_BlinkTest->isChecked();
        G.TestRatsNest = dlg.CB_TestLuftlinien->isChecked();
        G.LimitTextHeight = dlg.CB_SchrifthoeheBegrenzen->isChecked();
        G.BezWertFlip = dlg.CB_BezWertFlip->isChecked();
        G.OptimizeTracks = dlg.CB_TracksOptimieren->isChecked();
        G.CaptureWithCtrl = dlg.CB_StrgZumFangen->isChecked();
        G.AutoMasseDunkel = dlg.CB_AutoMasseDunkel->isChecked();
        G.AllGroundPlanes = dlg.CB_DrawAlleAutoMassen->isChecked();
        G.NullpunktOben = dlg.CB_NullpunktOben->isChecked();
        G.CamNullpunkt = dlg.CB_CAM_Nullpunkt->isChecked();
        form.ShowBoardThumbnail(dlg.CB_Zoomfenster->isChecked());
        // The field counts snapshots, one more than the depth, so 51 is stored as 50 and 1 as 0.
        Project.UndoDepth = dlg.SE_Undo->value() - 1;
        s.UndoDepth = Project.UndoDepth;
        for (int kind = 0; kind < FolderKinds; ++kind) {
            const QString dir = dlg.FolderEdit(kind)->text();
            s.FixedDirs[size_t(kind)] = dir;
            // A fixed folder also becomes the last used one. An empty field leaves the last used
            // folder alone, since that is what the user then wants to keep.
            if (!dir.isEmpty())
                s.LastDirs[size_t(kind)] = dir;
        }
        s.EqualDir = dlg.CB_EqualDir->isChecked();
        // Scanning the macro folder again is needed only when the directory changed, and a wait
        // cursor shows meanwhile. Without a macro panel only the setting is stored.
        if (dlg.MakroDir() != s.MakroDir) {
            s.MakroDir = dlg.MakroDir();
            if (form.MakroPanel) {
                QApplication::setOverrideCursor(Qt::WaitCursor);
                // The library must know the new directory before the scan starts.
                form.MakroPanel->Library.MakroDir = s.MakroDir;
                form.MakroPanel->ScanMakroFolder();
                QApplication::restoreOverrideCursor();
            }
        }
        try {
            colours.Accept();
        } catch (const pf::Error& e) {
            // A failure here is reported, and the remaining settings are still applied.
            pf::ui::showMessage(&form, QStringLiteral("Platiq"), e.message(), pf::ui::MsgIcon::Error);
        }
        s.Farbschema = colours.SchemeIndex();
        s.ImaxCU = dlg.SE_CUWidth->value();
        s.ImaxDT = dlg.SE_DeltaTemp->value();
        // Tools with an empty cell keep their present entry in the table.
        dlg.ReadHotkeys(G.ToolHotkeys);
        s.FK_Diagonal = dlg.CB_FK_Diagonal->isChecked();
        s.FK_TextBox = dlg.CB_FK_Koordinaten->isChecked();
        s.FK_TextBig = dlg.CB_FK_TextBig->isChecked();
        s.FK_Transparent = dlg.CB_FK_Transparent->isChecked();
        s.FK_TextBlack = dlg.RB_FK_Black->isChecked();
        // Must follow the assignments above, because it copies the crosshair options from the
        // settings to the form.
        ApplyCrosshairSettings(form);
        s.AutoSave = dlg.CB_AutoSave->isChecked();
        // Minutes go back to milliseconds, so 5 becomes 300000. The timer is then given the same
        // values as the settings.
        s.AutoSaveTime = dlg.SE_AutoSaveMinuten->value() * 60000;
        form.SetAutoSave(s.AutoSave, s.AutoSaveTime);
        // Many options above were written to G only; this carries them into the settings so that
        // both agree.
        TakeSettingsFromState(s);
    } else {
        // The preview may already have changed the colours on screen, so leaving without OK has to
        // be passed on before the repaint below.
        colours.Cancel();
    }
    // These functions hold references to local variables of this call. The dialog belongs to the
    // caller and can outlive them, so a later colour click would otherwise use dead objects.
    dlg.OnColorsChanged = nullptr;
    dlg.OnSchemeChanged = nullptr;
    dlg.OnDefaultColors = nullptr;
    // Runs after OK and after Cancel alike, because in both cases the preview may have left
    // derived colours and buttons out of step with the final colours. The repaints follow once the
    // colours are settled.
    UpdateDerivedColors();
    form.ApplyLayerButtonColors();
    form.UpdateTemplateButtons();
    form.InvalidateBoardView();
    if (form.MakroPanel)
        form.MakroPanel->RepaintPreview();
    return ok;
}

}  // namespace plq
