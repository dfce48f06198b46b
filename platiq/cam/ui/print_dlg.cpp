/*
 * Runs the print dialog and its live preview. Tick boxes and radio buttons keep their state
 * themselves until CurrentOptions copies it into Options, while scale, origin, tiles, colours and
 * mask widths are written into Options by their handlers. Most handlers end in UpdatePreview,
 * which fits sheet, rulers and paint box to the printer's page and repaints; PaintPreview then
 * draws PrintList with the current options. The owner sets PrintList and Options.InfoText before
 * ShowModal, because FormShow reads both. Lengths in Options are print units, 10000 times
 * G.PrintFactor to the millimetre.
 */
#include "platiq/cam/ui/print_dlg.h"

#include "platform/canvas.h"
#include "platform/errors.h"
#include "platform/folders.h"
#include "platform/ini_file.h"
#include "platform/language.h"
#include "platform/numeric.h"
#include "platform/read_file.h"
#include "platform/save_file.h"
#include "platform/ui/accessible_names.h"
#include "platform/ui/message_box.h"
#include "platform/ui/paint_box.h"
#include "platiq/cam/print_painter.h"
#include "platiq/cam/ui/kach_dlg.h"
#include "platiq/cam/ui/kor_dlg.h"
#include "platiq/cam/ui/print_options_dlg.h"
#include "platiq/editor/plq_spin_edit.h"
#include "platiq/model/objekt_list.h"
#include "platiq/model/view_state.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QColorDialog>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace plq {

namespace {

int32_t Nearest(double v) { return num::rndClamp(v); }

// "COLORS.DAT" in the program folder: the colour dialog's custom colours,
// one "ColorA=RRGGBB" line each (the value is the colour's BGR word).
QString CustomColorsFile() { return pf::ProgramDir() + QStringLiteral("COLORS.DAT"); }
// Entries run from ColorA to ColorP.
constexpr int CustomColorCount = 16;

// Reads the file line by line into the custom colours of QColorDialog, which are shared by the
// whole program. A file that can't be read or exceeds 64 KB changes nothing, and a malformed line
// is skipped without affecting the others.
void LoadCustomColors()
{
    QByteArray data;
    QString error;
    if (!pf::readWholeFile(CustomColorsFile(), data, error) || data.size() > 64 * 1024)
        return;
    for (const QByteArray& raw : data.split('\n')) {
        const QString line = QString::fromLatin1(raw).trimmed();
        const int eq = line.indexOf(u'=');
        // The equals sign must be at position 6, after the five letters of "Color" and one index
        // letter. This also guarantees that line[5] exists.
        if (eq != 6 || !line.startsWith(QLatin1String("Color"), Qt::CaseInsensitive))
            continue;
        // The letter gives the index: 'C' becomes 2. Characters outside A to P fall outside 0 to
        // 15 and are rejected below.
        const int index = line[5].toUpper().unicode() - 'A';
        bool ok = false;
        const uint value = line.mid(eq + 1).toUInt(&ok, 16);
        // The low byte is red, so "ColorA=0000FF" sets colour 0 to pure red. Values of more than
        // 24 bits are refused.
        if (ok && index >= 0 && index < CustomColorCount && value <= 0xFFFFFF)
            QColorDialog::setCustomColor(index, QColor(pf::toQRgb(pf::TColor(value))));
    }
}

// Writes the full set of sixteen lines each time, in the form LoadCustomColors expects. The
// carriage return is removed there by trimmed().
void SaveCustomColors()
{
    QByteArray data;
    for (int i = 0; i < CustomColorCount; ++i) {
        const pf::TColor c = pf::fromQRgb(QColorDialog::customColor(i).rgb());
        // Padding keeps six digits: pure red is the number FF and is written as 0000FF.
        data += "Color" + QByteArray(1, char('A' + i)) + '=' +
                QByteArray::number(uint(c) & 0xFFFFFF, 16).toUpper().rightJustified(6, '0') + "\r\n";
    }
    try {
        pf::saveFileAtomically(CustomColorsFile(), data);
    } catch (const pf::IoError&) {
        // A program folder that cannot be written only costs the custom colours.
    }
}

// Lets the user change a colour in place. On cancel it returns false, leaves colour as it was and
// doesn't write the custom colours.
bool ColorDialog(QWidget* parent, TColor& colour)
{
    if (QFile::exists(CustomColorsFile()))
        LoadCustomColors();
    const QColor chosen = QColorDialog::getColor(QColor(pf::toQRgb(pf::TColor(colour))), parent);
    // getColor returns an invalid colour when the user cancels.
    if (!chosen.isValid())
        return false;
    colour = TColor(pf::fromQRgb(chosen.rgb())) & 0xFFFFFF;
    SaveCustomColors();
    return true;
}

// The glyphs of the arrangement buttons: the sheet with one or two boards.
QIcon ArrangementGlyph(TSideArrangement a)
{
    QPixmap pm(24, 24);
    // A new pixmap has undefined contents, so it is cleared before drawing.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(Qt::black);
    const QColor top(0, 120, 0), bottom(200, 0, 0);
    switch (a) {
    case TSideArrangement::Top:
        p.fillRect(5, 5, 14, 14, top);
        p.drawText(QRect(5, 5, 14, 14), Qt::AlignCenter, QStringLiteral("1"));
        break;
    case TSideArrangement::Bottom:
        p.fillRect(5, 5, 14, 14, bottom);
        p.drawText(QRect(5, 5, 14, 14), Qt::AlignCenter, QStringLiteral("2"));
        break;
    case TSideArrangement::Stacked:
        p.fillRect(6, 2, 12, 9, top);
        p.fillRect(6, 13, 12, 9, bottom);
        break;
    case TSideArrangement::SideBySide:
        p.fillRect(2, 6, 9, 12, top);
        p.fillRect(13, 6, 9, 12, bottom);
        break;
    }
    return QIcon(pm);
}

// The rulers' numbers: Arial, 12 pixels.
pf::Font RulerFont()
{
    pf::Font font;
    font.name = QStringLiteral("ARIAL");
    font.height = -12;
    return font;
}

// Measuring text needs a canvas with the font selected. A one-pixel image serves for that, as
// nothing is drawn on it.
QSize RulerTextExtent(const QString& text)
{
    QImage scratch(1, 1, QImage::Format_RGB32);
    pf::Canvas c(scratch);
    c.setFont(RulerFont());
    return c.textExtent(text);
}

// These tables share one order with LayerBoxes, ColorPanels and Options.Layers, and the index
// links them. PanelNames goes on with the two solder masks and the drill plan as 7, 8 and 9.
// Reordering one table alone would attach colours or captions to the wrong layer.
const char* const LayerBoxNames[7] = {"CB_K1", "CB_B1", "CB_K2", "CB_B2", "CB_I1", "CB_I2", "CB_U"};
const char* const LayerCaptions[7] = {"K1", "B1", "K2", "B2", "I1", "I2", "U"};
const char* const LayerCaptionsEn[7] = {"C1", "S1", "C2", "S2", "I1", "I2", "O"};
const char* const PanelNames[10] = {"P_K1", "P_B1", "P_K2", "P_B2", "P_I1", "P_I2", "P_U", "P_LS1", "P_LS2", "P_BP"};

}  // namespace

// --- TColorPanel ---

