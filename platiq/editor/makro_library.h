#pragma once
// The macro library behind the macro panel: the folder tree of ".qmx" files,
// the preview with its side, rotation and description lines, renaming and
// deleting files, saving the board as a macro and dropping the preview onto
// the board. No widgets: the panel feeds it and shows what it says.
#include "platiq/model/objekt.h"
#include "platiq/model/vector_text.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace plq {

// Natural order of node names: case-insensitive, runs of digits compared by
// value (M2 before M10), a shorter remainder first (R1 before R1a).
int MakroNameCompare(const QString& a, const QString& b);

struct TMakroNode {
    QString Name;  // without ".qmx"
    bool Folder = false;
    std::vector<TMakroNode> Children;
};

// The tree below `folder`, folders and (with files) macros together, sorted
// with MakroNameCompare on every level. Names beginning with "." and hidden
// entries are left out.
std::vector<TMakroNode> ScanMakroFolder(const QString& folder, bool withFiles);

// The path of a node given by its names from the top level down: folder
// nodes get none, a node naming an existing macro file gets ".qmx".
QString MakroNodePath(const QString& makroDir, const QStringList& names);

// Outcome of a rename for the panel: the node keeps its old name unless Ok.
struct TMakroRenameResult {
    bool Ok = false;
    QString Message;  // the warning when not Ok
    QString NewPath;
};

class TMakroLibrary {
public:
    QString MakroDir;
    QString MakroFile;           // the macro in the preview; empty when none
    bool MakroModified = false;  // descriptions or orientation changed since loading
    bool MakroTopSide = true;
    bool AsComponent = false;  // "als Bauteil"
    QString Text1, Text2;      // `E_Makrotext1`, `E_Makrotext2`

    // The text dialog's values and the screen resolution, for converting
    // old TrueType texts on loading.
    TTextProps* TextProps = nullptr;
    double PixelsPerInch = 96;
    // Whether both labels of the preview component sit at their standard
    // places, and moving them there (the component dialog's text alignment,
    // set by the panel). Without it the labels stay where rotation puts them.
    std::function<bool(bool apply)> AlignTexts;

    // Loads a macro into the preview (`MakroObjekte`), first writing back an
    // edited one. Paths that are not macro files are ignored (false, no
    // message). On failure the preview is empty, nothing is remembered and
    // `message` holds the warning.
    bool LoadMakro(const QString& path, QString* message = nullptr);
    // Writes an edited preview back to its file; true when it was written or
    // nothing needed it. A failure leaves the preview marked as edited and
    // says why in `message`.
    bool WriteBack(QString* message = nullptr);
    // Forgets the preview (its file went away).
    void ClearPreview();

    void ApplyMakroSide();
    void MirrorMakro();
    void SwapMakroLayers();
    void SetMakroLabelsDrawn(bool drawn);
    TObjekt* FirstMakroIdText() const;
    // 90 degrees clockwise about the origin, grip point back at the origin.
    void RotateMakro();
    // Toggles the side and turns the preview over when needed.
    void ToggleSide();

    // Gives the file or folder at `oldPath` the name `newName`; the preview
    // follows a renamed file or a renamed folder above it.
    TMakroRenameResult Rename(const QString& oldPath, const QString& newName);
    // Deletes the macro file or the (empty or not) folder at `path`. The
    // preview is cleared when its file goes with it. Returns an error text,
    // empty on success.
    QString Delete(const QString& path);

    // Copies of the preview elements, moved by `at`, appended to the current
    // board and selected; group ids renumbered, component ids shifted (or
    // cleared when not placed as a component), pads as vias when asked.
    // Returns the index of the first copy; the caller took the undo step.
    int DropMakro(TFPoint at, bool padsAsVias);

    // Writes the current board (its selection when there is one) as a new
    // macro. Returns an error text, empty on success.
    QString SaveBoardAsMakro(const QString& path);
};

}  // namespace plq
