// The properties panel, the component list, the export dialog and the
// component dialog as windows, and as the program attaches them.
#include "component_test_support.h"
#include "platform/ui/message_box.h"
#include "platiq/editor/form1_test_support.h"
#include "platiq/editor/plq_spin_edit.h"
#include "platiq/fixture_board.h"
#include "platiq/model/groups.h"
#include "platiq/model/panel_services.h"
#include "platiq/model/platine.h"
#include "platiq/model/thermal.h"
#include "platiq/model/undo.h"
#include "platiq/panels/bez_wert_dlg.h"
#include "platiq/panels/bt_export_dlg.h"
#include "platiq/panels/bt_list.h"
#include "platiq/panels/component_panels.h"
#include "platiq/panels/side_panels.h"
#include "platiq/panels/eigenschaften_dlg.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>

using namespace plq;

namespace {

class TStubChooser : public TFileChooser {
public:
    QString OpenFileName(QWidget*, const TFileDialogRequest&) override { return {}; }
    QString SaveFileName(QWidget*, const TFileDialogRequest& request) override
    {
        // Keeps the proposed name even when the answer makes the write fail, so a test can check
        // both from one click.
        proposed = request.FileName;
        return answer;
    }
    QString answer;
    QString proposed;
};

// Holds the panels a test attaches to the main window. Tests that build a panel on their own leave
// this null.
class PanelWindowTest : public FormTest {
protected:
    void TearDown() override
    {
        // The panels are attached to the form of the base fixture, so they go before its teardown
        // runs. Left to the member's destructor they would outlive it, because the fixture object
        // is destroyed only after TearDown. Resetting a null pointer does nothing, so tests
        // without attached panels pass through here too.
        panels_.reset();
        FormTest::TearDown();
    }
    std::unique_ptr<TComponentPanels> panels_;
};

void SelectKind(uint8_t kind)
{
    // Writes the flag of every element, not just the matching ones, so an earlier selection never
    // leaks into the next case. A kind that no element has therefore clears the selection.
    for (TObjekt* o : G.Objekte)
        o->Selected = o->Kind == kind ? 1 : 0;
}

// Indexed by G.Language and used for the names of the screenshots; the loops here run over 0 and
// 1.
const char* const LanguageTag[3] = {"de", "en", "fr"};

}  // namespace

TEST_F(PanelWindowTest, PropertiesPagesShowTheSelectionInEachLanguage)
{
    struct PageCase {
        uint8_t kind;
        int page;
        const char* name;
    } const pages[] = {
        {KindPad, PagePad, "pad"},     {KindSmdPad, PageSmd, "smd"}, {KindTrack, PageTrack, "track"},
        {KindZone, PageZone, "zone"},  {KindText, PageText, "text"}, {KindRing, PageRing, "ring"},
        {0, PageBoard, "board"},
    };
    // The board is loaded again in each pass, because the selection flags set below stay on the
    // elements.
    for (int language : {0, 1}) {
        fixture::LoadEveryKindBoard();
        G.Language = uint8_t(language);
        TEigenschaftenDlg panel;
        panel.resize(220, 640);
        panel.show();
        for (const PageCase& c : pages) {
            SCOPED_TRACE(c.name);
            SelectKind(c.kind);
            // The flags were written behind the panel's back, so it has to be told to read them
            // again. The last case, kind 0, selects nothing and so expects the board page.
            panel.ShowSelection();
            EXPECT_EQ(panel.CurrentPage(), c.page);
            // Lets pending layout and paint events run, so that the picture shows the new page and
            // not the previous one.
            QApplication::processEvents();
            Shot(panel, QStringLiteral("properties_%1_%2.png").arg(c.name, LanguageTag[language]));
        }
        // Several kinds: one line each, in kind order.
        for (TObjekt* o : G.Objekte)
            o->Selected = o->Kind == KindPad || o->Kind == KindTrack;
        panel.ShowSelection();
        EXPECT_TRUE(panel.P_Multi->isVisibleTo(&panel));
        // The list has one row per kind and not per element: however many pads and tracks the
        // board holds, two rows appear. Row 0 is the pads, whose page is open at first; choosing
        // row 1 switches to the track page.
        EXPECT_EQ(panel.LB1->count(), 2);
        EXPECT_EQ(panel.CurrentPage(), PagePad);
        panel.LB1->setCurrentRow(1);
        EXPECT_EQ(panel.CurrentPage(), PageTrack);
        Shot(panel, QStringLiteral("properties_multi_%1.png").arg(LanguageTag[language]));
    }
    EXPECT_EQ(KindName(KiPad, true, 1), "Pads");
}

