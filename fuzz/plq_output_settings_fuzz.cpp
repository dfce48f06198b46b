// The board editor's output settings (printing and its calibration, Gerber,
// Excellon, milling, parts-list export, user grids and the width and size
// favourites) come from the settings file, which may be damaged or edited by
// hand: whatever it holds is read, the calibration stays one the dialog
// accepts, and the file written from what was read reads back to the same
// file.
#include "fuzz/fuzz_app.h"
#include "platform/ini_file.h"
#include "platiq/cam/excellon.h"
#include "platiq/cam/gerber_export.h"
#include "platiq/cam/hpgl_program.h"
#include "platiq/cam/print_options.h"
#include "platiq/editor/grid_keys.h"
#include "platiq/editor/tool_panel.h"
#include "platiq/panels/bt_export_core.h"

#include <cstdint>
#include <cstdlib>

using namespace plq;

namespace {

// Reads every output setting from `in` and writes it into a new file.
QByteArray WriteAll(const pf::IniFile& in)
{
    TPrintOptions print;
    ReadPrintSettings(in, print);
    const TPrintCalibration calibration = ReadPrintCalibration(in);
    if (!CalibrationInRange(calibration.FactorX, calibration.FactorY))
        std::abort();
    TExcellonOptions excellon;
    ReadExcellonSettings(in, excellon);
    const TGerberSettings gerber = ReadGerberSettings(in);
    TMillingOptions milling;
    ReadMillingSettings(in, milling);
    TExportOptions exportOptions;
    LoadExportSettings(in, exportOptions);
    TUserGrids grids;
    grids.Load(in);
    TTrackFavourites tracks;
    tracks.Load(in);
    TSizeFavourites pads(false), smds(true);
    pads.Load(in);
    smds.Load(in);

    // A favourites section without entries reads as a missing one, that is
    // as the defaults.
    const pf::IniFile none;
    if (tracks.Widths.empty())
        tracks.Load(none);
    if (pads.Hints.empty())
        pads.Load(none);
    if (smds.Hints.empty())
        smds.Load(none);

    pf::IniFile out;
    WritePrintSettings(out, print);
    WritePrintCalibration(out, calibration);
    WriteExcellonSettings(out, excellon);
    WriteGerberOffsets(out, gerber);
    WriteGerberSuffixes(out, gerber);
    WriteMillingSettings(out, milling);
    SaveExportSettings(out, exportOptions);
    grids.Save(out);
    tracks.Save(out);
    pads.Save(out);
    smds.Save(out);
    return out.toData();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::silenceQtMessages();
    pf::IniFile ini;
    ini.setData(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)));
    const QByteArray first = WriteAll(ini);
    pf::IniFile reread;
    reread.setData(first);
    if (WriteAll(reread) != first)
        std::abort();
    return 0;
}
