#include "platiq/editor/form1_test_support.h"
#include "platiq/app/attach_all.h"
#include "platiq/model/view_state.h"
#include "platiq/editor/board_tools.h"
#include <QTest>
#include <QAction>

using namespace plq;

class Assembled : public FormTest {
protected:
    void SetUp() override { FormTest::SetUp(); }
    void TearDown() override { all_.reset(); FormTest::TearDown(); }
    TForm1& OpenAll()
    {
        Open(0, QSize(1200, 800), true);
        all_ = AttachAll(f());
        f().activateWindow();
        f().Panel4->setFocus();
        QApplication::processEvents();
        return f();
    }
    void Key(Qt::Key key)
    {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_TRUE(focus);
        QTest::keyClick(focus, key);
        QApplication::processEvents();
    }
    std::unique_ptr<TAttachedCommands> all_;
};

TEST_F(Assembled, BindsEveryCommandOnce)
{
    OpenAll();
    EXPECT_TRUE(f().CommandBindingFaults().isEmpty()) << f().CommandBindingFaults().join('\n').toStdString();
}

TEST_F(Assembled, EscapeDropsARectangle)
{
    OpenAll();
    f().Action("SB_Rechteck")->trigger();
    ASSERT_EQ(G.ToolMode, ModeRectangle);
    const int before = G.Objekte.Count();
    SendViewMouse(f(), QEvent::MouseMove, Qt::NoButton, ViewPixelAt(10, -10), Qt::NoButton);
    SendViewMouse(f(), QEvent::MouseButtonPress, Qt::LeftButton, ViewPixelAt(10, -10), Qt::LeftButton);
    SendViewMouse(f(), QEvent::MouseMove, Qt::NoButton, ViewPixelAt(30, -30), Qt::LeftButton);
    Key(Qt::Key_Escape);
    printf("mode after esc %d focus %s\n", G.ToolMode, qPrintable(QApplication::focusWidget()->objectName()));
    SendViewMouse(f(), QEvent::MouseButtonRelease, Qt::LeftButton, ViewPixelAt(30, -30), Qt::NoButton);
    EXPECT_EQ(G.Objekte.Count(), before);
}
