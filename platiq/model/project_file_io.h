#pragma once
// Pieces of the project file's reader and writer that the readers of old
// versions and of macro files share with it. Only the file readers and
// writers include this.
#include "platform/binary_io.h"
#include "platiq/model/project_file.h"

#include <QString>

#include <array>
#include <cstdint>

namespace pf {
class Error;
}

namespace plq::fileio {

constexpr int ElementHeaderSize = 77;
constexpr int BoardRecordSize = 499;

[[noreturn]] void FailAt(const pf::BinaryReader& r, qint64 offset, const QString& what);
// An int32 count that is not negative and whose items, `bytesEach` at the
// least, fit the bytes left.
int32_t ReadCount(pf::BinaryReader& r, qint64 bytesEach, const char* what);
// An int32 length and that many bytes; 0 or less is the empty string.
QString ReadElementString(pf::BinaryReader& r);
// A length byte and `capacity` character bytes.
QString ReadShortString(pf::BinaryReader& r, int capacity);
void WriteShortString(pf::BinaryWriter& w, const QString& s, int capacity);

// Reads each field in place; list references are skipped.
struct TFieldReader {
    pf::BinaryReader& r;
    void u8(uint8_t& v) { v = r.u8(); }
    void i16(int16_t& v) { v = r.i16(); }
    void i32(int32_t& v) { v = r.i32(); }
    void u32(uint32_t& v) { v = r.u32(); }
    void f32(float& v) { v = r.f32(); }
    void f64(double& v) { v = r.f64(); }
    void listReference() { r.skip(4); }
    template <size_t N>
    void bytes(std::array<uint8_t, N>& v)
    {
        for (uint8_t& b : v)
            b = r.u8();
    }
    void shortString(QString& v, int capacity) { v = ReadShortString(r, capacity); }
    void elementString(QString& v) { v = ReadElementString(r); }
};

// The 77-byte element header.
template <typename IO, typename Obj>
void ElementHeaderFields(IO& io, Obj& o)
{
    io.u8(o.Kind);
    io.f32(o.Pos.x);
    io.f32(o.Pos.y);
    io.f32(o.Size1);
    io.f32(o.Size2);
    io.i32(o.Width);
    io.u8(o.Selected);
    io.u8(o.Layer);
    io.u8(o.Form);
    io.listReference();  // Points
    io.i16(o.ComponentId);
    io.u8(o.Mark);
    io.i32(o.Spokes);
    io.listReference();  // Groups
    io.u8(o.Reserved1);
    io.u8(o.Fill);
    io.i32(o.Clearance);
    io.listReference();  // Links
    io.u8(o.Autorouted);
    io.u8(o.Thermal);
    io.u8(o.AutoHatch);
    io.u8(o.KeepOut);
    io.i32(o.Param);
    io.u8(o.Via);
    io.u8(o.SolderMask);
    io.bytes(o.Reserved2);
    io.u32(o.ThermalMarker);
    io.bytes(o.Reserved3);
    io.u8(o.MaskOnly);
    io.bytes(o.Reserved4);
}

// The 499-byte board record.
template <typename IO, typename Record>
void BoardRecordFields(IO& io, Record& p)
{
    io.listReference();  // the element list
    io.i32(p.PlatineWidth);
    io.i32(p.PlatineHeight);
    io.bytes(p.AutoMasse);
    io.f64(p.Raster);
    io.f64(p.Zoom);
    io.i32(p.ScrollX);
    io.i32(p.ScrollY);
    io.i32(p.ActiveLayer);
    io.bytes(p.LayerVisible);
    io.u8(p.Vorlage1Shown);
    io.u8(p.Vorlage2Shown);
    io.shortString(p.Vorlage1File, MaxTemplateFile);
    io.shortString(p.Vorlage2File, MaxTemplateFile);
    io.i32(p.Vorlage1Dpi);
    io.i32(p.Vorlage2Dpi);
    io.i32(p.Vorlage1OffsetX);
    io.i32(p.Vorlage2OffsetX);
    io.i32(p.Vorlage1OffsetY);
    io.i32(p.Vorlage2OffsetY);
    io.u32(p.Vorlage1Color);
    io.u32(p.Vorlage2Color);
    io.i32(p.Nullpunkt.x);
    io.i32(p.Nullpunkt.y);
    io.u8(p.InnerLayers);
}

// Elements the cleaning removes anyway; their numbers are never used.
bool Doomed(const TObjekt& o);
// Both ring angles below 1000 come from files that kept whole degrees.
void ScaleOldRingAngles(pf::BinaryReader& r, TObjekt& o, qint64 at);
// The board size, grid and zoom of a record read at `at` must be fit for the view.
void CheckBoardRecord(const pf::BinaryReader& r, qint64 at, const TPlatineSettings& p);
// The current-board index, the project information and the comment.
void ReadTrailer(pf::BinaryReader& r, TProjectData& data);
// Throws pf::FormatError for an element the reader would refuse; `owner`
// names the list in the message.
void CheckListForWriting(const TObjektList& list, const QString& owner, bool selectedOnly);
// The result of a failed save of `path`.
TFileResult SaveFailed(const QString& path, const pf::Error& e);

}  // namespace plq::fileio