TColorPanel::TColorPanel(QWidget* parent) : QFrame(parent)
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setFixedSize(22, 16);
    setCursor(Qt::PointingHandCursor);
}

void TColorPanel::SetColor(TColor c)
{
    color_ = c;
    update();
}

// Reacts to the press itself, with any mouse button, and doesn't wait for the release.
void TColorPanel::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    if (OnMouseDown)
        OnMouseDown();
}

void TColorPanel::paintEvent(QPaintEvent* event)
{
    {
        QPainter p(this);
        p.fillRect(contentsRect(), QColor(pf::toQRgb(pf::TColor(color_))));
    }
    QFrame::paintEvent(event);
}

// --- Page metrics ---

TPageMetrics PageMetrics(QPrinter& printer) { return pf::DeviceMetrics(printer); }

// --- Creation ---

TPrint_Dlg::TPrint_Dlg(pf::IniFile* ini, QWidget* parent)
    : QDialog(parent), ini_(ini), printer_(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    setObjectName(QStringLiteral("Print_Dlg"));
    // The dialogs run through replaceable functions, so a caller can substitute its own answers
    // for the modal windows.
    RunModal = [](QDialog& d) { return d.exec(); };
    RunPrinterSetup = [this](QPrinter& p) {
        QPrintDialog setup(&p, this);
        return setup.exec() == QDialog::Accepted;
    };
    ChooseColor = [this](TColor& c) { return ColorDialog(this, c); };
    // Both dialogs are children and are kept for the whole life of this one, so the calibration
    // factors survive between calls.
    KorrekturDlg = new TKorrekturDlg(this);
    KachelDlg = new TKachel_Dlg(this);
    // The order counts: Localise changes controls that BuildControls creates, and the stored
    // settings must be in Options before the boxes and colour panels are set from them.
    BuildControls();
    Localise();
    if (ini_)
        ReadPrintSettings(*ini_, Options);
    // CurrentOptions overwrites Options from the boxes. Without these two lines the stored grid
    // and info line settings would be lost at its first call.
    CB_Gitter->setChecked(Options.Grid);
    CB_Infozeile->setChecked(Options.InfoLine);
    // At 10000 * G.PrintFactor units per millimetre this is a gap of 10 mm. It is set after
    // reading the settings and so replaces whatever SideGap held.
    Options.SideGap = Nearest(G.PrintFactor * 100000);
    ShowPrintColors();
    resize(920, 640);
}

TPrint_Dlg::~TPrint_Dlg() = default;

