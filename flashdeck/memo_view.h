#pragma once
// Brings a text pane up to date with a MemoTerminal.
#include "flashdeck/memo_terminal.h"

class QPlainTextEdit;

namespace flashdeck {

// Rewrites the pane from the first line the terminal changed to its end; the
// lines above it never change again, so a long run costs no more per block
// than a short one. The pane must hold what the terminal held at the last call.
void syncMemo(MemoTerminal& terminal, QPlainTextEdit* memo);

}  // namespace flashdeck
