#pragma once
// Reading an Excellon drill file onto the elements of a Gerber import: a hole
// that meets an imported pad drills that pad, a hole in a short track turns
// the track into an oblong pad, any other hole becomes a bare hole on the
// bottom copper layer. Also guesses a file's unit and zero handling.
#include "platiq/model/objekt.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>

namespace plq {

// How coordinates are written.
enum TExcellonZeroMode : int32_t { ZerosNone = 0, ZerosLeading = 1, ZerosTrailing = 2, ZerosDecimal = 3 };

struct TExcellonSettings {
    bool Inch = true;
    int32_t IntDigits = 2;  // 0..9
    int32_t DecDigits = 4;  // 0..9
    int32_t ZeroMode = ZerosNone;
    bool CreateVias = true;  // pads on both outer copper layers under one hole become one via
};

// Trimmed lines without empty lines and ";" comments.
QStringList CleanExcellonLines(QByteArrayView data);

// Inch unless a line says "METRIC" or "M71".
bool DetectExcellonInch(const QStringList& lines);
// The zero mode 0..3 the coordinates suggest; -1 when they do not tell.
int DetectExcellonZeros(const QStringList& lines);

// At least one tool definition.
bool ProbeExcellonFile(const QString& path);

// A value of a coordinate in board units (text without the letter).
double ParseExcellonValue(QStringView text, const TExcellonSettings& s);

// Puts the holes of the file onto `target`. The whole file is read and
// checked before anything changes, so an error (pf::FormatError, pf::IoError)
// leaves `target` as it was. Returns the number of holes placed.
int ImportExcellonData(QByteArrayView data, const TExcellonSettings& s, TObjektList& target,
                       const QString& fileName = {});
int ImportExcellonFile(const QString& path, const TExcellonSettings& s, TObjektList& target);

}  // namespace plq