void TPrint_Dlg::BuildControls()
{
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setSizeGripEnabled(true);
    auto named = [](QWidget* w, const char* name) {
        w->setObjectName(QLatin1String(name));
        return w;
    };

    // The option panel.
    auto* options = new QWidget(this);
    options->setObjectName(QStringLiteral("P_Optionen"));
    // As wide as its captions need in the language and font at hand.
    options->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    auto* column = new QVBoxLayout(options);
    column->setContentsMargins(0, 0, 0, 0);

    GB_Layer = new QGroupBox(QStringLiteral("Layer"), options);
    auto* layers = new QGridLayout(GB_Layer);
    layers->setContentsMargins(8, 4, 8, 6);
    layers->setVerticalSpacing(2);
    // All ten panels are made first because they go to two different groups: seven beside the
    // layer boxes, three beside the special layers. The index is captured by value, so each panel
    // reports its own number.
    for (int i = 0; i < 10; ++i) {
        ColorPanels[size_t(i)] = new TColorPanel(options);
        named(ColorPanels[size_t(i)], PanelNames[i]);
        ColorPanels[size_t(i)]->OnMouseDown = [this, i] { ColorPanelMouseDown(i); };
    }
    for (int i = 0; i < 7; ++i) {
        QCheckBox* box = LayerBoxes[size_t(i)] = new QCheckBox(QLatin1String(LayerCaptions[i]), GB_Layer);
        named(box, LayerBoxNames[i]);
        box->setChecked(true);
        // The clicked signal comes from the user only. FormShow can therefore tick boxes with
        // setChecked without starting a preview for each.
        connect(box, &QCheckBox::clicked, this, [this] { LayerBoxClick(); });
        // The first four layers fill columns 0 and 1, the other three columns 2 and 3: index 5
        // gets row 1, column 2, and its colour panel column 3.
        const int row = i < 4 ? i : i - 4, col = i < 4 ? 0 : 2;
        layers->addWidget(box, row, col);
        layers->addWidget(ColorPanels[size_t(i)], row, col + 1);
    }
    // A button group is exclusive by default, so one arrangement stays chosen. The button's id is
    // the enum value, which Arrangement casts back.
    arrangement_ = new QButtonGroup(this);
    auto arrangementButton = [&](const char* name, TSideArrangement a) {
        auto* b = new QToolButton(GB_Layer);
        named(b, name);
        b->setCheckable(true);
        b->setAutoRaise(true);
        b->setIcon(ArrangementGlyph(a));
        b->setIconSize(QSize(24, 24));
        arrangement_->addButton(b, int(a));
        return b;
    };
    SB_Einzeln_1 = arrangementButton("SB_Einzeln_1", TSideArrangement::Top);
    SB_Einzeln_2 = arrangementButton("SB_Einzeln_2", TSideArrangement::Bottom);
    SB_Untereinander = arrangementButton("SB_Untereinander", TSideArrangement::Stacked);
    SB_Nebeneinander = arrangementButton("SB_Nebeneinander", TSideArrangement::SideBySide);
    SB_Einzeln_1->setChecked(true);
    connect(arrangement_, &QButtonGroup::idClicked, this, [this] { ArrangementClick(); });
    auto* sides = new QHBoxLayout;
    for (QToolButton* b : {SB_Einzeln_1, SB_Einzeln_2, SB_Untereinander, SB_Nebeneinander})
        sides->addWidget(b);
    sides->addStretch();
    layers->addLayout(sides, 4, 0, 1, 4);
    CB_UntenSpiegeln = new QCheckBox(QStringLiteral("Seite 2 Spiegeln"), GB_Layer);
    named(CB_UntenSpiegeln, "CB_UntenSpiegeln");
    // Hidden at first because Top shows a single side; ArrangementClick reveals it when both sides
    // are printed.
    CB_UntenSpiegeln->setVisible(false);
    connect(CB_UntenSpiegeln, &QCheckBox::clicked, this, [this] { UpdatePreview(true); });
    layers->addWidget(CB_UntenSpiegeln, 5, 0, 1, 4);
    column->addWidget(GB_Layer);

    GB_Sonderlayer = new QGroupBox(QStringLiteral("Sonderlayer"), options);
    auto* special = new QGridLayout(GB_Sonderlayer);
    special->setContentsMargins(8, 4, 8, 6);
    special->setVerticalSpacing(2);
    CB_LS1 = new QCheckBox(QStringLiteral("Lötstopp 1"), GB_Sonderlayer);
    CB_LS2 = new QCheckBox(QStringLiteral("Lötstopp 2"), GB_Sonderlayer);
    CB_BP = new QCheckBox(QStringLiteral("Bohrplan"), GB_Sonderlayer);
    int row = 0;
    for (auto [box, name] : {std::pair{CB_LS1, "CB_LS1"}, std::pair{CB_LS2, "CB_LS2"}, std::pair{CB_BP, "CB_BP"}}) {
        named(box, name);
        special->addWidget(box, row, 0);
        // Colour panels 7, 8 and 9 follow the rows 0, 1 and 2.
        special->addWidget(ColorPanels[size_t(7 + row)], row, 1);
        ++row;
    }
    B_Options = new QPushButton(QStringLiteral("Einstellungen..."), GB_Sonderlayer);
    named(B_Options, "B_Options");
    connect(B_Options, &QPushButton::clicked, this, [this] { B_OptionsClick(); });
    // After the loop row is 3, the line below the three boxes.
    special->addWidget(B_Options, row, 0, 1, 2);
    column->addWidget(GB_Sonderlayer);

    GB_Optionen = new QGroupBox(QStringLiteral("Optionen"), options);
    auto* optionGrid = new QGridLayout(GB_Optionen);
    optionGrid->setContentsMargins(8, 4, 8, 6);
    optionGrid->setVerticalSpacing(2);
    CB_SW = new QCheckBox(QStringLiteral("Schwarz/Weiß"), GB_Optionen);
    Spiegeln = new QCheckBox(QStringLiteral("&Spiegeln"), GB_Optionen);
    Passkreuze = new QCheckBox(QStringLiteral("&Passkreuze"), GB_Optionen);
    Rahmen = new QCheckBox(QStringLiteral("&Rahmen"), GB_Optionen);
    CB_Vorlage = new QCheckBox(QStringLiteral("Vorlage"), GB_Optionen);
    CB_Negativ = new QCheckBox(QStringLiteral("Negativ"), GB_Optionen);
    CB_Gitter = new QCheckBox(QStringLiteral("Hilfsgitter"), GB_Optionen);
    CB_Infozeile = new QCheckBox(QStringLiteral("Infozeile"), GB_Optionen);
    int i = 0;
    for (auto [box, name] : {std::pair{CB_SW, "CB_SW"}, std::pair{Spiegeln, "Spiegeln"},
                             std::pair{Passkreuze, "Passkreuze"}, std::pair{Rahmen, "Rahmen"},
                             std::pair{CB_Vorlage, "CB_Vorlage"}, std::pair{CB_Negativ, "CB_Negativ"},
                             std::pair{CB_Gitter, "CB_Gitter"}, std::pair{CB_Infozeile, "CB_Infozeile"}}) {
        named(box, name);
        // Fills the columns from top to bottom, four to a column: CB_Negativ, index 5, gets row 1,
        // column 1.
        optionGrid->addWidget(box, i % 4, i / 4);
        ++i;
    }
    // Black and white also changes what the colour panels show, so it has a handler of its own.
    connect(CB_SW, &QCheckBox::clicked, this, [this] { CB_SWClick(); });
    // These boxes need no more than a new preview. ScalingClick gives them that and sets the scale
    // again from unchanged controls.
    for (QCheckBox* box : {Spiegeln, Passkreuze, Rahmen, CB_Vorlage, CB_Negativ, CB_Gitter, CB_Infozeile, CB_LS1,
                           CB_LS2, CB_BP})
        connect(box, &QCheckBox::clicked, this, [this] { ScalingClick(); });
    column->addWidget(GB_Optionen);

    GB_Skalierung = new QGroupBox(QStringLiteral("Skalierung"), options);
    auto* scaling = new QGridLayout(GB_Skalierung);
    scaling->setContentsMargins(8, 4, 8, 6);
    S_1zu1 = new QRadioButton(QStringLiteral("1:1"), GB_Skalierung);
    S_Frei = new QRadioButton(QStringLiteral("&frei"), GB_Skalierung);
    named(S_1zu1, "S_1zu1");
    named(S_Frei, "S_Frei");
    S_1zu1->setChecked(true);
    S_Wert = new QScrollBar(Qt::Horizontal, GB_Skalierung);
    named(S_Wert, "S_Wert");
    S_Wert->setRange(2, 100);
    // The value is set before the signal is connected, so S_WertChange doesn't run here, and the
    // label gets its matching text by hand.
    S_Wert->setValue(20);
    S_Wert->setEnabled(false);
    L_Scale = new QLabel(QStringLiteral("100%"), GB_Skalierung);
    named(L_Scale, "L_Scale");
    L_Scale->setEnabled(false);
    L_Scale->setMinimumWidth(36);
    S_Wert->setAccessibleName(L_Scale->text());
    connect(S_1zu1, &QRadioButton::clicked, this, [this] { ScalingClick(); });
    connect(S_Frei, &QRadioButton::clicked, this, [this] { ScalingClick(); });
    // valueChanged covers dragging, keys and setValue from code alike.
    connect(S_Wert, &QScrollBar::valueChanged, this, [this] { S_WertChange(); });
    scaling->addWidget(S_1zu1, 0, 0);
    scaling->addWidget(S_Frei, 0, 1);
    scaling->addWidget(S_Wert, 1, 0, 1, 2);
    scaling->addWidget(L_Scale, 1, 2);
    column->addWidget(GB_Skalierung);

    GB_Ausrichtung = new QGroupBox(QStringLiteral("Ausrichtung"), options);
    auto* orientation = new QHBoxLayout(GB_Ausrichtung);
    orientation->setContentsMargins(8, 4, 8, 6);
    RB_Hochformat = new QRadioButton(QStringLiteral("Hochformat"), GB_Ausrichtung);
    RB_Querformat = new QRadioButton(QStringLiteral("Querformat"), GB_Ausrichtung);
    named(RB_Hochformat, "RB_Hochformat");
    named(RB_Querformat, "RB_Querformat");
    RB_Hochformat->setChecked(true);
    connect(RB_Hochformat, &QRadioButton::clicked, this, [this] { OrientationClick(false); });
    connect(RB_Querformat, &QRadioButton::clicked, this, [this] { OrientationClick(true); });
    orientation->addWidget(RB_Hochformat);
    orientation->addWidget(RB_Querformat);
    column->addWidget(GB_Ausrichtung);
    column->addStretch();

    // The tool bar.
    auto* tools = new QHBoxLayout;
    // Creates one tool bar button; the order of the calls below is the order on the bar.
    auto button = [&](const char* name, const char* text, auto handler) {
        auto* b = new QPushButton(QString::fromUtf8(text), this);
        named(b, name);
        // Push buttons in a QDialog are auto-default, so Enter could set one off. Switching that
        // off keeps Enter from printing or closing by accident.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, handler);
        tools->addWidget(b);
        return b;
    };
    B_Zentrieren = button("B_Zentrieren", "&Zentrieren", [this] { B_ZentrierenClick(); });
    B_Clipboard = button("B_Clipboard", "Zwischenablage", [this] { B_ClipboardClick(); });
    KachelBtn = button("KachelBtn", "K&acheln...", [this] { KachelBtnClick(); });
    KorrekturBtn = button("KorrekturBtn", "&Korrektur...", [this] { KorrekturBtnClick(); });
    SetupBtn = button("SetupBtn", "&Setup...", [this] { SetupBtnClick(); });
    tools->addStretch();
    B_Print = button("B_Print", "&Drucken", [this] { B_PrintClick(); });
    // Closing goes through reject and so through done, where the settings are written.
    CancelBtn = button("CancelBtn", "&Schließen", [this] { reject(); });
    SB_Help = new QToolButton(this);
    named(SB_Help, "SB_Help");
    SB_Help->setText(QStringLiteral("?"));
    SB_Help->setAccessibleName(QStringLiteral("?"));
    connect(SB_Help, &QToolButton::clicked, this, [this] { SB_HelpClick(); });
    tools->addWidget(SB_Help);

    // The preview: sheet, shadow, printable area and rulers on a grey panel.
    P_Preview = new QWidget(this);
    named(P_Preview, "P_Preview");
    // Without this flag the panel wouldn't paint the grey background from its palette.
    P_Preview->setAutoFillBackground(true);
    QPalette grey = P_Preview->palette();
    grey.setColor(QPalette::Window, QColor(128, 128, 128));
    P_Preview->setPalette(grey);
    // The panel's size can change without the dialog's doing so, for example when the option
    // column gets wider; eventFilter sees those changes.
    P_Preview->installEventFilter(this);
    SH_Shadow = new QFrame(P_Preview);
    named(SH_Shadow, "SH_Shadow");
    SH_Shadow->setAutoFillBackground(true);
    QPalette shadow = SH_Shadow->palette();
    shadow.setColor(QPalette::Window, QColor(64, 64, 64));
    SH_Shadow->setPalette(shadow);
    SH_Blatt = new QFrame(P_Preview);
    named(SH_Blatt, "SH_Blatt");
    SH_Blatt->setFrameStyle(QFrame::Box | QFrame::Plain);
    SH_Blatt->setAutoFillBackground(true);
    QPalette sheet = SH_Blatt->palette();
    sheet.setColor(QPalette::Window, Qt::white);
    sheet.setColor(QPalette::WindowText, Qt::black);
    SH_Blatt->setPalette(sheet);
    PaintBox1 = new pf::ui::PaintBox(P_Preview);
    named(PaintBox1, "PaintBox1");
    PaintBox1->setCursor(Qt::SizeAllCursor);
    // Makes mouse moves arrive without a pressed button, which the ruler markers need.
    PaintBox1->setMouseTracking(true);
    PaintBox1->installEventFilter(this);
    PaintBox1->onPaint = [this](pf::Surface& s) { PaintPreview(s); };
    PB_HRuler = new pf::ui::PaintBox(P_Preview);
    named(PB_HRuler, "PB_HRuler");
    PB_HRuler->onPaint = [this](pf::Surface& s) { PaintRuler(s, true); };
    PB_VRuler = new pf::ui::PaintBox(P_Preview);
    named(PB_VRuler, "PB_VRuler");
    PB_VRuler->onPaint = [this](pf::Surface& s) { PaintRuler(s, false); };

    auto* right = new QVBoxLayout;
    right->addLayout(tools);
    right->addWidget(P_Preview, 1);
    auto* top = new QHBoxLayout(this);
    top->setContentsMargins(6, 6, 6, 6);
    top->addWidget(options);
    top->addLayout(right, 1);
}

