#pragma once
// The element clipboard: the selected elements as an element stream under
// our own MIME type, readable by every running instance; text and pictures
// from other programs paste as text frames, texts and pictures.
#include "wirla/elements/element_stream.h"

#include <QByteArrayView>
#include <QString>

namespace wirla {

// The MIME type of the element block (the "CF_WIRLA7" format).
QString ElementMimeType();

// Reads a clipboard block. Any program can offer data under our MIME type,
// so the block is read with the bounds-checked reader into `out` only when
// it reads completely (trailing bytes are ignored); otherwise `out` stays
// empty, `error` says why, and the result is false.
bool ParseClipboardBlock(QByteArrayView block, TElementList& out, const TElementCallbacks& callbacks,
                         QString* error = nullptr);

// "cannot paste", in the interface language.
QString CannotPasteText();

// Clipboard text split into the lines of a text frame: CR LF, CR and LF end
// a line; an empty rest after the last line end is no line. `multiLine`
// says whether there was any line end.
QStringList ClipboardLines(const QString& text, bool* multiLine);

}  // namespace wirla
