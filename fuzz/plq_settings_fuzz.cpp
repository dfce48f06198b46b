// The board editor's settings must come from any file: whatever is read,
// written back and read again gives the same settings. The same bytes are
// also tried as a user colour scheme file.
#include "platiq/editor/color_schemes.h"
#include "platiq/editor/settings_file.h"
#include "platform/ini_file.h"

#include <cstdint>
#include <cstdlib>

namespace {

bool HasLineBreak(const QString& s) { return s.contains(u'\r') || s.contains(u'\n'); }

bool HoldsLineBreaks(const plq::TPlqSettings& s)
{
    for (const QString& d : s.FixedDirs)
        if (HasLineBreak(d))
            return true;
    for (const QString& d : s.LastDirs)
        if (HasLineBreak(d))
            return true;
    for (const QString& f : s.RecentFiles)
        if (HasLineBreak(f))
            return true;
    return HasLineBreak(s.MakroDir) || HasLineBreak(s.MakroOrdner);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const plq::TSettingsEnv env{int(size % 3), QStringLiteral("/nonexistent/Platiq60/"), QStringLiteral("/docs/")};

    pf::IniFile ini;
    ini.setData(bytes);
    plq::TPlqSettings s = plq::DefaultSettings(env);
    plq::ReadSettings(ini, s, env);
    plq::ReadSplashSettings(ini, s);
    plq::ReadExportBitmapSettings(ini, s);

    pf::IniFile written;
    plq::WriteSettings(written, s);
    plq::WriteExportBitmapSettings(written, s);
    plq::WriteSettings(ini, s);  // over the file as read, as the program does

    pf::IniFile reread;
    reread.setData(written.toData());
    plq::TPlqSettings back = plq::DefaultSettings(env);
    plq::ReadSettings(reread, back, env);
    plq::ReadSplashSettings(reread, back);
    plq::ReadExportBitmapSettings(reread, back);
    // PRINT_CORRECTION belongs to the calibration dialog, which writes it.
    back.PrintCorrectionX = s.PrintCorrectionX;
    back.PrintCorrectionY = s.PrintCorrectionY;
    if (!HoldsLineBreaks(s) && !(back == s))
        std::abort();

    plq::TColorTable table{};
    if (plq::ColorTableFromData(bytes, table) != (size >= 48))
        std::abort();
    for (const plq::TColor c : table)
        if (c > 0x7FFFFFFF)
            std::abort();
    return 0;
}