void TPrint_Dlg::Localise()
{
    const int l = G.Language;
    // BuildControls has already given the captions in German, so other languages keep those. This
    // is also why the German argument of the calls below is empty.
    if (l == 1 || l == 2) {
        for (size_t i = 0; i < LayerBoxes.size(); ++i)
            LayerBoxes[i]->setText(QLatin1String(LayerCaptionsEn[i]));
        CB_UntenSpiegeln->setText(pf::Tr3(l, "", "Mirror side 2", "Miroir côté 2"));
        GB_Layer->setTitle(pf::Tr3(l, "", "Layer", "Couches"));
        GB_Sonderlayer->setTitle(pf::Tr3(l, "", "Special layer", "Couches spéciale"));
        CB_LS1->setText(pf::Tr3(l, "", "Soldermask 1", "Masque soud 1"));
        CB_LS2->setText(pf::Tr3(l, "", "Soldermask 2", "Masque soud 2"));
        CB_BP->setText(pf::Tr3(l, "", "Drillings", "Perçages"));
        B_Options->setText(QStringLiteral("Options..."));
        GB_Optionen->setTitle(QStringLiteral("Options"));
        CB_SW->setText(pf::Tr3(l, "", "Black && White", "Noir && Blanc"));
        Spiegeln->setText(pf::Tr3(l, "", "Mirror", "Miroir"));
        Passkreuze->setText(pf::Tr3(l, "", "Targets", "Cibles"));
        Rahmen->setText(pf::Tr3(l, "", "Board outline", "Contour carte"));
        CB_Vorlage->setText(pf::Tr3(l, "", "Scanned copy", "Copie scannée"));
        CB_Negativ->setText(pf::Tr3(l, "", "Invert", "Inversion"));
        CB_Gitter->setText(pf::Tr3(l, "", "Grid", "Grille"));
        CB_Infozeile->setText(pf::Tr3(l, "", "Info line", "Info ligne"));
        GB_Skalierung->setTitle(pf::Tr3(l, "", "Scaling", "Mise à l´échelle"));
        S_Frei->setText(pf::Tr3(l, "", "Scale:", "Echelle:"));
        GB_Ausrichtung->setTitle(QStringLiteral("Orientation"));
        RB_Hochformat->setText(QStringLiteral("Portrait"));
        RB_Querformat->setText(pf::Tr3(l, "", "Landscape", "Paysage"));
        B_Zentrieren->setText(pf::Tr3(l, "", "Center", "Centrer"));
        B_Clipboard->setText(pf::Tr3(l, "", "Clipboard", "Presse-papier"));
        KorrekturBtn->setText(pf::Tr3(l, "", "&Calibrate...", "&Calibrer..."));
        KachelBtn->setText(pf::Tr3(l, "", "&Tile...", "&Tuile..."));
        B_Print->setText(pf::Tr3(l, "", "&Print", "&Imprimer"));
        CancelBtn->setText(pf::Tr3(l, "", "&Cancel", "&Annuler"));
    }
    // Controls without a caption are named after what they stand for.
    for (size_t i = 0; i < LayerBoxes.size(); ++i)
        ColorPanels[i]->setAccessibleName(LayerBoxes[i]->text());
    // The masks and the drill plan have their boxes outside LayerBoxes, so they are named one by
    // one. As above, the names are taken from the captions and must come after the translation.
    ColorPanels[PrintColorMask1]->setAccessibleName(CB_LS1->text());
    ColorPanels[PrintColorMask2]->setAccessibleName(CB_LS2->text());
    ColorPanels[PrintColorDrillPlan]->setAccessibleName(CB_BP->text());
    SB_Einzeln_1->setAccessibleName(pf::Tr3(l, "Seite 1", "Side 1", "Côté 1"));
    SB_Einzeln_2->setAccessibleName(pf::Tr3(l, "Seite 2", "Side 2", "Côté 2"));
    SB_Untereinander->setAccessibleName(pf::Tr3(l, "Untereinander", "One below the other", "L’un sous l’autre"));
    SB_Nebeneinander->setAccessibleName(pf::Tr3(l, "Nebeneinander", "Side by side", "Côte à côte"));
    // These buttons show just a picture, so the accessible name doubles as the tool tip.
    for (QToolButton* b : {SB_Einzeln_1, SB_Einzeln_2, SB_Untereinander, SB_Nebeneinander})
        b->setToolTip(b->accessibleName());
    PaintBox1->setAccessibleName(pf::Tr3(l, "Druckvorschau", "Print preview", "Aperçu avant impression"));
    PB_HRuler->setAccessibleName(pf::Tr3(l, "Lineal horizontal", "Horizontal ruler", "Règle horizontale"));
    PB_VRuler->setAccessibleName(pf::Tr3(l, "Lineal vertikal", "Vertical ruler", "Règle verticale"));
    pf::ui::NameControls(this);
}

