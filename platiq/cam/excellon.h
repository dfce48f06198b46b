#pragma once
// Drill data of the current board in the Excellon format, the options the
// drill-data dialog keeps, and the text of the drill list.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace pf {
class IniFile;
}

namespace plq {

enum class TExcellonUnit { MM32, MM33, Inch24 };
// Top: as on the board; the bottom variants mirror x like the mirrored Gerber
// files or like the mirrored milling files.
enum class TDrillSide { Top, BottomGerber, BottomHpgl };

struct TExcellonOptions {
    // Not stored: forgotten when the program ends.
    bool Pads = true;  // plain holes (through-hole pads that are not vias)
    bool Vias = true;
    TDrillSide Side = TDrillSide::Top;
    bool Sort = true;  // nearest-neighbour order within each tool
    // Section "Excellon" of the settings file.
    TExcellonUnit Unit = TExcellonUnit::Inch24;
    bool NoLeadingZeros = false;  // "Zero"
    bool DecimalPoint = false;    // "Komma"
    bool M71 = false;             // M71/M72 instead of METRIC/INCH
    bool NoG90 = false;           // "G90"
    bool NoComments = false;      // "Kommentare"
};

// Applies "MM32", "MM33", "Zoll" in this order (the last true one wins) and
// the four format flags; missing keys keep what `o` holds.
void ReadExcellonSettings(const pf::IniFile& ini, TExcellonOptions& o);
void WriteExcellonSettings(pf::IniFile& ini, const TExcellonOptions& o);

// The drill file of the current board (CR LF lines). The board must already
// be at the output origin (CamOriginShift). `holeCount` receives the number
// of holes written.
QByteArray BuildExcellon(const TExcellonOptions& o, int* holeCount = nullptr);

// Shifts the board to the output origin, builds the file and writes it
// through a temporary file; the board is as before on every way out. A write
// error throws pf::Error naming the file. Returns the number of holes.
int WriteExcellonFile(const QString& path, const TExcellonOptions& o);

// A coordinate or diameter in the file's number format (without letter).
QString ExcellonNumber(double units, const TExcellonOptions& o);

// The drill list as the list dialog shows it: one line per diameter
// ("   8 x  0.80 mm"), a rule and the total.
QStringList DrillListLines(bool pads, bool vias);

// The warning about holes on silkscreen layers, or empty when there are none.
QString SilkscreenDrillWarning(int language);

}  // namespace plq
