/*
 * Shows the autorouter's settings in a panel, turns them into the values a route needs and reports
 * a run's status and progress. The controls sit on Panel1, which moves between this form and the
 * host among the tool options, so its parent has to be checked before it is moved or deleted.
 * Track width, clearance and the grid box go through GetRouteGrid both for the display and for
 * Settings, so the grid shown is the one routed with. Stored settings are read on construction but
 * written only when SaveSettings is called.
 */
#include "platiq/panels/autorouter_dlg.h"

#include "platform/ini_file.h"
#include "platform/language.h"
#include "platform/numeric.h"
#include "platform/ui/accessible_names.h"
#include "platform/ui/input_guard.h"
#include "platiq/editor/plq_spin_edit.h"
#include "platiq/model/view_state.h"
#include "platiq/panels/side_panels.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

namespace plq {

namespace {

const QString Section = QStringLiteral("AutoRouter");

// Both length fields share the range 0.05 to 9.99 and the step 0.01, so neither a zero width nor a
// zero clearance can be set within these limits.
TPlqSpinEdit* LengthEdit(QWidget* parent, const char* name)
{
    auto* e = new TPlqSpinEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->SetNachkommaStellen(2);
    e->SetStep(0.01f);
    e->SetMin(0.05f);
    e->SetMax(9.99f);
    e->SetMitEinheit(true);
    e->setFixedSize(e->sizeHint() + QSize(20, 0));
    return e;
}

QLabel* Label(QWidget* parent, const char* name)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

QToolButton* Button(QWidget* parent, const char* name, const QString& text)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(text);
    b->setAutoRaise(true);
    return b;
}

// A field's millimetres to whole board units: the fields hold singles, whose
// 0.4 is 0.40000000596, and the grid of width + 2 x clearance must come out
// exact.
double FieldMm(TPlqSpinEdit* e) { return num::rndClamp(double(e->GetValue()) * 10000) / 10000.0; }

}  // namespace

TAutoRouter::TAutoRouter(QWidget* parent) : QWidget(parent)
{
    QVBoxLayout* column = BuildPanelForm(*this, QStringLiteral("AutoRouter"), QStringLiteral("Autorouter"));
    // The layout that comes back belongs to the panel, which is the widget that docking later
    // moves.
    Panel1 = column->parentWidget();
    // Once docked, the panel can be deleted along with its new parent; this guarded pointer then
    // turns null, while Panel1 would keep the old address.
    panelAlive_ = Panel1;

    auto* head = new QHBoxLayout;
    auto* title = Label(Panel1, "L_Titel");
    title->setText(QStringLiteral("Autorouter"));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    SB_Help = Button(Panel1, "SB_Help", QStringLiteral("?"));
    SB_Close = Button(Panel1, "SB_Close", QStringLiteral("×"));
    head->addWidget(title);
    head->addStretch(1);
    head->addWidget(SB_Help);
    head->addWidget(SB_Close);
    column->addLayout(head);

    // One column: the panel docks into the narrow tool panel.
    Label1 = Label(Panel1, "Label1");
    SE_AutoWidth = LengthEdit(Panel1, "SE_AutoWidth");
    Label2 = Label(Panel1, "Label2");
    SE_AutoAbstand = LengthEdit(Panel1, "SE_AutoAbstand");
    CB_Raster = new QCheckBox(Panel1);
    CB_Raster->setObjectName(QStringLiteral("CB_Raster"));
    Label3 = Label(Panel1, "Label3");
    L_Raster = Label(Panel1, "L_Raster");
    QPalette grey = L_Raster->palette();
    grey.setColor(QPalette::WindowText, Qt::gray);
    L_Raster->setPalette(grey);
    Label4 = Label(Panel1, "Label4");
    Progress1 = new QProgressBar(Panel1);
    Progress1->setObjectName(QStringLiteral("Progress1"));
    Progress1->setRange(0, 100);
    Progress1->setValue(0);
    Progress1->setTextVisible(true);
    Progress1->setAlignment(Qt::AlignCenter);
    // The order of this list is the order from top to bottom in the panel.
    for (QWidget* w : std::initializer_list<QWidget*>{Label1, SE_AutoWidth, Label2, SE_AutoAbstand, CB_Raster, Label3,
                                                      L_Raster, Label4, Progress1})
        column->addWidget(w);
    column->addStretch(1);

    // Off the standard resolution the form's font did not scale well.
    if (QScreen* screen = QApplication::primaryScreen(); screen && screen->logicalDotsPerInch() != 96) {
        QFont f(QStringLiteral("Arial"));
        f.setPointSize(Panel1->font().pointSize());
        Panel1->setFont(f);
    }

    // The callback is looked up at the click, because the owner sets it only after construction.
    connect(SB_Close, &QToolButton::clicked, this, [this] {
        if (OnClose)
            OnClose();
    });
    connect(SB_Help, &QToolButton::clicked, this, [this] {
        if (OnHelpRequest)
            OnHelpRequest(HelpTopic);
    });
    connect(CB_Raster, &QCheckBox::toggled, this, [this] { ShowRouteGrid(); });
    SE_AutoWidth->OnEditChange = [this](TPlqSpinEdit*) { ShowRouteGrid(); };
    SE_AutoAbstand->OnEditChange = [this](TPlqSpinEdit*) { ShowRouteGrid(); };

    // Translate needs all the controls to exist. The closing ShowRouteGrid is needed because a
    // check box emits toggled only on a change, so loading may leave the grid label unfilled.
    Translate();
    LoadSettings();
    UpdateUnits();
    ShowRouteGrid();
}

