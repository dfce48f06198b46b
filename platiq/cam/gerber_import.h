#pragma once
// Reading an Extended Gerber (RS-274X) layer file written by any CAD program
// and turning it into board elements of one layer.
//
// The reader understands what CAD programs commonly emit: one format
// statement, one unit statement, the standard apertures C, R, O, P, macro
// apertures with arithmetic expressions, and G04 comments; everything else
// is skipped. Files come from outside: every number and count is checked, a
// file can neither make the reader allocate without bound nor loop without
// end, and a file that cannot be read adds nothing at all.
#include "platiq/model/objekt.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <vector>

namespace plq {

struct TGerberPrimitive {
    int32_t PrimCode = 0;  // 1 circle, 2/20 vector line, 4 outline, 5 polygon, 6 moire, 21, 22; 0 variable
    std::vector<float> PrimValues;
    QStringList PrimExpressions;  // the parameter's text when it holds "$", else empty
};

struct TGerberMacro {
    QString MacroName;  // at most 100 characters
    std::vector<TGerberPrimitive> Primitives;
};

// Parameters and macro variables are numbered from 1; index 0 is unused.
constexpr int GerberMaxParams = 10;
using TGerberParams = std::array<double, GerberMaxParams + 1>;

struct TGerberAperture {
    int32_t DCode = 0;
    QChar Letter;  // C, R, O, P; M for a macro aperture
    int32_t ParamCount = 0;
    TGerberParams Params{};  // file units; missing ones are 0
    std::vector<TGerberPrimitive> Primitives;  // evaluated copy of the macro's (macro apertures only)
};

// The state of reading one file.
class TGerberReader {
public:
    QStringList ImportLines;
    int32_t XInt = 3, XDec = 4, YInt = 3, YDec = 4;
    bool ImportInch = true;
    bool LeadingZerosOmitted = true;
    std::vector<TGerberMacro> ImportMacros;
    std::vector<TGerberAperture> ImportApertures;

    // The file's text split into lines (CR LF, LF or CR); no normalising yet.
    void Load(QByteArrayView data);
    // Trims, splits after every "*" (without any cap on the rest), joins
    // extended commands spread over lines and writes D1/D2/D3 as D01/D02/D03.
    void NormaliseGerberLines();
    // Load and NormaliseGerberLines in one pass over the bytes.
    void LoadNormalised(QByteArrayView data);
    // False when there is no format statement (the defaults 3.4, leading
    // zeros omitted, then hold). Throws pf::FormatError for unreadable digits.
    bool ReadGerberFormat();
    void ReadGerberMacros();
    // Needs the macros.
    void ReadGerberApertures();
    // The value of the number after the first X (or Y) of `line`, in file units.
    double ParseGerberX(QStringView line) const;
    double ParseGerberY(QStringView line) const;
    int FindLineContaining(QStringView text) const;
    // File units to board units (x 254000 for inches, x 10000 for mm);
    // throws pf::FormatError for values no board can hold.
    double ToBoard(double fileUnits) const;
};

// Strictly left to right, without precedence, in single precision:
// "1+2X3" is 9. "$k" is params[k].
float EvalGerberExpression(QStringView text, const TGerberParams& params);

// The file holds a format statement. False also when it cannot be read.
bool ProbeGerberFile(const QString& path);

// Interprets a whole file into new elements on `layer` (1..7) and appends
// them to `target` only when the file was read to its end. Throws
// pf::FormatError (naming the line) or pf::IoError; `target` is then as it
// was. A file without format statement adds nothing and returns false.
bool ImportGerberData(QByteArrayView data, int layer, TObjektList& target, const QString& fileName = {});
bool ImportGerberFile(const QString& path, int layer, TObjektList& target);

// Files larger than this are refused with a message rather than read.
constexpr qint64 MaxImportFileBytes = 512LL * 1024 * 1024;
// No file may create more elements than this (some hundred megabytes).
constexpr int MaxImportElements = 1000000;

// The lines of a text file (CR LF, LF or CR), bytes taken as Latin-1.
QStringList SplitImportLines(QByteArrayView data);

// Reads a whole import file; pf::IoError when it cannot be read or is larger
// than MaxImportFileBytes.
QByteArray ReadImportFile(const QString& path);

// The clean-ups run after each file on its new elements.
void ThinImportedZones(TObjektList& list);
void RecogniseOctagons(TObjektList& list);

}  // namespace plq
