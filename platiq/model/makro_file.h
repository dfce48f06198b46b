#pragma once
// The macro file (".qmx") of the macro library: a list of board elements,
// stored as in the project file, and two description lines of at most 50
// characters. Macros are written in version 6; versions 0 to 5 are read
// through the old element-list readers and converted.
//
// Reading never touches the preview: a macro is read completely aside, and
// only a complete one is handed to the caller, so a failed load has nothing
// to undo.
#include "platiq/model/project_file.h"
#include "platiq/model/vector_text.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <memory>

namespace plq {

// Bytes of each description line.
constexpr int MakroTextLength = 50;

struct TMakro {
    TObjektList Objekte;
    QString Text1;  // the first description line, shown in `E_Makrotext1`
    QString Text2;  // the second, shown in `E_Makrotext2`
    int Version = MaxFileVersion;
};

struct TMakroLoadResult : TFileResult {
    std::unique_ptr<TMakro> Makro;  // null on failure
};

// Whether the library loads the path at all: an existing file whose name
// ends in ".qmx" in any case. Other paths are ignored without a message.
bool IsMakroFile(const QString& path);

// Reads and converts a macro held in memory. Old TrueType texts are left as
// elements of kind 3 for ConvertTrueTypeTexts. Throws pf::FormatError.
std::unique_ptr<TMakro> ParseMakro(QByteArrayView bytes, const QString& fileName = {});

// Reads the whole file aside and turns its old TrueType texts into vector
// texts through the text dialog's values (which keep what the conversion set,
// as after loading a project); pixelsPerInch is the main window's. On failure
// Makro is null, `dialog` is as it was, and Caption and Message hold the
// warning for the user.
TMakroLoadResult ReadMakroFile(const QString& path, TTextProps& dialog, double pixelsPerInch);

// The file image in version 6; with selectedOnly only the selected elements,
// in list order. Links and track ends to elements left out are dropped. The
// description lines are cut to 50 characters. Throws pf::FormatError for
// elements the reader would refuse.
QByteArray WriteMakroImage(const TObjektList& list, const QString& text1, const QString& text2,
                           bool selectedOnly);
// Writes the macro through an atomic save, only the selected elements while
// `SelectedOnly` is set. A failed write leaves the old file as it was.
TFileResult SaveMakro(const QString& path, const QString& text1, const TObjektList& list, const QString& text2);

// The warning when a macro cannot be loaded, in the current language.
QString MakroLoadFailedMessage();

}  // namespace plq
