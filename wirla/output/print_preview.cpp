// The print preview (TDruckVorschau): scale, orientation, banner, position
// and page choice of each page, drawn on one picture.
#include "wirla/output/print_preview.h"

#include "platform/canvas.h"
#include "platform/errors.h"
#include "platform/language.h"
#include "platform/scoped_value.h"
#include "platform/surface.h"
#include "platform/ui/accessible_names.h"
#include "platform/ui/message_box.h"
#include "platform/ui/paint_box.h"
#include "wirla/output/graphics_export.h"
#include "wirla/output/wirla_print.h"
#include "wirla/page/editor.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace wirla {

// Lets the user set up one page at a time in a dialog and sends one or more pages to a printer or
// a PDF file. Changing the tab first stores the controls in the page being left, then loads the
// next page's settings, reads the printer's metrics, computes the sheets and repaints. Metrics
// come from the printer, the layout from metrics and widget size, the picture from both, so a
// change re-enters this chain at the first step it affects. busy_ and printing_ hold the chain
// back while controls are half loaded or a job runs. SetPages must come first; closing the window
// stores nothing, so the caller runs Finish while the pages still exist.
TPrintSettings EffectivePrintSettings(const TEditor& ed)
{
    TPrintSettings s = PrintSettingsOf(ed);
    // A banner keeps its stored orientation: 2 columns by 1 row gives 2, not 1.
    if (s.Columns * s.Rows == 1)
        s.Portrait = ed.Page().Portrait != 0;
    return s;
}

QString TDruckVorschau::tr3(const char* de, const char* en, const char* fr) const
{
    return pf::Tr3(language_, de, en, fr);
}