TEST_F(PanelWindowTest, MixedFieldLeftWithoutTypingChangesNothing)
{
    // The list owns the element and hands back a plain pointer, which stays good only while the
    // element is in G.Objekte.
    TObjekt* a = G.Objekte.Add(std::make_unique<TObjekt>());
    InitPad(*a, MakeFPoint(0, 0), 1, 8000, 4000, PadRound);
    TObjekt* b = G.Objekte.Add(std::make_unique<TObjekt>());
    InitPad(*b, MakeFPoint(50000, 0), 1, 8000, 3000, PadRound);
    a->Selected = b->Selected = 1;
    TEigenschaftenDlg panel;
    int snapshots = 0;
    panel.OnBeforeChange = [&] { ++snapshots; };
    panel.ShowSelection();
    // The inner sizes are 4000 and 3000, so there is no common value and the field has to be
    // empty. The outer size is 8000 for both pads.
    ASSERT_TRUE(panel.SE_Innen->GetText().isEmpty());
    // Leaving the field commits its text: an empty field would become the
    // minimum.
    panel.SE_Innen->SetValue(0);
    panel.SE_Innen->OnEditChange(panel.SE_Innen);
    EXPECT_EQ(a->Size2, 4000);
    EXPECT_EQ(b->Size2, 3000);
    EXPECT_TRUE(panel.SE_Innen->GetText().isEmpty());
    // Typing into it makes it a value for every pad, with one undo snapshot.
    panel.SE_Aussen->OnBackup(panel.SE_Aussen);
    // The field shows a diameter while Size1 holds half of it: 2.0 mm is 20000 units, so 10000 is
    // stored.
    panel.SE_Aussen->SetValue(2.0f);
    panel.SE_Aussen->OnEditChange(panel.SE_Aussen);
    // Counted from the start of the test, so this also proves that the commit of the untouched
    // field took no snapshot.
    EXPECT_EQ(snapshots, 1);
    EXPECT_EQ(a->Size1, 10000);
    EXPECT_EQ(b->Size1, 10000);
    // Writing one field must not level the others: the differing inner sizes survive the edit of
    // the outer one.
    EXPECT_EQ(a->Size2, 4000);
    EXPECT_EQ(b->Size2, 3000);
}

