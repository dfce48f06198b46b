/*
 * Builds the design-rule panel, checks the whole board or its visible part against the rules set
 * there, lists the errors and marks the selected ones in the board picture. Both check buttons
 * work out a rectangle and hand it to RunChecks, which empties the old result, runs the check and
 * leaves the errors in errors_ for showResult to list. A row of LB_Errors is also the index into
 * errors_; painting, FocusedError and the markers rely on this, so the list must not be sorted or
 * filtered. The controls sit in Panel1, which can be docked outside this form.
 */
#include "platiq/panels/drc_dlg.h"

#include "platiq/editor/form1_texts.h"
#include "platiq/panels/side_panels.h"
#include "platform/language.h"
#include "platform/numeric.h"
#include "platform/scoped_value.h"
#include "platform/ui/accessible_names.h"
#include "platform/ui/input_guard.h"
#include "platform/ui/message_box.h"
#include "platiq/editor/color_schemes.h"
#include "platiq/editor/plq_spin_edit.h"
#include "platiq/model/view_state.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

namespace plq {

namespace {

constexpr int ErrorRole = Qt::UserRole + 1;

// The error lines: a colour square of the error's layer, then the text.
class ErrorLineDelegate : public QStyledItemDelegate {
public:
    // The delegate looks the error up in the panel at each paint, so the list items carry nothing
    // but their text.
    explicit ErrorLineDelegate(const TDRC_Dlg& panel, QObject* parent) : QStyledItemDelegate(parent), panel_(panel) {}

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QRect r = option.rect;
        const bool selected = option.state & QStyle::State_Selected;
        const QPalette& pal = option.palette;
        p->fillRect(r, selected ? pal.highlight() : pal.base());
        p->setPen(selected ? pal.highlightedText().color() : pal.text().color());
        // The text starts 16 pixels in, which leaves room for the 13 pixel colour field and a gap.
        p->drawText(QRect(r.left() + 16, r.top(), r.width() - 16, r.height()), Qt::AlignLeft | Qt::AlignVCenter,
                    index.data(Qt::DisplayRole).toString());
        // A white ground under the square keeps its colour readable on the highlight of a selected
        // line.
        p->fillRect(QRect(r.left(), r.top(), 13, 13), Qt::white);
        const int row = index.row();
        const auto& errors = panel_.Errors();
        // A row without a matching error counts as layer 0 and is drawn white.
        const int layer = row >= 0 && size_t(row) < errors.size() ? errors[size_t(row)].Layer : 0;
        // Layers 1 to 7 index G.Colors directly: layer 3 takes G.Colors[3], while 0 or 8 gives
        // white. Entry 0 is not a layer's colour here but that of the frame.
        const QColor fill = layer >= 1 && layer <= 7 ? ColorToQColor(G.Colors[size_t(layer)]) : QColor(Qt::white);
        p->setPen(QPen(ColorToQColor(G.Colors[0]), 1));
        p->setBrush(fill);
        p->drawRect(QRect(r.left() + 2, r.top() + 2, 9, 9));
        p->setBrush(Qt::white);
        p->setPen(Qt::black);
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Adds the same 16 pixels by which paint shifts the text; without them long lines would be
        // measured too narrow.
        return QSize(QStyledItemDelegate::sizeHint(option, index).width() + 16, TDRC_Dlg::ItemHeight);
    }

private:
    const TDRC_Dlg& panel_;
};

// A field for one limit, from 0 to 99.99 in steps of 0.01. The size is fixed last, from the hint
// the finished field gives, plus 20 pixels.
TPlqSpinEdit* RuleEdit(QWidget* parent, const char* name)
{
    auto* e = new TPlqSpinEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->SetNachkommaStellen(2);
    e->SetStep(0.01f);
    e->SetMin(0);
    e->SetMax(99.99f);
    e->SetMitEinheit(true);
    e->setFixedSize(e->sizeHint() + QSize(20, 0));
    return e;
}

QCheckBox* Check(QWidget* parent, const char* name)
{
    auto* c = new QCheckBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    return c;
}

QPushButton* Push(QWidget* parent, const char* name)
{
    auto* b = new QPushButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

}  // namespace

TDRC_Dlg::TDRC_Dlg(QWidget* parent) : QWidget(parent)
{
    QVBoxLayout* column = BuildPanelForm(*this, QStringLiteral("DRC_Dlg"), QStringLiteral("DRC"));
    // The controls become children of this widget and not of the form, so the whole panel can be
    // moved into a dock in one piece.
    Panel1 = column->parentWidget();

    auto* head = new QHBoxLayout;
    L_Titel = new QLabel(QStringLiteral("DRC"), Panel1);
    L_Titel->setObjectName(QStringLiteral("L_Titel"));
    QFont bold = L_Titel->font();
    bold.setBold(true);
    L_Titel->setFont(bold);
    SB_DRCFenster = new QToolButton(Panel1);
    SB_DRCFenster->setObjectName(QStringLiteral("SB_DRCFenster"));
    SB_DRCFenster->setText(QStringLiteral("×"));
    SB_DRCFenster->setAutoRaise(true);
    head->addWidget(L_Titel);
    head->addStretch(1);
    head->addWidget(SB_DRCFenster);
    column->addLayout(head);

    // Appends the group to the column at once, so the order of the calls is the order on the
    // screen.
    auto group = [&](const char* name) {
        auto* g = new QGroupBox(Panel1);
        g->setObjectName(QString::fromLatin1(name));
        auto* grid = new QGridLayout(g);
        grid->setContentsMargins(4, 4, 4, 4);
        grid->setVerticalSpacing(2);
        column->addWidget(g);
        return g;
    };
    auto row = [](QGroupBox* g, QCheckBox* box, TPlqSpinEdit* edit) {
        auto* grid = static_cast<QGridLayout*>(g->layout());
        // An empty QGridLayout already reports one row, so the first pair lands in row 1 and the
        // next in row 2; row 0 stays empty and takes no height of its own.
        const int r = grid->rowCount();
        grid->addWidget(box, r, 0);
        // The checks in GroupBox3 have no limit and pass null.
        if (edit)
            grid->addWidget(edit, r, 1);
    };
    GroupBox1 = group("GroupBox1");
    CB_KupferAbstand = Check(GroupBox1, "CB_KupferAbstand");
    SE_Kupfer = RuleEdit(GroupBox1, "SE_Kupfer");
    CB_BohrAbstand = Check(GroupBox1, "CB_BohrAbstand");
    SE_Bohrungen = RuleEdit(GroupBox1, "SE_Bohrungen");
    row(GroupBox1, CB_KupferAbstand, SE_Kupfer);
    row(GroupBox1, CB_BohrAbstand, SE_Bohrungen);
    GroupBox2 = group("GroupBox2");
    CB_BohrMin = Check(GroupBox2, "CB_BohrMin");
    SE_BohrMin = RuleEdit(GroupBox2, "SE_BohrMin");
    CB_BohrMax = Check(GroupBox2, "CB_BohrMax");
    SE_BohrMax = RuleEdit(GroupBox2, "SE_BohrMax");
    CB_TrackMin = Check(GroupBox2, "CB_TrackMin");
    SE_TrackMin = RuleEdit(GroupBox2, "SE_TrackMin");
    CB_RingMin = Check(GroupBox2, "CB_RingMin");
    SE_RingMin = RuleEdit(GroupBox2, "SE_RingMin");
    CB_BestMin = Check(GroupBox2, "CB_BestMin");
    SE_BestMin = RuleEdit(GroupBox2, "SE_BestMin");
    row(GroupBox2, CB_BohrMin, SE_BohrMin);
    row(GroupBox2, CB_BohrMax, SE_BohrMax);
    row(GroupBox2, CB_TrackMin, SE_TrackMin);
    row(GroupBox2, CB_RingMin, SE_RingMin);
    row(GroupBox2, CB_BestMin, SE_BestMin);
    GroupBox3 = group("GroupBox3");
    CB_SilkOnPad = Check(GroupBox3, "CB_SilkOnPad");
    CB_HoleOnSMD = Check(GroupBox3, "CB_HoleOnSMD");
    CB_PadOhneLS = Check(GroupBox3, "CB_PadOhneLS");
    CB_LSFremd = Check(GroupBox3, "CB_LSFremd");
    for (QCheckBox* b : {CB_SilkOnPad, CB_HoleOnSMD, CB_PadOhneLS, CB_LSFremd})
        row(GroupBox3, b, nullptr);

    auto* buttons = new QHBoxLayout;
    B_Komplett = Push(Panel1, "B_Komplett");
    B_Fenster = Push(Panel1, "B_Fenster");
    buttons->addWidget(B_Komplett);
    buttons->addWidget(B_Fenster);
    column->addLayout(buttons);
    PB_Fortschritt = new QProgressBar(Panel1);
    PB_Fortschritt->setObjectName(QStringLiteral("PB_Fortschritt"));
    PB_Fortschritt->setTextVisible(true);
    PB_Fortschritt->setAlignment(Qt::AlignCenter);
    // An empty format shows no text, where the default would show a percentage before any run.
    PB_Fortschritt->setFormat(QString());
    PB_Fortschritt->setValue(0);
    column->addWidget(PB_Fortschritt);
    LB_Errors = new QListWidget(Panel1);
    LB_Errors->setObjectName(QStringLiteral("LB_Errors"));
    // Several errors can be selected, and each selected one is marked on the board.
    LB_Errors->setSelectionMode(QAbstractItemView::ExtendedSelection);
    LB_Errors->setUniformItemSizes(true);
    // The view does not take ownership of a delegate; LB_Errors as its parent deletes it.
    LB_Errors->setItemDelegate(new ErrorLineDelegate(*this, LB_Errors));
    column->addWidget(LB_Errors, 1);
    B_SelectAll = Push(Panel1, "B_SelectAll");
    B_SelectAll->setEnabled(false);
    column->addWidget(B_SelectAll);
    Panel1->setMinimumWidth(Panel1->sizeHint().width());

    // Off the standard resolution the form's font did not scale well.
    if (QScreen* screen = QApplication::primaryScreen(); screen && screen->logicalDotsPerInch() != 96) {
        QFont f(QStringLiteral("Arial"));
        f.setPointSize(Panel1->font().pointSize());
        Panel1->setFont(f);
    }

    // The panel does not hide itself: its host decides through OnHide, and without a receiver the
    // button does nothing.
    connect(SB_DRCFenster, &QToolButton::clicked, this, [this] {
        if (OnHide)
            OnHide();
    });
    connect(B_Komplett, &QPushButton::clicked, this, &TDRC_Dlg::B_KomplettClick);
    connect(B_Fenster, &QPushButton::clicked, this, &TDRC_Dlg::B_FensterClick);
    connect(B_SelectAll, &QPushButton::clicked, this, &TDRC_Dlg::B_SelectAllClick);
    // Bound to the change of selection and not to a click, so selecting with the keyboard moves
    // the markers too.
    connect(LB_Errors, &QListWidget::itemSelectionChanged, this, &TDRC_Dlg::LB_ErrorsClick);
    // The item is dropped on purpose; a receiver can get the error from FocusedError.
    connect(LB_Errors, &QListWidget::itemDoubleClicked, this, [this] { LB_ErrorsDblClick(); });

    LoadSettings();
    Translate();
    UpdateUnits();
}

TDRC_Dlg::~TDRC_Dlg()
{
    // The panel may be docked elsewhere: it goes with the form.
    if (Panel1 && Panel1->parent() != this)
        delete Panel1;
}

// The order matters: Translate assigns its hints to these fields by position.
std::array<TPlqSpinEdit*, 7> TDRC_Dlg::spinEdits() const
{
    return {SE_Kupfer, SE_Bohrungen, SE_BohrMin, SE_BohrMax, SE_TrackMin, SE_RingMin, SE_BestMin};
}

void TDRC_Dlg::LoadSettings() { SetRules(ReadDrcRules(G.SettingsIni)); }

void TDRC_Dlg::SaveSettings()
{
    // Without a settings file there is nowhere to write, and the rules last only as long as the
    // panel.
    if (G.SettingsIni)
        WriteDrcRules(*G.SettingsIni, Rules());
}

void TDRC_Dlg::Translate()
{
    const int l = G.Language;
    // Takes the texts in the order German, English, French.
    auto tr = [l](const char* de, const char* en, const char* fr) { return pf::Tr3(l, de, en, fr); };
    GroupBox1->setTitle(tr("Mindestabstand", "Minimum distance", "Distance minimale"));
    CB_KupferAbstand->setText(tr("Kupfer:", "Copper:", "Cuivre:"));
    CB_BohrAbstand->setText(tr("Bohrungen:", "Drillings:", "Perçage:"));
    GroupBox2->setTitle(QStringLiteral("Min/Max"));
    CB_BohrMin->setText(tr("Bohrungen Min:", "Drilling min:", "Perçage min:"));
    CB_BohrMax->setText(tr("Bohrungen Max:", "Drilling max:", "Perçage max:"));
    CB_TrackMin->setText(tr("Leiterbahn Min:", "Track min:", "Piste min:"));
    CB_RingMin->setText(tr("Bohrring Min:", "Annular ring min:", "Anneau angul.:"));
    CB_BestMin->setText(tr("Bestückung Min:", "Silkscreen min:", "Sérigraphie min:"));
    GroupBox3->setTitle(tr("Sonstiges", "Miscellaneous", "Autre"));
    CB_SilkOnPad->setText(tr("Bestückungsaufdruck auf Pads", "Silkscreen over pads", "Sérigraphie sur pastille"));
    CB_HoleOnSMD->setText(tr("Bohrungen auf SMD-Pads", "Drilling on SMD pads", "Perçage sur pastilles-CMS"));
    CB_PadOhneLS->setText(tr("Pads ohne Lötstopp", "Pads without soldermask", "Connexion sans vernis épargne"));
    CB_LSFremd->setText(tr("Lötstopp außerhalb Pads", "Soldermask out of pads", "Vernis épargne sans connexion"));
    B_Komplett->setText(tr("Komplett...", "Complete...", "Complet..."));
    B_Fenster->setText(tr("Fenster...", "Window...", "Fenêtre..."));
    B_SelectAll->setText(tr("Alle markieren", "Select all", "Sélectionner tout"));
    SB_DRCFenster->setToolTip(MainText("SB_DRCFenster", TTextProp::Hint, G.Language));
    LB_Errors->setToolTip(tr("Gefundene Fehler", "Errors found", "Erreurs trouvées"));
    PB_Fortschritt->setToolTip(tr("Fortschritt", "Progress", "Progression"));
    // One row for each field, in the order of spinEdits(): row 4, the thinnest track, belongs to
    // SE_TrackMin. A new field needs its place in both lists.
    const char* hints[7][3] = {
        {"Kupfer-Mindestabstand", "Copper minimum distance", "Distance minimale du cuivre"},
        {"Mindestabstand der Bohrungen", "Minimum distance of drillings", "Distance minimale des perçages"},
        {"Kleinste Bohrung", "Smallest drilling", "Plus petit perçage"},
        {"Größte Bohrung", "Largest drilling", "Plus grand perçage"},
        {"Dünnste Leiterbahn", "Thinnest track", "Piste la plus fine"},
        {"Dünnster Bohrring", "Thinnest annular ring", "Anneau le plus fin"},
        {"Dünnster Bestückungsdruck", "Thinnest silkscreen", "Sérigraphie la plus fine"},
    };
    const auto edits = spinEdits();
    for (size_t k = 0; k < edits.size(); ++k)
        edits[k]->setToolTip(tr(hints[k][0], hints[k][1], hints[k][2]));
    pf::ui::NameControls(Panel1);
}

void TDRC_Dlg::UpdateUnits()
{
    // Changes the unit of the fields only; Rules() takes their values as millimetres without
    // converting them.
    for (TPlqSpinEdit* e : spinEdits())
        e->SetMIL(G.UnitMil);
}

// A limit is read even when its box is off, so a disabled rule keeps its number through saving and
// loading.
TDrcRules TDRC_Dlg::Rules()
{
    TDrcRules r;
    r.Copper = CB_KupferAbstand->isChecked();
    r.CopperMM = SE_Kupfer->GetValue();
    r.DrillSpacing = CB_BohrAbstand->isChecked();
    r.DrillSpacingMM = SE_Bohrungen->GetValue();
    r.DrillMin = CB_BohrMin->isChecked();
    r.DrillMinMM = SE_BohrMin->GetValue();
    r.DrillMax = CB_BohrMax->isChecked();
    r.DrillMaxMM = SE_BohrMax->GetValue();
    r.TrackMin = CB_TrackMin->isChecked();
    r.TrackMinMM = SE_TrackMin->GetValue();
    r.RingMin = CB_RingMin->isChecked();
    r.RingMinMM = SE_RingMin->GetValue();
    r.SilkMin = CB_BestMin->isChecked();
    r.SilkMinMM = SE_BestMin->GetValue();
    r.SilkOnPad = CB_SilkOnPad->isChecked();
    r.HoleOnSmd = CB_HoleOnSMD->isChecked();
    r.PadWithoutMask = CB_PadOhneLS->isChecked();
    r.MaskOutsidePads = CB_LSFremd->isChecked();
    return r;
}

// The counterpart of Rules(). A new rule has to be added to both, or it is lost between the
// controls and the settings.
void TDRC_Dlg::SetRules(const TDrcRules& r)
{
    CB_KupferAbstand->setChecked(r.Copper);
    SE_Kupfer->SetValue(float(r.CopperMM));
    CB_BohrAbstand->setChecked(r.DrillSpacing);
    SE_Bohrungen->SetValue(float(r.DrillSpacingMM));
    CB_BohrMin->setChecked(r.DrillMin);
    SE_BohrMin->SetValue(float(r.DrillMinMM));
    CB_BohrMax->setChecked(r.DrillMax);
    SE_BohrMax->SetValue(float(r.DrillMaxMM));
    CB_TrackMin->setChecked(r.TrackMin);
    SE_TrackMin->SetValue(float(r.TrackMinMM));
    CB_RingMin->setChecked(r.RingMin);
    SE_RingMin->SetValue(float(r.RingMinMM));
    CB_BestMin->setChecked(r.SilkMin);
    SE_BestMin->SetValue(float(r.SilkMinMM));
    CB_SilkOnPad->setChecked(r.SilkOnPad);
    CB_HoleOnSMD->setChecked(r.HoleOnSmd);
    CB_PadOhneLS->setChecked(r.PadWithoutMask);
    CB_LSFremd->setChecked(r.MaskOutsidePads);
}

void TDRC_Dlg::ClearErrors()
{
    // The errors go first: clearing the list can signal a change of selection, and a repaint asked
    // for by that signal then finds nothing to mark.
    errors_.clear();
    aborted_ = false;
    LB_Errors->clear();
    PB_Fortschritt->setValue(0);
    PB_Fortschritt->setFormat(QString());
    B_SelectAll->setEnabled(false);
}

void TDRC_Dlg::B_KomplettClick()
{
    // The whole board view: the board lies at x >= 0, y <= 0.
    const int w = num::rndClamp(G.PlatineWidth * G.Zoom + 1), h = num::rndClamp(G.PlatineHeight * G.Zoom + 1);
    // The size is passed in pixels at the current zoom, with one pixel added: a width of 1000 at
    // zoom 0.5 gives 501.
    RunChecks(DrcWholeViewRect(w, h, G.Zoom));
}

void TDRC_Dlg::B_FensterClick()
{
    const QSize client = ViewClientSize ? ViewClientSize() : QSize();
    // Checks only what the view shows now, so the result depends on the scroll position, the
    // window size and the zoom.
    RunChecks(DrcWindowRect(G.BoardScrollPos.x, G.BoardScrollPos.y, client.width(), client.height(), G.Zoom));
}

void TDRC_Dlg::RunChecks(const TRect& area)
{
    // A second run started from a repaint during the first would find the
    // board half-grown.
    if (running_ || G.Zoom <= 0)
        return;
    // Stays set until the new errors are stored, so that a call arriving through the event
    // handling below returns at once.
    running_ = true;
    ClearErrors();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    PB_Fortschritt->setFormat(pf::Tr3(G.Language, "DRC läuft...", "DRC running...", "DRC progrès..."));
    // Stays empty when the check throws, so the panel then ends with no entries instead of the old
    // ones.
    TDrcResult result;
    QString failure;
    try {
        // The window repaints the progress bar meanwhile, but neither the
        // board (whose selection the net search uses) nor an autosave.
        const pf::ScopedValue busy(G.Busy, 1);
        // Both objects leave scope with the try block, after a normal end and after an exception
        // alike, and so before any message box opens.
        pf::ui::TInputGuard guard;
        guard.Pump(0);
        // The check calls back with its progress; the returned value tells it whether to go on,
        // and Escape makes it false.
        result = RunDrc(Rules(), area, [&](int position, int maximum) {
            // The maximum is kept at 1 or more, because QProgressBar turns into a busy indicator
            // when minimum and maximum are both 0.
            if (PB_Fortschritt->maximum() != maximum)
                PB_Fortschritt->setMaximum(std::max(1, maximum));
            PB_Fortschritt->setValue(position);
            guard.Pump();
            return !guard.EscapePressed();
        });
    } catch (const std::exception& e) {
        // The check has put the board back as it was; the run shows nothing.
        failure = QString::fromUtf8(e.what());
    }
    // Done before the message, so that the box does not open under the wait cursor.
    QApplication::restoreOverrideCursor();
    if (!failure.isEmpty())
        pf::ui::showMessage(this, QStringLiteral("Platiq"), failure, pf::ui::MsgIcon::Error);
    errors_ = std::move(result.Errors);
    aborted_ = result.Aborted;
    // Released only now that errors_ is complete, and before showResult asks for a repaint.
    running_ = false;
    showResult();
}

void TDRC_Dlg::showResult()
{
    // Filling and selecting would otherwise send selection signals, each asking for a repaint; the
    // single call at the end replaces them.
    const QSignalBlocker quiet(LB_Errors);
    for (const TDrcError& e : errors_)
        LB_Errors->addItem(DrcErrorText(e.Text, G.Language));
    // The bar is filled whatever maximum the run used, also after an abort or a failure; the text
    // then gives the count, such as "12 Entries".
    PB_Fortschritt->setMaximum(100);
    PB_Fortschritt->setValue(100);
    PB_Fortschritt->setFormat(QString::number(errors_.size()) +
                              pf::Tr3(G.Language, " Einträge", " Entries", " Entrées"));
    B_SelectAll->setEnabled(!errors_.empty());
    // Everything starts out selected, so all the errors are marked on the board straight away.
    LB_Errors->selectAll();
    if (OnRepaint)
        OnRepaint();
}

void TDRC_Dlg::B_SelectAllClick()
{
    LB_Errors->selectAll();
    // Asked for explicitly, because no selection signal comes when all rows were selected already.
    if (OnRepaint)
        OnRepaint();
}

void TDRC_Dlg::LB_ErrorsClick()
{
    if (OnRepaint)
        OnRepaint();
}

void TDRC_Dlg::LB_ErrorsDblClick()
{
    if (OnErrorDblClick)
        OnErrorDblClick();
}

// The error of the current row, or null when there is none. The pointer leads into errors_ and is
// valid only until the next run or ClearErrors.
const TDrcError* TDRC_Dlg::FocusedError() const
{
    // The current row is the one with the keyboard focus; with several rows selected it is just
    // one of them, and it need not be selected itself.
    const int row = LB_Errors->currentRow();
    return row >= 0 && size_t(row) < errors_.size() ? &errors_[size_t(row)] : nullptr;
}

// Draws the selected errors into the finished picture of the view, in its pixel coordinates.
void TDRC_Dlg::DrawErrorMarkers(QImage& view)
{
    const QWidget* host = Panel1->parentWidget();
    // Markers appear only while Panel1 is docked in a host that is not hidden. A panel still in
    // its own form, with this as its parent, draws none.
    if (errors_.empty() || host == this || !host || host->isHidden() || G.Zoom <= 0)
        return;
    QPainter p(&view);
    const QColor colour = ColorToQColor(G.Colors[7]);
    p.setPen(QPen(colour, 1));
    // The hatch repeats every 8 pixels, so the origin set below needs the scroll position only
    // modulo 8: a scroll of 20 shifts it by 4, which is the same pattern in either direction.
    p.setBrush(QBrush(colour, Qt::BDiagPattern));
    p.setBackgroundMode(Qt::TransparentMode);
    // The hatch is anchored to the board, not to the window, so that it
    // does not crawl while the view scrolls.
    p.setBrushOrigin(int(num::mod(-G.BoardScrollPos.x, 8)), int(num::mod(-G.BoardScrollPos.y, 8)));
    // Converts board coordinates to whole pixels; rounding is left to the end so that the scaled
    // position is not worked out from rounded numbers.
    auto screen = [](double x, double y) {
        const TFPoint s = WorldToScreen(MakeFPoint(x, y));
        return QPoint(num::rndClamp(s.x), num::rndClamp(s.y));
    };
    // Bounded by both counts, because the list and errors_ are changed one after the other and can
    // differ in length for a moment.
    for (int row = 0; row < LB_Errors->count() && size_t(row) < errors_.size(); ++row) {
        if (!LB_Errors->item(row)->isSelected())
            continue;
        const TDrcError& e = errors_[size_t(row)];
        // An error with outlines is drawn as those shapes, and the marker rectangle is used only
        // when there are none.
        if (!e.Outlines.empty()) {
            for (const std::vector<TPoint>& outline : e.Outlines) {
                QPolygon poly;
                for (const TPoint& pt : outline)
                    poly << screen(pt.x, pt.y);
                // Each outline is a polygon of its own; drawPolygon joins the last point to the
                // first, so the outline need not repeat it.
                p.drawPolygon(poly);
            }
        } else {
            // The corners can change places on the way to the screen, for example when top and
            // bottom swap; normalized() puts them in order, so that width and height are not
            // negative.
            p.drawRect(QRect(screen(e.Marker.Left, e.Marker.Top), screen(e.Marker.Right, e.Marker.Bottom)).normalized());
        }
    }
}

}  // namespace plq
