#pragma once
// Project and macro files of the old versions 0 to 5, built for the tests,
// the fuzz corpus and the benchmarks. Nothing in the program writes these
// versions; this builder places every field at its byte offset in the old
// record layouts on its own, so that it does not share a mistake with the
// reader. Unused bytes and list references are filled with a junk pattern:
// a reader that takes them shows it.
#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

namespace plq_old {

// One element as an old file holds it, in old units (10 um).
struct OldElement {
    uint8_t Kind = 0;
    // int16 in versions 0 to 2, int32 in 3 and 4, single in 5.
    double X = 0;
    double Y = 0;
    double Size1 = 0;
    double Size2 = 0;
    int32_t Width = 0;
    uint8_t Selected = 0;
    uint8_t Layer = 1;
    uint8_t Form = 0;
    QString Text;              // in the record (kind 3) up to version 3, a string from 4
    QString Name;              // version 5
    int16_t Component = 0;     // versions 0 to 2 and 5
    uint8_t Mark = 0;
    int32_t Spokes = 0;        // int16 up to version 2
    uint8_t Reserved = 0;
    uint8_t Fill = 0;          // from version 3
    int32_t Clearance = 0;     // from version 3
    uint8_t Autorouted = 0;    // from version 4
    uint8_t Thermal = 0;       // version 4: mirrored horizontally
    uint8_t AutoHatch = 0;     // version 4: mirrored vertically
    uint8_t KeepOut = 0;       // from version 4
    // Version 5 only.
    int32_t Param = 0;
    uint8_t Via = 0;
    uint8_t SolderMask = 0;
    uint32_t Marker = 0;
    uint8_t MaskOnly = 0;
    std::vector<int32_t> Groups;                  // from version 2
    std::vector<std::pair<double, double>> Points;
    std::vector<OldElement> Strokes;              // vector texts, from version 4
    int32_t Partner = -1;                         // pads, versions 3 and 4
    std::vector<int32_t> Links;                   // pads (from 4 also SMD pads)
    int32_t StartPad = -1;                        // autorouted tracks, from version 4
    int32_t EndPad = -1;
};

struct OldBoard {
    QString Name = QStringLiteral("Platine 1");
    int32_t Width = 16000;   // old units
    int32_t Height = 10000;
    std::array<uint8_t, 7> GroundPlanes{};  // versions 3 and 4 store layers 1 and 3 only
    double Grid = 127;
    double Zoom = 0.1;
    int32_t ScrollX = 0;
    int32_t ScrollY = 0;
    int32_t ActiveLayer = 1;
    std::array<uint8_t, 7> Visible{1, 1, 1, 1, 1, 1, 1};  // version 4 stores layers 1 to 4
    QString Template1;
    int32_t Template1Dpi = 300;
    int32_t ZeroX = 0;       // versions 4 and 5, tenfold
    int32_t ZeroY = 0;
    uint8_t InnerLayers = 0; // version 5
    std::vector<OldElement> Elements;
};

struct OldProject {
    int Version = 3;
    std::vector<OldBoard> Boards;  // versions 0 to 2: the first, its size and elements
    int32_t Current = 0;
    int32_t ZeroX = 0;  // version 3, after the boards
    int32_t ZeroY = 0;
    QString Title;      // versions 4 and 5
    QString Author;
    QString Company;
    QString Comment;
};

// The element list of a version, as a project's board or a macro holds it.
QByteArray OldElementList(int version, const std::vector<OldElement>& elements);
// The whole file, header included.
QByteArray OldProjectFile(const OldProject& project);
// A macro file; versions 4 and 5 store the two description lines.
QByteArray OldMakroFile(int version, const std::vector<OldElement>& elements, const QString& text1 = {},
                        const QString& text2 = {});

// A version-3 project of one board with `elements` elements of every kind,
// via pairs, links and old lines among them.
QByteArray LargeOldProject(int elements);

}  // namespace plq_old