TEST_F(PanelWindowTest, TrackPageShowsTheCurrentEstimateAndGreyEnds)
{
    auto add = [](uint8_t form) {
        auto t = std::make_unique<TObjekt>();
        // A width of 10000 units is 1.0 mm, and the two points lie 100000 units apart, which the
        // panel shows as 10.000 mm.
        InitTrack(*t, 10000, 1);
        t->Points = {MakeFPoint(0, 0), MakeFPoint(100000, 0)};
        t->Form = form;
        t->Selected = 1;
        return G.Objekte.Add(std::move(t));
    };
    TObjekt* t1 = add(1);
    TEigenschaftenDlg panel;
    panel.ShowSelection();
    EXPECT_EQ(panel.L_IMax->text(), "3.13 A");
    EXPECT_EQ(panel.SB_Imax->text(), QString::fromUtf8(" * (35µ / 20°)"));
    EXPECT_EQ(panel.L_Laenge->text(), "10.000 mm");
    TObjekt* t2 = add(0);
    panel.ShowSelection();
    // The tracks differ in Form, 1 against 0, so the button for the ends can show neither state
    // and carries the Mixed property instead.
    EXPECT_TRUE(panel.SB_StartFlat->property("Mixed").toBool());
    // With two tracks selected the estimate is hidden, even though both have the same width.
    EXPECT_FALSE(panel.L_IMax->isVisibleTo(&panel));
    panel.SE_Breite1->OnBackup(panel.SE_Breite1);
    panel.SE_Breite1->SetValue(0.5f);
    panel.SE_Breite1->OnEditChange(panel.SE_Breite1);
    // Unlike the pad sizes, a track stores its full width: 0.5 mm becomes 5000. The mixed Form
    // values checked next must come through this edit unchanged.
    EXPECT_EQ(t1->Width, 5000);
    EXPECT_EQ(t2->Width, 5000);
    EXPECT_EQ(t1->Form, 1);
    EXPECT_EQ(t2->Form, 0);
}

TEST_F(PanelWindowTest, UnTickingMultilayerAsksOnlyWithInnerElements)
{
    // Set before ShowSelection, so that the box is loaded ticked and the first click takes the
    // tick away.
    G.InnerLayers = 1;
    TEigenschaftenDlg panel;
    int changes = 0;
    panel.OnBoardChanged = [&] { ++changes; };
    panel.ShowSelection();
    {
        // Confined to this block so that the second click gets a responder with an empty request
        // list. The Cancel answer would show up as a ticked box if a question were asked here.
        pf::ui::ScopedMsgResponder boxes(pf::ui::Cancel);
        panel.CB_InnerLayer->click();
        EXPECT_TRUE(boxes.requests().empty());
        EXPECT_EQ(changes, 1);
    }
    // setChecked does not emit clicked, so ticking the box this way restores the start state
    // without counting as a board change; the final count of 1 depends on that.
    panel.CB_InnerLayer->setChecked(true);
    auto inner = std::make_unique<TObjekt>();
    // Layer 5 counts as an inner layer, so this one track is enough to bring up the question.
    InitTrack(*inner, 2000, 5);
    G.Objekte.Add(std::move(inner));
    pf::ui::ScopedMsgResponder boxes(pf::ui::Cancel);
    panel.CB_InnerLayer->click();
    ASSERT_EQ(boxes.requests().size(), 1u);
    EXPECT_TRUE(boxes.requests()[0].text.startsWith("Alle Elemente auf den inneren Layern"));
    EXPECT_TRUE(panel.CB_InnerLayer->isChecked()) << "Cancel ticks the box again";
    EXPECT_EQ(changes, 1);
}

