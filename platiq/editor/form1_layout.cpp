// The areas of the main window: tool panel on the left, rulers, board view
// and board tabs in the centre, the side panels on the right, the status bar
// with the layer panel at the bottom.
#include "platiq/editor/form1.h"

#include "platform/language.h"

#include "platiq/editor/board_keys.h"
#include "platiq/editor/board_view.h"
#include "platiq/editor/form1_texts.h"
#include "platiq/editor/panel_splitter.h"
#include "platform/language.h"
#include "platiq/editor/plq_spin_edit.h"
#include "platiq/editor/toolbar_glyphs.h"
#include "shared/scroll_box_ex.h"

#include <QAction>
#include <QActionGroup>
#include <QContextMenuEvent>
#include <QCursor>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QScrollArea>
#include <QStatusBar>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>

namespace plq {

namespace {

// The least width of the tool panel. Tool_ScrollBoxResize widens it when captions or a scroll bar
// need more, and the thumbnail's width is derived from it.
constexpr int ToolPanelWidth = 97;

// Layer numbers of the layer panel's columns, left to right.
constexpr int LayerColumns[7] = {1, 2, 5, 6, 3, 4, 7};
// Indexed by layer number, not by column, with an empty entry for the unused 0. The third column
// holds layer 5 and so gets SB_I1.
constexpr const char* LayerButtonNames[8] = {"", "SB_K1", "SB_B1", "SB_K2", "SB_B2", "SB_I1", "SB_I2", "SB_U"};
constexpr const char* LayerRadioNames[8] = {"", "RB_K1", "RB_B1", "RB_K2", "RB_B2", "RB_I1", "RB_I2", "RB_U"};

// The name is both the key of the caption text and the object name, by which findChild can reach
// the label. The parent owns the label.
QLabel* Label(QWidget* parent, const char* name)
{
    auto* l = new QLabel(MainText(name, TTextProp::Caption, 0), parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

// Works like Label, with one name for text and object. Callers that want an icon, a symbol or a
// raised frame change the button afterwards.
QToolButton* Button(QWidget* parent, const char* name)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(MainText(name, TTextProp::Caption, 0));
    b->setAutoRaise(true);
    return b;
}

}  // namespace

// Creates the central widget and its horizontal row, which has to exist before the other build
// steps: BuildToolPanel fills the ToolPanel made here, and BuildSidePanels appends its hosts to
// the same row.
void TForm1::BuildCentre()
{
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("Panel1"));
    auto* row = new QHBoxLayout(central);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    setCentralWidget(central);

    ToolPanel = new QWidget(central);
    ToolPanel->setObjectName(QStringLiteral("ToolPanel"));
    ToolPanel->setFixedWidth(ToolPanelWidth);
    row->addWidget(ToolPanel);

    Panel4 = new QWidget(central);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    // A plain widget takes no focus by itself; with this policy the board area gets it by click
    // and by the Tab key.
    Panel4->setFocusPolicy(Qt::StrongFocus);
    Panel4->setAccessibleName(pf::Tr3(G.Language, "Platine", "Board", "Carte"));
    // The stretch of 1 gives the board area the width that the tool panel and the side panels
    // leave over.
    row->addWidget(Panel4, 1);
    // Row 0 holds the horizontal ruler across both columns, row 1 the vertical ruler and the
    // scroll box, row 2 the board tabs.
    auto* grid = new QGridLayout(Panel4);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);

