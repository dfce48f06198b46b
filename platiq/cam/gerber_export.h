#pragma once
// The Gerber export of the current board: up to eleven files, one per layer
// or mask, each written by its own TGerberFile. This is the headless part;
// the export dialog collects the options and calls ExportGerber.
#include "platiq/model/objekt.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>

namespace pf {
class IniFile;
}

namespace plq {

enum class GerberPass { Copper, Plain, SolderMask, SmdMask };

// One output file kind.
struct TGerberOutput {
    int Kind;                   // 1..11
    const char* LayerName;      // after "%LN"
    int Layer;                  // the element layer it is made from
    const char* SuffixKey;      // key in section "Gerber" of the settings file
    const char* DefaultSuffix;
    GerberPass Pass;
};

constexpr int GerberOutputCount = 11;

// In the order in which they are written: copper top, copper bottom, silk
// top, silk bottom, inner 1, inner 2, outline, solder mask top and bottom,
// SMD mask top and bottom.
extern const std::array<TGerberOutput, GerberOutputCount> GerberOutputs;

// What section "Gerber" of the settings file holds.
struct TGerberSettings {
    // Offsets in mm, as the dialog's spin edits hold them (stored in 1/100 mm).
    double MaskOffsetPads = 0.30;    // "LS_Offset_LA"
    double MaskOffsetSmd = 0.10;     // "LS_Offset_SMD"
    double MaskOffsetOthers = 0.10;  // "LS_Offset_Sonstige"
    double SmdMaskOffset = 0.0;      // "SMD_Maske_Offset", may be negative
    // File-name suffixes by output, defaults from GerberOutputs.
    std::array<QString, GerberOutputCount> Suffixes = DefaultSuffixes();

    static std::array<QString, GerberOutputCount> DefaultSuffixes();
};

// Missing keys keep the defaults.
TGerberSettings ReadGerberSettings(const pf::IniFile& ini);
// The four offsets (what the export dialog stores when the program closes).
void WriteGerberOffsets(pf::IniFile& ini, const TGerberSettings& s);
// The eleven suffixes (what the file-suffix dialog stores on OK).
void WriteGerberSuffixes(pf::IniFile& ini, const TGerberSettings& s);

// The options of one run, none of them stored.
struct TGerberOptions {
    std::array<bool, GerberOutputCount> Outputs{};  // ticked outputs, in table order
    bool Mirror = false;
    bool Frame = false;            // a 2 um line around the board
    bool PunchHoles = false;       // copper files: drill holes cleared out
    bool CentrePunch = false;      // ... as 0.3 mm centre marks only
    bool MaskInverted = false;     // solder mask: openings cut out of a dark board
    bool MaskPads = true;          // solder-mask openings for through-hole pads,
    bool MaskSmdPads = true;       // SMD pads,
    bool MaskOthers = true;        // and every other element with a mask flag
    bool SmdMaskInverted = false;
};

struct TGerberJob {
    QString Folder;  // output folder
    QString Prefix;  // file-name prefix, usually the project's name
    TGerberSettings Settings;
    TGerberOptions Options;
};

struct TGerberCallbacks {
    // Asked before an existing file is replaced; false skips that output.
    // Without it, existing files are replaced.
    std::function<bool(const QString& path)> ConfirmOverwrite;
    // Told after each file has been written.
    std::function<void(const QString& path)> FileWritten;
};

// Which outputs the current board can give: a layer with elements on it, a
// solder mask with an element flagged for it, an SMD mask with SMD pads.
std::array<bool, GerberOutputCount> AvailableGerberOutputs();

// Folder + prefix + suffix of output `index` (0-based, table order).
QString GerberFilePath(const TGerberJob& job, int index);

// Writes every ticked output of the current board and returns how many files
// were written. The board is shifted to the output origin meanwhile and left
// exactly as it was on every way out. A file that cannot be written ends the
// run with a pf::Error naming it; the files written before stay.
int ExportGerber(const TGerberJob& job, const TGerberCallbacks& callbacks = {});

// Writes one output to `path` (no overwrite question). The board must already
// be at the output origin, `origin` being CamOrigin().
void WriteGerberOutput(int index, const QString& path, const TGerberJob& job, TPoint origin);

// The dialog's messages, in the user's language.
QString GerberFolderMissingText(int language, const QString& folder);
QString GerberOverwriteText(int language, const QString& path);
QString GerberCreatedFilesTitle(int language);           // first line of the result list
QString GerberFilesCreatedText(int language, int count);  // last line of a run

}  // namespace plq
