// Deselecting a page (overlays, frame, magnetic-line marks, family
// highlights), leaving a page for another tab, the page name the symbol
// editor's placeholders use, the identifiers the component command keeps,
// and the special-shape tool's rubber band.
#include "platform/ui/message_box.h"
#include "tools/wirla_text_fixtures.h"
#include "wirla/gui_test_helpers.h"
#include "wirla/dialogs/component_dlg.h"
#include "wirla/page/editor.h"
#include "wirla/page/element_dialogs.h"
#include "wirla/window/form1.h"
#include "wirla/page/page_tools.h"
#include "wirla/page/special_shapes.h"
#include "wirla/elements/bauteil.h"
#include "wirla/elements/rechteck.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTableWidget>
#include <QTemporaryDir>

using namespace wirla;

namespace {

std::unique_ptr<TRechteck> rect(TFloatRect r)
{
    auto e = std::make_unique<TRechteck>();
    e->SetRect(r);
    return e;
}

TBauteil* addResistor(TEditor& ed, float x, int number, bool selected = false)
{
    auto c = fixtures::MakeResistor({x, 100}, QStringLiteral("R"), number, QStringLiteral("1k"));
    TBauteil* raw = c.get();
    c->SetSelected(selected);
    ed.Elements().push_back(std::move(c));
    return raw;
}

void makeFamily(TBauteil& parent, TBauteil& child)
{
    parent.IsParent = true;
    child.SetParent(&parent);
    parent.Children.push_back(&child);
}

struct PageSelection : ::testing::Test {
    void SetUp() override
    {
        ResetState();
        img.fill(Qt::white);
        ed.ViewSize = img.size();
        ed.SetZoom(1);
        ed.Origin = {7, 5};
    }
    void TearDown() override
    {
        ElementDialogs().clear();
        SpecialShapeOptions() = {};
        PreviewToggled = nullptr;
        ResetState();
    }
    static TPageEvent at(float x, float y, TPageButton b = TPageButton::None, bool held = false)
    {
        TPageEvent ev;
        ev.Button = b;
        ev.LeftHeld = held;
        ev.Page = {x, y};
        return ev;
    }
    void paint()
    {
        img.fill(Qt::white);
        ed.Paint(canvas);
    }

    QImage img{500, 400, QImage::Format_RGB32};
    pf::Canvas canvas{img};
    TEditor ed;
};

}  // namespace

TEST_F(PageSelection, DeselectAllErasesOverlaysHidesTheFrameAndUnmarksTheLines)
{
    G.ParentChildColouring = 0;
    G.GridContrast = 0;
    auto g = std::make_unique<TGruppe>();
    g->Children.push_back(rect({10, 10, 60, 60}));
    g->Children.push_back(rect({70, 10, 120, 60}));
    g->SetSelected(true);
    TElement* group = g.get();
    ed.Elements().push_back(std::move(g));
    ed.Elements().push_back(rect({200, 200, 260, 250}));
    ed.Elements().back()->SetSelected(true);
    ed.Page().Lines.Vertical = {100, 250};
    ed.Page().Lines.Horizontal = {80};
    TPageTools& tools = ed.Tools();
    tools.VerticalMarked = {0, 1};
    tools.HorizontalMarked = {1};
    tools.SetCanvas(&canvas);
    tools.ShowSelectionFrame();
    ASSERT_TRUE(tools.SelectionFrameShown());

    // Overlays on top of the painted page: a rubber band and the crosshair.
    ed.DeselectAll();
    paint();
    const QImage page = img.copy();
    for (const auto& e : ed.Elements())
        e->SetSelected(true);
    tools.VerticalMarked = {0, 1};
    tools.HorizontalMarked = {1};
    tools.ShowSelectionFrame();
    tools.RubberBand.Rect = {30, 40, 180, 160};
    tools.RubberBand.EllipseMode = 1;
    tools.RubberBand.Draw(canvas, tools.Map());
    tools.RubberBand.Drawn = tools.RubberBand.Active = 1;
    tools.Crosshair.Position = {150, 150};
    tools.Crosshair.Draw(canvas, tools.Map());
    tools.Crosshair.Shown = 1;
    ASSERT_NE(img, page);

    std::vector<QRect> invalidated;
    G.InvalidateEditor = [&](const QRect& r) { invalidated.push_back(r); };
    int changes = 0;
    ed.OnChange = [&](TEditor*) { ++changes; };
    ed.DeselectAll();

    EXPECT_EQ(img, page) << "every overlay drawn a second time";
    EXPECT_FALSE(tools.RubberBand.Drawn);
    EXPECT_FALSE(tools.Crosshair.Shown);
    EXPECT_FALSE(tools.SelectionFrameShown());
    EXPECT_EQ(tools.Nodes.Element, nullptr);
    EXPECT_FALSE(group->Selected);
    for (const auto& e : static_cast<TGruppe*>(group)->Children)
        EXPECT_FALSE(e->Selected) << "groups are deselected down to their members";
    EXPECT_FALSE(ed.Elements().back()->Selected);
    EXPECT_EQ(tools.VerticalMarked, (std::vector<uint8_t>{0, 0}));
    EXPECT_EQ(tools.HorizontalMarked, (std::vector<uint8_t>{0}));
    // The strips of the two lines that were marked, and only those.
    ASSERT_EQ(invalidated.size(), 2u);
    EXPECT_TRUE(invalidated[0].contains(250 + 7, 5 + 300));
    EXPECT_FALSE(invalidated[0].contains(100 + 7, 5 + 300));
    EXPECT_TRUE(invalidated[1].contains(7 + 400, 80 + 5));
    EXPECT_EQ(changes, 1);
}

