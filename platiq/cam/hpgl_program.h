#pragma once
// The isolation-milling program: the jobs the milling dialog offers (reference
// holes, isolation of the top and bottom copper, drills, board outline), each
// turned into HPGL pen commands, written as one file or one file per job,
// with an optional job list. Headless: options in, files out, progress to a
// sink.
#include "platiq/cam/milling_paths.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>

namespace pf {
class IniFile;
}

namespace plq {

enum class TDrillJobMode { Circles = 0, OnePen = 1, PerDiameter = 2 };

struct TMillingOptions {
    // Section "Fraesen" of the settings file.
    bool MinimalFeed = false;         // "Vorschub": each drill hit ends with a one-unit move
    int Scale = 1;                    // "Skalierung": 0 one mil, 1 1/40 mm per HPGL unit
    bool JobList = false;             // "Jobliste"
    bool SeparateFiles = false;       // "GetrennteDateien"
    int32_t ToolWidth = 0;            // "Breite", units
    int32_t CutterWidth = 0;          // "CI_Breite", units: the cutter of circle-milled holes
    TDrillJobMode DrillMode = TDrillJobMode::OnePen;  // "BohrenArt"
    std::array<bool, 8> ReferenceHoles{};  // "Passbohrung1".."8": top left, top middle, top right,
                                            // right middle, bottom right, bottom middle, bottom left, left middle
    int32_t ReferenceMargin = 0;      // "PassbohrungenAbstand", units
    // Not stored.
    bool MillTop = true;              // CB_K1
    bool MillBottom = true;           // CB_K2
    std::array<int, 2> Mirror = {0, 1};  // per side: 0 none, 1 horizontal, 2 vertical
    std::array<bool, 2> CentrePunch{};   // per side
    int Passes = 1;
    int Overlap = 25;                 // percent
    int DrillSide = 0;                // 0 no drill job, 1 from the top, 2 from the bottom
    int OutlineSide = 0;              // 0 no outline job, 1 from the top, 2 from the bottom
    bool SinglelineNormal = false;    // unselected texts milled along their strokes
    bool SinglelineSelected = false;  // selected ones
    bool OnlySelected = false;
    bool ReferenceHolesInEveryFile = false;
    // The tool widths as the dialog shows them, for the job list file.
    QString ToolWidthText = QStringLiteral("0.00");
    QString CutterWidthText = QStringLiteral("0.00");
    bool WidthsInMil = false;

    int ReferenceHoleCount() const;
};

void ReadMillingSettings(const pf::IniFile& ini, TMillingOptions& o);
void WriteMillingSettings(pf::IniFile& ini, const TMillingOptions& o);

// What the current board offers, for the given only-selected filter.
struct TMillingAvailability {
    bool OnlySelectedPossible = false;  // a selected element on a copper or the outline layer
    bool Holes = false;
    bool Outline = false;
    bool Top = false;     // something to mill on copper top
    bool Bottom = false;
    bool NormalTexts = false;    // unselected vector texts on a side being milled
    bool SelectedTexts = false;
};
TMillingAvailability MillingAvailability(const TMillingOptions& o);
// The options with what the board does not offer switched off, as the
// dialog's disabled controls are unchecked.
TMillingOptions ApplyAvailability(TMillingOptions o, const TMillingAvailability& a);

// Whether the element takes part in the isolation of layer 1 or 3.
bool IsMillable(const TObjekt& obj, int layer, bool onlySelected);

// The job entries ("# 2;Isolation milling;Top"), in the default order: 1, 2,
// 3, drills, 5. Only what `a` allows.
QStringList BuildJobList(const TMillingOptions& o, const TMillingAvailability& a, int language);
int JobNumber(const QString& entry);
// The job list file's lines.
QStringList JobListLines(const QStringList& jobs, const TMillingOptions& o, int language);

// Writes the HPGL program of the current board. The board is shifted to the
// output origin for the computation and exactly as before afterwards,
// however the writing ends. The isolation jobs leave their paths in
// MillingPaths, in board coordinates.
class THpglProgram {
public:
    THpglProgram(const TMillingOptions& o, IMillingProgress* progress = nullptr);

    // "IN;", "PT0;", "PU;" and every job's commands, with pen selections
    // unless separate files are chosen. The caller shifts the board.
    QStringList BuildHpgl(const QStringList& jobs);
    // One job's commands (no header).
    QStringList JobCommands(int job);

    // Board point -> HPGL units.
    TPoint ToHpgl(double x, double y) const;
    void WriteDrillHit(QStringList& list, TPoint p) const;
    void WriteReferenceHoles(QStringList& list, bool withPen) const;
    void WriteIsolationJob(QStringList& list, int layer);
    void WriteCircleDrills(QStringList& list) const;
    void WriteDrills(QStringList& list) const;
    void WriteToolDrills(QStringList& list, int n) const;
    void WriteBoardOutline(QStringList& list) const;
    void SortMillingPaths(std::vector<TMillingPath>& paths) const;
    static void SimplifyMillingPaths(std::vector<TMillingPath>& paths);

    const TRect& Frame() const { return frame_; }

private:
    TPoint Mirrored(TPoint p, int side) const;
    void MirrorPaths(std::vector<TMillingPath>& paths, int side) const;
    void Pen(QStringList& list, int pen) const;
    void AddPoint(QStringList& list, TPoint board) const;

    TMillingOptions o_;
    IMillingProgress* progress_;
    TRect frame_{};
    double factor_;
};

struct TMillingCallbacks {
    // Asked before an existing file is replaced (separate files and the job
    // list); false skips that file. Without it files are replaced.
    std::function<bool(const QString& path)> ConfirmOverwrite;
    std::function<void(const QString& path)> FileWritten;
};

// The single-file export: releases earlier paths and computes the program on
// the shifted board (the paths become MillingPaths, in board coordinates).
// Then SaveHpgl writes it.
QStringList BuildMillingProgram(const TMillingOptions& o, const QStringList& jobs, IMillingProgress* progress);
// Writes `program` to `path` and, when chosen, the job list beside it. A
// write error throws pf::Error naming the file.
void SaveHpgl(const QString& path, const QStringList& program, const TMillingOptions& o, const QStringList& jobs,
              int language, const TMillingCallbacks& callbacks = {});
// One file per job, "<name>_Pen<n>.plt", then the job list; earlier paths
// are released first. The board is exactly as before on every way out.
void SaveHpglPerJob(const QString& path, const TMillingOptions& o, const QStringList& jobs, int language,
                    IMillingProgress* progress, const TMillingCallbacks& callbacks = {});

// Moves the paths from the output origin back to the board when output is
// relative to the zero point.
void ShiftMillingPaths(TMillingPaths* paths);

QString MillingWarningGroundPlane(int language);

// The milling program the command-line harness writes for the current
// board: the default settings with a 0.2 mm tool, isolation of every side
// that has copper, the holes and the outline from the top, as far as the
// board offers them.
TMillingOptions CommandLineMillingOptions();

}  // namespace plq