    HScalePaintBox = new pf::ui::PaintBox(Panel4);
    HScalePaintBox->setObjectName(QStringLiteral("HScalePaintBox"));
    HScalePaintBox->setFixedHeight(20);
    HScalePaintBox->onPaint = [this](pf::Surface& s) { PaintRuler(s, true); };
    // Rulers and board view share this condition, so none of them paints while G.Busy is set.
    HScalePaintBox->canPaint = [] { return !G.Busy; };
    grid->addWidget(HScalePaintBox, 0, 0, 1, 2);
    // A child of the ruler, not a grid cell. Its 24 by 20 pixels match the vertical ruler's width
    // and this ruler's height, so it fills the corner where the two meet.
    SB_Einheit = new QToolButton(HScalePaintBox);
    SB_Einheit->setObjectName(QStringLiteral("SB_Einheit"));
    SB_Einheit->setGeometry(0, 0, 24, 20);
    SB_Einheit->setText(QStringLiteral("mm"));
    SB_Einheit->setAutoRaise(true);
    connect(SB_Einheit, &QToolButton::clicked, this, [this] { SB_EinheitClick(); });

    VScalePaintbox = new pf::ui::PaintBox(Panel4);
    VScalePaintbox->setObjectName(QStringLiteral("VScalePaintbox"));
    VScalePaintbox->setFixedWidth(24);
    VScalePaintbox->onPaint = [this](pf::Surface& s) { PaintRuler(s, false); };
    VScalePaintbox->canPaint = [] { return !G.Busy; };
    grid->addWidget(VScalePaintbox, 1, 0);

    ScrollBoxEx1 = new shared::TScrollBoxEx(Panel4);
    ScrollBoxEx1->setObjectName(QStringLiteral("ScrollBoxEx1"));
    ScrollBoxEx1->setAccessibleName(Panel4->accessibleName());
    ScrollBoxEx1->setFrameShape(QFrame::NoFrame);
    ScrollBoxEx1->SmoothScrolling = false;
    ScrollBoxEx1->WillsteZoom = true;
    ScrollBoxEx1->SetIncrements(20, 20);
    grid->addWidget(ScrollBoxEx1, 1, 1);
    // Row 1 and column 1 take all extra space, so resizing the window enlarges the scroll box and
    // leaves the rulers' thickness alone.
    grid->setRowStretch(1, 1);
    grid->setColumnStretch(1, 1);

    // Made without a parent, since setViewport hands it to the scroll box as the surface that
    // shows the board.
    PaintBox1 = new TBoardView;
    PaintBox1->setObjectName(QStringLiteral("PaintBox1"));
    ScrollBoxEx1->setViewport(PaintBox1);
    PaintBox1->onPaint = [this](pf::Surface& s) { PaintBox1Paint(s); };
    PaintBox1->canPaint = [] { return !G.Busy; };
    PaintBox1->OnWheel = [this](QWheelEvent* e) {
        const QPoint delta = e->angleDelta();
        // A purely horizontal wheel movement is reported as not handled; otherwise HandleWheel
        // decides.
        if (delta.y() == 0)
            return false;
        return HandleWheel(e->position().toPoint(), delta.y());
    };
    PaintBox1->OnContextMenu = [this](QContextMenuEvent* e) {
        // popup returns at once and the menu's commands run later, when the pointer has moved on,
        // so the clicked point is stored here. It is in screen coordinates.
        NewZeroPoint = e->globalPos();
        EraseOverlays();
        PopupMenu->popup(e->globalPos());
    };
    PaintBox1->OnMouseEnter = [this] {
        mouseInBoard_ = true;
        ApplicationHint();
    };
    PaintBox1->OnMouseLeave = [this] { PaintBox1MouseLeave(); };

    ScrollBoxEx1->OnScroll = [this](shared::TScrollBoxEx*, uint16_t, bool horz) { ScrollBoxEx1Scroll(horz); };
    ScrollBoxEx1->OnPositionChanged = [this](shared::TScrollBoxEx* box) {
        // The new position is stored before anything is invalidated, so the next painting finds
        // it. Both rulers are invalidated along with the board to stay in step with it.
        G.BoardScrollPos = {box->HorzPosition(), box->VertPosition()};
        InvalidateBoardView();
        HScalePaintBox->invalidate();
        VScalePaintbox->invalidate();
    };
    ScrollBoxEx1->OnResize = [this](shared::TScrollBoxEx*) { ScrollBoxEx1Resize(); };
    // The callback brings no pointer position, so it is read from the cursor and converted to the
    // view's coordinates. Zooming in and out use the same factor of 1.3.
    ScrollBoxEx1->OnZoomUp = [this](shared::TScrollBoxEx*) {
        ZoomInAtCursor(1.3, PaintBox1->mapFromGlobal(QCursor::pos()));
    };
    ScrollBoxEx1->OnZoomDown = [this](shared::TScrollBoxEx*) {
        ZoomOutAtCursor(1.3, PaintBox1->mapFromGlobal(QCursor::pos()));
    };