TEST_F(PageSelection, ParentChildHighlightFollowsTheSelectionButNotAPageSwitch)
{
    G.ParentChildColouring = 1;
    TBauteil* parent = addResistor(ed, 0, 1);
    TBauteil* child = addResistor(ed, 400, 2);
    TBauteil* loner = addResistor(ed, 800, 3);
    makeFamily(*parent, *child);
    int events = 0;
    ed.OnParentChildHighlight = [&](TEditor*) { ++events; };

    ed.SetElementSelected(*child, true);
    EXPECT_TRUE(child->Highlighted);
    EXPECT_TRUE(parent->FamilyHighlighted());
    ed.SetElementSelected(*child, true);
    EXPECT_EQ(events, 1) << "nothing happens when the state does not change";

    // Leaving the page: deselected, but the family stays marked.
    ed.Tools().ShowSelectionFrame();
    ed.DeselectForPageSwitch();
    EXPECT_FALSE(child->Selected);
    EXPECT_TRUE(child->Highlighted);
    EXPECT_FALSE(ed.PageSwitching);
    EXPECT_FALSE(ed.Tools().SelectionFrameShown());
    EXPECT_EQ(events, 2);

    // An ordinary deselection clears the mark again.
    ed.SetElementSelected(*child, true);
    ed.SetElementSelected(*child, false);
    EXPECT_FALSE(child->Highlighted);

    // DeselectAll: the window's handler clears the marks program-wide; a
    // page without one clears its own.
    ed.SetElementSelected(*loner, true);
    ed.SetElementSelected(*parent, true);
    ed.DeselectAll();
    EXPECT_FALSE(parent->Highlighted);
    EXPECT_FALSE(loner->Highlighted);
    int cleared = 0;
    ed.OnClearLinkHighlight = [&](TEditor*) { ++cleared; };
    ed.SetElementSelected(*parent, true);
    ed.DeselectAll();
    EXPECT_EQ(cleared, 1);
    EXPECT_TRUE(parent->Highlighted) << "left to the handler";
    EXPECT_FALSE(parent->Selected);

    // Without parent/child colouring the marks are not touched.
    G.ParentChildColouring = 0;
    parent->Highlighted = false;
    ed.SetElementSelected(*parent, true);
    ed.DeselectAll();
    EXPECT_FALSE(parent->Highlighted);
    EXPECT_EQ(cleared, 1);
}

TEST_F(PageSelection, SwitchingTabsKeepsTheHighlightOfTheLeftPage)
{
    QTemporaryDir dir;
    TForm1 form(dir.filePath(QStringLiteral("data/")), 0);
    G.ParentChildColouring = 1;
    form.AddPage(QStringLiteral("Blatt 2"));
    form.Blatt_Tabs->setCurrentIndex(0);
    TEditor& first = *form.Pages[0];
    TBauteil* parent = addResistor(first, 0, 1);
    TBauteil* child = addResistor(*form.Pages[1], 0, 2);
    makeFamily(*parent, *child);
    first.SetElementSelected(*parent, true);
    ASSERT_TRUE(parent->Highlighted);

    form.Blatt_Tabs->setCurrentIndex(1);
    EXPECT_EQ(form.CurrentPage, form.Pages[1].get());
    EXPECT_FALSE(parent->Selected);
    EXPECT_TRUE(parent->Highlighted);
    EXPECT_TRUE(child->FamilyHighlighted()) << "the child on the page shown now is still marked";
}

