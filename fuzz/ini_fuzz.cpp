// The settings-file parser must take any bytes, and what it writes must read
// back to the same text.
#include "fuzz/fuzz_app.h"
#include "platform/ini_file.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::silenceQtMessages();
    pf::IniFile ini;
    ini.setData(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)));
    const QByteArray first = ini.toData();

    pf::IniFile again;
    again.setData(first);
    if (again.toData() != first)
        std::abort();

    for (const QString& section : ini.ReadSections()) {
        for (const QString& key : ini.ReadSection(section)) {
            if (!ini.ValueExists(section, key))
                std::abort();
            const QString value = ini.ReadString(section, key, {});
            ini.ReadInteger(section, key, 0);
            ini.ReadBool(section, key, false);
            ini.ReadFloat(section, key, 0);
            // Writing a value back under a name the file holds must not change
            // what is read (line breaks excepted: they are written as blanks).
            again.WriteString(section, key, value);
            if (!value.contains(u'\r') && again.ReadString(section, key, {}) != value)
                std::abort();
        }
        ini.ReadSectionValues(section);
    }
    pf::IniFile third;
    third.setData(again.toData());
    if (third.toData() != again.toData())
        std::abort();
    if (!ini.ReadSections().isEmpty())
        ini.EraseSection(ini.ReadSections().first());
    return 0;
}
