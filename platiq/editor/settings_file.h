#pragma once
// The board editor's settings file "PLATIQ60.INI" in the settings folder.
// The main window reads most of it when it is created, a few values at the
// first splash tick, and writes it all back when it closes; every value it
// reads or writes is held in one plain struct, so that a value whose dialog is
// not open (or not built) still travels from one run to the next.
//
// Dialogs that own a section of their own (print, Gerber, drill data,
// milling, photo view, favourites, panels) read and write it themselves
// through the same pf::IniFile.
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>

namespace pf {
class IniFile;
}

namespace plq {

inline const QString SettingsFileName = QStringLiteral("PLATIQ60.INI");

// Window placement when the program closes.
enum class TWindowState : uint8_t { Normal, Maximized, Minimized };

// The folders the file dialogs start in, in the order of their keys.
enum TFolderKind : int { FolderLayout, FolderGerber, FolderBitmap, FolderVorlage, FolderPLT, FolderKinds };

// What the defaults depend on.
struct TSettingsEnv {
    int Language = 0;      // 0 German, 1 English, 2 French
    QString SettingsDir;   // with a trailing "/"
    QString DocumentsDir;  // with a trailing "/"
};

// The environment of the running program: G.Language, G.SettingsDir and the
// user's documents folder.
TSettingsEnv CurrentSettingsEnv();
// The user's documents folder with a trailing "/"; the program folder when
// the system names none.
QString DocumentsDir();

// The tool letters of the interface language; 0 and "_" mean "no key".
using TToolHotkeys = std::array<uint8_t, 15>;
TToolHotkeys DefaultToolHotkeys(int language);
// A tool without key (0) is written as "_"; reading keeps the 15 characters
// as they stand, "_" included. The places beyond the text, and characters
// that are not one printable byte, read as "_".
QString ToolHotkeysText(const TToolHotkeys& keys);
TToolHotkeys ToolHotkeysFromText(const QString& text);

struct TPlqSettings {
    // [Window]
    TWindowState WindowState = TWindowState::Maximized;
    int32_t WindowX = 10;
    int32_t WindowY = 10;
    int32_t WindowW = 600;
    int32_t WindowH = 400;

    // [Optionen]
    bool AutoSave = false;
    int32_t AutoSaveTime = 300000;  // ms
    int32_t Farbschema = 0;         // 0 Standard, 1..3 User 1..3
    bool PlatinenZoom = false;      // board thumbnail shown
    int32_t UndoDepth = 50;
    int32_t ImaxCU = 35;  // copper thickness in um
    int32_t ImaxDT = 20;  // allowed temperature rise in degrees C
    bool Bauteil = true;  // macros are inserted as components
    bool BezSichtbarDefault = true;
    bool WertSichtbarDefault = true;
    int32_t DrillHoleColor = 0;  // 0 background, 1 white, 2 black
    bool BlinkTest = true;
    bool TestRatsNest = false;
    bool LimitTextHeight = false;
    bool BezWertFlip = true;
    bool OptimizeTracks = true;
    bool NullpunktOben = false;
    bool CaptureWithCtrl = true;
    bool AutoMasseDunkel = true;
    bool AllGroundPlanes = true;
    bool CamNullpunkt = true;
    bool FK_Diagonal = true;
    bool FK_TextBox = true;
    bool FK_TextBig = false;
    bool FK_Transparent = true;
    bool FK_TextBlack = true;
    bool AutoUpdate = false;
    TToolHotkeys ToolHotkeys = DefaultToolHotkeys(0);
    bool TransparentLayers = false;
    bool MagneticSnapOn = true;
    int32_t RubberBandLevel = 0;  // 0..2
    int32_t GridMark = 4;         // every n-th grid line marked, 0 off
    bool DotGrid = false;
    bool GridVisible = true;
    double RotationAngle = 45;      // degrees, stored in tenths
    double UserRotationAngle = 22.5;  // degrees, stored in tenths
    bool UnitMil = false;
    // Read at the first splash tick.
    int32_t MakroBreite = 176;
    int32_t MakroHoehe = 350;
    int32_t BauteileBreite = 124;
    bool MakroPanel = true;
    bool DrcPanel = false;
    bool PropertiesPanel = false;
    bool ComponentPanel = false;
    bool SelectorPanel = false;
    // Read and written by the bitmap export dialog.
    int32_t ExportBitmapDPI = 6;  // 1..12, x 100 dpi
    bool ExportBitmapFarbe = true;

    // [Settings]: tool-panel values in board units.
    int32_t Track = 8000;
    int32_t Circle1 = 18000;
    int32_t Circle2 = 6000;
    int32_t SMDX = 9000;
    int32_t SMDY = 18000;

    // [Ordner]
    std::array<QString, FolderKinds> FixedDirs;  // empty: none
    std::array<QString, FolderKinds> LastDirs;   // the documents folder by default
    bool EqualDir = true;
    QString MakroDir;     // root of the macro library
    QString MakroOrdner;  // macro tree node selected at close; read at the splash tick

    // [MRU]: most recent first.
    QStringList RecentFiles;

    // [RasterHotkeys]: grid tags of the keys 1..9.
    std::array<int32_t, 9> GridHotkeys = {10002545, 10001275, 10006354, 10031753, 10158752,
                                          20793754, 23968753, 10001005, 10000105};

    // [PRINT_CORRECTION]: calibration factors x 1000000, read at the splash
    // tick; written by the calibration dialog.
    int32_t PrintCorrectionX = 1000000;
    int32_t PrintCorrectionY = 1000000;

    bool operator==(const TPlqSettings&) const = default;
};

TPlqSettings DefaultSettings(const TSettingsEnv& env);

// What the main window reads when it is created: Window, Optionen (all but
// the panel values), Settings, Ordner (all but MakroOrdner), MRU and
// RasterHotkeys. Missing or malformed values give the defaults.
void ReadSettings(const pf::IniFile& ini, TPlqSettings& s, const TSettingsEnv& env);
// What it reads at the first splash tick: the panel sizes and visibility,
// PRINT_CORRECTION, Farbschema again and MakroOrdner.
void ReadSplashSettings(const pf::IniFile& ini, TPlqSettings& s);
// Everything the main window writes when it closes, in its order. The
// changes stay in `ini` until its UpdateFile().
void WriteSettings(pf::IniFile& ini, const TPlqSettings& s);

// The bitmap export dialog's two keys.
void ReadExportBitmapSettings(const pf::IniFile& ini, TPlqSettings& s);
void WriteExportBitmapSettings(pf::IniFile& ini, const TPlqSettings& s);

// The values that live in the program-wide state G: applied after reading,
// taken back before writing. Applying also makes scheme Farbschema the active
// colour table (the schemes must be loaded).
void ApplySettingsToState(const TPlqSettings& s);
void TakeSettingsFromState(TPlqSettings& s);

// Replaces a list section ("<prefix>0", "<prefix>1", ... = values) with
// `values`; a section that exists keeps its place in the file, so that
// saving the same lists again leaves the file as it was.
void WriteListSection(pf::IniFile& ini, const QString& section, const QString& prefix, const QStringList& values);

}  // namespace plq