// "<PAGENAME>" in the symbol editor stands for the page of the component.
TEST_F(PageSelection, ComponentCommandGivesThePageNameToThePlaceholders)
{
    ed.Page().PageName = QStringLiteral("Netzteil");
    TBauteil* c = addResistor(ed, 0, 1, true);
    struct Probe : TElementDialog {
        QString* seen = nullptr;
        void Fill(TElement&, bool) override {}
        bool Execute() override
        {
            *seen = G.PlaceholderPageName;
            return false;
        }
        void Apply(TElement&) override {}
    };
    QString seen;
    ElementDialogs()[TDialogKind::Component] = [&](TEditor&) {
        auto p = std::make_unique<Probe>();
        p->seen = &seen;
        return p;
    };
    ed.EditComponent(*c);
    EXPECT_EQ(seen, QStringLiteral("Netzteil"));
    EXPECT_TRUE(ed.UndoStack.empty()) << "Cancel records nothing";
}

// Components without automatic numbering: the identifier typed into the
// dialog is what the label shows, and a multi-edit of the value keeps each
// component's own identifier.
TEST_F(PageSelection, ComponentsWithoutNumberingKeepTheirIdentifiers)
{
    RegisterComponentDialog();
    TBauteil* a = addResistor(ed, 0, 1, true);
    TBauteil* b = addResistor(ed, 400, 2, true);
    for (TBauteil* c : {a, b})
        c->AutoNumbering = false;
    a->DesignatorLabel->SetText(QStringLiteral("X1"));
    b->DesignatorLabel->SetText(QStringLiteral("Y2"));

    testgui::WhenModal<TBauteilDlg>([](TBauteilDlg& d) {
        EXPECT_TRUE(d.MultiEdit);
        EXPECT_EQ(d.E_Bezeichner->text(), QStringLiteral("X1"));
        d.E_Wert->setText(QStringLiteral("4k7"));
        emit d.E_Wert->textEdited(QStringLiteral("4k7"));
        d.OKBtn->click();
    });
    {
        pf::ui::ScopedMsgResponder yes(pf::ui::Yes);
        ed.EditComponent(*a);
    }
    EXPECT_EQ(a->ValueLabel->Text, QStringLiteral("4k7"));
    EXPECT_EQ(b->ValueLabel->Text, QStringLiteral("4k7"));
    EXPECT_EQ(a->DesignatorLabel->Text, QStringLiteral("X1"));
    EXPECT_EQ(b->DesignatorLabel->Text, QStringLiteral("Y2"));

    // One component, a new identifier.
    b->SetSelected(false);
    testgui::WhenModal<TBauteilDlg>([](TBauteilDlg& d) {
        EXPECT_FALSE(d.MultiEdit);
        d.E_Bezeichner->setText(QStringLiteral("Q5"));
        d.OKBtn->click();
    });
    ed.EditComponent(*a);
    EXPECT_EQ(a->DesignatorLabel->Text, QStringLiteral("Q5"));
    EXPECT_EQ(a->Number, 0);
    EXPECT_FALSE(a->AutoNumbering);
    EXPECT_EQ(b->DesignatorLabel->Text, QStringLiteral("Y2"));
}

// Everything changed in the real dialog, contacts included, then Cancel:
// the components are as they were, byte for byte, and nothing is recorded.
TEST_F(PageSelection, ComponentDialogCancelChangesNothing)
{
    RegisterComponentDialog();
    TBauteil* a = addResistor(ed, 0, 1, true);
    TBauteil* b = addResistor(ed, 400, 2, true);
    auto bytes = [this] {
        pf::BinaryWriter w;
        WriteElements(w, ed.Elements());
        return w.data();
    };
    const QByteArray before = bytes();
    testgui::WhenModal<TBauteilDlg>([](TBauteilDlg& d) {
        for (QLineEdit* e : {d.E_Bezeichner, d.E_Wert, d.E_SLText, d.E_Beschreibung}) {
            e->setText(QStringLiteral("changed"));
            emit e->textEdited(QStringLiteral("changed"));
        }
        for (QCheckBox* c : {d.RB_BezSichtbar, d.RB_AutoNum, d.RB_WertSichtbar, d.RB_Nachfragen, d.CB_AcceptChilds, d.CB_Slist})
            c->click();
        for (int row = 0; row < d.SG_Kontakte->rowCount(); ++row)
            for (int column = 0; column < 2; ++column)
                d.SG_Kontakte->setItem(row, column, new QTableWidgetItem(QStringLiteral("x")));
        d.CancelBtn->click();
    });
    ed.EditComponent(*a);
    EXPECT_EQ(bytes(), before);
    EXPECT_TRUE(ed.UndoStack.empty());
    EXPECT_TRUE(a->Selected && b->Selected);
}

