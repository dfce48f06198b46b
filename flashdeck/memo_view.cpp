#include "flashdeck/memo_view.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

namespace flashdeck {

namespace {

bool splitsBlock(QChar c)
{
    // U+FDD0 and U+FDD1 mark where a text frame begins and ends.
    return c == QChar::ParagraphSeparator || c == QChar::LineSeparator || c == QChar(0xFDD0) || c == QChar(0xFDD1);
}

}  // namespace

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
    // Characters the document takes for line breaks or frame bounds must not
    // split one terminal line into two blocks.
    for (QChar& c : tail) {
        if (splitsBlock(c))
            c = QChar::ReplacementCharacter;
    }
    QTextCursor cursor(doc->findBlockByNumber(start));
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    cursor.insertText(tail);
}

}  // namespace flashdeck
