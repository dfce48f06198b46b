/*
 * A scoped responder stands in for the user: it answers each message box with its fixed button and
 * records what was asked. With two alive, the inner one alone answers and records until its block
 * ends.
 */
#include "platform/ui/message_box.h"

#include <gtest/gtest.h>

using namespace pf::ui;

TEST(MessageBox, ResponderAnswersAndRecords)
{
    ScopedMsgResponder r(No);
    EXPECT_EQ(ask(nullptr, "Platiq", "Save changes?", Yes | No | Cancel, Yes), No);
    showMessage(nullptr, "Platiq", "Done");
    // Questions and plain notices share one list in call order.
    ASSERT_EQ(r.requests().size(), 2u);
    EXPECT_EQ(r.requests()[0].text, "Save changes?");
    EXPECT_EQ(r.requests()[0].buttons, unsigned(Yes | No | Cancel));
    EXPECT_EQ(r.requests()[1].caption, "Platiq");
}

TEST(MessageBox, ScopedRespondersNest)
{
    ScopedMsgResponder outer(Yes);
    {
        ScopedMsgResponder inner(Cancel);
        EXPECT_EQ(ask(nullptr, "c", "t", Yes | Cancel, Yes), Cancel);
    }
    EXPECT_EQ(ask(nullptr, "c", "t", Yes | Cancel, Yes), Yes);
    EXPECT_EQ(outer.requests().size(), 1u);
}
