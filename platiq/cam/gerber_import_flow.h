#pragma once
// The Gerber and Excellon import of a whole board without any window: the
// files of the eight slots onto one element list, the joining of connected
// tracks and arcs, and fitting the board around the result.
#include "platiq/cam/excellon_import.h"
#include "platiq/model/objekt.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <array>
#include <functional>
#include <functional>
#include <vector>

namespace plq {

class TProgressWindow;

// Slots 1..7 are Gerber files for the board layer of the same number, slot 8
// is the drill file.
constexpr int ImportSlotCount = 8;
constexpr int DrillSlot = 8;
using TImportFiles = std::array<QString, ImportSlotCount>;  // index = slot - 1

struct TImportFailure {
    QString File;
    QString Reason;
};

struct TImportOutcome {
    int FilesImported = 0;
    std::vector<TImportFailure> Failures;
    // Gerber files read without a format statement: they added nothing.
    std::vector<QString> WithoutFormat;
};

// One slot's file onto `target`: a Gerber file for slots 1..7, the drill file
// for slot 8. Throws pf::Error; `target` then stays as it was. False for a
// Gerber file without format statement, which adds nothing.
bool ImportSlotFile(int slot, const QString& path, const TExcellonSettings& drill, TObjektList& target);

// Every slot whose file exists, in slot order, onto one list so that the
// holes meet the pads. A file that cannot be read adds nothing and is listed
// in the outcome; the others are imported all the same.
TImportOutcome ImportAllSlots(const TImportFiles& files, const TExcellonSettings& drill, TObjektList& target);

// Joins tracks of the same layer and width that share an end into one, then
// arcs of one circle that continue each other. Shows its progress in
// `progress` and stops joining tracks when Escape is pressed there (the arcs
// are still joined). `beforeDelete` runs before the joined-away tracks, and
// again before the arcs, are deleted (the window takes an undo snapshot
// there). Returns the number of tracks and arcs joined away.
int JoinImportedTracks(TObjektList& list, TProgressWindow& progress, const std::function<void()>& beforeDelete = {});

// Moves the elements 5 mm right of the board's left edge and 5 mm below its
// top, and sets the current board's size to the result plus 5 mm on every
// side and its zero point to the lower left corner of the result.
void FitImportedBoard(TObjektList& list);

// The elements fitted into a picture of `size` pixels with 5 pixels to
// spare, as the dialog previews show lists: background colour, layer colours,
// `activeLayer` (0: the current one) painted on top.
QImage RenderImportPreview(TObjektList& list, QSize size, int activeLayer = 0);

// "Size: 50 x 30 mm" of the list's extent, to 0.1 mm, in the user's locale.
QString ImportSizeText(int language, const TObjektList& list);

// The message naming each file that could not be imported and why.
QString ImportFailureText(int language, const std::vector<TImportFailure>& failures);

// The warning about a chosen file that holds no Gerber format statement
// (`drill`: no Excellon tool definition), without the question whether to go
// on that the dialog asks after it.
QString NotImportDataText(int language, bool drill);

// The progress window's two lines while tracks are joined.
QString JoinProgressText(int language);
QString JoinCancelText(int language);

}  // namespace plq