TEST_F(PanelWindowTest, ComponentListRowsRenameAndScreens)
{
    for (int language : {0, 1}) {
        ResetState();
        G.Language = uint8_t(language);
        // The 89.96 is there for the rotation column, which rounds it and shows 90°.
        ct::AddPart(G.Objekte, {.Id = 1, .Name = "R10", .Value = "1k", .Rotation = 89.96});
        ct::AddPart(G.Objekte, {.Id = 2, .Name = "r3", .Value = "2k", .X = 200000, .Bottom = true, .PickPlace = false});
        // Has no value label, so its value cell has nothing to write to and must not be editable.
        ct::AddPart(G.Objekte, {.Id = 3, .Name = "R2", .Value = nullptr, .X = 400000, .Smd = false,
                                .Comment = "Kohle"});
        TBTList list;
        list.Shown = 1;
        list.resize(340, 300);
        list.RebuildList();
        list.show();
        ASSERT_EQ(list.SG1->rowCount(), 3);
        // Names sort by their number and without regard to case: R2, r3, R10. A plain string sort
        // would give R10, R2, r3 and fail here.
        EXPECT_EQ(list.SG1->item(0, ColName)->text(), "R2");
        EXPECT_EQ(list.SG1->item(2, ColRotation)->text(), QString::fromUtf8("90°"));
        EXPECT_FALSE(list.SG1->item(0, ColValue)->flags() & Qt::ItemIsEditable);
        EXPECT_TRUE(list.SG1->item(1, ColValue)->flags() & Qt::ItemIsEditable);
        // Choosing a row selects the component on the board.
        list.SG1->setCurrentCell(1, 1);
        // Row 1 is r3, component 2. Its pads and labels must all be selected, and the elements of
        // the other two components must not be.
        for (const TObjekt* o : G.Objekte)
            EXPECT_EQ(o->Selected, o->ComponentId == 2 ? 1 : 0);
        Shot(list, QStringLiteral("component_list_%1.png").arg(LanguageTag[language]));
        // Renaming in place.
        list.SG1->item(1, ColValue)->setText("4k7");
        EXPECT_EQ(FindComponentIdText(2) ? LabelOfCell(G.Objekte, 2, ColValue)->Text : QString(), "4k7");
        // Hiding every optional column.
        for (QCheckBox* box : list.ViewBoxes)
            if (box)
                box->setChecked(false);
        EXPECT_EQ(list.GetOptBreite(), 46 + 46 + 2);
    }
}

TEST_F(PanelWindowTest, ExportDialogPreviewsAndReportsAFailedWrite)
{
    for (int language : {0, 1}) {
        ResetState();
        G.Language = uint8_t(language);
        // With the origin at 0,0 the exported coordinates are the board positions themselves:
        // 254000 units become 25.40 mm.
        G.Nullpunkt = {0, 0};
        ct::AddPart(G.Objekte, {.Id = 1, .Name = "R1", .Value = "10k", .X = 100000, .Y = 200000});
        ct::AddPart(G.Objekte, {.Id = 2, .Name = "C1", .Value = "100n", .X = 254000, .Y = 127000, .Rotation = 90});
        // The dialog is given the address of this vector, so it is declared first and outlives the
        // dialog.
        std::vector<TListEintrag> entries = RebuildEntries(G.Objekte);
        TBT_ExportDlg dlg;
        TExportOptions o;
        o.Delimiter = u';';
        dlg.SetOptions(o);
        dlg.SetEntries(&entries);
        // Rows are numbered after sorting, not by component id: C1 has id 2 but is row 1.
        EXPECT_EQ(dlg.Memo1->toPlainText(), "1;C1;100n;Top;25.40;12.70;90\n2;R1;10k;Top;10.00;20.00;0");
        dlg.RB_Tab->setChecked(true);
        dlg.Columns[ExPackage]->setChecked(true);
        // A newly ticked column goes to the end of the order, which is why 0805 is the last field
        // of the written row further down.
        EXPECT_EQ(dlg.Options().Order.back(), ExPackage);
        dlg.show();
        QApplication::processEvents();
        Shot(dlg, QStringLiteral("component_export_%1.png").arg(LanguageTag[language]));

        TStubChooser chooser;
        dlg.SetFileChooser(&chooser);
        dlg.BoardFileName = [] { return QStringLiteral("/x/timer.plq6"); };
        QTemporaryDir dir;
        // The folder "missing" is never created, so opening the file fails and the error path
        // runs.
        chooser.answer = dir.path() + "/missing/out.txt";
        pf::ui::ScopedMsgResponder boxes;
        EXPECT_FALSE(dlg.B_ExportierenClick());
        // Folder and extension of the board file are replaced: /x/timer.plq6 leads to the proposal
        // timer.txt. The name is proposed before the write is tried, so it is set although the
        // export failed.
        EXPECT_EQ(chooser.proposed, "timer.txt");
        ASSERT_EQ(boxes.requests().size(), 1u) << "a failed export is reported";
        EXPECT_EQ(boxes.requests()[0].icon, pf::ui::MsgIcon::Error);
        chooser.answer = dir.path() + "/out.txt";
        EXPECT_TRUE(dlg.B_ExportierenClick());
        QFile file(chooser.answer);
        // Opened without the Text flag, so that the \r\n at the end of a row is seen byte for byte
        // on each platform.
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        EXPECT_TRUE(text.contains("\"timer.plq6\""));
        EXPECT_TRUE(text.endsWith("2\tR1\t10k\tTop\t10.00\t20.00\t0\t0805\r\n"));
        dlg.hide();
    }
}