// --- Printer ---

void TPrint_Dlg::UsePdfPrinter() { printer_->setOutputFormat(QPrinter::PdfFormat); }

// The printer's output format is the one place where the PDF choice is kept; there is no separate
// flag to hold in step.
bool TPrint_Dlg::PrintsToPdf() const { return printer_->outputFormat() == QPrinter::PdfFormat; }

// Names the target for the window title. A printer without a name also counts as PDF here.
QString TPrint_Dlg::PrinterCaption() const
{
    return PrintsToPdf() || printer_->printerName().isEmpty() ? QStringLiteral("PDF") : printer_->printerName();
}

// The set-up dialog works directly on the printer of this dialog. When it is cancelled or no
// function is set, the result is false and title and preview stay.
bool TPrint_Dlg::SetupBtnClick()
{
    if (!RunPrinterSetup || !RunPrinterSetup(*printer_))
        return false;
    setWindowTitle(PrinterCaption());
    UpdatePreview(true);
    PB_HRuler->invalidate();
    PB_VRuler->invalidate();
    // The user may have turned the page in the set-up dialog, so the radio buttons are brought
    // into line.
    FollowPrinterOrientation();
    return true;
}

void TPrint_Dlg::FollowPrinterOrientation()
{
    // The old value is put back instead of false, because FormShow calls this in the middle of its
    // own update and must stay marked as updating.
    const bool saved = updating_;
    updating_ = true;
    const bool landscape = printer_->pageLayout().orientation() == QPageLayout::Landscape;
    RB_Querformat->setChecked(landscape);
    RB_Hochformat->setChecked(!landscape);
    updating_ = saved;
}

// --- Options ---

TSideArrangement TPrint_Dlg::Arrangement() const
{
    // checkedId is -1 when no button is checked; that is treated as Top.
    const int id = arrangement_->checkedId();
    return id < 0 ? TSideArrangement::Top : TSideArrangement(id);
}

// Copies the state of the controls into Options and returns that same object, not a copy, so later
// changes show through the reference. Origin, scale divisor, tiles, colours and mask widths are
// not touched; their handlers keep them up to date.
const TPrintOptions& TPrint_Dlg::CurrentOptions()
{
    TPrintOptions& o = Options;
    for (size_t i = 0; i < LayerBoxes.size(); ++i)
        o.Layers[i] = LayerBoxes[i]->isChecked();
    o.Arrangement = Arrangement();
    o.MirrorSide2 = CB_UntenSpiegeln->isChecked();
    o.BlackWhite = CB_SW->isChecked();
    o.Mirror = Spiegeln->isChecked();
    o.Targets = Passkreuze->isChecked();
    o.Frame = Rahmen->isChecked();
    o.Template = CB_Vorlage->isChecked();
    // A disabled box counts as off even if it is still ticked.
    o.Negative = CB_Negativ->isEnabled() && CB_Negativ->isChecked();
    o.Grid = CB_Gitter->isChecked();
    o.InfoLine = CB_Infozeile->isChecked();
    o.Mask1 = CB_LS1->isChecked();
    o.Mask2 = CB_LS2->isChecked();
    o.DrillPlan = CB_BP->isChecked();
    o.OneToOne = S_1zu1->isChecked();
    return o;
}

// Turns device dots into millimetres: 4800 dots at 600 per inch are 8 inches or 203.2 mm. The
// result is also stored in PrintableWidth and PrintableHeight, so calling this refreshes both.
TPrintableArea TPrint_Dlg::PrintableArea()
{
    const TPageMetrics m = PageMetrics(*printer_);
    PrintableWidth = m.HorzRes / double(m.LogPixelsX) * 25.4;
    PrintableHeight = m.VertRes / double(m.LogPixelsY) * 25.4;
    return {PrintableWidth, PrintableHeight};
}

// Layers count from 1 here while the panels count from 0: layer 3 reads ColorPanels[2]. Black and
// white, or a number outside 1 to 7, gives 0, which is black.
TColor TPrint_Dlg::LayerPrintColor(int layer) const
{
    if (CB_SW->isChecked() || layer < 1 || layer > 7)
        return 0;
    return ColorPanels[size_t(layer - 1)]->Color();
}

// For black and white the panels turn black but Options.PrintColors stays untouched, so unticking
// the box brings the colours back.
void TPrint_Dlg::ShowPrintColors()
{
    for (size_t i = 0; i < ColorPanels.size(); ++i)
        ColorPanels[i]->SetColor(CB_SW->isChecked() ? 0 : Options.PrintColors[i]);
}

// Copies all panels, so it must not run while black and white is on: the panels are then black and
// would overwrite the stored colours.
void TPrint_Dlg::TakePrintColors()
{
    for (size_t i = 0; i < ColorPanels.size(); ++i)
        Options.PrintColors[i] = ColorPanels[i]->Color();
}

// --- Showing and closing ---

int TPrint_Dlg::ShowModal() { return RunModal ? RunModal(*this) : exec(); }

// The controls are set before the dialog is processed as shown, and the preview follows last, once
// their final state is known.
void TPrint_Dlg::showEvent(QShowEvent* event)
{
    FormShow();
    QDialog::showEvent(event);
    UpdatePreview(true);
}

// Adapts the boxes to what the print list contains. It is called at each showing, since the board
// may have changed in between.
void TPrint_Dlg::FormShow()
{
    updating_ = true;
    // Without a list a default record stands in for the analysis.
    const TPrintablePossible possible = PrintList ? PossiblePrintLayers(*PrintList) : TPrintablePossible();
    // A changed info text means another file or another tab caption. Then all layers that can be
    // printed are ticked again; with the same text the user's choice from last time stays.
    const bool reset = Options.InfoText != LastInfoText;
    for (size_t i = 0; i < LayerBoxes.size(); ++i) {
        LayerBoxes[i]->setEnabled(possible.Layers[i]);
        ColorPanels[i]->setVisible(possible.Layers[i]);
        // A layer that can't be printed loses its tick in either case. If it becomes possible
        // later under the same info text, it is enabled but stays unticked.
        if (!possible.Layers[i])
            LayerBoxes[i]->setChecked(false);
        else if (reset)
            LayerBoxes[i]->setChecked(true);
    }
    const std::array<std::pair<QCheckBox*, bool>, 3> special = {
        std::pair{CB_LS1, possible.Mask1}, std::pair{CB_LS2, possible.Mask2}, std::pair{CB_BP, possible.DrillPlan}};
    for (size_t i = 0; i < special.size(); ++i) {
        special[i].first->setEnabled(special[i].second);
        // Relies on the colour indexes of the two masks and the drill plan following one another
        // in the order of this array.
        ColorPanels[PrintColorMask1 + i]->setVisible(special[i].second);
    }
    if (reset)
        LastInfoText = Options.InfoText;
    FollowPrinterOrientation();
    updating_ = false;
    ShowPrintColors();
}

