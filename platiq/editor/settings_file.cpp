/*
 * Moves the program's settings between the ini file, a TPlqSettings record and the global state G.
 * Reading starts from defaults, so a missing key gives a usable value, and choices outside their
 * range fall back to the default as well. ApplySettingsToState then hands part of the record to G,
 * and TakeSettingsFromState brings that part back, which has to happen before WriteSettings if
 * changes made in G are to be saved. The bitmap export settings have their own pair of functions
 * and are not touched by the main ones.
 */
#include "platiq/editor/settings_file.h"

#include "platiq/editor/color_schemes.h"
#include "platiq/model/view_state.h"
#include "platform/folders.h"
#include "platform/ini_file.h"
#include "platform/numeric.h"

#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>

namespace plq {

namespace {

// Section names, like the key names below, are part of the file format: after a change, values in
// existing files are no longer found and the defaults apply.
const QString Window = QStringLiteral("Window");
const QString Optionen = QStringLiteral("Optionen");
const QString Settings = QStringLiteral("Settings");
const QString Ordner = QStringLiteral("Ordner");
const QString Mru = QStringLiteral("MRU");
const QString RasterHotkeys = QStringLiteral("RasterHotkeys");
const QString PrintCorrection = QStringLiteral("PRINT_CORRECTION");

// The order is fixed by the folder kind, which also indexes FixedDirs and LastDirs.
const std::array<QString, FolderKinds> FolderKeys = {
    QStringLiteral("Layout"), QStringLiteral("Gerber"), QStringLiteral("Bitmap"),
    QStringLiteral("Vorlage"), QStringLiteral("PLT")};

// Written in place of an empty table entry, so that the keys after it keep their positions in the
// text.
constexpr char NoHotkey = '_';
// Limits reading only: ReadSettings looks at MRU0 to MRU3, while WriteSettings writes the whole
// list.
constexpr int MruKeys = 4;

// The last folder used sits beside the fixed one in the same section, as in "Layout" and
// "Layout_Last".
QString LastKey(int kind) { return FolderKeys[static_cast<size_t>(kind)] + QStringLiteral("_Last"); }

QString MruKey(qsizetype i) { return Mru + QString::number(i); }

// Joins without a separator, so settingsDir must end with a slash; CurrentSettingsEnv sees to
// that.
QString DefaultMakroDir(const QString& settingsDir) { return settingsDir + QStringLiteral("Makros"); }

// Out-of-range values of a choice would index past the scheme table, the
// glyphs or the combo boxes that show them.
int32_t ReadChoice(const pf::IniFile& ini, const QString& key, int32_t def, int32_t lo, int32_t hi)
{
    // A value out of range is replaced by the default and not moved to the nearest limit: with
    // limits 0 to 3 and a default of 1, a stored 7 gives 1, not 3. The default itself is not
    // checked.
    const int32_t v = ini.ReadInteger(Optionen, key, def);
    return v >= lo && v <= hi ? v : def;
}

// The recent-files list puts an added name first and keeps each name once.
void AddRecentFile(QStringList& list, const QString& name)
{
    // Removing first turns a repeated name into a move to the front: adding b to a, b, c gives b,
    // a, c.
    list.removeAll(name);
    list.prepend(name);
}

// The settings that live in G, each with its field of the settings: one
// list for both directions, so that none is applied but never taken back.
template <class Settings, class F>
void ForEachStateSetting(Settings& s, F&& f)
{
    // The state comes first and the setting second in each pair. Both callers rely on that order,
    // since it decides which side their lambda assigns to. A new setting that lives in G needs a
    // line here as well as its reading and writing.
    f(G.DrillHoleColor, s.DrillHoleColor);
    f(G.BlinkTest, s.BlinkTest);
    f(G.TestRatsNest, s.TestRatsNest);
    f(G.LimitTextHeight, s.LimitTextHeight);
    f(G.OptimizeTracks, s.OptimizeTracks);
    f(G.BezWertFlip, s.BezWertFlip);
    f(G.NullpunktOben, s.NullpunktOben);
    f(G.CaptureWithCtrl, s.CaptureWithCtrl);
    f(G.AutoMasseDunkel, s.AutoMasseDunkel);
    f(G.AllGroundPlanes, s.AllGroundPlanes);
    f(G.CamNullpunkt, s.CamNullpunkt);
    f(G.ToolHotkeys, s.ToolHotkeys);
    f(G.TransparentLayers, s.TransparentLayers);
    f(G.MagneticSnapOn, s.MagneticSnapOn);
    f(G.RubberBandLevel, s.RubberBandLevel);
    f(G.RotationAngle, s.RotationAngle);
    f(G.UnitMil, s.UnitMil);
    f(G.GridHotkeys, s.GridHotkeys);
}

}  // namespace

// Falls back to the program's own folder when the system reports no documents folder.
QString DocumentsDir()
{
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return dir.isEmpty() ? pf::ProgramDir() : pf::withTrailingSlash(dir);
}

// Takes the language and settings folder from G at the moment of the call, so both must be set
// before it.
TSettingsEnv CurrentSettingsEnv()
{
    return {G.Language, pf::withTrailingSlash(G.SettingsDir), DocumentsDir()};
}

// The place of a letter in the text selects the tool it belongs to. The two layouts differ only in
// T and L, which trade places 1 and 8, counted from 0.
TToolHotkeys DefaultToolHotkeys(int language)
{
    return ToolHotkeysFromText(language == 1 ? QStringLiteral("ZTPSRQFNLCAXMVO")
                                             : QStringLiteral("ZLPSRQFNTCAXMVO"));
}

// The keys Z, none, P give "Z_P". Read back, the middle entry holds the underscore itself instead
// of 0.
QString ToolHotkeysText(const TToolHotkeys& keys)
{
    QString text;
    for (const uint8_t k : keys)
        text += k == 0 ? QChar(NoHotkey) : QChar(k);
    return text;
}

namespace {

// A character the settings file gives back as it is: a printable Latin-1
// character that no reader trims from the end of a value.
bool KeepsAsHotkey(QChar c) { return c.unicode() <= 0xFF && c.isPrint() && !c.isSpace(); }

}  // namespace

TToolHotkeys ToolHotkeysFromText(const QString& text)
{
    // "_" stays "_": it stands for no key and is never pressed as one. So do
    // the places beyond the text and characters the table cannot hold or the
    // file would not give back, so that what is read is written back as read.
    TToolHotkeys keys;
    keys.fill(uint8_t(NoHotkey));
    // Stops at the shorter of table and text, so surplus characters are ignored. For "ZL P" the
    // blank at place 2 is refused and its entry stays "_", while P still lands at place 3.
    for (size_t i = 0; i < keys.size() && i < size_t(text.size()); ++i) {
        const QChar c = text[qsizetype(i)];
        if (KeepsAsHotkey(c))
            keys[i] = static_cast<uint8_t>(c.unicode());
    }
    return keys;
}

// Most defaults come from the record's own initial values. Only those that depend on the language
// or on folders are filled in here.
TPlqSettings DefaultSettings(const TSettingsEnv& env)
{
    TPlqSettings s;
    s.ToolHotkeys = DefaultToolHotkeys(env.Language);
    s.LastDirs.fill(env.DocumentsDir);
    s.MakroDir = DefaultMakroDir(env.SettingsDir);
    return s;
}

// Fills the record from the file, with the defaults for this environment behind each key. Panel
// sizes, panel visibility and the print correction are left alone; ReadSplashSettings reads those.
void ReadSettings(const pf::IniFile& ini, TPlqSettings& s, const TSettingsEnv& env)
{
    const TPlqSettings d = DefaultSettings(env);
    const auto boolOpt = [&](const QString& key, bool def) { return ini.ReadBool(Optionen, key, def); };
    const auto intOpt = [&](const QString& key, int32_t def) { return ini.ReadInteger(Optionen, key, def); };

    // Without an entry the window starts maximized.
    const bool maximized = ini.ReadBool(Window, QStringLiteral("WindowMax"), true);
    s.WindowState = maximized ? TWindowState::Maximized : TWindowState::Normal;
    // For a maximized window the stored position is not read, and the record keeps the values it
    // came with.
    if (!maximized) {
        s.WindowX = ini.ReadInteger(Window, QStringLiteral("WindowX"), d.WindowX);
        s.WindowY = ini.ReadInteger(Window, QStringLiteral("WindowY"), d.WindowY);
        s.WindowW = ini.ReadInteger(Window, QStringLiteral("WindowW"), d.WindowW);
        s.WindowH = ini.ReadInteger(Window, QStringLiteral("WindowH"), d.WindowH);
    }

    s.AutoSave = boolOpt(QStringLiteral("AutoSave"), d.AutoSave);
    s.AutoSaveTime = intOpt(QStringLiteral("AutoSaveTime"), d.AutoSaveTime);
    s.Farbschema = ReadChoice(ini, QStringLiteral("Farbschema"), d.Farbschema, 0, 3);
    s.PlatinenZoom = boolOpt(QStringLiteral("PlatinenZoom"), d.PlatinenZoom);
    s.UndoDepth = intOpt(QStringLiteral("Undo"), d.UndoDepth);
    s.ImaxCU = intOpt(QStringLiteral("Imax_CU"), d.ImaxCU);
    s.ImaxDT = intOpt(QStringLiteral("Imax_DT"), d.ImaxDT);
    s.Bauteil = boolOpt(QStringLiteral("Bauteil"), d.Bauteil);
    s.BezSichtbarDefault = boolOpt(QStringLiteral("BezSichtbarDefault"), d.BezSichtbarDefault);
    s.WertSichtbarDefault = boolOpt(QStringLiteral("WertSichtbarDefault"), d.WertSichtbarDefault);
    s.DrillHoleColor = ReadChoice(ini, QStringLiteral("BohrlochFarbe"), d.DrillHoleColor, 0, 2);
    s.BlinkTest = boolOpt(QStringLiteral("BlinkTest"), d.BlinkTest);
    s.TestRatsNest = boolOpt(QStringLiteral("TestLuftlinien"), d.TestRatsNest);
    s.LimitTextHeight = boolOpt(QStringLiteral("SchrifthoeheBegrenzen"), d.LimitTextHeight);
    s.BezWertFlip = boolOpt(QStringLiteral("BezWertFlip"), d.BezWertFlip);
    s.OptimizeTracks = boolOpt(QStringLiteral("TracksOptimieren"), d.OptimizeTracks);
    s.NullpunktOben = boolOpt(QStringLiteral("NullpunktOben"), d.NullpunktOben);
    s.CaptureWithCtrl = boolOpt(QStringLiteral("StrgZumFangen"), d.CaptureWithCtrl);
    s.AutoMasseDunkel = boolOpt(QStringLiteral("AutoMasseDunkel"), d.AutoMasseDunkel);
    s.AllGroundPlanes = boolOpt(QStringLiteral("AlleAutoMassen"), d.AllGroundPlanes);
    s.CamNullpunkt = boolOpt(QStringLiteral("CAM_Nullpunkt"), d.CamNullpunkt);
    s.FK_Diagonal = boolOpt(QStringLiteral("FK_Diagonal"), d.FK_Diagonal);
    s.FK_TextBox = boolOpt(QStringLiteral("FK_TextBox"), d.FK_TextBox);
    s.FK_TextBig = boolOpt(QStringLiteral("FK_TextBig"), d.FK_TextBig);
    s.FK_Transparent = boolOpt(QStringLiteral("FK_Transparent"), d.FK_Transparent);
    s.FK_TextBlack = boolOpt(QStringLiteral("FK_TextBlack"), d.FK_TextBlack);
    s.AutoUpdate = boolOpt(QStringLiteral("AutoUpdate"), d.AutoUpdate);
    // The default goes through text as well, so a missing key and a stored one pass the same
    // checks.
    s.ToolHotkeys = ToolHotkeysFromText(
        ini.ReadString(Optionen, QStringLiteral("Hotkeys"), ToolHotkeysText(d.ToolHotkeys)));
    s.TransparentLayers = boolOpt(QStringLiteral("Transparent"), d.TransparentLayers);
    s.MagneticSnapOn = boolOpt(QStringLiteral("Fang"), d.MagneticSnapOn);
    s.RubberBandLevel = ReadChoice(ini, QStringLiteral("Gummiband"), d.RubberBandLevel, 0, 2);
    s.GridMark = intOpt(QStringLiteral("RasterMarkierung"), d.GridMark);
    s.DotGrid = boolOpt(QStringLiteral("Punktraster"), d.DotGrid);
    s.GridVisible = boolOpt(QStringLiteral("RasterSichtbar"), d.GridVisible);
    // Angles are stored as whole tenths: 450 gives 45.0 and 225 gives 22.5. WriteSettings
    // multiplies by 10 again.
    s.RotationAngle = intOpt(QStringLiteral("RotWinkel"), 450) / 10.0;
    s.UserRotationAngle = intOpt(QStringLiteral("UserRotWinkel"), 225) / 10.0;
    s.UnitMil = boolOpt(QStringLiteral("MIL"), d.UnitMil);

    s.Track = ini.ReadInteger(Settings, QStringLiteral("Track"), d.Track);
    s.Circle2 = ini.ReadInteger(Settings, QStringLiteral("Circle2"), d.Circle2);
    s.Circle1 = ini.ReadInteger(Settings, QStringLiteral("Circle1"), d.Circle1);
    s.SMDX = ini.ReadInteger(Settings, QStringLiteral("SMDX"), d.SMDX);
    s.SMDY = ini.ReadInteger(Settings, QStringLiteral("SMDY"), d.SMDY);

    for (int k = 0; k < FolderKinds; ++k) {
        const size_t i = static_cast<size_t>(k);
        s.FixedDirs[i] = ini.ReadString(Ordner, FolderKeys[i], QString());
        // A fixed folder overrides the last one used. If "Gerber" names a folder, "Gerber_Last" is
        // not even read; only with an empty "Gerber" does it count, and the documents folder
        // stands behind it.
        s.LastDirs[i] = s.FixedDirs[i].isEmpty() ? ini.ReadString(Ordner, LastKey(k), d.LastDirs[i])
                                                  : s.FixedDirs[i];
    }
    s.EqualDir = ini.ReadBool(Ordner, QStringLiteral("EqualDir"), d.EqualDir);
    s.MakroDir = ini.ReadString(Ordner, QStringLiteral("Makro"), d.MakroDir);
    // The stored folder may have been moved or deleted since. The default that replaces it is not
    // tested for existence.
    if (!QFileInfo(s.MakroDir).isDir())
        s.MakroDir = d.MakroDir;

    s.RecentFiles.clear();
    // Runs backwards because each name is put in front. With MRU0 = a, MRU1 = b and MRU2 = a the
    // list grows from a to b, a and ends as a, b: the order of the file is kept and the duplicate
    // goes. Empty entries are skipped.
    for (int i = MruKeys - 1; i >= 0; --i) {
        const QString name = ini.ReadString(Mru, MruKey(i), QString());
        if (!name.isEmpty())
            AddRecentFile(s.RecentFiles, name);
    }

    // The keys in the file count from 1, the array from 0.
    for (size_t i = 0; i < s.GridHotkeys.size(); ++i)
        s.GridHotkeys[i] = ini.ReadInteger(RasterHotkeys, QString::number(i + 1), d.GridHotkeys[i]);
}

// Reads the values that ReadSettings leaves out, and the colour scheme as well.
void ReadSplashSettings(const pf::IniFile& ini, TPlqSettings& s)
{
    // A plain record is enough for the defaults, since none of the values read here depends on
    // language or folders.
    const TPlqSettings d;
    s.MakroBreite = ini.ReadInteger(Optionen, QStringLiteral("MakroBreite"), d.MakroBreite);
    s.MakroHoehe = ini.ReadInteger(Optionen, QStringLiteral("MakroHoehe"), d.MakroHoehe);
    s.BauteileBreite = ini.ReadInteger(Optionen, QStringLiteral("BauteileBreite"), d.BauteileBreite);
    // "Makro" is a switch in this section but a folder name in the Ordner section; the two don't
    // clash.
    s.MakroPanel = ini.ReadBool(Optionen, QStringLiteral("Makro"), d.MakroPanel);
    s.DrcPanel = ini.ReadBool(Optionen, QStringLiteral("DRC"), d.DrcPanel);
    s.PropertiesPanel = ini.ReadBool(Optionen, QStringLiteral("Eigenschaften"), d.PropertiesPanel);
    s.ComponentPanel = ini.ReadBool(Optionen, QStringLiteral("Bauteile"), d.ComponentPanel);
    s.SelectorPanel = ini.ReadBool(Optionen, QStringLiteral("Selector"), d.SelectorPanel);
    s.PrintCorrectionX = ini.ReadInteger(PrintCorrection, QStringLiteral("X"), d.PrintCorrectionX);
    s.PrintCorrectionY = ini.ReadInteger(PrintCorrection, QStringLiteral("Y"), d.PrintCorrectionY);
    // Key, limits and default match those in ReadSettings, so both functions arrive at the same
    // scheme. A change to the range has to be made in both.
    s.Farbschema = ReadChoice(ini, QStringLiteral("Farbschema"), d.Farbschema, 0, 3);
    s.MakroOrdner = ini.ReadString(Ordner, QStringLiteral("MakroOrdner"), QString());
}

// Writes the fields of both ReadSettings and ReadSplashSettings apart from the print correction,
// so both should have filled the record first. Otherwise defaults replace what the file held.
void WriteSettings(pf::IniFile& ini, const TPlqSettings& s)
{
    const auto boolOpt = [&](const QString& key, bool v) { ini.WriteBool(Optionen, key, v); };
    const auto intOpt = [&](const QString& key, int32_t v) { ini.WriteInteger(Optionen, key, v); };

    // While maximized, the position keys already in the file are left as they are, so the last
    // normal size isn't lost.
    if (s.WindowState == TWindowState::Normal) {
        ini.WriteInteger(Window, QStringLiteral("WindowX"), s.WindowX);
        ini.WriteInteger(Window, QStringLiteral("WindowY"), s.WindowY);
        ini.WriteInteger(Window, QStringLiteral("WindowW"), s.WindowW);
        ini.WriteInteger(Window, QStringLiteral("WindowH"), s.WindowH);
    }
    ini.WriteBool(Window, QStringLiteral("WindowMax"), s.WindowState == TWindowState::Maximized);

    boolOpt(QStringLiteral("AutoUpdate"), s.AutoUpdate);
    // "Bauteil" and the "Bauteile" further down are separate keys, one letter apart.
    boolOpt(QStringLiteral("Bauteil"), s.Bauteil);
    boolOpt(QStringLiteral("BezSichtbarDefault"), s.BezSichtbarDefault);
    boolOpt(QStringLiteral("WertSichtbarDefault"), s.WertSichtbarDefault);
    boolOpt(QStringLiteral("Makro"), s.MakroPanel);
    intOpt(QStringLiteral("MakroBreite"), s.MakroBreite);
    intOpt(QStringLiteral("MakroHoehe"), s.MakroHoehe);
    boolOpt(QStringLiteral("DRC"), s.DrcPanel);
    boolOpt(QStringLiteral("Eigenschaften"), s.PropertiesPanel);
    boolOpt(QStringLiteral("Bauteile"), s.ComponentPanel);
    intOpt(QStringLiteral("BauteileBreite"), s.BauteileBreite);
    boolOpt(QStringLiteral("Selector"), s.SelectorPanel);
    boolOpt(QStringLiteral("AutoSave"), s.AutoSave);
    intOpt(QStringLiteral("AutoSaveTime"), s.AutoSaveTime);
    boolOpt(QStringLiteral("Punktraster"), s.DotGrid);
    intOpt(QStringLiteral("RasterMarkierung"), s.GridMark);
    boolOpt(QStringLiteral("RasterSichtbar"), s.GridVisible);
    intOpt(QStringLiteral("Farbschema"), s.Farbschema);
    boolOpt(QStringLiteral("PlatinenZoom"), s.PlatinenZoom);
    intOpt(QStringLiteral("Undo"), s.UndoDepth);
    boolOpt(QStringLiteral("MIL"), s.UnitMil);
    // Rounding brings an angle that was read as tenths back to the same whole number, even if the
    // product is slightly off in floating point.
    intOpt(QStringLiteral("RotWinkel"), num::rndClamp(s.RotationAngle * 10));
    intOpt(QStringLiteral("UserRotWinkel"), num::rndClamp(s.UserRotationAngle * 10));
    intOpt(QStringLiteral("Imax_CU"), s.ImaxCU);
    intOpt(QStringLiteral("Imax_DT"), s.ImaxDT);
    boolOpt(QStringLiteral("FK_Diagonal"), s.FK_Diagonal);
    boolOpt(QStringLiteral("FK_TextBox"), s.FK_TextBox);
    boolOpt(QStringLiteral("FK_TextBig"), s.FK_TextBig);
    boolOpt(QStringLiteral("FK_Transparent"), s.FK_Transparent);
    boolOpt(QStringLiteral("FK_TextBlack"), s.FK_TextBlack);
    intOpt(QStringLiteral("BohrlochFarbe"), s.DrillHoleColor);
    boolOpt(QStringLiteral("BlinkTest"), s.BlinkTest);
    boolOpt(QStringLiteral("TestLuftlinien"), s.TestRatsNest);
    boolOpt(QStringLiteral("SchrifthoeheBegrenzen"), s.LimitTextHeight);
    boolOpt(QStringLiteral("BezWertFlip"), s.BezWertFlip);
    boolOpt(QStringLiteral("TracksOptimieren"), s.OptimizeTracks);
    boolOpt(QStringLiteral("NullpunktOben"), s.NullpunktOben);
    boolOpt(QStringLiteral("StrgZumFangen"), s.CaptureWithCtrl);
    boolOpt(QStringLiteral("AutoMasseDunkel"), s.AutoMasseDunkel);
    boolOpt(QStringLiteral("AlleAutoMassen"), s.AllGroundPlanes);
    boolOpt(QStringLiteral("CAM_Nullpunkt"), s.CamNullpunkt);
    boolOpt(QStringLiteral("Transparent"), s.TransparentLayers);
    boolOpt(QStringLiteral("Fang"), s.MagneticSnapOn);
    intOpt(QStringLiteral("Gummiband"), s.RubberBandLevel);

    ini.WriteInteger(Settings, QStringLiteral("Track"), s.Track);
    ini.WriteInteger(Settings, QStringLiteral("Circle1"), s.Circle1);
    ini.WriteInteger(Settings, QStringLiteral("Circle2"), s.Circle2);
    ini.WriteInteger(Settings, QStringLiteral("SMDX"), s.SMDX);
    ini.WriteInteger(Settings, QStringLiteral("SMDY"), s.SMDY);

    // An empty name is written too, and the next read takes it to mean that no folder is fixed.
    // Leaving it out would let an old entry live on.
    for (int k = 0; k < FolderKinds; ++k)
        ini.WriteString(Ordner, FolderKeys[static_cast<size_t>(k)], s.FixedDirs[static_cast<size_t>(k)]);
    for (int k = 0; k < FolderKinds; ++k)
        ini.WriteString(Ordner, LastKey(k), s.LastDirs[static_cast<size_t>(k)]);
    ini.WriteBool(Ordner, QStringLiteral("EqualDir"), s.EqualDir);
    ini.WriteString(Ordner, QStringLiteral("Makro"), s.MakroDir);
    ini.WriteString(Ordner, QStringLiteral("MakroOrdner"), s.MakroOrdner);

    // The section ends up holding exactly the list. It keeps its place in the
    // file, so that writing unchanged settings reproduces the file.
    if (s.RecentFiles.isEmpty()) {
        ini.EraseSection(Mru);
    } else {
        // Holds the keys about to be written, in upper case, so that an existing key that differs
        // only in case counts as the same one and isn't deleted.
        QSet<QString> keep;
        for (qsizetype i = 0; i < s.RecentFiles.size(); ++i)
            keep.insert(MruKey(i).toUpper());
        // Removes what a longer list left behind: with two names now and MRU0 to MRU3 in the file,
        // MRU2 and MRU3 go.
        for (const QString& key : ini.ReadSection(Mru))
            if (!keep.contains(key.toUpper()))
                ini.DeleteKey(Mru, key);
        for (qsizetype i = 0; i < s.RecentFiles.size(); ++i)
            ini.WriteString(Mru, MruKey(i), s.RecentFiles[i]);
    }

    ini.WriteString(Optionen, QStringLiteral("Hotkeys"), ToolHotkeysText(s.ToolHotkeys));

    for (size_t i = 0; i < s.GridHotkeys.size(); ++i)
        ini.WriteInteger(RasterHotkeys, QString::number(i + 1), s.GridHotkeys[i]);
}

// Separate from ReadSettings, so the export can load its two values without disturbing the rest of
// the record. ExportBitmapDPI is accepted from 1 to 12; a stored 300 would give the default.
void ReadExportBitmapSettings(const pf::IniFile& ini, TPlqSettings& s)
{
    const TPlqSettings d;
    s.ExportBitmapDPI = ReadChoice(ini, QStringLiteral("ExportBitmapDPI"), d.ExportBitmapDPI, 1, 12);
    s.ExportBitmapFarbe = ini.ReadBool(Optionen, QStringLiteral("ExportBitmapFarbe"), d.ExportBitmapFarbe);
}

// Values are written unchecked; the range is tested on the next read.
void WriteExportBitmapSettings(pf::IniFile& ini, const TPlqSettings& s)
{
    ini.WriteInteger(Optionen, QStringLiteral("ExportBitmapDPI"), s.ExportBitmapDPI);
    ini.WriteBool(Optionen, QStringLiteral("ExportBitmapFarbe"), s.ExportBitmapFarbe);
}

// The colour scheme is not among the paired settings, since it is set through a call and not by
// assignment. It is therefore not taken back later: the record's Farbschema has to be kept current
// by whoever changes the scheme.
void ApplySettingsToState(const TPlqSettings& s)
{
    SelectActiveScheme(s.Farbschema);
    ForEachStateSetting(s, [](auto& state, const auto& setting) { state = setting; });
}

// Overwrites only the fields paired with G; window, folder and panel values in the record stay as
// they are.
void TakeSettingsFromState(TPlqSettings& s)
{
    ForEachStateSetting(s, [](const auto& state, auto& setting) { setting = state; });
}

// Rewrites a section as a numbered list: the prefix "File" with two values gives File0 and File1.
// All old keys go first, whatever their names, so a shorter list leaves no remains, and the
// section can't hold other settings. An empty list just removes the keys.
void WriteListSection(pf::IniFile& ini, const QString& section, const QString& prefix, const QStringList& values)
{
    for (const QString& key : ini.ReadSection(section))
        ini.DeleteKey(section, key);
    for (qsizetype i = 0; i < values.size(); ++i)
        ini.WriteString(section, prefix + QString::number(i), values[i]);
}

}  // namespace plq