TEST_F(PanelWindowTest, ComponentDialogEditsLiveAndCancelRestores)
{
    for (int language : {0, 1}) {
        ResetState();
        G.Language = uint8_t(language);
        ct::AddPart(G.Objekte, {.Id = 1, .Name = "R1", .Value = "10k", .X = 100000, .Y = 100000});
        for (TObjekt* o : G.Objekte)
            o->Selected = 1;
        TBezWertDlg dlg;
        dlg.LoadComponent(G.Objekte, 0);
        // Puts the labels in their automatic places first. The second load then takes this layout
        // as its starting point, and the dump below records the state that Cancel has to bring
        // back.
        dlg.AlignTexts(true);
        dlg.LoadComponent(G.Objekte, 0);
        const QString before = fixture::DumpElements(G.Objekte);
        EXPECT_EQ(dlg.E_Bez->text(), "R1");
        dlg.show();
        // Moves the cursor to the end and drops any selected text, so the typed 5 is appended and
        // gives R15 instead of replacing the name.
        QTest::keyClick(dlg.E_Bez, Qt::Key_End);
        QTest::keyClicks(dlg.E_Bez, "5");
        EXPECT_EQ(dlg.Core.IdText->Text, "R15");
        EXPECT_TRUE(dlg.AlignTexts(false)) << "placed labels follow the change";
        Shot(dlg, QStringLiteral("component_dialog_%1.png").arg(LanguageTag[language]));
        dlg.SetExpanded(true);
        // TPart sets PickPlace by default, so the first click switches it off and the second
        // switches it on again.
        dlg.CB_PickPlaceData->click();
        EXPECT_EQ(dlg.Core.IdText->PlaceSet, 0) << "it was on";
        dlg.CB_PickPlaceData->click();
        QApplication::processEvents();
        Shot(dlg, QStringLiteral("component_dialog_expanded_%1.png").arg(LanguageTag[language]));
        dlg.CancelBtn->click();
        EXPECT_EQ(dlg.result(), TBezWertDlg::ResultCancel);
        // Compares the whole board, so a label left at a moved position would fail as well as a
        // name left changed.
        EXPECT_EQ(fixture::DumpElements(G.Objekte), before);
    }
}

TEST_F(PanelWindowTest, SeveralComponentsMarkTouchedControlsAndAskOnce)
{
    for (int16_t id : {1, 2, 3})
        ct::AddPart(G.Objekte, {.Id = id, .Name = "R", .Value = "1k", .X = id * 200000.0});
    for (TObjekt* o : G.Objekte)
        o->Selected = 1;
    TBezWertDlg dlg;
    dlg.LoadComponent(G.Objekte, 0);
    ASSERT_TRUE(dlg.Core.MultiComponent);
    dlg.show();
    dlg.E_Package->setText("0603");
    // setText does not emit textEdited, so the signal that marks the field as touched by the user
    // is sent by hand.
    emit dlg.E_Package->textEdited("0603");
    // Just the touched field may be marked: on OK a marked field is written to all three
    // components.
    EXPECT_EQ(dlg.Marks(), uint32_t(MarkPackage));
    EXPECT_NE(dlg.E_Package->styleSheet().indexOf("#a6caf0"), -1);
    Shot(dlg, "component_dialog_marked_en.png");
    pf::ui::ScopedMsgResponder boxes(pf::ui::Yes);
    dlg.OKBtn->click();
    EXPECT_EQ(boxes.requests().size(), 1u);
    // The package is stored on the identifier label of a component, not on its pads.
    for (int16_t id : {1, 2, 3})
        EXPECT_EQ(FindComponentIdText(id)->Package, "0603") << id;
}

