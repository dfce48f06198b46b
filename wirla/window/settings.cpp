// The settings file WIRLA70.INI: reading it at start and building it in
// memory for the close.
#include "wirla/window/settings.h"

namespace wirla {

namespace {

// Moves the program's settings between an INI object and two places in memory: the TWirlaSettings
// record passed in and the shared global G. ReadSettings fills both and supplies a default for a
// missing key; WriteSettings stores them again under the same section and key names, so a key
// renamed in one function must be renamed in the other. Recent files and library folders are kept
// as numbered keys and rebuilt on both sides. The five text fonts are read each time but written
// only when RememberFonts is set.
const QString kGeneral = QStringLiteral("General");
const QString kMru = QStringLiteral("MRU");
const QString kBibo = QStringLiteral("BIBO");
const QString kDefault = QStringLiteral("Default");
const QString kBemassung = QStringLiteral("Bemassung");

// The index ties three lists together: these section names, kFontHeights and the array from
// FileOrderFonts. A change in the order of one has to be made in all of them.
const char* const kFontSections[5] = {"Text-Default", "TextRect-Default", "TextKontakt-Default", "TextWert-Default",
                                      "TextBez-Default"};
// Heights used when a section has no Height key; index 2, for example, gives TextKontakt-Default a
// height of 18.
const int kFontHeights[5] = {40, 40, 18, 24, 24};

// Turns the boolean into 1 or 0 for the flags that are kept as numbers, mostly those in G.
uint8_t readFlag(const pf::IniFile& ini, const QString& section, const char* key, bool def)
{
    return ini.ReadBool(section, QLatin1String(key), def) ? 1 : 0;
}

}  // namespace

// The pointers lead into G itself, so writing through them changes the live defaults. The order
// must match kFontSections, or a font would be loaded from another font's section.
std::array<TFontDefaults*, 5> FileOrderFonts()
{
    return {&G.TextDefaultFont, &G.TextRectDefaultFont, &G.ContactDefaultFont, &G.ValueDefaultFont,
            &G.IdentDefaultFont};
}

// Language 1 and 2 select the English and French names, and any other value the German one. The
// name is appended directly, so dataFolder must end with a slash: "data/" with language 2 gives
// "data/Fichiers/".
QString FilesFolder(const QString& dataFolder, int language)
{
    return dataFolder + (language == 1 ? QStringLiteral("Files/")
                         : language == 2 ? QStringLiteral("Fichiers/")
                                         : QStringLiteral("Dateien/"));
}

// Removing the name first turns a repeated file into a move to the front: adding b to a,b,c gives
// b,a,c. Adding d with keep 3 then drops the last one and gives d,b,a. Names are compared exactly,
// so two spellings of one path count as two files. keep must not be negative, because the loop
// would go on with an empty list.
void AddRecentFile(QStringList& list, const QString& fileName, int keep)
{
    list.removeAll(fileName);
    list.prepend(fileName);
    while (list.size() > keep)
        list.removeLast();
}

void ReadSettings(const pf::IniFile& ini, TWirlaSettings& s, const QString& dataFolder, int language)
{
    // Lower case g is the section name, upper case G the global settings object; both appear side
    // by side below.
    const QString& g = kGeneral;
    s.WindowMax = ini.ReadBool(g, "WindowMax", true);
    // For a maximised window the stored position and size are not read, and s keeps the values the
    // caller put there.
    if (!s.WindowMax) {
        s.WindowX = ini.ReadInteger(g, "WindowX", 10);
        s.WindowY = ini.ReadInteger(g, "WindowY", 10);
        s.WindowW = ini.ReadInteger(g, "WindowW", 600);
        s.WindowH = ini.ReadInteger(g, "WindowH", 400);
    }
    s.RulersVisible = ini.ReadBool(g, "Lineale", true);
    s.WhiteRulers = ini.ReadBool(g, "LinealeWeiss", false);
    G.GridContrast = ini.ReadInteger(g, "Kontrast", 2);
    G.GridMarking = ini.ReadInteger(g, "Markierung", 2);
    G.DotGrid = readFlag(ini, g, "Punktraster", true);
    s.AutoSaveInterval = ini.ReadInteger(g, "AutospeichernMin", 300000);
    s.AutoSave = ini.ReadBool(g, "Autospeichern", false);
    s.RememberFonts = ini.ReadBool(g, "FontMerken", false);
    s.DefaultDrawingsFolder = ini.ReadString(g, "WRY_Verz_Vorgabe", {});
    s.DefaultExportFolder = ini.ReadString(g, "Export_Verz_Vorgabe", {});
    // Fallback for DefaultFormSheetFolder and DrawingsFolder; the other folders become empty when
    // their key is missing. Once WriteSettings has stored these two, the stored path applies and a
    // change of language no longer affects them.
    const QString files = FilesFolder(dataFolder, language);
    s.DefaultFormSheetFolder = ini.ReadString(g, "Formblatt_Verz_Vorgabe", files);
    s.DrawingsFolder = ini.ReadString(g, "WRY_Verz", files);
    s.ExportFolder = ini.ReadString(g, "Export_Verz", {});
    s.FormSheetFolder = ini.ReadString(g, "Formblatt_Verz", {});
    s.PictureFolder = ini.ReadString(g, "Bitmap_Verz", {});
    G.AngleSnap = ini.ReadInteger(g, "WinkelFang", 450);
    G.RotateAngleSnap = ini.ReadInteger(g, "DrehWinkelFang", 150);
    G.GridSnapOn = readFlag(ini, g, "RasterFang", true);
    G.RubberBandMode = readFlag(ini, g, "Gummiband", true);
    G.ConnectionSnapOn = readFlag(ini, g, "AnschlussFang", true);
    G.SmoothText = readFlag(ini, g, "TextAntiAliasing", true);
    s.KeepFileInfo = ini.ReadBool(g, "Dateiinfo", false);
    G.CompressPictures = readFlag(ini, g, "BMPZLib", true);
    G.ParentChildColouring = readFlag(ini, g, "ShowParentChild", false);

    s.RecentFiles.clear();
    // Runs from the highest number down because AddRecentFile puts each name in front, so MRU0
    // ends up first. With MRU0 = a and MRU1 = b, b is added first and then a, giving a,b. Missing
    // numbers are skipped, and a name stored twice keeps its place under the lower number.
    for (int n = kRecentFilesKept - 1; n >= 0; --n) {
        const QString key = kMru + QString::number(n);
        if (ini.ValueExists(kMru, key))
            AddRecentFile(s.RecentFiles, ini.ReadString(kMru, key, {}));
    }

    s.BiboWidth = ini.ReadInteger(kBibo, "BiboW", 190);
    s.LibraryFolders.clear();
    for (int n = 0;; ++n) {
        const QString name = QStringLiteral("BIBONAME%1").arg(n), path = QStringLiteral("BIBOPATH%1").arg(n);
        // The list ends at the first number that lacks its name or its path, so entries behind a
        // gap are not read. WriteSettings numbers them without gaps.
        if (!ini.ValueExists(kBibo, name) || !ini.ValueExists(kBibo, path))
            break;
        s.LibraryFolders.push_back({ini.ReadString(kBibo, name, {}).left(30), ini.ReadString(kBibo, path, {})});
    }
    // Without any stored folder two standard ones are entered. The list is therefore not empty
    // from here on, and index 0 is valid for the check that follows.
    if (s.LibraryFolders.empty()) {
        const QString lib = dataFolder + QStringLiteral("BIBO/");
        s.LibraryFolders.push_back({QStringLiteral("Standard"), lib});
        s.LibraryFolders.push_back({QStringLiteral("User"), lib + QStringLiteral("USER/")});
    }
    s.ActiveLibraryFolder = ini.ReadInteger(kBibo, "BIBOEINTRAGAKTIV", 0);
    // Must come after the list is complete, since the limit is its size: a stored 5 with two
    // folders falls back to 0.
    if (s.ActiveLibraryFolder < 0 || s.ActiveLibraryFolder >= int(s.LibraryFolders.size()))
        s.ActiveLibraryFolder = 0;
    s.ActiveLibrary = ini.ReadInteger(kBibo, "BIBOAKTIV", 0);
    s.BiboColumns = ini.ReadInteger(kBibo, "BiboSpalten", 2);
    s.BiboHint = ini.ReadBool(kBibo, "BiboHint", false);

    const QString& d = kDefault;
    TLineDefaults& ld = G.LineDefaults;
    ld.Color = TColor(ini.ReadInteger(d, "LD_C1", 0));
    ld.SecondColor = TColor(ini.ReadInteger(d, "LD_C2", 255));
    ld.PenWidth = ini.ReadInteger(d, "LD_Breite", 2);
    // Only the low eight bits are kept, so 256 in the file would be read as 0. The same holds for
    // the start, end and fill styles below.
    ld.Pattern = uint8_t(ini.ReadInteger(d, "LD_Stil", 0));
    ld.TwoColored = readFlag(ini, d, "LD_Zweifarbig", false);
    ld.StartStyle = uint8_t(ini.ReadInteger(d, "LD_StartStyle", 0));
    ld.EndStyle = uint8_t(ini.ReadInteger(d, "LD_EndStyle", 0));
    ld.EndSize = ini.ReadInteger(d, "LD_PfeilGroesse", 1);
    TFillDefaults& fd = G.FillDefaults;
    fd.OutlineColor = TColor(ini.ReadInteger(d, "FD_LC", 0));
    fd.FillColor = TColor(ini.ReadInteger(d, "FD_FC", 0xFFFFFF));
    fd.PenWidth = ini.ReadInteger(d, "FD_Breite", 2);
    fd.FillStyle = uint8_t(ini.ReadInteger(d, "FD_Stil", 0));
    fd.OutlinePattern = ini.ReadInteger(d, "FD_Penstyle", 0);
    fd.TwoColored = readFlag(ini, d, "FD_Zweifarbig", false);
    fd.SecondColor = TColor(ini.ReadInteger(d, "FD_PenColor2", 255));
    fd.NoOutline = readFlag(ini, d, "FD_NoLine", false);
    // Defaults to true, unlike the other flags of this group, so without a stored key the fill
    // defaults have filling switched off while still carrying a fill colour.
    fd.NoFill = readFlag(ini, d, "FD_NoFill", true);

    for (int i = 0; i < 5; ++i) {
        const QString sec = QLatin1String(kFontSections[i]);
        // The array is a temporary, but the pointer taken from it leads to a member of G, so the
        // reference stays valid for the whole pass.
        TFontDefaults& f = *FileOrderFonts()[size_t(i)];
        f.Name = ini.ReadString(sec, "Name", QStringLiteral("Arial")).left(255);
        f.Height = ini.ReadInteger(sec, "Height", kFontHeights[i]);
        f.Bold = readFlag(ini, sec, "Bold", false);
        f.Italic = readFlag(ini, sec, "Italic", false);
        f.Color = TColor(ini.ReadInteger(sec, "Color", 0));
    }

    // Dimension style: as above, each missing key gets its own default, so a partly filled section
    // is enough.
    const QString& b = kBemassung;
    TDimensionStyle& ds = G.DimensionStyle;
    ds.ArrowAngle = ini.ReadInteger(b, "Pfeilwinkel", 15);
    ds.ArrowLength = ini.ReadInteger(b, "Pfeillaenge", 28);
    ds.Decimals = ini.ReadInteger(b, "NK", 10);
    ds.DecimalPoint = readFlag(ini, b, "Dezimalpunkt", true);
    ds.HelperLineColor = TColor(ini.ReadInteger(b, "Col_Hilfslinie", 0x808080));
    ds.DimLineColor = TColor(ini.ReadInteger(b, "Col_Masslinie", 0x808080));
    ds.TextColor = TColor(ini.ReadInteger(b, "Col_Text", 0x808080));
    ds.FontName = ini.ReadString(b, "Fontname", QStringLiteral("ARIAL")).left(255);
    ds.FontHeight = ini.ReadInteger(b, "Fonthoehe", 32);
    ds.FontBold = readFlag(ini, b, "Font_Bold", false);
    ds.FontItalic = readFlag(ini, b, "Font_Italic", false);
}

// Stores the fonts with the keys the font loop in ReadSettings expects. The colour goes out as an
// integer and is turned back into a TColor there.
void WriteFontsToIni(pf::IniFile& ini)
{
    for (int i = 0; i < 5; ++i) {
        const QString sec = QLatin1String(kFontSections[i]);
        const TFontDefaults& f = *FileOrderFonts()[size_t(i)];
        ini.WriteString(sec, "Name", f.Name);
        ini.WriteInteger(sec, "Height", f.Height);
        ini.WriteBool(sec, "Bold", f.Bold);
        ini.WriteBool(sec, "Italic", f.Italic);
        ini.WriteInteger(sec, "Color", int(f.Color));
    }
}

// Fills the INI object passed in and does not itself save it to disk. Apart from the two list
// sections nothing is erased, so other keys already in the object stay as they are.
void WriteSettings(pf::IniFile& ini, const TWirlaSettings& s)
{
    const QString& g = kGeneral;
    // Position and size are written even for a maximised window, although ReadSettings takes them
    // up only when WindowMax is false.
    ini.WriteInteger(g, "WindowX", s.WindowX);
    ini.WriteInteger(g, "WindowY", s.WindowY);
    ini.WriteInteger(g, "WindowW", s.WindowW);
    ini.WriteInteger(g, "WindowH", s.WindowH);
    ini.WriteBool(g, "WindowMax", s.WindowMax);
    ini.WriteBool(g, "Lineale", s.RulersVisible);
    ini.WriteBool(g, "LinealeWeiss", s.WhiteRulers);
    ini.WriteInteger(g, "Kontrast", G.GridContrast);
    ini.WriteInteger(g, "Markierung", G.GridMarking);
    ini.WriteBool(g, "Punktraster", G.DotGrid);
    ini.WriteBool(g, "Autospeichern", s.AutoSave);
    ini.WriteBool(g, "Dateiinfo", s.KeepFileInfo);
    ini.WriteBool(g, "BMPZLib", G.CompressPictures);
    ini.WriteInteger(g, "AutospeichernMin", s.AutoSaveInterval);
    ini.WriteInteger(g, "WinkelFang", G.AngleSnap);
    ini.WriteInteger(g, "DrehWinkelFang", G.RotateAngleSnap);
    ini.WriteBool(g, "RasterFang", G.GridSnapOn);
    ini.WriteBool(g, "Gummiband", G.RubberBandMode);
    ini.WriteBool(g, "AnschlussFang", G.ConnectionSnapOn);
    ini.WriteBool(g, "TextAntiAliasing", G.SmoothText);
    ini.WriteBool(g, "ShowParentChild", G.ParentChildColouring);
    ini.WriteBool(g, "FontMerken", s.RememberFonts);
    // With the option off, font sections already in the object are left untouched, and
    // ReadSettings will load those older values at the next start.
    if (s.RememberFonts)
        WriteFontsToIni(ini);
    ini.WriteString(g, "WRY_Verz_Vorgabe", s.DefaultDrawingsFolder);
    ini.WriteString(g, "Export_Verz_Vorgabe", s.DefaultExportFolder);
    ini.WriteString(g, "Formblatt_Verz_Vorgabe", s.DefaultFormSheetFolder);
    ini.WriteString(g, "WRY_Verz", s.DrawingsFolder);
    ini.WriteString(g, "Export_Verz", s.ExportFolder);
    ini.WriteString(g, "Formblatt_Verz", s.FormSheetFolder);
    ini.WriteString(g, "Bitmap_Verz", s.PictureFolder);

    // The section is cleared because the list may have become shorter. If it went from four files
    // to two, MRU2 and MRU3 would otherwise remain and be read back in.
    ini.EraseSection(kMru);
    for (int i = 0; i < s.RecentFiles.size(); ++i)
        ini.WriteString(kMru, kMru + QString::number(i), s.RecentFiles[i]);

    // Clears leftover folder numbers for the same reason, since ReadSettings goes on as long as
    // the next number exists. It also removes the single values of this section, so they have to
    // be written after this call.
    ini.EraseSection(kBibo);
    for (size_t n = 0; n < s.LibraryFolders.size(); ++n) {
        // Name and path are written as a pair under the same number, because the reader stops
        // where either one is missing.
        ini.WriteString(kBibo, QStringLiteral("BIBONAME%1").arg(n), s.LibraryFolders[n].Name);
        ini.WriteString(kBibo, QStringLiteral("BIBOPATH%1").arg(n), s.LibraryFolders[n].Path);
    }
    ini.WriteInteger(kBibo, "BIBOEINTRAGAKTIV", s.ActiveLibraryFolder);
    ini.WriteInteger(kBibo, "BIBOAKTIV", s.ActiveLibrary);
    ini.WriteInteger(kBibo, "BiboSpalten", s.BiboColumns);
    ini.WriteBool(kBibo, "BiboHint", s.BiboHint);
    ini.WriteInteger(kBibo, "BiboW", s.BiboWidth);

    const QString& d = kDefault;
    const TLineDefaults& ld = G.LineDefaults;
    // Colours are cast to int here and back to TColor when read, so the numbers must pass through
    // unchanged.
    ini.WriteInteger(d, "LD_C1", int(ld.Color));
    ini.WriteInteger(d, "LD_C2", int(ld.SecondColor));
    ini.WriteInteger(d, "LD_Breite", ld.PenWidth);
    ini.WriteInteger(d, "LD_Stil", ld.Pattern);
    ini.WriteBool(d, "LD_Zweifarbig", ld.TwoColored);
    ini.WriteInteger(d, "LD_StartStyle", ld.StartStyle);
    ini.WriteInteger(d, "LD_EndStyle", ld.EndStyle);
    ini.WriteInteger(d, "LD_PfeilGroesse", ld.EndSize);
    const TFillDefaults& fd = G.FillDefaults;
    ini.WriteInteger(d, "FD_LC", int(fd.OutlineColor));
    ini.WriteInteger(d, "FD_FC", int(fd.FillColor));
    ini.WriteInteger(d, "FD_Breite", fd.PenWidth);
    ini.WriteInteger(d, "FD_Stil", fd.FillStyle);
    ini.WriteInteger(d, "FD_Penstyle", fd.OutlinePattern);
    ini.WriteBool(d, "FD_Zweifarbig", fd.TwoColored);
    ini.WriteInteger(d, "FD_PenColor2", int(fd.SecondColor));
    ini.WriteBool(d, "FD_NoLine", fd.NoOutline);
    ini.WriteBool(d, "FD_NoFill", fd.NoFill);

    // The dimension style is stored on every call, independently of RememberFonts, including its
    // own font.
    const QString& b = kBemassung;
    const TDimensionStyle& ds = G.DimensionStyle;
    ini.WriteInteger(b, "Pfeilwinkel", ds.ArrowAngle);
    ini.WriteInteger(b, "Pfeillaenge", ds.ArrowLength);
    ini.WriteInteger(b, "NK", ds.Decimals);
    ini.WriteBool(b, "Dezimalpunkt", ds.DecimalPoint);
    ini.WriteInteger(b, "Col_Hilfslinie", int(ds.HelperLineColor));
    ini.WriteInteger(b, "Col_Masslinie", int(ds.DimLineColor));
    ini.WriteInteger(b, "Col_Text", int(ds.TextColor));
    ini.WriteString(b, "Fontname", ds.FontName);
    ini.WriteInteger(b, "Fonthoehe", ds.FontHeight);
    ini.WriteBool(b, "Font_Bold", ds.FontBold);
    ini.WriteBool(b, "Font_Italic", ds.FontItalic);
}

}  // namespace wirla