// The special-shape tool shows the dragged box as a rubber band, with the
// circle the regular polygon is inscribed in; release, cancel and repaints
// leave no trace.
TEST_F(PageSelection, SpecialShapeRubberBandFollowsTheDrag)
{
    RegisterSpecialShapeTool();
    G.GridSnapOn = 0;
    G.GridContrast = 0;
    ed.Origin = {0, 0};
    TPageTools& tools = ed.Tools();
    tools.SetCanvas(&canvas);
    paint();
    const QImage blank = img.copy();
    // A point of the band's circle between two corners of the pentagon, away
    // from the box and from the star's outline.
    auto inked = [&] {
        const QPoint p(259, 119);
        for (int dx = -2; dx <= 2; ++dx)
            for (int dy = -2; dy <= 2; ++dy)
                if (img.pixel(p + QPoint(dx, dy)) != blank.pixel(p + QPoint(dx, dy)))
                    return true;
        return false;
    };

    for (int page : {0, 1}) {
        SCOPED_TRACE(page);
        SpecialShapeOptions().Page = page;
        tools.SetTool(ToolSpecialShape);
        tools.Move(at(100, 100));
        tools.Press(at(100, 100, TPageButton::Left, true));
        EXPECT_FALSE(tools.RubberBand.Drawn);
        tools.Move(at(250, 220, TPageButton::None, true));
        tools.Move(at(300, 300, TPageButton::None, true));
        EXPECT_TRUE(tools.RubberBand.Drawn);
        EXPECT_TRUE(tools.RubberBand.Active);
        EXPECT_EQ(bool(tools.RubberBand.EllipseMode), page == 0);
        EXPECT_EQ(tools.RubberBand.Rect, (TFloatRect{100, 100, 300, 300}));
        EXPECT_EQ(inked(), page == 0);
        img.save(testgui::OutputDir() + QStringLiteral("/wirla_special_shape_band_%1.png").arg(page));

        // A repaint in between: the page without the shape, the overlays
        // drawn again once.
        paint();
        tools.RedrawOverlays(canvas);
        tools.Move(at(310, 290, TPageButton::None, true));
        tools.Move(at(300, 300, TPageButton::None, true));
        tools.Release(at(300, 300, TPageButton::Left));
        EXPECT_FALSE(tools.RubberBand.Drawn);
        EXPECT_FALSE(tools.RubberBand.Active);
        ASSERT_EQ(ed.Elements().size(), 1u);
        tools.Cancel();
        // What is left on the surface is the page with the new shape.
        const QImage drawn = img.copy();
        ed.Elements()[0]->SetSelected(false);
        paint();
        EXPECT_EQ(drawn, img);
        ed.Elements().clear();
        paint();
    }

    // Cancelled in the middle of the drag: the band goes with the preview.
    SpecialShapeOptions().Page = 0;
    tools.SetTool(ToolSpecialShape);
    tools.Press(at(100, 100, TPageButton::Left, true));
    tools.Move(at(200, 180, TPageButton::None, true));
    ASSERT_TRUE(tools.RubberBand.Drawn);
    tools.Cancel();
    EXPECT_FALSE(tools.RubberBand.Drawn);
    EXPECT_TRUE(ed.Elements().empty());
    EXPECT_EQ(img, blank);
}

// Shift squares the box of rectangles and ellipses only: the special shape
// keeps the box as dragged.
TEST_F(PageSelection, ShiftDoesNotSquareTheSpecialShape)
{
    RegisterSpecialShapeTool();
    G.GridSnapOn = 0;
    ed.Origin = {0, 0};
    TPageTools& tools = ed.Tools();
    tools.SetCanvas(&canvas);
    SpecialShapeOptions().Page = 3;  // a sine: it spans the box
    tools.SetTool(ToolSpecialShape);
    tools.Press(at(100, 100, TPageButton::Left, true));
    TPageEvent ev = at(260, 160, TPageButton::None, true);
    ev.Mods.Shift = true;
    tools.Move(ev);
    EXPECT_EQ(tools.RubberBand.Rect, (TFloatRect{100, 100, 260, 160}));
    tools.Release(at(260, 160, TPageButton::Left));
    ASSERT_EQ(ed.Elements().size(), 1u);
    const TFloatRect b = ed.Elements()[0]->GetBounds(nullptr);
    EXPECT_GT(b.Right - b.Left, (b.Bottom - b.Top) * 2) << "160 x 60 at most, not a square";
}
