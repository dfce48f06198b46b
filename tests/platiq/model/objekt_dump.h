/*
 * Turns an element into one string, so that comparing two dumps compares its fields in one step.
 * Numbers go out as integers or bit patterns, strokes by a recursive call, and references to other
 * elements as bare addresses. A dump therefore suits a before-and-after check on the same element
 * within one run, not a comparison of two equal elements built apart.
 */
#pragma once
// Every field of an element (strokes included) as text, floats by their bits,
// so that tests can prove an operation left an element exactly as it was.
#include "platiq/model/objekt.h"

#include <cstring>
#include <sstream>
#include <string>

namespace mt {

inline std::string DumpObjekt(const plq::TObjekt& o)
{
    std::ostringstream s;
    // The bit pattern tells apart what a printed value would blur: 1.0 gives 3f800000, and 0 and
    // -0 differ. The stream goes back to decimal, or the integers after it would come out in hex.
    auto bits = [&s](float f) {
        uint32_t u;
        std::memcpy(&u, &f, 4);
        s << std::hex << u << std::dec << ' ';
    };
    auto bits64 = [&s](double d) {
        uint64_t u;
        std::memcpy(&u, &d, 8);
        s << std::hex << u << std::dec << ' ';
    };
    auto point = [&](plq::TFPoint p) {
        bits(p.x);
        bits(p.y);
    };
    s << "kind " << int(o.Kind) << " pos ";
    point(o.Pos);
    s << "sizes ";
    bits(o.Size1);
    bits(o.Size2);
    s << "width " << o.Width << " sel " << int(o.Selected) << " layer " << int(o.Layer) << " form " << int(o.Form)
      << " points ";
    for (const plq::TFPoint& p : o.Points)
        point(p);
    s << "comp " << o.ComponentId << " mark " << int(o.Mark) << " spokes " << o.Spokes << " groups ";
    for (int32_t g : o.Groups)
        s << g << ' ';
    s << "r1 " << int(o.Reserved1) << " fill " << int(o.Fill) << " clearance " << o.Clearance << " links ";
    // Links are printed as addresses; following them would never end for two pads that link to
    // each other.
    for (const plq::TObjekt* l : o.Links)
        s << l << ' ';
    s << "auto " << int(o.Autorouted) << " thermal " << int(o.Thermal) << " hatch " << int(o.AutoHatch) << " keepout "
      << int(o.KeepOut) << " param " << o.Param << " via " << int(o.Via) << " mask " << int(o.SolderMask) << " r2 ";
    for (uint8_t b : o.Reserved2)
        s << int(b) << ' ';
    s << "marker " << o.ThermalMarker << " r3 ";
    for (uint8_t b : o.Reserved3)
        s << int(b) << ' ';
    s << "maskonly " << int(o.MaskOnly) << " r4 " << int(o.Reserved4[0]) << ' ' << int(o.Reserved4[1]) << " closed "
      << int(o.Closed) << " old " << o.OldIndex << " printing " << int(o.Printing) << " copied " << int(o.Copied)
      << " ends " << o.StartPad << ' ' << o.EndPad << " strokes [";
    for (const plq::TObjekt* st : o.Strokes)
        s << DumpObjekt(*st) << " | ";
    s << "] text " << o.Text.toStdString() << " name " << o.Name.toStdString() << " place ";
    point(o.PlaceOffset);
    s << int(o.PlaceCentre) << ' ';
    bits64(o.PlaceRotation);
    s << o.Package.toStdString() << ' ' << o.Comment.toStdString() << ' ' << int(o.PlaceSet) << " connected ";
    for (const plq::TObjekt* c : o.Connected)
        s << c << ' ';
    // The caches go out by address, so a cache that the operation dropped or replaced can show
    // even if the outline is the same.
    s << "caches " << o.OutlineCache.get() << ' ' << o.GrownOutlineCache.get() << " paint " << o.PaintTag << ' '
      << int(o.PaintFlag) << " drawn " << int(o.Drawn) << " drc " << o.DrcRect.Left << ' ' << o.DrcRect.Top << ' '
      << o.DrcRect.Right << ' ' << o.DrcRect.Bottom;
    return s.str();
}

}  // namespace mt