// OK, Cancel and the window's close button all end here, so the settings are written however the
// dialog is left.
void TPrint_Dlg::done(int result)
{
    if (ini_)
        WritePrintSettings(*ini_, CurrentOptions());
    // Takes the marker lines off while the rulers still hold the pixels they were drawn on.
    HideRulerMarkers();
    QDialog::done(result);
}

void TPrint_Dlg::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // A resize before the dialog is visible needs no layout, because showEvent makes one.
    if (isVisible())
        UpdatePreview(true);
}

// --- Handlers ---

void TPrint_Dlg::ScalingClick()
{
    // While the dialog is hidden the scale and the preview are left alone.
    if (!isVisible())
        return;
    const bool free = S_Frei->isChecked();
    S_Wert->setEnabled(free);
    L_Scale->setEnabled(free);
    // The divisor makes the picture smaller as it grows: 1 is full size, 2 half size. Returning to
    // 1:1 sets it to 1 but keeps the scroll bar's position for the next free scaling.
    Options.ScaleDivisor = free ? ScaleDivisorAt(S_Wert->value()) : 1;
    UpdatePreview(true);
}

void TPrint_Dlg::S_WertChange()
{
    L_Scale->setText(ScaleCaption(S_Wert->value()));
    S_Wert->setAccessibleName(L_Scale->text());
    // Label and accessible name follow the scroll bar in any case, but the scale itself follows
    // only in free mode. At 1:1 the divisor must stay 1.
    if (!S_Frei->isChecked())
        return;
    ChangeScaleDivisor(Options, ScaleDivisorAt(S_Wert->value()));
    UpdatePreview(true);
}

void TPrint_Dlg::CB_SWClick()
{
    // ShowPrintColors reads the box itself, so this works for ticking and unticking.
    ShowPrintColors();
    UpdatePreview(true);
}

void TPrint_Dlg::LayerBoxClick()
{
    // Boxes changed in the course of an update must not redraw the preview one by one.
    if (!updating_)
        UpdatePreview(true);
}

void TPrint_Dlg::ArrangementClick()
{
    // Mirroring side 2 is offered only for arrangements that put both sides on the sheet.
    CB_UntenSpiegeln->setVisible(BothSides(Arrangement()));
    UpdatePreview(true);
}

void TPrint_Dlg::OrientationClick(bool landscape)
{
    // The orientation can't be changed while a job is being printed, and an update of the buttons
    // is no request by the user.
    if (updating_ || printer_->printerState() == QPrinter::Active)
        return;
    printer_->setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    UpdatePreview(true);
    PB_HRuler->invalidate();
    PB_VRuler->invalidate();
}

void TPrint_Dlg::ColorPanelMouseDown(int index)
{
    // In black and white mode the panels all show 0. Going on would let TakePrintColors store
    // black for every layer, so the click is ignored.
    if (CB_SW->isChecked() || !ChooseColor)
        return;
    // The chooser works on a copy, so cancelling leaves the panel's colour alone.
    TColor c = ColorPanels[size_t(index)]->Color();
    if (!ChooseColor(c))
        return;
    ColorPanels[size_t(index)]->SetColor(c);
    TakePrintColors();
    UpdatePreview(true);
}

// Moves the origin so that the printout is centred in the printable area. The controls are copied
// first because the ticked layers, arrangement and scale belong to the options it works from; an
// empty list stands in when there is no PrintList.
void TPrint_Dlg::B_ZentrierenClick()
{
    static const TObjektList none;
    CurrentOptions();
    CentreOrigin(Options, PrintList ? *PrintList : none, PrintableArea());
    UpdatePreview(true);
}

void TPrint_Dlg::B_ClipboardClick()
{
    if (!PrintList)
        return;
    // The bitmap is rendered afresh from options and list, without using the paint box, so the
    // size of the preview window is not passed on to it.
    const QImage bitmap = RenderClipboardBitmap(CurrentOptions(), *PrintList);
    QApplication::clipboard()->setImage(bitmap);
    pf::ui::showMessage(this, QStringLiteral("Platiq"),
                        pf::Tr3(G.Language, "Die Bitmap der Druckvorschau wurde in die Zwischenablage kopiert.",
                                "The bitmap of the preview has been copied to the clipboard.",
                                "L´image bitmap de la vue préliminaire a été copiée dans le presse-papiers."));
}

// Loads the tiling into the dialog and takes it back after OK; cancelling changes nothing in
// Options.
void TPrint_Dlg::KachelBtnClick()
{
    KachelDlg->KachelX->setValue(Options.TilesX);
    KachelDlg->KachelY->setValue(Options.TilesY);
    // Print units to millimetres: with a G.PrintFactor of 1, a spacing of 50000 shows as 5 mm. The
    // assignment after OK makes the reverse conversion and rounds to whole units.
    KachelDlg->Abstand->SetValue(float(Options.TileSpacing / 10000.0 / G.PrintFactor));
    if (RunModal(*KachelDlg) != QDialog::Accepted)
        return;
    Options.TilesX = KachelDlg->KachelX->value();
    Options.TilesY = KachelDlg->KachelY->value();
    Options.TileSpacing = Nearest(KachelDlg->Abstand->GetValue() * 10000 * G.PrintFactor);
    UpdatePreview(true);
}

void TPrint_Dlg::KorrekturBtnClick()
{
    if (RunModal(*KorrekturDlg) != QDialog::Accepted)
        return;
    // The factors themselves stay in KorrekturDlg, where the print commands read them; here they
    // are just saved for the next start.
    if (ini_)
        WritePrintCalibration(*ini_, {KorrekturDlg->FactorX, KorrekturDlg->FactorY});
    UpdatePreview(true);
}

// This dialog is built anew for each call, so its fields must be loaded from Options every time.
// Nothing goes back unless it is accepted.
void TPrint_Dlg::B_OptionsClick()
{
    TPrintOptionsDlg dlg(this);
    // The two helpers are each other's inverse: with a G.PrintFactor of 1, 2000 units show as 0.2
    // mm and 0.2 mm gives 2000 again. The rounding in units also removes the small error of the
    // float field.
    const auto mm = [](int32_t printUnits) { return float(printUnits / 10000.0 / G.PrintFactor); };
    const auto units = [](TPlqSpinEdit* e) { return Nearest(e->GetValue() * 10000 * G.PrintFactor); };
    dlg.SE_LABreite->SetValue(mm(Options.MaskOffsetPads));
    dlg.SE_SMDBreite->SetValue(mm(Options.MaskOffsetSMD));
    dlg.SE_SonstigeBreite->SetValue(mm(Options.MaskOffsetOther));
    dlg.SE_Texthoehe->SetValue(mm(Options.DrillTextHeight));
    dlg.CB_Loetaugen->setChecked(Options.MaskPads);
    dlg.CB_SMDPads->setChecked(Options.MaskSMD);
    dlg.CB_Sonstige->setChecked(Options.MaskOther);
    if (RunModal(dlg) != QDialog::Accepted)
        return;
    Options.MaskOffsetPads = units(dlg.SE_LABreite);
    Options.MaskOffsetSMD = units(dlg.SE_SMDBreite);
    Options.MaskOffsetOther = units(dlg.SE_SonstigeBreite);
    Options.DrillTextHeight = units(dlg.SE_Texthoehe);
    Options.MaskPads = dlg.CB_Loetaugen->isChecked();
    Options.MaskSMD = dlg.CB_SMDPads->isChecked();
    Options.MaskOther = dlg.CB_Sonstige->isChecked();
    UpdatePreview(true);
}

