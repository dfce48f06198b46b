#include "flashdeck/memo_view.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

namespace flashdeck {

void syncMemo(MemoTerminal& terminal, QPlainTextEdit* memo)
{
    const int first = terminal.takeFirstChangedLine();
    const int count = terminal.lineCount();
    if (first >= count)
        return;
    QTextDocument* doc = memo->document();
    const int start = std::min(first, doc->blockCount() - 1);
    QString tail;
    for (int i = start; i < count; ++i) {
        if (i > start)
            tail += QLatin1Char('\n');
        tail += terminal.line(i);
    }
    // Separators the document takes for line breaks must not split one
    // terminal line into two blocks.
    tail.replace(QChar::ParagraphSeparator, QChar::ReplacementCharacter);
    tail.replace(QChar::LineSeparator, QChar::ReplacementCharacter);
    QTextCursor cursor(doc->findBlockByNumber(start));
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    cursor.insertText(tail);
}

}  // namespace flashdeck