    TabSet = new QTabBar(Panel4);
    TabSet->setObjectName(QStringLiteral("TabSet"));
    TabSet->setShape(QTabBar::RoundedSouth);
    TabSet->setExpanding(false);
    TabSet->setDrawBase(false);
    // Without this policy the signal for the tab menu, connected below, would not be emitted.
    TabSet->setContextMenuPolicy(Qt::CustomContextMenu);
    // This signal also comes when code changes the current tab or adds the first one, not just on
    // a click.
    connect(TabSet, &QTabBar::currentChanged, this, &TForm1::TabSetChange);
    connect(TabSet, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PlatinenPopup->popup(TabSet->mapToGlobal(p)); });
    grid->addWidget(TabSet, 2, 0, 1, 2);
}

// Fills ToolPanel with a scroll area holding one column: tool buttons, grid button, five spin
// edits and, at the bottom, the board thumbnail.
void TForm1::BuildToolPanel()
{
    auto* outer = new QVBoxLayout(ToolPanel);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    Tool_ScrollBox = new QScrollArea(ToolPanel);
    Tool_ScrollBox->setObjectName(QStringLiteral("Tool_ScrollBox"));
    Tool_ScrollBox->setAccessibleName(pf::Tr3(G.Language, "Werkzeuge", "Tools", "Outils"));
    Tool_ScrollBox->setFrameShape(QFrame::NoFrame);
    Tool_ScrollBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Lets the column follow the width of the scroll area, so the expanding buttons fill it.
    Tool_ScrollBox->setWidgetResizable(true);
    outer->addWidget(Tool_ScrollBox);

    auto* tools = new QWidget;
    auto* column = new QVBoxLayout(tools);
    column->setContentsMargins(2, 2, 2, 2);
    column->setSpacing(1);
    // An action group is exclusive by default, so checking one tool unchecks the one before.
    auto* group = new QActionGroup(this);
    for (const char* name : {"SB_Standard", "SB_Zoom", "SB_Line", "SB_Circle", "SB_SMDPad", "SB_Ring",
                             "SB_Rechteck", "SB_Polygon", "SB_Vieleck", "SB_LineText", "SB_Loetstopp", "SB_Connect",
                             "SB_AutoRoute", "SB_Test", "SB_Messen", "SB_RealAnsicht"}) {
        // Compares the characters, not the pointers. SB_Standard alone gets its handler here; the
        // other tools start with an empty function.
        const bool standard = std::string_view(name) == "SB_Standard";
        QAction* a = AddAction(nullptr, name, standard ? std::function<void()>([this] { SelectStandardTool(); })
                                                       : std::function<void()>());
        a->setCheckable(true);
        group->addAction(a);
        auto* b = new QToolButton(tools);
        b->setObjectName(QString::fromLatin1(name));
        // The button takes its text, enabled state and check mark from the action, so code changes
        // the action and the button follows.
        b->setDefaultAction(a);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        b->setAutoRaise(false);
        column->addWidget(b);
    }
    // Comes after the loop because the action is looked up by name. Checking it from code emits no
    // triggered signal; it just marks the tool.
    Action(QStringLiteral("SB_Standard"))->setChecked(true);

    column->addSpacing(6);
    SB_Raster = Button(tools, "SB_Raster");
    // The menu opens as soon as the button is pressed.
    SB_Raster->setPopupMode(QToolButton::InstantPopup);
    SB_Raster->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    SB_Raster->setAutoRaise(false);
    column->addWidget(SB_Raster);

    column->addSpacing(6);
    const char* spinNames[5] = {"SE_Breite", "SE_Aussen", "SE_Innen", "SE_SMDPad_X", "SE_SMDPad_Y"};
    for (int i = 0; i < 5; ++i) {
        auto* e = new TPlqSpinEdit(tools);
        e->setObjectName(QString::fromLatin1(spinNames[i]));
        e->SetMitEinheit(true);
        // Their tool values come with the tools.
        e->SetEnabled(false);
        column->addWidget(e);
        // The array keeps the order of the names above: SE_Breite is 0 and SE_SMDPad_Y is 4.
        ToolSpinEdits[size_t(i)] = e;
    }
    // Takes up the spare height and so pushes the thumbnail to the bottom of the column.
    column->addStretch(1);

    // The board thumbnail with the visible part.
    auto* thumb = new QWidget(tools);
    thumb->setObjectName(QStringLiteral("P_PlatinenZoom"));
    // The panel's least width less the column's margins of 2 pixels on each side: 97 - 4 = 93.
    thumb->setFixedSize(ToolPanelWidth - 4, 86);
    BV_Platine = new QFrame(thumb);
    BV_Platine->setObjectName(QStringLiteral("BV_Platine"));
    BV_Platine->setFrameShape(QFrame::Box);
    SH_Platine = new TShape(thumb);
    SH_Platine->setObjectName(QStringLiteral("SH_Platine"));
    SH_Platine->setStyleSheet(QStringLiteral("background-color: #1e6e1e;"));
    // A child of SH_Platine, so its position is relative to the board's shape and it is clipped at
    // that shape's edges.
    SH_Zoom = new TShape(SH_Platine);
    SH_Zoom->setObjectName(QStringLiteral("SH_Zoom"));
    SH_Zoom->setStyleSheet(QStringLiteral("background-color: transparent; border: 1px solid #ff2020;"));
    SH_Zoom->OnMouseDown = [this](QMouseEvent* e) { SH_ZoomMouseDown(e); };
    SH_Zoom->OnMouseMove = [this](QMouseEvent* e) { SH_ZoomMouseMove(e); };
    SH_Zoom->OnMouseUp = [this](QMouseEvent* e) { SH_ZoomMouseUp(e); };
    column->addWidget(thumb);
    Tool_ScrollBox->setWidget(tools);
    // Installed after setWidget, because the resize handler uses the scroll area's widget without
    // a null test.
    Tool_ScrollBox->installEventFilter(this);
}