// A panel that is still a child is deleted by the QWidget destructor; only a docked one must be
// deleted here. Testing panelAlive_ first keeps Panel1 from being used after its host took it
// along.
TAutoRouter::~TAutoRouter()
{
    // The panel may be docked elsewhere: it goes with the form.
    if (panelAlive_ && Panel1->parent() != this)
        delete Panel1;
}

void TAutoRouter::Translate()
{
    const int l = G.Language;
    auto tr = [l](const char* de, const char* en, const char* fr) { return pf::Tr3(l, de, en, fr); };
    Label1->setText(tr("Breite der Leiterbahn:", "Track width:", "Epaisseur de piste:"));
    Label2->setText(tr("Mindestabstand:", "Minimum distance:", "Distance minimum:"));
    CB_Raster->setText(
        tr("Orientierung am aktuellen Raster", "Orientate on current grid", "Orientation sur la grille courante"));
    Label3->setText(tr("Raster für Autoroute:", "Grid for Autoroute:", "Grille par autorouteur:"));
    Label4->setText(tr("Status:", "Status:", "Statut:"));
    // The tooltips reuse the label texts, so the labels have to be translated first.
    SE_AutoWidth->setToolTip(Label1->text());
    SE_AutoAbstand->setToolTip(Label2->text());
    L_Raster->setToolTip(Label3->text());
    Progress1->setToolTip(Label4->text());
    SB_Help->setToolTip(tr("Hilfe", "Help", "Aide"));
    SB_Close->setToolTip(tr("Schließen", "Close", "Fermer"));
    // A change of language also puts the status line back to the ready text.
    ShowStatus(RouteText(TRouteText::Ready, l));
    pf::ui::NameControls(Panel1);
}

void TAutoRouter::LoadSettings()
{
    const pf::IniFile* ini = G.SettingsIni;
    // Without a settings file the same defaults apply as for missing entries: follow the grid, 0.4
    // mm width and 0.2 mm clearance.
    CB_Raster->setChecked(ini ? ini->ReadBool(Section, QStringLiteral("Raster"), true) : true);
    const int width = ini ? ini->ReadInteger(Section, QStringLiteral("Width"), 4000) : 4000;
    const int gap = ini ? ini->ReadInteger(Section, QStringLiteral("Abstand"), 2000) : 2000;
    // Lengths are stored as whole ten-thousandths of a mm, so 4000 becomes 0.4.
    SE_AutoWidth->SetValue(float(width / 10000.0));
    SE_AutoAbstand->SetValue(float(gap / 10000.0));
}

