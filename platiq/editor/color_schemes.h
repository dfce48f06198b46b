#pragma once
// The colour schemes of the board editor: the built-in standard table and
// three user tables, each kept in "C_USER<n>.DAT" in the settings folder as
// 12 little-endian 32-bit colours (48 bytes, no header). The active table is
// G.Colors; whenever it changes, the two colours derived from its background
// (G.MarkColor, G.SelectionColor) are recomputed.
#include "platiq/model/view_state.h"

#include <QByteArrayView>
#include <QColor>
#include <QString>

namespace plq {

inline constexpr int ColorFileSize = 12 * 4;

// A 0x00BBGGRR colour for Qt.
inline QColor ColorToQColor(TColor c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }
inline TColor QColorToColor(const QColor& c)
{
    return TColor(c.red()) | TColor(c.green()) << 8 | TColor(c.blue()) << 16;
}

// Fills `table` with the standard colours.
void DefaultColors(TColorTable& table);

// SettingsDir + "C_USER<n>.DAT", n = 1..3.
QString UserColorFileName(const QString& settingsDir, int n);

// The table stored in a user scheme file; false when the file is missing,
// unreadable or shorter than a table (bytes beyond the table are ignored).
// Entries that read as negative 32-bit numbers are system-colour codes of old
// installations and become black.
bool ReadUserColorFile(const QString& fileName, TColorTable& table);
// The same for the file's bytes.
bool ColorTableFromData(QByteArrayView data, TColorTable& table);
// Writes the 48 bytes atomically; throws pf::IoError.
void WriteUserColorFile(const QString& fileName, const TColorTable& table);

// Fills G.ColorSchemes: 0 the standard table, 1..3 from their files in
// G.SettingsDir, the standard table where a file cannot be used.
void LoadColorSchemes();

// While the photo view is on, G.Colors holds the photo colours and the
// user's table is kept aside: every reader and writer of the user's colours
// (schemes, options dialog, settings) goes through UserColors and
// SetActiveColors, so that the photo colours never reach a scheme.
bool PhotoColorsActive();
const TColorTable& UserColors();
// The photo view takes G.Colors (the user's table is kept) and gives it back.
void BeginPhotoColors();
void EndPhotoColors();

// The user's table := `table`, derived colours recomputed; while the photo
// view is on, only the entries it does not paint are shown at once.
void SetActiveColors(const TColorTable& table);
// Recomputes G.MarkColor and G.SelectionColor from G.Colors.
void UpdateDerivedColors();
// G.Colors := scheme `index` (an index outside 0..3 means the standard scheme).
void SelectActiveScheme(int index);

// The colour part of the options dialog. The dialog edits its own copy of a
// table; the main window previews it live and puts the old table back on
// Cancel. Repainting after each call is the caller's.
class TColorOptions {
public:
    // Remembers the active table and the scheme index; the dialog starts
    // with the active table.
    TColorOptions(int schemeIndex);

    const TColorTable& DialogColors() const { return dialog_; }
    int SchemeIndex() const { return schemeIndex_; }

    // The user edited a colour: the active table follows the dialog at once.
    void PreviewOptionColors(const TColorTable& dialogColors);
    // The user picked another scheme: the files are read again (they may
    // have changed), the scheme becomes active and the dialog shows it.
    void SelectColorScheme(int index);
    // The default-colours button: only the dialog's table changes.
    void DefaultOptionColors();

    // OK: the dialog's table becomes active; for a user scheme it is stored
    // in that scheme's file and in G.ColorSchemes. Throws pf::IoError when
    // the file cannot be written (the colours are active all the same).
    void Accept();
    // Cancel: the active table and the scheme index as they were.
    void Cancel();

private:
    TColorTable saved_;
    int savedIndex_;
    TColorTable dialog_;
    int schemeIndex_;
};

}  // namespace plq