// Fits the tool panel's width to its contents. If the column needs 110 pixels and is too tall, the
// result is 110 + 16 = 126; if it needs 90 and fits, the minimum of 97 holds.
void TForm1::Tool_ScrollBoxResize()
{
    // Room for the scroll bar when the tools do not fit the height.
    QWidget* tools = Tool_ScrollBox->widget();
    const QSize needed = tools->minimumSizeHint();
    const bool fits = needed.height() <= Tool_ScrollBox->height();
    const int bar = fits ? 0 : 16;
    // Wider where the language's captions need it.
    const int wanted = std::max(ToolPanelWidth, needed.width()) + bar;
    // Setting the width resizes the scroll area, which leads back here through the event filter.
    // The comparison ends that cycle once the width is right.
    if (ToolPanel->width() != wanted)
        ToolPanel->setFixedWidth(wanted);
}

// Only listens: the event goes on to the base class, so the scroll area still handles its own
// resizing.
bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Tool_ScrollBox && event->type() == QEvent::Resize)
        Tool_ScrollBoxResize();
    return QMainWindow::eventFilter(watched, event);
}

// Relies on BuildCentre having given the central widget a QHBoxLayout, since the cast is
// unchecked. The hosts are appended to the right of the board area in table order.
void TForm1::BuildSidePanels()
{
    // Hosts of the side panels, from left to right; hidden until a panel
    // is shown in them.
    auto* row = static_cast<QHBoxLayout*>(centralWidget()->layout());
    // Each header carries the button that closes its panel through the
    // panel's own command (the DRC panel brings its header along).
    struct THost {
        const char* Name;
        // Null means that the host gets no header row; the close button and the command are then
        // not used either.
        const char* Header;
        const char* Close;
        const char* Command;
    };
    const THost hosts[] = {
        {"P_Selector", "Panel3", "SB_Selector", "Selector1"},
        {"P_Bauteile", "Panel2", "SB_Bauteile", "Bauteile1"},
        {"P_Eigenschaften", "Panel7", "SB_Eigenschaften", "Eigenschaften2"},
        {"P_DRC", nullptr, nullptr, nullptr},
        {"P_Makro", "Panel6", "SB_Makros", "Makrofenster1"},
    };
    for (const auto& [host, header, close, command] : hosts) {
        auto* panel = new QFrame(centralWidget());
        panel->setObjectName(QString::fromLatin1(host));
        panel->setFrameShape(QFrame::StyledPanel);
        auto* layout = new QVBoxLayout(panel);
        layout->setContentsMargins(0, 0, 0, 0);
        if (header) {
            auto* head = new QHBoxLayout;
            head->setContentsMargins(0, 0, 0, 0);
            head->addWidget(Label(panel, header));
            head->addStretch(1);
            QToolButton* b = Button(panel, close);
            b->setText(QString::fromUtf8("\u00D7"));
            // A hint may hold a short and a long part separated by a bar. "Close|Closes the panel"
            // would give the tool tip "Close"; without a bar the whole text is used.
            const QString hint = MainText(close, TTextProp::Hint, G.Language).section(u'|', 0, 0);
            b->setToolTip(hint);
            b->setAccessibleName(hint);
            // The action is looked up at the moment of the click, so it need not exist yet while
            // the panels are built. A missing or disabled action makes the click do nothing. Using
            // the command keeps its check mark in step with the panel.
            connect(b, &QToolButton::clicked, this, [this, name = QString::fromLatin1(command)] {
                if (QAction* a = Action(name); a && a->isEnabled())
                    a->trigger();
            });
            head->addWidget(b);
            layout->addLayout(head);
        }
        // The macro panel is added through the host's layout, so the layout has to be in place
        // before this call.
        if (qstrcmp(host, "P_Makro") == 0)
            BuildMakroPanel(panel);
        else
            layout->addStretch(1);
        // Hidden explicitly, which the macro panel's toggle depends on: it asks isHidden to choose
        // between showing and hiding.
        panel->hide();
        // The macro and the component panel can be made wider or narrower.
        if (qstrcmp(host, "P_Makro") == 0 || qstrcmp(host, "P_Bauteile") == 0) {
            const bool makro = qstrcmp(host, "P_Makro") == 0;
            // Belongs to the central widget, not to the panel it resizes, because it is a separate
            // item of the row.
            auto* bar = new TPanelSplitter(panel, Qt::Vertical, makro ? 100 : 120, centralWidget());
            bar->setObjectName(QString::fromLatin1(makro ? "Splitter1" : "Splitter2"));
            bar->setAccessibleName(makro ? pf::Tr3(G.Language, "Breite des Makrofensters", "Width of the macro panel",
                                                   "Largeur du panneau macros")
                                         : pf::Tr3(G.Language, "Breite der Bauteilliste", "Width of the component list",
                                                   "Largeur de la liste des composants"));
            (makro ? Splitter1 : Splitter2) = bar;
            // Added before its panel, so the bar lies along the panel's left edge.
            row->addWidget(bar);
        }
        row->addWidget(panel);
    }
}

