// Wirla's settings file may be damaged or edited by hand: whatever it holds
// is read, and the file written from what was read reads back to the same
// file.
#include "fuzz/fuzz_app.h"
#include "platform/ini_file.h"
#include "wirla/window/settings.h"

#include <cstdint>
#include <cstdlib>

using namespace wirla;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::silenceQtMessages();
    const QString folder = QStringLiteral("/data/Wirla70/");
    const int language = int(size % 3);
    pf::IniFile ini;
    ini.setData(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)));
    TWirlaSettings s;
    ReadSettings(ini, s, folder, language);
    if (s.ActiveLibraryFolder < 0 || s.ActiveLibraryFolder >= int(s.LibraryFolders.size()))
        std::abort();

    pf::IniFile first;
    WriteSettings(first, s);
    WriteFontsToIni(first);
    const QByteArray written = first.toData();
    pf::IniFile reread;
    reread.setData(written);
    TWirlaSettings back;
    ReadSettings(reread, back, folder, language);
    pf::IniFile second;
    WriteSettings(second, back);
    WriteFontsToIni(second);
    if (second.toData() != written)
        std::abort();
    return 0;
}
