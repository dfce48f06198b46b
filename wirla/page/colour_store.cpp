// The custom colours of the colour dialogs, kept in WIRLA_COLORS.DAT, and the
// colour chooser.
#include "wirla/page/colour_store.h"

#include "platform/errors.h"
#include "platform/folders.h"
#include "platform/read_file.h"
#include "platform/save_file.h"

#include <QColorDialog>
#include <QFile>
#include <QList>

namespace wirla {

namespace {

// Colours travel between the text file and the slots of QColorDialog: loading parses the text and
// sets the slots it names, saving reads all slots and merges them into the existing text so that
// foreign lines survive. Both directions recognise a line through slotOf and so agree on which
// line belongs to a slot. The chooser is separate from the file and sits behind a replaceable
// function.
QString& folderSetting()
{
    static QString folder;
    return folder;
}

// Slot 0 is "ColorA" and slot 15 "ColorP".
QByteArray slotName(int i) { return "Color" + QByteArray(1, char('A' + i)); }

// The slot a "name=value" line names, or -1.
int slotOf(const QByteArray& line, QByteArray* value)
{
    const int eq = line.indexOf('=');
    if (eq < 0)
        return -1;
    // Case and surrounding blanks do not matter: " colorb = 00ff00" names slot 1 with the value
    // "00ff00".
    const QByteArray name = line.left(eq).trimmed().toUpper();
    if (name.size() != 6 || !name.startsWith("COLOR"))
        return -1;
    // The name is upper case by now, so 'Q' gives 16 and is refused, as is any character below
    // 'A'.
    const int slot = name.at(5) - 'A';
    if (slot < 0 || slot >= kCustomColorCount)
        return -1;
    if (value)
        *value = line.mid(eq + 1).trimmed();
    return slot;
}

QList<QByteArray> splitLines(const QByteArray& text)
{
    QList<QByteArray> lines = text.split('\n');
    for (QByteArray& l : lines)
        if (l.endsWith('\r'))
            l.chop(1);
    // A closing line break leaves an empty last part, which would grow into a blank line at each
    // save. Blank lines further up are kept.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Pads to six digits but never cuts: 0xFF gives "0000FF".
QByteArray hexOf(pf::TColor c) { return QByteArray::number(uint32_t(c), 16).toUpper().rightJustified(6, '0'); }

}  // namespace

void SetCustomColorsFolder(const QString& folder)
{
    folderSetting() = folder;
    // The file name is appended directly, hence the slash. An empty folder stays empty, as that
    // selects the default.
    if (!folder.isEmpty() && !folder.endsWith(u'/'))
        folderSetting() += u'/';
}

QString CustomColorsFile()
{
    const QString folder = folderSetting().isEmpty() ? pf::SettingsDir(QStringLiteral("Wirla70")) : folderSetting();
    return folder + QStringLiteral("WIRLA_COLORS.DAT");
}

TCustomColors ParseCustomColors(const QByteArray& text)
{
    TCustomColors out;
    out.fill(-1);
    std::array<bool, kCustomColorCount> seen{};
    for (const QByteArray& line : splitLines(text)) {
        QByteArray value;
        const int slot = slotOf(line, &value);
        // The first line of a name counts, as writing replaces that one.
        if (slot < 0 || seen[size_t(slot)])
            continue;
        // Marked before the value is parsed: if the first "ColorA" line is unreadable, a second
        // one does not step in and the slot stays at -1.
        seen[size_t(slot)] = true;
        bool ok = false;
        const uint v = value.toUInt(&ok, 16);
        // The limit keeps values out that would turn negative as a colour and be mistaken for an
        // unset slot.
        if (ok && v <= 0x7FFFFFFFu)
            out[size_t(slot)] = pf::TColor(v);
    }
    return out;
}

QByteArray MergeCustomColors(const QByteArray& existing, const TCustomColors& colors)
{
    QList<QByteArray> lines = splitLines(existing);
    for (int i = 0; i < kCustomColorCount; ++i) {
        const QByteArray line = slotName(i) + '=' + hexOf(colors[size_t(i)]);
        bool found = false;
        // Only the first match is replaced. From "X=1" and a "ColorB" line, the result is X,
        // ColorB, ColorA, then ColorC to ColorP.
        for (QByteArray& l : lines)
            if (slotOf(l, nullptr) == i) {
                l = line;
                found = true;
                break;
            }
        if (!found)
            lines.append(line);
    }
    QByteArray out;
    for (const QByteArray& l : lines)
        out += l + "\r\n";
    return out;
}

void LoadCustomColors()
{
    QByteArray data;
    QString error;
    // A missing or unreadable file leaves the dialog's colours untouched; reading is limited to 1
    // MiB.
    if (!QFile::exists(CustomColorsFile()) || !pf::readWholeFile(CustomColorsFile(), data, error, 1024 * 1024))
        return;
    const TCustomColors colors = ParseCustomColors(data);
    for (int i = 0; i < kCustomColorCount; ++i)
        // Qt keeps its own colour in a slot the file does not name.
        if (colors[size_t(i)] >= 0)
            QColorDialog::setCustomColor(i, QColor(pf::toQRgb(colors[size_t(i)])));
}

bool SaveCustomColors()
{
    TCustomColors colors;
    // The mask leaves 24 bits, so each value is written with exactly six digits.
    for (int i = 0; i < kCustomColorCount; ++i)
        colors[size_t(i)] = pf::fromQRgb(QColorDialog::customColor(i).rgb()) & 0xFFFFFF;
    QByteArray existing;
    QString error;
    if (QFile::exists(CustomColorsFile()))
        pf::readWholeFile(CustomColorsFile(), existing, error, 1024 * 1024);
    try {
        pf::saveFileAtomically(CustomColorsFile(), MergeCustomColors(existing, colors));
    } catch (const pf::Error&) {
        return false;
    }
    return true;
}

TColorChooser& ColorChooser()
{
    // Held in a function static and returned by reference, so assigning to the result replaces the
    // chooser for later calls.
    static TColorChooser chooser = [](QWidget* parent, pf::TColor& colour) {
        const QColor chosen = QColorDialog::getColor(QColor(pf::toQRgb(colour)), parent);
        // Cancel yields an invalid colour, and the caller's value is left alone.
        if (!chosen.isValid())
            return false;
        colour = pf::fromQRgb(chosen.rgb()) & 0xFFFFFF;
        return true;
    };
    return chooser;
}

bool ChooseColor(QWidget* parent, pf::TColor& colour)
{
    // The chooser works on a copy, so a refused choice cannot alter the caller's colour.
    pf::TColor c = colour;
    if (!ColorChooser() || !ColorChooser()(parent, c))
        return false;
    // System colours are negative and have no fixed RGB value, so black takes their place.
    colour = c < 0 ? pf::clBlack : c;
    return true;
}

}  // namespace wirla