void TPrint_Dlg::B_PrintClick()
{
    // Brings Options up to date before the owner prints. The dialog stays open afterwards, so
    // several printouts can be made in a row.
    CurrentOptions();
    if (OnPrint)
        OnPrint();
}

void TPrint_Dlg::SB_HelpClick()
{
    if (OnHelpRequest)
        OnHelpRequest(HelpTopic);
}

// --- Preview ---

void TPrint_Dlg::UpdatePreview(bool relayout)
{
    // A divisor of 0 would make the window extents 0 and leave nothing to map.
    if (Options.ScaleDivisor == 0)
        return;
    // Laying out moves widgets, and the events from that can lead back here. The flag lets such a
    // nested call repaint but not start a second layout.
    if (relayout && !relayout_) {
        relayout_ = true;
        LayoutPreview();
        relayout_ = false;
    }
    PaintBox1->invalidate();
}

// Places sheet, shadow, rulers and paint box in the panel at the largest scale that fits. Sizes
// come from the printer in dots and pass through millimetres, as the two axes may differ in
// resolution.
void TPrint_Dlg::LayoutPreview()
{
    const TPageMetrics m = PageMetrics(*printer_);
    PaperWidth = m.PhysicalWidth / double(m.LogPixelsX) * 25.4;
    PaperHeight = m.PhysicalHeight / double(m.LogPixelsY) * 25.4;
    // The rulers are 15 and 16 pixels across, or what their largest
    // numbers need; the sheet moves aside for what they need beyond that.
    const QSize number = RulerTextExtent(QString::number(std::max(Nearest(PaperWidth), Nearest(PaperHeight)) / 50 * 50));
    // On paper 297 mm long the largest ruler number is 297 / 50 * 50 = 250 in whole numbers; its
    // text plus a little space sets the minimum size.
    const int rulerW = std::max(16, number.width() + 4), rulerH = std::max(15, number.height() + 2);
    const int extraX = rulerW - 16, extraY = rulerH - 15;
    const int cw = P_Preview->width() - extraX, ch = P_Preview->height() - extraY;
    // Keeps the old geometry if the panel is too small or the printer gives no paper size. Past
    // this point cw - 40 and ch - 40 are above 20, so the divisions below are sound.
    if (cw <= 60 || ch <= 60 || PaperWidth <= 0 || PaperHeight <= 0)
        return;
    // The height is tried first and the width corrects it. For 210 x 297 mm in 440 x 640 pixels:
    // 297 / 600 = 0.495 mm per pixel makes the sheet 424 wide, more than 400, so 210 / 400 = 0.525
    // is used and the sheet becomes 400 x 566.
    double o = PaperHeight / (ch - 40);  // mm per pixel
    int r = Nearest(PaperWidth / o);
    if (r > cw - 40) {
        o = PaperWidth / (cw - 40);
        r = Nearest(PaperWidth / o);
    }
    const int t = Nearest(PaperHeight / o);
    // Of the 40 spare pixels about 25 lie left of the sheet, where the ruler goes, and 15 right of
    // it, where the shadow needs 4. The same split holds above and below.
    const int x = (cw - 40) / 2 - r / 2 + 25 + extraX;
    const int y = (ch - 40) / 2 - t / 2 + 25 + extraY;
    SH_Blatt->setGeometry(x, y, r, t);
    SH_Shadow->setGeometry(x + 4, y + 4, r - 1, t - 1);
    PB_HRuler->setGeometry(x, y - rulerH, r, rulerH);
    PB_VRuler->setGeometry(x - rulerW, y, rulerW, t);
    // The paint box is sized from whole millimetres; the mapping then uses
    // the exact printable area.
    const double printableW = Nearest(m.HorzRes / double(m.LogPixelsX) * 25.4);
    const double printableH = Nearest(m.VertRes / double(m.LogPixelsY) * 25.4);
    // The printer can't reach the paper's edge, so the paint box starts at the printable area's
    // offset within the sheet. It gets at least one pixel each way, so that it never has an empty
    // surface.
    PaintBox1->setGeometry(x + Nearest(m.PhysicalOffsetX / double(m.LogPixelsX) * 25.4 / o),
                           y + Nearest(m.PhysicalOffsetY / double(m.LogPixelsY) * 25.4 / o),
                           std::max(1, int(std::trunc(printableW / o))), std::max(1, int(std::trunc(printableH / o))));
    PrintableArea();
    // Stacking from bottom to top is shadow, sheet, paint box; a sheet above the paint box would
    // hide the preview.
    SH_Shadow->lower();
    SH_Blatt->stackUnder(PaintBox1);
    PB_HRuler->invalidate();
    PB_VRuler->invalidate();
}

// Maps print units to the paint box: the window extent is the printable area in units, the
// viewport the box in pixels. With a printable width of 200 mm, a G.PrintFactor of 1 and divisor
// 1, 2000000 units span the box; divisor 2 makes it 4000000 and the board appears half as large.
void TPrint_Dlg::SetPreviewMapping(pf::Canvas& canvas)
{
    if (Options.ScaleDivisor == 0)
        return;
    const TPrintableArea a = PrintableArea();
    const double d = Options.ScaleDivisor;
    canvas.setMapMode(pf::MapMode::Anisotropic);
    canvas.setViewportExt(PaintBox1->width(), PaintBox1->height());
    // The negative height turns the y axis upward, as board coordinates need, while pixels count
    // downward.
    canvas.setWindowExt(Nearest(a.Width * 10000 * G.PrintFactor * d), -Nearest(d * a.Height * 10000 * G.PrintFactor));
    // The origin is the point shown at the top left corner of the box. With -100 and 100, the
    // point 0,0 lies 100 units to the right of that corner and 100 below it.
    canvas.setWindowOrg(Options.OriginX, Options.OriginY);
    canvas.setViewportOrg(0, 0);
}

// Draws in two stages: background, frame, grid and info line in pixels, then the board in print
// units after the mapping is set. Swapping the stages would scale the pixel coordinates as if they
// were print units.
void TPrint_Dlg::PaintPreview(pf::Surface& pixels)
{
    pf::Canvas c(pixels);
    const int w = pixels.width(), h = pixels.height();
    c.brush().color = pf::clWhite;
    c.brush().style = pf::BrushStyle::Solid;
    c.fillRect(0, 0, w, h);
    pf::Pen frame;
    frame.color = pf::clRed;
    frame.style = pf::PenStyle::Dot;
    frame.width = 0;
    c.setPen(frame);
    // The clear brush keeps the rectangle from filling; the dotted outline marks the printable
    // area.
    c.brush().style = pf::BrushStyle::Clear;
    c.rectangle(0, 0, w, h);
    // The controls are read at every repaint, so the picture can't lag behind a box.
    const TPrintOptions& o = CurrentOptions();
    if (o.Grid) {
        c.pen().color = pf::clSilver;
        c.pen().style = pf::PenStyle::Solid;
        // Lines at a quarter, half and three quarters: in a box 400 pixels wide at 100, 200 and
        // 300.
        for (int k = 1; k <= 3; ++k) {
            c.moveTo(w * k / 4, 0);
            c.lineTo(w * k / 4, h);
            c.moveTo(0, h * k / 4);
            c.lineTo(w, h * k / 4);
        }
    }
    TPrintPainter painter(o);
    painter.PreviewArea = QRect(0, 0, w, h);
    painter.DrawInfoLine(c, QRect(0, 0, w, h));
    // Without a board the empty sheet with grid and info line is still shown.
    if (!PrintList)
        return;
    SetPreviewMapping(c);
    painter.DrawOriginX = o.OriginX;
    painter.DrawOriginY = o.OriginY;
    // The object isn't used by name again; it is declared here so that it exists until DrawPages
    // has returned.
    const TPrintMirror mirror(*PrintList, o.Mirror, o.BoardWidth, o.BoardHeight);
    painter.Mirrored = o.Mirror;
    painter.DrawPages(c, *PrintList);
}