void TAutoRouter::SaveSettings()
{
    pf::IniFile* ini = G.SettingsIni;
    if (!ini)
        return;
    ini->WriteBool(Section, QStringLiteral("Raster"), CB_Raster->isChecked());
    // Rounding again after the multiplication makes the stored number whole: the single nearest to
    // 0.4 goes back as 4000, so loading and saving do not let the value drift.
    ini->WriteInteger(Section, QStringLiteral("Width"), num::rndClamp(FieldMm(SE_AutoWidth) * 10000));
    ini->WriteInteger(Section, QStringLiteral("Abstand"), num::rndClamp(FieldMm(SE_AutoAbstand) * 10000));
}

void TAutoRouter::UpdateUnits()
{
    SE_AutoWidth->SetMIL(G.UnitMil);
    SE_AutoAbstand->SetMIL(G.UnitMil);
}

double TAutoRouter::GetRouteGrid()
{
    // Worked out from the fields at each call and not kept, so there is no stored grid that could
    // go stale after an edit.
    return RouteGridFor(FieldMm(SE_AutoWidth), FieldMm(SE_AutoAbstand), CB_Raster->isChecked(), G.Raster);
}

// Runs on each edit, on a change of the box and whenever the panel is docked or shown, since the
// board grid and the unit can change without the panel.
void TAutoRouter::ShowRouteGrid() { L_Raster->setText(RouteGridText(GetRouteGrid(), G.UnitMil)); }

// The status is the progress bar's own text. QProgressBar replaces %p, %v and %m in it by numbers,
// so a message containing these would not appear as written.
void TAutoRouter::ShowStatus(const QString& text) { Progress1->setFormat(u' ' + text); }

TRouteSettings TAutoRouter::Settings()
{
    TRouteSettings s;
    s.WidthMM = FieldMm(SE_AutoWidth);
    s.ClearanceMM = FieldMm(SE_AutoAbstand);
    s.Pitch = GetRouteGrid();
    s.FollowGrid = CB_Raster->isChecked();
    return s;
}

void TAutoRouter::DockPanel()
{
    // Only a panel still at home is moved, so a second call merely refreshes the grid.
    if (ToolOptionsHost && panelAlive_ && Panel1->parentWidget() == this) {
        Panel1->setParent(ToolOptionsHost);
        if (ToolOptionsHost->layout())
            ToolOptionsHost->layout()->addWidget(Panel1);
        // Changing a widget's parent hides it in Qt, so it must be shown again.
        Panel1->show();
    }
    ShowRouteGrid();
}

void TAutoRouter::UndockPanel()
{
    // The panel is hidden by the move back and stays so until DockPanel shows it.
    if (panelAlive_ && Panel1->parentWidget() != this)
        Panel1->setParent(this);
}

TRouteOutcome TAutoRouter::RouteSelected(const std::function<void(const TCellRect&)>& toggleWindow)
{
    // Clicks and keys made during the run are dropped, Escape is noticed.
    pf::ui::TInputGuard guard;
    // Override cursors form a stack, so this one is removed exactly once on either way out, by
    // return or by exception.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    TRouteObserver observer;
    observer.Status = [this](const QString& t) {
        ShowStatus(t);
        // Painted at once, as a normal update would wait for the event loop while the route is
        // being computed.
        Progress1->repaint();
    };
    observer.Progress = [this](int p) { Progress1->setValue(p); };
    observer.ToggleWindow = toggleWindow;
    observer.DropPendingInput = [&guard] { guard.Pump(0); };
    // The guard pumps first, so that an Escape pressed since the last query is already counted in
    // the answer.
    observer.EscapeDown = [&guard] {
        guard.Pump();
        return guard.EscapePressed();
    };
    TRouteOutcome outcome = TRouteOutcome::NoConnection;
    try {
        // Settings are read once here, so the whole run works with one set of values.
        outcome = RouteSelectedConnection(Settings(), observer);
    } catch (...) {
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
    return outcome;
}

bool TAutoRouter::ResolveSelected()
{
    TRouteObserver observer;
    // Taking a track back reports status only; the progress bar keeps its value and no input guard
    // is set up.
    observer.Status = [this](const QString& t) { ShowStatus(t); };
    return ResolveAutoroute(observer);
}

void TAutoRouter::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Unit and board grid may have changed while the form was hidden.
    UpdateUnits();
    ShowRouteGrid();
}

void TAutoRouter::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    if (OnClose)
        OnClose();
}

}  // namespace plq
