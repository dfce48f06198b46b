#pragma once
// The project file (".plq6"): all boards with their elements and view
// settings plus the project information, little-endian. Version 6 is read
// and written here; versions 0 to 5 are read and converted by the old-version
// reader (old_project_file.h) and never written.
//
// A project is always read completely into a new project aside; only a
// complete and valid one is handed over, so a damaged file never leaves a
// partial project behind.
#include "platiq/model/platine.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace pf {
class BinaryReader;
class BinaryWriter;
}  // namespace pf

namespace plq {

constexpr uint32_t FileMagic = 0xFFAA3300;
constexpr int MaxFileVersion = 6;
// Headers up to this version are known to come from newer programs.
constexpr int NewestKnownVersion = 11;

// Limits in bytes of the encoded text.
constexpr int MaxElementString = 255;
constexpr int MaxBoardName = 30;
constexpr int MaxInfoString = 100;
constexpr int MaxTemplateFile = 200;
constexpr int MaxComment = 2000;

// Largest magnitude of a coordinate, size, radius, width or clearance a
// project may hold (2^28 units, 26.8 m): sums of a few of them, as bounds and
// outlines form them, still fit an int32.
constexpr double CoordinateLimit = 268435456.0;

enum class THeaderVerdict { Accepted, Newer, Foreign };

struct THeaderCheck {
    THeaderVerdict Verdict = THeaderVerdict::Foreign;
    int Version = -1;  // header minus FileMagic when not foreign
};

THeaderCheck CheckProjectHeader(uint32_t header);

// Outcome of a file command; Caption and Message are for a message box,
// Detail says technically where reading failed.
struct TFileResult {
    bool Ok = false;
    QString Caption;
    QString Message;
    QString Detail;
};

// A project read aside, not yet handed to the program.
struct TProjectData {
    std::vector<TBoard> Boards;
    int32_t CurrentIndex = 0;
    TProjectInfo Info;
    int Version = MaxFileVersion;
};

struct TLoadResult : TFileResult {
    std::unique_ptr<TProjectData> Data;
};

// Whether the file may be opened: its first four bytes against the known
// versions. Selects the standard tool afterwards, whatever the result.
TFileResult CheckProjectFile(const QString& path);

// Reads a whole project aside; on failure Data is null and the message says
// why (foreign file, newer version, damaged or unreadable file).
TLoadResult ReadProjectFile(const QString& path);
TLoadResult ReadProjectBytes(QByteArrayView bytes, const QString& fileName);
// The parser itself: throws pf::FormatError for anything it cannot read.
std::unique_ptr<TProjectData> ParseProject(QByteArrayView bytes, const QString& fileName = {});

// Hands a project read aside to the program: it replaces the open project,
// or with `append` its boards are added behind the open ones and the last of
// them becomes current.
void InstallProject(std::unique_ptr<TProjectData> data, bool append);
// ReadProjectFile and, when that succeeded, InstallProject with
// `AppendPlatinen`. The open project, the file name and the modified flag are
// left alone on failure.
TFileResult LoadProject(const QString& path);

// Writes the open project in version 6 through an atomic save. On success
// (other than the autosave backup) the project counts as saved.
TFileResult SaveProject(const QString& path);
// The open project's file image (stores the current board first).
QByteArray WriteCurrentProject();
QByteArray WriteProjectData(const TProjectData& data);

// The element list of version 6, shared with the macro files. The reader
// appends what it read to `list` only when the whole list was read.
void ReadObjektListV6(pf::BinaryReader& reader, TObjektList& list);
// With selectedOnly only the selected elements go out; links and track ends
// to elements left out are dropped.
void WriteObjektListV6(pf::BinaryWriter& writer, const TObjektList& list, bool selectedOnly = false);

// Removes elements nothing can show or edit (too few points, no kind or
// layer, a text without strokes) and clears every reference to them; drops
// the via flag of pads on silkscreen layers and sorts out swapped ring radii.
void CleanObjektList(TObjektList& list);
// Pads and SMD pads off the copper layers lose vias and thermal relief; pads
// without per-layer spokes get the layer-1 spokes on every copper layer.
void FixPadLayers(TObjektList& list);

// Null when the element's numbers are fit for the geometry, else what is wrong.
const char* ElementNumberProblem(const TObjekt& obj);

// Messages in the current language.
QString NotAProjectFileMessage(const QString& path);
QString NewerVersionMessage(const QString& path, int version);
QString CannotLoadMessage(const QString& path, const QString& reason);
QString OpenCaption();

}  // namespace plq
