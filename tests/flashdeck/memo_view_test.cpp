#include "flashdeck/memo_view.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>
#include <gtest/gtest.h>

using namespace flashdeck;

TEST(MemoView, PaneFollowsTheTerminalBlockByBlock)
{
    // Output cut into blocks at every possible place must leave the pane
    // equal to the terminal after each block.
    const QByteArray output = "Erase...\n\rProgram: [#   ]\r\b[##  ]\r[### ] 75%\b\b\b90%\n\n"
                              "Verify\xc3\xa9 ok\r\nlast";
    for (int cut = 1; cut < output.size(); ++cut) {
        MemoTerminal t;
        QPlainTextEdit memo;
        memo.setPlainText("old banner\nsecond line");
        t.clear();
        memo.clear();
        for (int at = 0; at < output.size(); at += cut) {
            t.feed(output.mid(at, cut));
            syncMemo(t, &memo);
            ASSERT_EQ(memo.toPlainText(), t.text()) << "cut " << cut << " at " << at;
        }
        ASSERT_EQ(memo.document()->blockCount(), t.lineCount());
    }
}

TEST(MemoView, SeparatorCharactersStayInTheirLine)
{
    // Paragraph and line separators, and the frame marks U+FDD0 and U+FDD1
    // (which once opened blocks of their own, after which the next block
    // rewrote the wrong lines and dropped text).
    const QByteArray outputs[] = {"a\xe2\x80\xa9" "b\xe2\x80\xa8" "c\nnext", "a\xef\xb7\x90" "b\xef\xb7\x91" "c\nnext"};
    for (const QByteArray& output : outputs) {
        SCOPED_TRACE(output.toHex().toStdString());
        MemoTerminal t;
        QPlainTextEdit memo;
        t.feed(output);
        syncMemo(t, &memo);
        EXPECT_EQ(memo.document()->blockCount(), 2);
        t.feed("\rN");
        syncMemo(t, &memo);
        EXPECT_EQ(memo.document()->lastBlock().text(), "Next");
        EXPECT_EQ(memo.document()->firstBlock().text(), QString::fromUtf8("a\xef\xbf\xbd" "b\xef\xbf\xbd" "c"));
        EXPECT_EQ(memo.document()->blockCount(), 2);
    }
}
