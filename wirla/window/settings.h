#pragma once
// Wirla's settings file WIRLA70.INI: read once when the main window starts,
// written once when it closes. The values that elements and editors read
// live in the program-wide block G; the rest is held here. Writing builds the
// whole file in memory; the caller commits it at once (IniFile::UpdateFile),
// so a failed write leaves the old file, recent files and libraries intact.
#include "platform/ini_file.h"
#include "wirla/elements/state.h"

#include <QString>
#include <QStringList>

#include <array>
#include <vector>

namespace wirla {

// The font defaults and the dimension style live once, in G: the elements
// read them there, and the settings file and the settings dialog exchange
// them there.
using TFontSetting = TFontDefaults;

// G's five default fonts in the order of the settings file's sections
// "Text-Default", "TextRect-Default", "TextKontakt-Default",
// "TextWert-Default", "TextBez-Default".
std::array<TFontDefaults*, 5> FileOrderFonts();

struct TBiboEintrag {
    QString Name;  // at most 30 characters
    QString Path;
};

struct TWirlaSettings {
    // "General"
    bool WindowMax = true;
    int WindowX = 10, WindowY = 10, WindowW = 600, WindowH = 400;
    bool RulersVisible = true;
    bool WhiteRulers = false;
    bool AutoSave = false;
    int AutoSaveInterval = 300000;  // ms
    bool RememberFonts = false;
    bool KeepFileInfo = false;
    QString DefaultDrawingsFolder, DefaultExportFolder, DefaultFormSheetFolder;
    QString DrawingsFolder, ExportFolder, FormSheetFolder, PictureFolder;
    // "MRU": the recent documents, the most recent first.
    QStringList RecentFiles;
    // "BIBO"
    int BiboWidth = 190;
    std::vector<TBiboEintrag> LibraryFolders;
    int ActiveLibraryFolder = 0;
    int ActiveLibrary = 0;
    int BiboColumns = 2;
    bool BiboHint = false;
};

// The recent-file list keeps this many; the file holds as many as the list.
constexpr int kRecentFilesKept = 4;

// The language-dependent folder of drawings and form sheets below the data folder.
QString FilesFolder(const QString& dataFolder, int language);

// Every value from the file, or the reader's default for a missing key;
// G's settings are set too. dataFolder ends with "/".
void ReadSettings(const pf::IniFile& ini, TWirlaSettings& s, const QString& dataFolder, int language);
// The five font sections from G (in memory).
void WriteFontsToIni(pf::IniFile& ini);
// Writes every key into ini (in memory).
void WriteSettings(pf::IniFile& ini, const TWirlaSettings& s);

// Puts a file at the top of the recent-file list (moving it when present).
void AddRecentFile(QStringList& list, const QString& fileName, int keep = kRecentFilesKept);

}  // namespace wirla
