/*
 * Loads and stores colour schemes and keeps the active table in step with the colours derived from
 * it. Changes of the user's colours go through SetActiveColors, which writes to the table set
 * aside while the photo view is on and to G.Colors otherwise; UserColors reads from the same
 * place. TColorOptions builds its preview, scheme choice, OK and Cancel on that pair, so the
 * dialog works the same in either state.
 */
#include "platiq/editor/color_schemes.h"

#include "platform/binary_io.h"
#include "platform/read_file.h"
#include "platform/save_file.h"

#include <QFile>

#include <optional>

namespace plq {

void DefaultColors(TColorTable& table) { table = StandardColors(); }

QString UserColorFileName(const QString& settingsDir, int n)
{
    return settingsDir + QStringLiteral("C_USER%1.DAT").arg(n);
}

bool ReadUserColorFile(const QString& fileName, TColorTable& table)
{
    QFile f(fileName);
    QString why;
    if (!pf::openRegularFile(f, why))
        return false;
    return ColorTableFromData(f.read(ColorFileSize), table);
}

bool ColorTableFromData(QByteArrayView data, TColorTable& table)
{
    // The size is checked before the first entry is written, so a short file leaves the caller's
    // table untouched.
    if (data.size() < ColorFileSize)
        return false;
    pf::BinaryReader r(data);
    for (TColor& c : table) {
        const int32_t v = r.i32();
        // System-colour codes cannot be shown here; any entry, not only the
        // ones the old program tested, would otherwise carry a stray high byte.
        c = v < 0 ? 0 : static_cast<TColor>(v);
    }
    return true;
}

void WriteUserColorFile(const QString& fileName, const TColorTable& table)
{
    pf::BinaryWriter w;
    for (const TColor c : table)
        w.u32(c);
    pf::saveFileAtomically(fileName, w.data());
}

void LoadColorSchemes()
{
    DefaultColors(G.ColorSchemes[0]);
    for (int n = 1; n <= 3; ++n) {
        TColorTable& scheme = G.ColorSchemes[static_cast<size_t>(n)];
        if (!ReadUserColorFile(UserColorFileName(G.SettingsDir, n), scheme))
            DefaultColors(scheme);
    }
}

void UpdateDerivedColors()
{
    G.MarkColor = InvertColor(G.Colors[0]);
    G.SelectionColor = HighlightColor();
}

namespace {
// The user's table while the photo view holds G.Colors.
std::optional<TColorTable> photoSaved;
// Entries the photo view writes; the others stay the user's while it is on.
constexpr size_t PhotoEntries = 8;
}  // namespace

bool PhotoColorsActive() { return photoSaved.has_value(); }

const TColorTable& UserColors() { return photoSaved ? *photoSaved : G.Colors; }

void BeginPhotoColors()
{
    // A second call must not save again, or the photo colours in G.Colors would replace the user's
    // table.
    if (!photoSaved)
        photoSaved = G.Colors;
}

void EndPhotoColors()
{
    if (!photoSaved)
        return;
    G.Colors = *photoSaved;
    photoSaved.reset();
    UpdateDerivedColors();
}

void SetActiveColors(const TColorTable& table)
{
    if (photoSaved) {
        *photoSaved = table;
        // Entries 0 to 7 on screen belong to the photo view until EndPhotoColors copies the whole
        // kept table back; those from 8 up follow at once.
        for (size_t i = PhotoEntries; i < table.size(); ++i)
            G.Colors[i] = table[i];
    } else {
        G.Colors = table;
    }
    UpdateDerivedColors();
}

void SelectActiveScheme(int index)
{
    if (index < 0 || index > 3)
        index = 0;
    SetActiveColors(G.ColorSchemes[static_cast<size_t>(index)]);
}

TColorOptions::TColorOptions(int schemeIndex)
    : saved_(UserColors()), savedIndex_(schemeIndex), dialog_(UserColors()), schemeIndex_(schemeIndex)
{
}

void TColorOptions::PreviewOptionColors(const TColorTable& dialogColors)
{
    dialog_ = dialogColors;
    SetActiveColors(dialog_);
}

void TColorOptions::SelectColorScheme(int index)
{
    if (index < 0 || index > 3)
        index = 0;
    schemeIndex_ = index;
    // Rereads all three files, so what G.ColorSchemes held in memory is replaced before the chosen
    // scheme is activated.
    LoadColorSchemes();
    SelectActiveScheme(index);
    dialog_ = UserColors();
}

void TColorOptions::DefaultOptionColors() { DefaultColors(dialog_); }

void TColorOptions::Accept()
{
    SetActiveColors(dialog_);
    // Scheme 0 has no file: its edited colours become active, but G.ColorSchemes[0] keeps the
    // standard table.
    if (schemeIndex_ >= 1 && schemeIndex_ <= 3) {
        G.ColorSchemes[static_cast<size_t>(schemeIndex_)] = dialog_;
        WriteUserColorFile(UserColorFileName(G.SettingsDir, schemeIndex_), dialog_);
    }
}

void TColorOptions::Cancel()
{
    // Schemes reread by SelectColorScheme stay as loaded; only the index and the colour tables go
    // back.
    schemeIndex_ = savedIndex_;
    dialog_ = saved_;
    SetActiveColors(saved_);
}

}  // namespace plq