TEST_F(PanelWindowTest, AttachedToTheMainWindow)
{
    TForm1& form = Open(1);
    EXPECT_FALSE(form.Action("TB_Bauteile")->isEnabled());
    panels_ = AttachComponentPanels(form);
    ASSERT_EQ(ComponentPanels(), panels_.get());
    EXPECT_EQ(GetPanelServices().ComponentList, &panels_->ComponentList());
    // The side-panel layout shows and hides them.
    std::unique_ptr<TSidePanelWiring> sides = AttachSidePanels(form);
    for (const char* name : {"TB_Eigenschaften", "Eigenschaften2", "TB_Bauteile", "Bauteile1"})
        EXPECT_TRUE(form.Action(QString::fromLatin1(name))->isEnabled()) << name;

    ct::AddPart(G.Objekte, {.Id = 1, .Name = "R1", .Value = "10k", .X = 300000, .Y = -500000});
    auto pad = std::make_unique<TObjekt>();
    InitPad(*pad, MakeFPoint(500000, -500000), 1, 8000, 4000, PadRound);
    TObjekt* loose = G.Objekte.Add(std::move(pad));

    form.Action("TB_Bauteile")->trigger();
    EXPECT_TRUE(panels_->ComponentList().isVisible());
    // The loose pad belongs to no component and gets no row.
    EXPECT_EQ(panels_->ComponentList().SG1->rowCount(), 1);
    form.Action("TB_Eigenschaften")->trigger();
    EXPECT_TRUE(panels_->Properties().isVisible());

    // A double click on a loose pad opens its page.
    panels_->EditElement(*loose);
    EXPECT_EQ(panels_->Properties().CurrentPage(), PagePad);
    EXPECT_EQ(loose->Selected, 1);
    // The selection changing elsewhere is followed.
    loose->Selected = 0;
    // Clearing the flag alone tells nobody; this call makes the panel read the selection again.
    // With nothing selected it falls back to the board page.
    form.UpdateCommandStates();
    EXPECT_EQ(panels_->Properties().CurrentPage(), PageBoard);
    QApplication::processEvents();
    Shot(form, "main_window_panels_en.png");

    // A double click on a component member opens the dialog; Cancel restores.
    const size_t undo = UndoList().size();
    const QString before = fixture::DumpElements(G.Objekte);
    // EditElement does not return until the modal dialog closes, so the answer is queued
    // beforehand and runs inside the dialog's own event loop.
    QTimer::singleShot(50, [] {
        if (auto* d = qobject_cast<TBezWertDlg*>(QApplication::activeModalWidget())) {
            d->E_Bez->setText("X9");
            emit d->E_Bez->textEdited("X9");
            d->CancelBtn->click();
        }
    });
    // AddPart puts the pads in front of the labels, so element 0 is a pad of component 1, not its
    // name.
    panels_->EditElement(*G.Objekte[0]);
    EXPECT_EQ(UndoList().size(), undo);
    EXPECT_EQ(FindComponentIdText(1)->Text, "R1");
    // OK keeps the change as one undo step.
    QTimer::singleShot(50, [] {
        if (auto* d = qobject_cast<TBezWertDlg*>(QApplication::activeModalWidget())) {
            d->E_Bez->setText("X9");
            emit d->E_Bez->textEdited("X9");
            d->OKBtn->click();
        }
    });
    // The same edit reached by component id; the result tells OK from Cancel.
    EXPECT_EQ(panels_->EditComponent(1), TBezWertDlg::ResultOk);
    EXPECT_EQ(FindComponentIdText(1)->Text, "X9");
    EXPECT_EQ(UndoList().size(), undo + 1);
    // The list, open since the start of the test, shows the new name without being rebuilt by
    // hand.
    EXPECT_EQ(panels_->ComponentList().SG1->item(0, ColName)->text(), "X9");
    (void)before;
    // The unit switch of the main window reaches the panel.
    form.SB_EinheitClick();
    EXPECT_TRUE(panels_->Properties().SE_BoardX->MIL());
    form.SB_EinheitClick();
    EXPECT_FALSE(panels_->Properties().SE_BoardX->MIL());

    // Taken down in reverse order of attaching: the layout that shows and hides the panels goes
    // before the panels. The checks after it make sure that no service pointer is left behind.
    sides.reset();
    panels_.reset();
    EXPECT_EQ(GetPanelServices().ComponentList, nullptr);
    EXPECT_EQ(ComponentPanels(), nullptr);
}