TDruckVorschau::TDruckVorschau(int language, QWidget* parent)
    : QDialog(parent), language_(language), printer_(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    setObjectName(QStringLiteral("Druckvorschau"));
    setWindowTitle(tr3("Druckvorschau", "Preview", "Pré-visualisation"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    // These members are plain function objects, so a caller can replace them after construction.
    // Their users check for an empty function before calling.
    PrinterNames = [] { return QPrinterInfo::availablePrinterNames(); };
    RunPrinterSetup = [this](QPrinter& p) {
        QPrintDialog setup(&p, this);
        return setup.exec() == QDialog::Accepted;
    };
    ChoosePdfFile = [this](const QString& suggested) {
        return QFileDialog::getSaveFileName(this, tr3("Ausdruck als PDF speichern", "Save the printout as PDF",
                                                      "Enregistrer l’impression en PDF"),
                                            suggested, QStringLiteral("PDF (*.pdf)"));
    };
    ChoosePages = [this](const QStringList& captions, std::vector<bool>& selected) {
        QDialog dlg(this);
        dlg.setWindowTitle(tr3("Druckauswahl", "Select pages", "Sélection pages"));
        auto* list = new QListWidget(&dlg);
        list->setObjectName(QStringLiteral("LB_Seiten"));
        list->setSelectionMode(QAbstractItemView::MultiSelection);
        for (int i = 0; i < captions.size(); ++i) {
            list->addItem(captions[i]);
            // The selection may be shorter than the list; rows beyond its end start unselected.
            list->item(i)->setSelected(i < int(selected.size()) && selected[size_t(i)]);
        }
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dlg);
        buttons->button(QDialogButtonBox::Cancel)->setText(tr3("&Abbrechen", "&Cancel", "&Annuler"));
        connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
        auto* layout = new QVBoxLayout(&dlg);
        layout->addWidget(list);
        layout->addWidget(buttons);
        pf::ui::NameControls(&dlg);
        // `selected` is written only after OK, so Cancel leaves the caller's vector as it was.
        if (dlg.exec() != QDialog::Accepted)
            return false;
        for (int i = 0; i < list->count() && i < int(selected.size()); ++i)
            selected[size_t(i)] = list->item(i)->isSelected();
        return true;
    };
    buildControls();
    pf::ui::NameControls(this);
}

TDruckVorschau::~TDruckVorschau() = default;

// Sets the start values before connecting any signal, so no slot runs on a half-built form.
// Several slots reach P_Seite, which is created after the groups on the left.
void TDruckVorschau::buildControls()
{
    auto* left = new QWidget(this);
    auto* leftLayout = new QVBoxLayout(left);

    // Radio buttons exclude each other among siblings. Each group box must therefore be the parent
    // of its own buttons, or a choice of scale would clear the orientation.
    GroupBox1 = new QGroupBox(tr3("Skalierung", "Scale", "Echelle"), left);
    RB_1zu1 = new QRadioButton(QStringLiteral("1:1"), GroupBox1);
    RB_Frei = new QRadioButton(tr3("frei", "User", "Personnalisée"), GroupBox1);
    RB_Frei->setChecked(true);
    TB_Prozent = new QSlider(Qt::Horizontal, GroupBox1);
    TB_Prozent->setRange(10, 400);
    TB_Prozent->setSingleStep(10);
    TB_Prozent->setPageStep(10);
    TB_Prozent->setValue(100);
    TB_Prozent->setAccessibleName(QStringLiteral("%"));
    SE_Prozent = new QSpinBox(GroupBox1);
    // The same range as the slider. The two controls mirror each other, and a wider range here
    // would let them show different values.
    SE_Prozent->setRange(10, 400);
    SE_Prozent->setValue(100);
    auto* percentLabel = new QLabel(QStringLiteral("%"), GroupBox1);
    percentLabel->setBuddy(SE_Prozent);
    auto* g1 = new QGridLayout(GroupBox1);
    g1->addWidget(RB_1zu1, 0, 0);
    g1->addWidget(RB_Frei, 0, 1);
    g1->addWidget(TB_Prozent, 1, 0, 1, 3);
    g1->addWidget(SE_Prozent, 2, 0, 1, 2);
    g1->addWidget(percentLabel, 2, 2);

    GroupBox2 = new QGroupBox(tr3("Orientierung", "Orientation", "Orientation"), left);
    RB_Hoch = new QRadioButton(tr3("Hochformat", "P&ortrait", "P&ortrait"), GroupBox2);
    RB_Quer = new QRadioButton(tr3("Querformat", "&Landscape", "&Paysage"), GroupBox2);
    RB_Quer->setChecked(true);
    auto* g2 = new QVBoxLayout(GroupBox2);
    g2->addWidget(RB_Hoch);
    g2->addWidget(RB_Quer);

    GB_Banner = new QGroupBox(tr3("Bannerdruck", "Banner", "Bannière"), left);
    SE_PageX = new QSpinBox(GB_Banner);
    SE_PageY = new QSpinBox(GB_Banner);
    for (QSpinBox* s : {SE_PageX, SE_PageY}) {
        s->setRange(1, 6);
        s->setValue(1);
    }
    SE_Ueberlappung = new QSpinBox(GB_Banner);
    SE_Ueberlappung->setRange(0, 20);
    auto* lx = new QLabel(QStringLiteral("X:"), GB_Banner);
    auto* ly = new QLabel(QStringLiteral("Y:"), GB_Banner);
    L_Rand = new QLabel(tr3("Überlap.[mm]:", "Overlap [mm]:", "Chev. [mm]:"), GB_Banner);
    lx->setBuddy(SE_PageX);
    ly->setBuddy(SE_PageY);
    L_Rand->setBuddy(SE_Ueberlappung);
    auto* gb = new QGridLayout(GB_Banner);
    gb->addWidget(lx, 0, 0);
    gb->addWidget(SE_PageX, 0, 1);
    gb->addWidget(ly, 1, 0);
    gb->addWidget(SE_PageY, 1, 1);
    gb->addWidget(L_Rand, 2, 0);
    gb->addWidget(SE_Ueberlappung, 2, 1);

    cb_Blattanzeigen = new QCheckBox(tr3("&Blatt anzeigen", "Pagesize", "Taille-page"), left);

    GroupBox3 = new QGroupBox(tr3("Drucken", "Printing", "Impression"), left);
    RB_Aktuell = new QRadioButton(tr3("Aktuelles Blatt", "Current page", "Page courante"), GroupBox3);
    RB_All = new QRadioButton(tr3("Alle Blätter", "All pages", "Toutes les pages"), GroupBox3);
    RB_Auswahl = new QRadioButton(tr3("Auswahl", "Selection", "Sélection"), GroupBox3);
    RB_Aktuell->setChecked(true);
    E_Auswahl = new QLineEdit(GroupBox3);
    E_Auswahl->setAccessibleName(tr3("Auswahl", "Selection", "Sélection"));
    B_Auswahl = new QToolButton(GroupBox3);
    B_Auswahl->setText(QStringLiteral("..."));
    B_Auswahl->setAccessibleName(tr3("Druckauswahl", "Select pages", "Sélection pages"));
    auto* g3 = new QGridLayout(GroupBox3);
    g3->addWidget(RB_Aktuell, 0, 0, 1, 2);
    g3->addWidget(RB_All, 1, 0, 1, 2);
    g3->addWidget(RB_Auswahl, 2, 0, 1, 2);
    g3->addWidget(E_Auswahl, 3, 0);
    g3->addWidget(B_Auswahl, 3, 1);

    B_Anpassen = new QPushButton(tr3("&Anpassen", "&Fit to page", "&Remplir la page"), left);
    B_Zentrieren = new QPushButton(tr3("&Zentrieren", "C&enter", "C&entrer"), left);
    B_AllPages = new QPushButton(tr3("&Übernehmen", "Apply", "Appliquer"), left);
    B_Setup = new QPushButton(tr3("&Setup...", "&Setup...", "Réglages..."), left);
    B_Print = new QPushButton(tr3("&Drucken", "&Print", "&Imprimer"), left);
    B_Close = new QPushButton(tr3("&Schließen", "&Close", "&Fermer"), left);

    leftLayout->addWidget(GroupBox1);
    leftLayout->addWidget(GroupBox2);
    leftLayout->addWidget(GB_Banner);
    leftLayout->addWidget(cb_Blattanzeigen);
    leftLayout->addWidget(GroupBox3);
    leftLayout->addWidget(B_Anpassen);
    leftLayout->addWidget(B_Zentrieren);
    leftLayout->addWidget(B_AllPages);
    leftLayout->addStretch(1);
    leftLayout->addWidget(B_Setup);
    leftLayout->addWidget(B_Print);
    leftLayout->addWidget(B_Close);
    // As wide as the longest caption needs (the French ones are longer).
    left->setFixedWidth(std::max(200, left->sizeHint().width()));

    auto* right = new QWidget(this);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    P_Seite = new pf::ui::PaintBox(right);
    P_Seite->setObjectName(QStringLiteral("P_Seite"));
    P_Seite->setAccessibleName(tr3("Vorschau", "Preview", "Aperçu"));
    P_Seite->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    P_Seite->setMinimumSize(200, 150);
    P_Seite->setMouseTracking(false);
    // The paint box calls back into paintSheets; Redraw only invalidates it, so several changes in
    // a row need no painting of their own.
    P_Seite->onPaint = [this](pf::Surface& s) { paintSheets(s); };
    // Resizing and dragging on the paint box arrive in eventFilter.
    P_Seite->installEventFilter(this);
    SpeedButton1 = new QToolButton(P_Seite);
    SpeedButton1->setText(QStringLiteral("?"));
    SpeedButton1->setToolTip(tr3("Hilfe", "Help", "Aide"));
    Tabs = new QTabBar(right);
    Tabs->setObjectName(QStringLiteral("Tabs"));
    Tabs->setShape(QTabBar::RoundedSouth);
    Tabs->setAccessibleName(tr3("Blätter", "Pages", "Pages"));
    rightLayout->addWidget(P_Seite, 1);
    rightLayout->addWidget(Tabs);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(left);
    layout->addWidget(right, 1);
    resize(1000, 700);

    // One connection serves both buttons: they exclude each other, so choosing either one toggles
    // RB_1zu1.
    connect(RB_1zu1, &QRadioButton::toggled, this, [this] { scaleChoiceChanged(); });
    connect(TB_Prozent, &QSlider::valueChanged, this, [this](int v) { percentChanged(v, false); });
    connect(SE_Prozent, &QSpinBox::valueChanged, this, [this](int v) { percentChanged(v, true); });
    // Setting the value it already has emits no valueChanged; it only rewrites the field's text in
    // its normal form.
    connect(SE_Prozent, &QSpinBox::editingFinished, this, [this] { SE_Prozent->setValue(SE_Prozent->value()); });
    // clicked, unlike toggled, is not emitted by setChecked. Code that sets these buttons to match
    // the page or the printer therefore doesn't run orientationClicked.
    connect(RB_Hoch, &QRadioButton::clicked, this, [this] { orientationClicked(); });
    connect(RB_Quer, &QRadioButton::clicked, this, [this] { orientationClicked(); });
    connect(SE_PageX, &QSpinBox::valueChanged, this, [this] { bannerChanged(); });
    connect(SE_PageY, &QSpinBox::valueChanged, this, [this] { bannerChanged(); });
    // The overlap is no input of the sheet layout; it enters through TileOffset while painting, so
    // a repaint is enough.
    connect(SE_Ueberlappung, &QSpinBox::valueChanged, this, [this] {
        if (!busy_)
            Redraw();
    });
    connect(cb_Blattanzeigen, &QCheckBox::toggled, this, [this] { Redraw(); });
    for (QRadioButton* rb : {RB_Aktuell, RB_All, RB_Auswahl})
        connect(rb, &QRadioButton::toggled, this, [this] { printChoiceChanged(); });
    connect(B_Auswahl, &QToolButton::clicked, this, [this] { B_AuswahlClick(); });
    connect(B_Anpassen, &QPushButton::clicked, this, [this] { B_AnpassenClick(); });
    connect(B_Zentrieren, &QPushButton::clicked, this, [this] { B_ZentrierenClick(); });
    connect(B_AllPages, &QPushButton::clicked, this, [this] { B_AllPagesClick(); });
    connect(B_Setup, &QPushButton::clicked, this, [this] { B_SetupClick(); });
    connect(B_Print, &QPushButton::clicked, this, [this] { B_PrintClick(); });
    connect(B_Close, &QPushButton::clicked, this, &QDialog::accept);
    connect(SpeedButton1, &QToolButton::clicked, this, [this] {
        if (OnHelpRequest)
            OnHelpRequest(HelpTopic);
    });
    connect(Tabs, &QTabBar::currentChanged, this, [this](int i) { tabChanged(i); });
    printChoiceChanged();
}

// Keeps the bare pointers, so the editors must outlive their use here. Settings changed for an
// earlier set of pages are not stored by this call; Finish has to run before it if they are to be
// kept.
void TDruckVorschau::SetPages(const std::vector<TEditor*>& pages, const QStringList& captions, int current)
{
    {
        pf::ScopedValue busy(busy_, true);
        // Removing and adding tabs would emit currentChanged and run tabChanged on a half-filled
        // list. tabChanged is called by hand below instead.
        QSignalBlocker block(Tabs);
        while (Tabs->count() > 0)
            Tabs->removeTab(0);
        for (const QString& c : captions)
            Tabs->addTab(c.trimmed() + u' ');
        pages_ = pages;
        // With no page shown, the Finish inside tabChanged stores nothing. A leftover index would
        // write the old page's controls into a page of the new list.
        shown_ = -1;
        // An index out of range is moved to the nearest page: with 3 pages, 7 becomes 2. With no
        // pages the upper limit is 0, which keeps the clamp's limits in order.
        Tabs->setCurrentIndex(std::clamp(current, 0, std::max(0, int(pages.size()) - 1)));
    }
    const bool several = pages_.size() > 1;
    if (!several)
        RB_Aktuell->setChecked(true);
    for (QWidget* w : std::initializer_list<QWidget*>{B_AllPages, RB_Aktuell, RB_All, RB_Auswahl, GroupBox3})
        w->setEnabled(several);
    // Runs after the enabling above because it asks whether RB_Auswahl is enabled.
    printChoiceChanged();
    // Stands outside the inner scope because LayoutSheets returns at once while busy_ is set. With
    // no tabs the index is -1, and tabChanged then leaves no page shown.
    tabChanged(Tabs->currentIndex());
}

// Can be called repeatedly and without a shown page; it then does nothing. Tab changes and
// printing use it too.
void TDruckVorschau::Finish()
{
    if (shown_ >= 0 && shown_ < int(pages_.size()))
        StorePrintSettings(*pages_[size_t(shown_)], CurrentSettings());
}

void TDruckVorschau::tabChanged(int index)
{
    // Must come before shown_ changes, as it stores the controls in the page that shown_ names.
    Finish();
    if (index < 0 || index >= int(pages_.size())) {
        shown_ = -1;
        return;
    }
    shown_ = index;
    TEditor& ed = *pages_[size_t(index)];
    const std::optional<TFloatRect> b = ElementBounds(ed, false);
    // ElementBounds may give no result; the bounds are then default ones, not those of the page
    // shown before.
    bounds_ = b ? TDrawingBounds{b->Left, b->Top, b->Right, b->Bottom} : TDrawingBounds{};
    LoadSettings(PrintSettingsOf(ed), ed.Page().Portrait != 0);
}

TPrintSettings TDruckVorschau::CurrentSettings() const
{
    TPrintSettings s;
    s.ShiftX = shiftX_;
    s.ShiftY = shiftY_;
    // The slider stands for both percent controls, since percentChanged and applySettings keep
    // them equal.
    s.Percent = TB_Prozent->value();
    s.FreeScale = RB_Frei->isChecked();
    s.Portrait = RB_Hoch->isChecked();
    s.Columns = SE_PageX->value();
    s.Rows = SE_PageY->value();
    s.OverlapMm = SE_Ueberlappung->value();
    return s;
}

// Loads the controls without running their slots. Values outside a control's range are clamped,
// and the next Finish stores what the control holds: a percentage of 5 is shown as 10 and goes
// back as 10.
void TDruckVorschau::applySettings(const TPrintSettings& s)
{
    const QSignalBlocker b1(TB_Prozent), b2(SE_Prozent), b3(SE_PageX), b4(SE_PageY), b5(SE_Ueberlappung),
        b6(RB_Frei), b7(RB_1zu1);
    shiftX_ = s.ShiftX;
    shiftY_ = s.ShiftY;
    TB_Prozent->setValue(s.Percent);
    SE_Prozent->setValue(s.Percent);
    SE_PageX->setValue(s.Columns);
    SE_PageY->setValue(s.Rows);
    SE_Ueberlappung->setValue(s.OverlapMm);
    (s.FreeScale ? RB_Frei : RB_1zu1)->setChecked(true);
    (s.Portrait ? RB_Hoch : RB_Quer)->setChecked(true);
    // scaleChoiceChanged normally does this, but the signal that calls it is blocked here.
    TB_Prozent->setEnabled(s.FreeScale);
    SE_Prozent->setEnabled(s.FreeScale);
}

// Fills the controls while busy_ is set, then turns the printer and computes the sheets.
// pagePortrait_ is kept apart from s.Portrait because RefreshPrinter needs it for a single sheet.
void TDruckVorschau::LoadSettings(const TPrintSettings& s, bool pagePortrait)
{
    {
        pf::ScopedValue busy(busy_, true);
        pagePortrait_ = pagePortrait;
        applySettings(s);
    }
    if (!printing_)
        printer_->setPageOrientation(s.Portrait ? QPageLayout::Portrait : QPageLayout::Landscape);
    AdjustSheetCount();
    RefreshPrinter();
}

// Brings the printer, its metrics and the sheets into line with the controls. On a single sheet
// the page's orientation replaces the one in the settings, so an orientation clicked by hand lasts
// only until the next call.
void TDruckVorschau::RefreshPrinter()
{
    if (printing_)
        return;
    if (SE_PageX->value() * SE_PageY->value() == 1) {
        const QPageLayout::Orientation wanted = pagePortrait_ ? QPageLayout::Portrait : QPageLayout::Landscape;
        if (printer_->pageLayout().orientation() != wanted)
            printer_->setPageOrientation(wanted);
        const QSignalBlocker b1(RB_Hoch), b2(RB_Quer);
        (pagePortrait_ ? RB_Hoch : RB_Quer)->setChecked(true);
    }
    // The orientation has to be set before this, because the metrics are read from the printer as
    // it stands, and the layout is built from them.
    ReadPrinterMetrics();
    LayoutSheets();
}

// Falls back to PDF when no printer is listed or none is chosen. The test for the native format
// makes this happen once: later calls find PDF already set and leave the page layout alone.
void TDruckVorschau::ReadPrinterMetrics()
{
    const QStringList printers = PrinterNames ? PrinterNames() : QStringList();
    // Without a printer the print goes to a PDF file.
    if (printer_->outputFormat() == QPrinter::NativeFormat &&
        (printers.isEmpty() || printer_->printerName().isEmpty())) {
        // The default layout brings its own orientation and would undo the one just set, so the
        // current one is carried over.
        const QPageLayout::Orientation o = printer_->pageLayout().orientation();
        printer_->setOutputFormat(QPrinter::PdfFormat);
        QPageLayout layout = DefaultPdfLayout();
        layout.setOrientation(o);
        printer_->setPageLayout(layout);
    }
    metrics_ = MetricsOf(*printer_);
    const bool pdf = printer_->outputFormat() == QPrinter::PdfFormat;
    setWindowTitle(pdf || printer_->printerName().isEmpty() ? QStringLiteral("PDF") : printer_->printerName());
}

void TDruckVorschau::AdjustSheetCount()
{
    // The sheets are computed with the layout; nothing is kept per sheet.
    LayoutSheets();
}

// Positions every sheet for the current widget size and repaints. It does nothing without valid
// metrics, while controls are being loaded or during printing; the old layout then stays in use.
void TDruckVorschau::LayoutSheets()
{
    if (!metrics_.Valid || printing_ || busy_)
        return;
    layout_ = wirla::LayoutSheets(metrics_, P_Seite->size(), SE_PageX->value(), SE_PageY->value());
    SpeedButton1->move(P_Seite->width() - SpeedButton1->width() - 2, 2);
    Redraw();
}

void TDruckVorschau::Redraw() { P_Seite->invalidate(); }

// Paints at once instead of waiting for the event loop. The picture first gets the widget's size,
// which is also the size the sheets are laid out for. The reference is to the paint box's own
// picture, so a caller that wants to keep this state must copy it.
const QImage& TDruckVorschau::PreviewImage()
{
    if (P_Seite->pixels().image().size() != P_Seite->size())
        P_Seite->pixels().resize(P_Seite->size());
    P_Seite->invalidate();
    P_Seite->flush();
    return P_Seite->pixels().image();
}

// Callers must check that both factors are above 0 before dividing by them or drawing with them.
TScale TDruckVorschau::previewScale() const
{
    return PreviewScale(metrics_, layout_.SheetWidth, layout_.SheetHeight, RB_Frei->isChecked(), TB_Prozent->value());
}

// Paints in layers: grey ground, shadows and white sheets, the page on each sheet, and the red
// frames last so that the drawing can't cover them. While busy_ is set only the ground is painted,
// since controls and page may not match yet.
void TDruckVorschau::paintSheets(pf::Surface& pixels)
{
    pf::Canvas canvas(pixels);
    canvas.brush().style = pf::BrushStyle::Solid;
    canvas.brush().color = pf::TColor(0x808080);
    canvas.fillRect(0, 0, pixels.image().width(), pixels.image().height());
    if (busy_)
        return;
    for (const TSheetTile& t : layout_.Tiles) {
        canvas.brush().color = pf::clBlack;
        canvas.fillRect(t.Shadow);
        canvas.brush().color = pf::clWhite;
        canvas.fillRect(t.Sheet);
    }
    const TScale scale = previewScale();
    TEditor* page = shown_ >= 0 && shown_ < int(pages_.size()) ? pages_[size_t(shown_)] : nullptr;
    const TPrintSettings s = CurrentSettings();
    for (size_t i = 0; i < layout_.Tiles.size(); ++i) {
        const TSheetTile& t = layout_.Tiles[i];
        if (!page || scale.X <= 0 || scale.Y <= 0 || t.Content.isEmpty())
            continue;
        // The tiles run row by row. With 3 columns, tile 4 has column 4 % 3 = 1 and row 4 / 3 = 1,
        // both counted from 0.
        const int c = int(i) % std::max(1, s.Columns), r = int(i) / std::max(1, s.Columns);
        // Each tile starts from plain pixel coordinates, whatever mapping the previous Render left
        // on the canvas.
        canvas.setMapMode(pf::MapMode::Text);
        canvas.setWindowOrg(0, 0);
        canvas.setViewportOrg(0, 0);
        // Render is called with the whole page for each tile, moved by that tile's offset. The
        // clip keeps the parts that belong to other sheets off the margins and neighbours.
        canvas.selectClipRegion(pf::Region::rect(t.Content));
        page->Render(canvas, t.Content.topLeft(), scale.X, scale.Y, TileOffset(metrics_, s, scale, c, r),
                     cb_Blattanzeigen->isChecked(), true);
        canvas.selectClipRegion(std::nullopt);
    }
    // The frames are given in picture pixels, so the mapping left by the last Render must go
    // first.
    canvas.setMapMode(pf::MapMode::Text);
    canvas.setWindowOrg(0, 0);
    canvas.setViewportOrg(0, 0);
    pf::Pen pen;
    pen.width = 0;
    pen.style = pf::PenStyle::Dot;
    pen.color = pf::clRed;
    canvas.setPen(pen);
    canvas.brush().style = pf::BrushStyle::Clear;
    // QRect's right() and bottom() name the last pixel inside: left 10 and width 100 give 109. The
    // added 1 turns this into the edge just past it, 110.
    for (const TSheetTile& t : layout_.Tiles)
        canvas.rectangle(t.Frame.left(), t.Frame.top(), t.Frame.right() + 1, t.Frame.bottom() + 1);
}

// Tests the printable area only, so a press on a margin or between sheets gives -1 and starts no
// drag.
int TDruckVorschau::tileAt(QPoint p) const
{
    for (size_t i = 0; i < layout_.Tiles.size(); ++i)
        if (layout_.Tiles[i].Content.contains(p))
            return int(i);
    return -1;
}

// Watches P_Seite for resizing and for dragging the drawing. Events not used up here go on to the
// base class and the widget.
bool TDruckVorschau::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == P_Seite) {
        switch (event->type()) {
        // The widget already has its new size when this event arrives, so the layout can read it
        // from P_Seite.
        case QEvent::Resize: LayoutSheets(); break;
        case QEvent::MouseButtonPress: {
            auto* m = static_cast<QMouseEvent*>(event);
            if (tileAt(m->position().toPoint()) >= 0) {
                dragging_ = true;
                last_ = m->position().toPoint();
                return true;
            }
            break;
        }
        case QEvent::MouseMove: {
            auto* m = static_cast<QMouseEvent*>(event);
            const TScale scale = previewScale();
            if (dragging_ && scale.X > 0 && scale.Y > 0) {
                const QPoint p = m->position().toPoint();
                // Pixels are divided by the scale, so the shift doesn't depend on the zoom. At
                // scale 2, a move from x = 100 to 110 changes shiftX_ by (100 - 110) / 2 = -5.
                shiftX_ += (last_.x() - p.x()) / scale.X;
                shiftY_ += (last_.y() - p.y()) / scale.Y;
                // Each move counts from the previous one; without this the whole way since the
                // press would be added again every time.
                last_ = p;
                Redraw();
                return true;
            }
            break;
        }
        case QEvent::MouseButtonRelease: dragging_ = false; break;
        default: break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Reads the printer again each time the window is shown, since the printers or the widget's size
// may differ from when SetPages ran.
void TDruckVorschau::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    RefreshPrinter();
}

// Paper turned on its side has other metrics, so they are read again before the sheets are laid
// out.
void TDruckVorschau::orientationClicked()
{
    if (printing_)
        return;
    printer_->setPageOrientation(RB_Hoch->isChecked() ? QPageLayout::Portrait : QPageLayout::Landscape);
    ReadPrinterMetrics();
    if (!busy_)
        LayoutSheets();
}

void TDruckVorschau::bannerChanged()
{
    if (!busy_)
        AdjustSheetCount();
}

// Copies the value to the other control with that control's signals blocked; otherwise it would
// call back here and repaint a second time. The sheets keep their places at any percentage, so no
// new layout is needed.
void TDruckVorschau::percentChanged(int value, bool fromSpin)
{
    if (fromSpin) {
        const QSignalBlocker b(TB_Prozent);
        TB_Prozent->setValue(value);
    } else {
        const QSignalBlocker b(SE_Prozent);
        SE_Prozent->setValue(value);
    }
    if (!busy_)
        Redraw();
}

void TDruckVorschau::scaleChoiceChanged()
{
    const bool free = RB_Frei->isChecked();
    TB_Prozent->setEnabled(free);
    SE_Prozent->setEnabled(free);
    if (!busy_)
        Redraw();
}

void TDruckVorschau::printChoiceChanged()
{
    const bool selection = RB_Auswahl->isChecked() && RB_Auswahl->isEnabled();
    E_Auswahl->setEnabled(selection);
    B_Auswahl->setEnabled(selection);
}

// Without a fitting percentage nothing changes, not even the scale choice.
void TDruckVorschau::B_AnpassenClick()
{
    const std::optional<int> percent = FitPercent(metrics_, CurrentSettings(), bounds_);
    if (!percent)
        return;
    // Has to come before the shift is computed: previewScale and CurrentSettings both read this
    // button, and a shift worked out for 1:1 would not suit the fitted size.
    RB_Frei->setChecked(true);
    TB_Prozent->setValue(*percent);
    SE_Prozent->setValue(*percent);
    const TScale scale = previewScale();
    if (scale.X > 0 && scale.Y > 0) {
        // The settings are read again here, so the shift belongs to the percentage the controls
        // accepted, within their range of 10 to 400.
        const TShift shift = CentreShift(metrics_, CurrentSettings(), bounds_, true);
        shiftX_ = shift.X;
        shiftY_ = shift.Y;
    }
    Redraw();
}

void TDruckVorschau::B_ZentrierenClick()
{
    const TScale scale = previewScale();
    // Written as a negated test so that a scale that is not a number is turned away as well.
    if (!(scale.X > 0 && scale.Y > 0))
        return;
    const TShift shift = CentreShift(metrics_, CurrentSettings(), bounds_, false);
    shiftX_ = shift.X;
    shiftY_ = shift.Y;
    Redraw();
}

// Writes shift, percentage, orientation and scale choice straight into each page. Columns, rows
// and overlap are not copied, so each page keeps its stored banner.
void TDruckVorschau::B_AllPagesClick()
{
    const TPrintSettings s = CurrentSettings();
    for (TEditor* ed : pages_) {
        ed->PrintOffsetX = s.ShiftX;
        ed->PrintOffsetY = s.ShiftY;
        ed->PrintPercent = s.Percent;
        ed->PrintPortrait = s.Portrait;
        ed->PrintFreeScale = s.FreeScale;
    }
}

// Gives one entry per page, at the page's index. The text counts pages from 1, so index 2 is
// looked up as page 3.
std::vector<bool> TDruckVorschau::ApplyPageSelection() const
{
    std::vector<bool> selected(pages_.size(), false);
    for (size_t i = 0; i < pages_.size(); ++i)
        selected[i] = PageSelected(E_Auswahl->text(), int(i) + 1);
    return selected;
}

// Turns the text into ticks, lets the user change them and writes the result back as text. Cancel
// leaves the text alone. Ticks at indexes 0 and 2 become pages 1 and 3.
void TDruckVorschau::B_AuswahlClick()
{
    std::vector<bool> selected = ApplyPageSelection();
    QStringList captions;
    // The tab texts carry the space added by SetPages, which is trimmed off for the list.
    for (int i = 0; i < Tabs->count(); ++i)
        captions << Tabs->tabText(i).trimmed();
    if (!ChoosePages || !ChoosePages(captions, selected))
        return;
    std::vector<int> pages;
    for (size_t i = 0; i < selected.size(); ++i)
        if (selected[i])
            pages.push_back(int(i) + 1);
    E_Auswahl->setText(PageSelectionText(pages));
}

// Returns false, without reading the metrics again, when the set-up is cancelled or no function is
// set. After OK the paper may have changed, so metrics and sheets are both renewed.
bool TDruckVorschau::B_SetupClick()
{
    if (!RunPrinterSetup || !RunPrinterSetup(*printer_))
        return false;
    RB_Hoch->setChecked(printer_->pageLayout().orientation() == QPageLayout::Portrait);
    RB_Quer->setChecked(!RB_Hoch->isChecked());
    ReadPrinterMetrics();
    LayoutSheets();
    return true;
}

bool TDruckVorschau::B_PrintClick()
{
    if (shown_ < 0 || shown_ >= int(pages_.size()))
        return false;
    Finish();
    std::vector<int> indexes;
    // The choice counts only while its button is enabled. SetPages disables it for a single page,
    // and the shown page is printed then.
    if (RB_All->isChecked() && RB_All->isEnabled()) {
        for (size_t i = 0; i < pages_.size(); ++i)
            indexes.push_back(int(i));
    } else if (RB_Auswahl->isChecked() && RB_Auswahl->isEnabled()) {
        const std::vector<bool> selected = ApplyPageSelection();
        for (size_t i = 0; i < selected.size(); ++i)
            if (selected[i])
                indexes.push_back(int(i));
    } else {
        indexes.push_back(shown_);
    }
    // A selection text may match no page at all, for example only page 9 of 3; that ends here with
    // a message instead of an empty job.
    if (indexes.empty()) {
        pf::ui::showMessage(this, QStringLiteral("Wirla"),
                            tr3("Die Auswahl nennt keines der Blätter.", "The selection names none of the pages.",
                                "La sélection ne nomme aucune des pages."),
                            pf::ui::MsgIcon::Information);
        return false;
    }
    std::vector<TPrintJobPage> jobs;
    for (int i : indexes) {
        TEditor* ed = pages_[size_t(i)];
        // The shown page prints with the controls, including an orientation clicked by hand. The
        // others get the orientation the preview would give them on changing to their tab.
        jobs.push_back({ed, i == shown_ ? CurrentSettings() : EffectivePrintSettings(*ed)});
    }
    const QString title = PrintJobTitle(DocumentFileName);
    bool ok = false;
    {
        // The file dialog and message boxes run an event loop, so resizing or a click can reach
        // this window meanwhile. The flag makes layout and orientation changes return early until
        // the scope ends.
        pf::ScopedValue printing(printing_, true);
        if (printer_->outputFormat() == QPrinter::PdfFormat) {
            // completeBaseName cuts only the last suffix: "plan.v2.abc" suggests "plan.v2.pdf".
            const QString path = ChoosePdfFile ? ChoosePdfFile(QFileInfo(title).completeBaseName() + QStringLiteral(".pdf"))
                                               : QString();
            // Nothing has been printed yet, so the printer's orientation needs no restoring on
            // this way out.
            if (path.isEmpty())
                return false;
            try {
                PrintPagesToPdf(path, jobs, title, printer_->pageLayout());
                ok = true;
            } catch (const pf::Error& e) {
                pf::ui::showMessage(this, QStringLiteral("Wirla"), e.message(), pf::ui::MsgIcon::Error);
            }
        } else {
            printer_->setDocName(title);
            ok = PrintPages(*printer_, jobs);
            if (!ok)
                pf::ui::showMessage(this, QStringLiteral("Wirla"),
                                    tr3("Der Druckauftrag konnte nicht gestartet werden.",
                                        "The print job could not be started.",
                                        "Le travail d’impression n’a pas pu être lancé."),
                                    pf::ui::MsgIcon::Error);
        }
    }
    // Printing changed the printer's orientation per sheet: the shown page's comes back.
    printer_->setPageOrientation(RB_Hoch->isChecked() ? QPageLayout::Portrait : QPageLayout::Landscape);
    // The metrics follow the orientation set just before, so the order matters.
    ReadPrinterMetrics();
    Redraw();
    return ok;
}

}  // namespace wirla