// Fills the status bar from left to right: layer panel, legend, template button, ground plane
// group, template group, help text and, at the right end, the key display.
void TForm1::BuildStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("Statusbar"));
    bar->setFixedHeight(38);
    bar->setSizeGripEnabled(false);

    GP_Layer = new QWidget(bar);
    GP_Layer->setObjectName(QStringLiteral("GP_Layer"));
    auto* grid = new QGridLayout(GP_Layer);
    grid->setContentsMargins(2, 0, 2, 0);
    grid->setHorizontalSpacing(0);
    grid->setVerticalSpacing(0);
    // Both captions are kept because the wider one sets the first column's width: 60 pixels give
    // 64 with the gap, while 30 give the minimum of 48.
    QLabel* visibleLabel = Label(GP_Layer, "P_LayerSichtbar");
    QLabel* activeLabel = Label(GP_Layer, "P_LayerAktiv");
    // A gap between the longer caption and the first layer button, in every language.
    grid->setColumnMinimumWidth(0, std::max(48, std::max(visibleLabel->sizeHint().width(),
                                                         activeLabel->sizeHint().width()) + 4));
    grid->addWidget(visibleLabel, 0, 0);
    grid->addWidget(activeLabel, 1, 0);
    // Walks the columns in display order and translates each to its layer number; the stored
    // pointers are indexed by layer. Grid column 0 holds the captions, hence column + 1.
    for (int column = 0; column < 7; ++column) {
        const int layer = LayerColumns[column];
        auto* b = new QToolButton(GP_Layer);
        b->setObjectName(QString::fromLatin1(LayerButtonNames[layer]));
        b->setFixedSize(24, 17);
        b->setIconSize(QSize(22, 15));
        b->setProperty("Tag", layer);
        // The layer is captured by value, so each button keeps its own number after the loop has
        // moved on.
        connect(b, &QToolButton::clicked, this, [this, layer] { SB_K1Click(layer); });
        LayerButtons[size_t(layer)] = b;
        grid->addWidget(b, 0, column + 1, Qt::AlignCenter);
        // Radio buttons with the same parent exclude each other, so one layer at a time is marked
        // active without a button group.
        auto* r = new QRadioButton(GP_Layer);
        r->setObjectName(QString::fromLatin1(LayerRadioNames[layer]));
        r->setProperty("Tag", layer);
        // clicked comes from the user alone, so SetActiveLayer can check a radio button from code
        // without starting this handler.
        connect(r, &QRadioButton::clicked, this, [this, layer] { RB_K1Click(layer); });
        LayerRadios[size_t(layer)] = r;
        grid->addWidget(r, 1, column + 1, Qt::AlignCenter);
    }
    bar->addWidget(GP_Layer);
    // The layer legend, opened by the program's command.
    QAction* legend = AddAction(nullptr, "SB_LayerInfo");
    // The icon is set on the action, from which the button takes it.
    legend->setIcon(ToolbarGlyph(GlyphInfo));
    auto* legendButton = Button(bar, "SB_LayerInfo");
    legendButton->setDefaultAction(legend);
    bar->addWidget(legendButton);

    SB_Vorlage = Button(bar, "SB_Vorlage");
    SB_Vorlage->setText(QString());
    SB_Vorlage->setIcon(ToolbarGlyph(GlyphVorlage));
    SB_Vorlage->setEnabled(false);
    bar->addWidget(SB_Vorlage);

    P_AutoMasse = new QWidget(bar);
    P_AutoMasse->setObjectName(QStringLiteral("P_AutoMasse"));
    auto* ground = new QHBoxLayout(P_AutoMasse);
    ground->setContentsMargins(2, 0, 2, 0);
    ground->setSpacing(2);
    SB_AutoMasse = Button(P_AutoMasse, "SB_AutoMasse");
    SB_AutoMasse->setIconSize(QSize(20, 20));
    // Reacts to pressing, so the ground plane switches before the button is released.
    connect(SB_AutoMasse, &QToolButton::pressed, this, [this] { SB_AutoMasseMouseDown(); });
    ground->addWidget(SB_AutoMasse);
    SE_FreistanzOffset = new TPlqSpinEdit(P_AutoMasse);
    SE_FreistanzOffset->setObjectName(QStringLiteral("SE_FreistanzOffset"));
    SE_FreistanzOffset->SetMax(10);
    // The reverse of the conversion in SE_FreistanzOffsetChange: a stored 5000 is shown as 0.5.
    // The maximum is set first.
    SE_FreistanzOffset->SetValue(G.DefaultClearance / 10000.0f);
    // Connected after the first SetValue, so filling in the default does not run the handler,
    // which would write to selected objects and update the board view.
    SE_FreistanzOffset->OnEditChange = [this](TPlqSpinEdit*) { SE_FreistanzOffsetChange(); };
    ground->addWidget(SE_FreistanzOffset);
    SB_Sperrflaeche_Polygon = Button(P_AutoMasse, "SB_Sperrflaeche_Polygon");
    SB_Sperrflaeche_Polygon->setText(QStringLiteral("P"));
    SB_Sperrflaeche_Polygon->setEnabled(false);
    ground->addWidget(SB_Sperrflaeche_Polygon);
    SB_Sperrflaeche_Rect = Button(P_AutoMasse, "SB_Sperrflaeche_Rect");
    SB_Sperrflaeche_Rect->setText(QStringLiteral("R"));
    SB_Sperrflaeche_Rect->setEnabled(false);
    ground->addWidget(SB_Sperrflaeche_Rect);
    bar->addWidget(P_AutoMasse);

    P_Vorlage = new QWidget(bar);
    P_Vorlage->setObjectName(QStringLiteral("P_Vorlage"));
    auto* templates = new QHBoxLayout(P_Vorlage);
    templates->setContentsMargins(2, 0, 2, 0);
    SB_NurVorlage = Button(P_Vorlage, "SB_NurVorlage");
    // Pressing and releasing are connected separately because both template buttons act for as
    // long as they are held.
    connect(SB_NurVorlage, &QToolButton::pressed, this, [this] { SB_NurVorlageMouseDown(); });
    // The argument true makes the release repaint the board, which brings the layers back.
    connect(SB_NurVorlage, &QToolButton::released, this, [this] { SB_NurVorlageMouseUp(true); });
    templates->addWidget(SB_NurVorlage);
    SB_HideVorlage = Button(P_Vorlage, "SB_HideVorlage");
    connect(SB_HideVorlage, &QToolButton::pressed, this, [this] { SB_HideVorlageMouseDown(); });
    connect(SB_HideVorlage, &QToolButton::released, this, [this] { SB_HideVorlageMouseUp(); });
    templates->addWidget(SB_HideVorlage);
    bar->addWidget(P_Vorlage);

    L_Hilfetext = new QLabel(bar);
    L_Hilfetext->setObjectName(QStringLiteral("L_Hilfetext"));
    L_Hilfetext->setMinimumWidth(50);
    // The stretch of 1 gives the help text all the width that the other widgets leave.
    bar->addWidget(L_Hilfetext, 1);

    KeyPanel = new QWidget(bar);
    KeyPanel->setObjectName(QStringLiteral("KeyPanel"));
    auto* keys = new QHBoxLayout(KeyPanel);
    keys->setContentsMargins(0, 0, 0, 0);
    keys->setSpacing(0);
    // The captions of the key display come in pairs of labels, placed without spacing in this
    // order.
    for (const char* name : {"L_Key_Strg", "L_Key_Strg2", "L_Key_Shift", "L_Key_Shift2", "L_Key_Leer", "L_Key_Leer2"})
        keys->addWidget(Label(KeyPanel, name));
    // The bend mode the space key steps through, as "[n/5]".
    auto* bend = new QLabel(BendModeLabel(0), KeyPanel);
    bend->setObjectName(QStringLiteral("L_Key_Leer3"));
    keys->addWidget(bend);
    // Stays out of sight until other code shows it.
    KeyPanel->hide();
    // A permanent widget sits at the right end and is not covered by temporary status messages,
    // unlike those added with addWidget.
    bar->addPermanentWidget(KeyPanel);
}

}  // namespace plq