TEST_F(PanelWindowTest, ThermalSpokeButtonsOfATurnedPad)
{
    for (int language : {0, 1}) {
        ResetState();
        G.Language = uint8_t(language);
        auto o = NewObjekt();
        InitPad(*o, MakeFPoint(0, 0), 1, 8000, 4000, PadSquare);
        // Turns the outline of the pad a quarter, which is what shifts the spoke buttons against
        // the stored bits.
        RotatePointList(o->Points, o->Pos, -90);
        o->Thermal = 1;
        o->Clearance = 4000;
        for (int layer : {1, 3, 5, 6})
            SetThermalSpokes(*o, 0x01, layer);
        o->Selected = 1;
        TObjekt* pad = G.Objekte.Add(std::move(o));
        TEigenschaftenDlg panel;
        panel.resize(220, 520);
        panel.show();
        panel.ShowSelection();
        ASSERT_TRUE(panel.Panel_TH->isVisibleTo(&panel));
        // Eight buttons cover a full turn, so one step is 45° and the quarter turn is two steps:
        // stored bit 0 lights button index 2.
        for (size_t k = 0; k < 8; ++k)
            EXPECT_EQ(panel.SB_TH[k]->property("Spoke").toBool(), k == 2) << "button " << k + 1;
        int snapshots = 0;
        panel.OnBeforeChange = [&] { ++snapshots; };
        panel.SB_TH[4]->click();
        EXPECT_EQ(snapshots, 1);
        // Button index 4 minus the two steps is bit 2, so 0x01 becomes 0x05. The click reaches the
        // other copper layers too, as the check of layer 6 shows.
        EXPECT_EQ(GetThermalSpokes(*pad, 1), 0x05);
        EXPECT_EQ(GetThermalSpokes(*pad, 6), 0x05);
        QApplication::processEvents();
        Shot(panel, QStringLiteral("properties_thermal_pad_%1.png").arg(LanguageTag[language]));
    }
}

TEST_F(PanelWindowTest, AnEditAfterTheBoardChangedUnderThePanelTouchesNoFreedElement)
{
    TObjekt* a = G.Objekte.Add(NewObjekt());
    InitPad(*a, MakeFPoint(0, 0), 1, 8000, 4000, PadRound);
    a->Selected = 1;
    TEigenschaftenDlg panel;
    panel.ShowSelection();
    ASSERT_EQ(panel.CurrentPage(), PagePad);
    // Undo replaces every element while the panel still shows the old ones.
    G.Objekte.Clear();
    // From here on the pointer to the pad dangles, and nobody has told the panel. The edit itself
    // has to notice that its elements are gone before it writes to them.
    panel.SE_Aussen->OnBackup(panel.SE_Aussen);
    panel.SE_Aussen->SetValue(3.0f);
    panel.SE_Aussen->OnEditChange(panel.SE_Aussen);
    EXPECT_EQ(panel.CurrentPage(), PageBoard) << "the panel shows the board as it is now";
}