const QImage& TPrint_Dlg::PreviewImage()
{
    // Pending drawing is carried out first, so the image matches the present options.
    PaintBox1->flush();
    return PaintBox1->pixels().image();
}

// Draws one ruler along the sheet, with a tick every 10 mm and a number every 50 mm.
void TPrint_Dlg::PaintRuler(pf::Surface& pixels, bool horizontal)
{
    // Repainting wipes the marker line from this ruler, so its flag must go too. Otherwise
    // HideRulerMarkers would draw the line again in the belief of removing it. The other ruler's
    // flag is kept.
    hMarkerShown_ = horizontal ? false : hMarkerShown_;
    vMarkerShown_ = horizontal ? vMarkerShown_ : false;
    pf::Canvas c(pixels);
    const int w = pixels.width(), h = pixels.height();
    c.brush().color = pf::colorToRgb(pf::clBtnFace);
    c.brush().style = pf::BrushStyle::Solid;
    c.fillRect(0, 0, w, h);
    c.setFont(RulerFont());
    c.brush().style = pf::BrushStyle::Clear;
    c.pen().color = pf::clBlack;
    c.pen().width = 0;
    const double paper = horizontal ? PaperWidth : PaperHeight;
    // Before the first successful layout the paper size may be 0; the division below would then
    // fail.
    if (paper <= 0)
        return;
    // Pixels per millimetre: 400 pixels for 210 mm give about 1.905, which puts the 50 mm tick at
    // pixel 95.
    const double s = (horizontal ? w : h) / paper;
    for (int n = 0; n <= Nearest(paper); n += 10) {
        const int at = Nearest(n * s);
        const bool major = n % 50 == 0;
        if (horizontal) {
            // Ticks grow from the edge that touches the sheet: the lower one here, the right one
            // on the vertical ruler.
            c.moveTo(at, h);
            c.lineTo(at, h - (major ? 15 : 4));
            if (major) {
                c.setTextAlign(pf::TextAlign::Left | pf::TextAlign::Top);
                c.textOut(at + 2, 2, QString::number(n));
            }
        } else if (major) {
            // A main tick crosses the full width, with its number right-aligned just below the
            // line.
            c.moveTo(0, at);
            c.lineTo(w, at);
            c.setTextAlign(pf::TextAlign::Right | pf::TextAlign::Top);
            c.textOut(w - 2, at + 2, QString::number(n));
        } else {
            c.moveTo(w, at);
            c.lineTo(w - 4, at);
        }
    }
}

// Draws the line in NotXor mode, where drawing it a second time restores the pixels. The same call
// therefore shows and removes a marker, provided the position is the same both times.
void TPrint_Dlg::DrawRulerMarker(bool horizontal, int at)
{
    pf::ui::PaintBox* ruler = horizontal ? PB_HRuler : PB_VRuler;
    // The line goes straight into the ruler's pixels, outside its paint routine, so pending
    // painting is done first and the result is presented afterwards.
    ruler->flush();
    pf::Canvas c(ruler->pixels());
    c.pen().color = pf::clNavy;
    c.pen().width = 0;
    c.pen().mode = pf::PenMode::NotXor;
    if (horizontal) {
        c.moveTo(at, 0);
        c.lineTo(at, ruler->height());
    } else {
        c.moveTo(0, at);
        c.lineTo(ruler->width(), at);
    }
    ruler->present();
}

// Removes the markers by drawing them again at marker_. The flags see to it that this happens only
// to lines that are there, so a repeated call does no harm.
void TPrint_Dlg::HideRulerMarkers()
{
    if (hMarkerShown_)
        DrawRulerMarker(true, marker_.x());
    if (vMarkerShown_)
        DrawRulerMarker(false, marker_.y());
    hMarkerShown_ = vMarkerShown_ = false;
}

void TPrint_Dlg::ShowRulerMarkers(QPoint paintBoxPos)
{
    // The old lines must go before marker_ changes, as their position is recorded nowhere else.
    HideRulerMarkers();
    // The pointer relative to the sheet, where both rulers start.
    marker_ = paintBoxPos + PaintBox1->pos() - SH_Blatt->pos();
    // With the paint box at 30,50, the sheet at 25,42 and the pointer at 10,10 in the box, the
    // markers stand at 15 and 18.
    DrawRulerMarker(true, marker_.x());
    DrawRulerMarker(false, marker_.y());
    hMarkerShown_ = vMarkerShown_ = true;
}

// Handles the mouse for PaintBox1 and resizing for P_Preview. Press, move and release over the box
// are consumed by returning true; other events go on to QDialog.
bool TPrint_Dlg::eventFilter(QObject* watched, QEvent* event)
{
    // The resize event itself is still passed on after the new layout.
    if (watched == P_Preview && event->type() == QEvent::Resize && isVisible()) {
        UpdatePreview(true);
    } else if (watched == PaintBox1) {
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* e = static_cast<QMouseEvent*>(event);
            if (e->button() == Qt::LeftButton) {
                dragging_ = true;
                dragStart_ = e->position().toPoint();
                PaintBox1->setCursor(Qt::CrossCursor);
            }
            return true;
        }
        case QEvent::MouseMove: {
            auto* e = static_cast<QMouseEvent*>(event);
            const QPoint p = e->position().toPoint();
            ShowRulerMarkers(p);
            // The button state is checked besides the flag, so a release that never arrived
            // doesn't leave the board hanging on the pointer.
            if (dragging_ && (e->buttons() & Qt::LeftButton)) {
                // The differences are old minus new position: moving 10 pixels to the right passes
                // -10. The origin runs against the pointer because it is the point at the corner,
                // not the board's position.
                DragOrigin(Options, dragStart_.x() - p.x(), dragStart_.y() - p.y(), PrintableArea(),
                           PaintBox1->width());
                // The next move measures from here, so each event adds just its own step.
                dragStart_ = p;
                // Repaints at once instead of at the next opportunity, so that the board keeps up
                // with the pointer.
                PaintBox1->repaintNow();
            }
            return true;
        }
        case QEvent::MouseButtonRelease:
            // Only the left button ends a drag, and only one that began in the box.
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && dragging_) {
                dragging_ = false;
                PaintBox1->setCursor(Qt::SizeAllCursor);
            }
            return true;
        case QEvent::Leave:
            // The markers show the pointer's position and go when it leaves the box.
            HideRulerMarkers();
            break;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace plq
