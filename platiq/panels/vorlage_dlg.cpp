/*
 * Lets the user load one background picture per board side, adjust its resolution, offsets and
 * colour, and have it painted behind the board. MakeSide builds the same set of controls twice,
 * and Sides, Bitmaps and FileNames hold the state of each side at index side - 1. DateiLaden,
 * RemoveTemplate and SetSide change that state and then call UpdateControls, which brings the
 * widgets into line with it. User edits go through RequestRepaint, which updating_ silences while
 * code sets the widgets itself. PaintTemplate stands apart: it reads the values back through
 * GetSide and Bitmap and stretches the visible part onto the canvas.
 */
#include "platiq/panels/vorlage_dlg.h"

#include "platform/canvas.h"
#include "platform/language.h"
#include "platform/numeric.h"
#include "platform/ui/accessible_names.h"
#include "platform/ui/help.h"
#include "platiq/model/platine.h"
#include "platiq/model/view_state.h"
#include "platiq/panels/generator_parts.h"
#include "platiq/panels/template_picture.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace plq {

namespace {

QString T(const char* de, const char* en, const char* fr) { return pf::Tr3(G.Language, de, en, fr); }

// Colours are held as 0x00BBGGRR, red in the lowest byte, so 0x0000FF is red and becomes
// QColor(255, 0, 0). The top byte is ignored.
QColor ToQColor(uint32_t c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }
// The inverse of ToQColor; alpha is dropped, so the top byte is zero.
uint32_t FromQColor(const QColor& c) { return uint32_t(c.red()) | uint32_t(c.green()) << 8 | uint32_t(c.blue()) << 16; }

// The value is set before the caller connects any signal, so building a box causes no repaint
// request. The range also clamps later setValue calls.
QSpinBox* IntBox(QWidget* parent, const char* name, int min, int max, int value)
{
    auto* box = new QSpinBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setRange(min, max);
    box->setValue(value);
    return box;
}

// Layers 1 and 2 belong to side 1, layers 3 and 4 to side 2; another layer belongs to neither. A
// side other than 1 counts as side 2.
bool LayerOfSide(int layer, int side) { return side == 1 ? (layer == 1 || layer == 2) : (layer == 3 || layer == 4); }

}  // namespace

TVorlageDlg::TVorlageDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("VorlageDlg"));
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    setWindowTitle(T("Vorlage", "Scanned copy", "Copie scannée"));
    // Held until the widgets of both pages exist, because a signal handled earlier would reach
    // RequestRepaint on a half-built dialog.
    updating_ = true;
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setAccessibleName(T("Platinenseite", "Board side", "Face de carte"));
    Sides[0] = MakeSide(1);
    Sides[1] = MakeSide(2);
    PageControl1->addTab(Sides[0].Page, T("Seite 1 (Oberseite)", "Board side 1 (Top)", "Carte face 1"));
    PageControl1->addTab(Sides[1].Page, T("Seite 2 (Unterseite)", "Board side 2 (Bottom)", "Carte face 2"));

    auto* note = new QLabel(T("Lädt eine Vorlage zum Abzeichnen in den Hintergrund.",
                              "Load a scanned copy to the background to trace it.",
                              "Charger une copie scannée comme image de fond."),
                            this);
    note->setWordWrap(true);
    OKBtn = new QPushButton(QStringLiteral("&OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(note, 1);
    bottom->addWidget(OKBtn);
    auto* top = new QVBoxLayout(this);
    top->addWidget(PageControl1);
    top->addLayout(bottom);

    // The default chooser. It returns an empty string on cancel, which B_LadenClick takes as "do
    // nothing".
    ChooseFile = [](QWidget* parent, const QString& folder) {
        QFileDialog dialog(parent);
        dialog.setFileMode(QFileDialog::ExistingFile);
        // Both cases are listed since name filters may be case-sensitive, depending on the
        // platform.
        dialog.setNameFilter(QStringLiteral("*.jpg *.jpeg *.bmp *.JPG *.JPEG *.BMP"));
        // The empty check is needed because QDir of an empty string means the current directory,
        // which would pass exists().
        if (QDir(folder).exists() && !folder.isEmpty())
            dialog.setDirectory(folder);
        return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() ? dialog.selectedFiles().first()
                                                                                      : QString();
    };
    // Writes to colour only after a confirmed choice; a cancelled QColorDialog returns an invalid
    // colour.
    ChooseColor = [](QWidget* parent, QColor& colour) {
        const QColor chosen = QColorDialog::getColor(colour, parent);
        if (!chosen.isValid())
            return false;
        colour = chosen;
        return true;
    };
    // OnHelpRequest is tested when the button is used, not here, so it may be assigned after
    // construction.
    pf::ui::InstallHelpButton(this, [this] {
        if (OnHelpRequest)
            OnHelpRequest(HelpTopic);
    });
    pf::ui::NameControls(this);
    updating_ = false;
    // Comes last because it walks both entries of Sides and dereferences their widgets.
    UpdateControls();
}

// Builds one page and returns its widget pointers by value; the widgets belong to their Qt
// parents, not to the struct. The lambdas capture only this and side, never the local struct,
// which is gone once the caller has its copy.
TVorlageDlg::TSideControls TVorlageDlg::MakeSide(int side)
{
    TSideControls c;
    const QString n = QString::number(side);
    // Appends the side number so that object names differ between the pages: "SE_DPI" on page 1
    // becomes "SE_DPI1". For the spin boxes this replaces the bare name given by IntBox.
    auto named = [&n](QWidget* w, const char* name) {
        w->setObjectName(QString::fromLatin1(name) + n);
        return w;
    };
    c.Page = new QWidget(PageControl1);
    QWidget* p = c.Page;
    c.B_Laden = new QPushButton(T("&Vorlage laden...", "&Load bitmap...", "&Charger bitmap..."), p);
    named(c.B_Laden, "B_Laden");
    c.B_Entfernen = new QPushButton(T("Vorlage entfernen", "Delete bitmap", "Effacer bitmap"), p);
    named(c.B_Entfernen, "B_Entfernen");
    c.L_Datei = new QLabel(p);
    named(c.L_Datei, "L_Datei");
    c.L_Datei->setStyleSheet(QStringLiteral("color: blue"));
    c.L_Datei->setMinimumWidth(260);
    c.CB_Vorlage = new QCheckBox(T("Vorlage anzeigen", "&Show bitmap", "&Montrer bitmap"), p);
    named(c.CB_Vorlage, "CB_Vorlage");
    c.SE_DPI = IntBox(p, "SE_DPI", 20, 2400, 600);
    named(c.SE_DPI, "SE_DPI");
    c.SE_XOffset = IntBox(p, "SE_XOffset", -3000, 3000, 0);
    named(c.SE_XOffset, "SE_XOffset");
    c.SE_YOffset = IntBox(p, "SE_YOffset", -3000, 3000, 0);
    named(c.SE_YOffset, "SE_YOffset");
    c.L_DPI = GeneratorCaption(p, T("Auflösung:", "Resolution:", "Résolution:"), c.SE_DPI);
    c.L_XOffset = GeneratorCaption(p, QStringLiteral("X-Offset:"), c.SE_XOffset);
    c.L_YOffset = GeneratorCaption(p, QStringLiteral("Y-Offset:"), c.SE_YOffset);
    c.P_Farbe = new QLabel(p);
    named(c.P_Farbe, "P_Farbe");
    c.P_Farbe->setFixedSize(40, 20);
    c.P_Farbe->setFrameShape(QFrame::Box);
    c.P_Farbe->setAutoFillBackground(true);
    c.P_Farbe->setCursor(Qt::PointingHandCursor);
    // A QLabel has no clicked signal, so presses on the colour panel are picked up in eventFilter.
    c.P_Farbe->installEventFilter(this);
    c.L_Farbe = GeneratorCaption(p, T("Farbe:", "Color:", "Couleur:"), c.P_Farbe);
    c.P_Seite = new QLabel(n, p);
    named(c.P_Seite, "P_Seite");
    c.P_Seite->setAlignment(Qt::AlignCenter);
    c.P_Seite->setFixedSize(64, 64);
    QFont big = c.P_Seite->font();
    big.setPointSize(32);
    big.setBold(true);
    c.P_Seite->setFont(big);
    c.P_Seite->setAutoFillBackground(true);
    c.P_Seite->setAccessibleName(T("Seite ", "Side ", "Face ") + n);
    auto unit = [p](const QString& text) { return new QLabel(text, p); };
    QLabel* dpiUnit = unit(QStringLiteral("[dpi]"));
    QLabel* xUnit = unit(QStringLiteral("[1/10 mm]"));
    QLabel* yUnit = unit(QStringLiteral("[1/10 mm]"));
    // Kept so that UpdateControls can grey the unit labels together with their boxes.
    c.Units = {dpiUnit, xUnit, yUnit};

    auto* grid = new QGridLayout(p);
    grid->addWidget(c.B_Laden, 0, 0, 1, 2);
    grid->addWidget(c.B_Entfernen, 0, 2, 1, 2);
    grid->addWidget(c.P_Seite, 0, 4, 3, 1, Qt::AlignRight | Qt::AlignTop);
    grid->addWidget(c.L_Datei, 1, 0, 1, 4);
    grid->addWidget(c.CB_Vorlage, 2, 0, 1, 3);
    grid->addWidget(c.L_DPI, 3, 0);
    grid->addWidget(c.SE_DPI, 3, 1);
    grid->addWidget(dpiUnit, 3, 2);
    grid->addWidget(c.L_XOffset, 4, 0);
    grid->addWidget(c.SE_XOffset, 4, 1);
    grid->addWidget(xUnit, 4, 2);
    grid->addWidget(c.L_YOffset, 5, 0);
    grid->addWidget(c.SE_YOffset, 5, 1);
    grid->addWidget(yUnit, 5, 2);
    grid->addWidget(c.L_Farbe, 6, 0);
    grid->addWidget(c.P_Farbe, 6, 1, Qt::AlignLeft);
    // The empty row 7 and column 3 take up the spare space, which keeps the controls packed at the
    // top left.
    grid->setRowStretch(7, 1);
    grid->setColumnStretch(3, 1);

    // The load handler works out its side from the visible page, while the remove handler is given
    // the side directly.
    connect(c.B_Laden, &QPushButton::clicked, this, [this] { B_LadenClick(); });
    connect(c.B_Entfernen, &QPushButton::clicked, this, [this, side] { RemoveTemplate(side); });
    connect(c.CB_Vorlage, &QCheckBox::toggled, this, [this] { RequestRepaint(); });
    for (QSpinBox* box : {c.SE_DPI, c.SE_XOffset, c.SE_YOffset})
        connect(box, &QSpinBox::valueChanged, this, [this] { RequestRepaint(); });
    return c;
}

// Turns a mouse press, with whichever button, on one of the colour panels into P_FarbeClick and
// consumes it. Other events go on to QDialog.
bool TVorlageDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress)
        for (int s = 0; s < 2; ++s)
            if (watched == Sides[size_t(s)].P_Farbe) {
                P_FarbeClick(s + 1);
                return true;
            }
    return QDialog::eventFilter(watched, event);
}

// Reads the picture first and stores it only after both checks, so a failed load leaves the side's
// previous picture, file name and settings in place. A successful load replaces the resolution and
// ticks the show box but keeps the offsets and the colour. A side other than 1 or 2 is ignored.
void TVorlageDlg::DateiLaden(int side, const QString& path)
{
    if (side < 1 || side > 2)
        return;
    TSideControls& c = Sides[size_t(side - 1)];
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The project's file name goes along with the path to the reader. The wait cursor is taken
    // back before a message box can open.
    TTemplatePicture picture = ReadTemplatePicture(path, Project.FileName);
    QApplication::restoreOverrideCursor();
    if (picture.Missing) {
        GeneratorMessage(this, G.Language == 0 ? QStringLiteral("Die Vorlagen-Datei \"") + path +
                                                     QStringLiteral("\" existiert nicht.")
                                               : T("", "Can not find the scanned-copy-bitmap: ",
                                                   "Erreur de chargement de l´image de la copie scannée: ") +
                                                     path);
        return;
    }
    if (picture.Image.isNull()) {
        GeneratorMessage(this, G.Language == 0 ? QStringLiteral("Die Vorlagen-Datei \"") + path +
                                                     QStringLiteral("\" kann nicht geladen werden.")
                                               : T("", "Error loading scanned-copy-bitmap: ",
                                                   "Erreur de chargement de l´image de la copie scannée: ") +
                                                     path);
        return;
    }
    // Two-colour pictures stay 1 bit deep: the view draws their set pixels
    // in the template colour. Everything else is held as plain RGB.
    if (!IsMonochrome(picture.Image))
        picture.Image = picture.Image.convertToFormat(QImage::Format_RGB32);
    Bitmaps[size_t(side - 1)] = picture.Image;
    FileNames[size_t(side - 1)] = path;
    // Keeps the two setters from each asking for a repaint; the single request at the end covers
    // them.
    updating_ = true;
    c.SE_DPI->setValue(TemplateDpiFor(picture.Dpi));
    c.CB_Vorlage->setChecked(true);
    updating_ = false;
    // Must follow the assignment of FileNames, since UpdateControls clears the show box of a side
    // that has no file name.
    UpdateControls();
    RequestRepaint();
}

// Drops the picture and its name. UpdateControls then unticks the show box and greys the controls,
// while resolution, offsets and colour keep their values.
void TVorlageDlg::RemoveTemplate(int side)
{
    if (side < 1 || side > 2)
        return;
    Bitmaps[size_t(side - 1)] = QImage();
    FileNames[size_t(side - 1)].clear();
    UpdateControls();
    RequestRepaint();
}

// Derives the enabled, visible and text state of both pages from FileNames, Bitmaps and the global
// colours. It does not ask for a repaint itself, so callers that change the picture do that
// afterwards.
void TVorlageDlg::UpdateControls()
{
    // The former value is put back at the end, not plain false, so that a call made while an outer
    // method holds the flag does not release it early.
    const bool wasUpdating = updating_;
    updating_ = true;
    for (int s = 0; s < 2; ++s) {
        TSideControls& c = Sides[size_t(s)];
        const QString& file = FileNames[size_t(s)];
        // The file name decides whether a side counts as loaded, so Bitmaps and FileNames have to
        // change together.
        const bool has = !file.isEmpty();
        for (QWidget* w : std::initializer_list<QWidget*>{c.B_Entfernen, c.CB_Vorlage, c.L_DPI, c.SE_DPI, c.L_XOffset,
                                                          c.SE_XOffset, c.L_YOffset, c.SE_YOffset})
            w->setEnabled(has);
        for (QWidget* w : c.Units)
            w->setEnabled(has);
        if (!has)
            c.CB_Vorlage->setChecked(false);
        // The path is cut in the middle to fit the label's minimum width, so that a long path does
        // not widen the dialog; the tooltip keeps it whole.
        c.L_Datei->setText(c.L_Datei->fontMetrics().elidedText(QDir::toNativeSeparators(file), Qt::ElideMiddle,
                                                               c.L_Datei->minimumWidth()));
        c.L_Datei->setToolTip(file);
        // The colour matters only for two-colour pictures, so its caption and panel are hidden for
        // others.
        const bool mono = IsMonochrome(Bitmaps[size_t(s)]);
        c.L_Farbe->setVisible(mono);
        c.P_Farbe->setVisible(mono);
        ShowColour(s + 1);
        QPalette palette = c.P_Seite->palette();
        palette.setColor(QPalette::Window, ToQColor(G.Colors[0]));
        // The side number is written in the colour of layer 1 for side 1 and layer 3 for side 2,
        // on the background of Colors[0].
        palette.setColor(QPalette::WindowText, ToQColor(G.Colors[s == 0 ? 1 : 3]));
        c.P_Seite->setPalette(palette);
    }
    updating_ = wasUpdating;
}

void TVorlageDlg::ShowColour(int side)
{
    TSideControls& c = Sides[size_t(side - 1)];
    QPalette palette = c.P_Farbe->palette();
    palette.setColor(QPalette::Window, ToQColor(c.Colour));
    c.P_Farbe->setPalette(palette);
}

// Returns false and leaves out untouched for a side other than 1 or 2. The values come straight
// from the widgets, so edits count at once, without waiting for OK.
bool TVorlageDlg::GetSide(int side, TTemplateSide& out) const
{
    if (side < 1 || side > 2)
        return false;
    const TSideControls& c = Sides[size_t(side - 1)];
    out.Shown = c.CB_Vorlage->isChecked() ? 1 : 0;
    out.File = FileNames[size_t(side - 1)];
    out.Dpi = c.SE_DPI->value();
    out.OffsetX = c.SE_XOffset->value();
    out.OffsetY = c.SE_YOffset->value();
    out.Color = c.Colour;
    return true;
}

// Applies stored values to a side but does not load values.File. Call DateiLaden first: without a
// file name the show box stays off, and a later load would overwrite the resolution set here.
// Numbers outside a spin box's range are clamped, for example 5000 dpi to 2400. No repaint is
// requested.
void TVorlageDlg::SetSide(int side, const TTemplateSide& values)
{
    if (side < 1 || side > 2)
        return;
    TSideControls& c = Sides[size_t(side - 1)];
    const bool wasUpdating = updating_;
    updating_ = true;
    c.CB_Vorlage->setChecked(values.Shown != 0 && !FileNames[size_t(side - 1)].isEmpty());
    c.SE_DPI->setValue(values.Dpi);
    c.SE_XOffset->setValue(values.OffsetX);
    c.SE_YOffset->setValue(values.OffsetY);
    c.Colour = values.Color;
    updating_ = wasUpdating;
    UpdateControls();
}

QImage TVorlageDlg::Bitmap(int side) const
{
    if (side < 1 || side > 2)
        return {};
    return Bitmaps[size_t(side - 1)];
}

// LastFolder follows the chosen file even if it could not be loaded, so the next dialog opens in
// the same place.
void TVorlageDlg::B_LadenClick()
{
    const int side = PageControl1->currentIndex() + 1;
    const QString path = ChooseFile ? ChooseFile(this, LastFolder) : QString();
    if (path.isEmpty())
        return;
    DateiLaden(side, path);
    LastFolder = QFileInfo(path).absolutePath();
}

// Expects side 1 or 2, without a check. The chooser gets a copy of the colour, so cancelling
// changes nothing.
void TVorlageDlg::P_FarbeClick(int side)
{
    TSideControls& c = Sides[size_t(side - 1)];
    QColor colour = ToQColor(c.Colour);
    if (ChooseColor && ChooseColor(this, colour)) {
        c.Colour = FromQColor(colour);
        ShowColour(side);
    }
    RequestRepaint();
}

// Edits to a side that the board view is not showing need no repaint: with layer 3 active, changes
// on page 1 are skipped.
void TVorlageDlg::RequestRepaint()
{
    if (updating_ || !OnRepaint)
        return;
    if (LayerOfSide(G.ActiveLayer, PageControl1->currentIndex() + 1))
        OnRepaint();
}

// Refreshes the panels at each show, since the global colours may have changed while the dialog
// was hidden.
void TVorlageDlg::showEvent(QShowEvent* event)
{
    UpdateControls();
    QDialog::showEvent(event);
}

// Works out which part of the picture lies in the visible area and stretches only that part.
// Nothing is drawn for a layer outside 1 to 4 or while RealAnsichtOn is set.
void PaintTemplate(pf::Canvas& canvas, const TTemplateDialog& templates)
{
    const int side = (G.ActiveLayer == 1 || G.ActiveLayer == 2) ? 1 : (G.ActiveLayer == 3 || G.ActiveLayer == 4) ? 2 : 0;
    if (side == 0 || G.RealAnsichtOn)
        return;
    TTemplateSide s;
    // Resolution and zoom must be positive, because the scale is divided by the zoom and later
    // used as a divisor.
    if (!templates.GetSide(side, s) || !s.Shown || s.Dpi <= 0 || G.Zoom <= 0)
        return;
    const QImage picture = templates.Bitmap(side);
    if (picture.isNull())
        return;
    // Bitmap pixels per screen pixel, and the offsets in screen pixels.
    const double scale = s.Dpi / 25.4 / 10000 / G.Zoom;
    // Offsets are in 1/10 mm and Zoom is screen pixels per 1/10000 mm, hence the factor 1000. At
    // Zoom 0.001, an offset of 50 (5 mm) gives 50 pixels; 600 dpi then gives a scale of about
    // 2.362.
    const int ox = num::rndClamp(s.OffsetX * 1000.0 * G.Zoom);
    const int oy = num::rndClamp(s.OffsetY * 1000.0 * G.Zoom);
    const int hx = G.ViewMode == 0 ? G.BoardScrollPos.x : 0;
    const int vy = G.ViewMode == 0 ? G.BoardScrollPos.y : 0;
    const QSize client = canvas.deviceSize();
    // Starts one bitmap pixel early so that rounding leaves no gap at the edge. With scale 2.362,
    // scroll 200 and offset 50, 150 * 2.362 rounds to 354, so sx is 353.
    const int sx = std::max(0, num::rndClamp(scale * (double(hx) - ox)) - 1);
    const int sy = std::max(0, num::rndClamp(scale * (double(vy) - oy)) - 1);
    // Two extra pixels make up for the early start and the rounding: 800 screen pixels at scale
    // 2.362 give 1890 + 2 = 1892.
    const int sw = std::min(num::rndClamp(client.width() * scale) + 2, picture.width());
    const int sh = std::min(num::rndClamp(client.height() * scale) + 2, picture.height());
    if (sw <= 0 || sh <= 0)
        return;
    // The target is computed back from the rounded source, not set to 0, so the picture stays
    // aligned while scrolling. Here 353 / 2.362 - 200 + 50 rounds to -1, and 1892 / 2.362 gives a
    // width of 801, which just covers 800 pixels.
    const int dx = num::rndClamp(sx / scale - hx + ox);
    const int dy = num::rndClamp(sy / scale - vy + oy);
    const int dw = num::rndClamp(sw / scale);
    const int dh = num::rndClamp(sh / scale);
    pf::MonoColors mono;
    mono.foreground = static_cast<pf::TColor>(s.Color);
    mono.background = static_cast<pf::TColor>(G.Colors[0]);
    // The stretch works in device pixels of the visible area; the board
    // mapping comes back afterwards.
    const pf::Mapping saved = canvas.mapping();
    canvas.setMapMode(pf::MapMode::Text);
    canvas.setWindowOrg(0, 0);
    canvas.setViewportOrg(0, 0);
    canvas.stretchBlt(dx, dy, dw, dh, picture, sx, sy, sw, sh, pf::rop3::SrcCopy, mono);
    canvas.setMapMode(saved.mode());
    canvas.setWindowExt(saved.windowExt().x(), saved.windowExt().y());
    canvas.setViewportExt(saved.viewportExt().x(), saved.viewportExt().y());
    canvas.setWindowOrg(saved.windowOrg().x(), saved.windowOrg().y());
    canvas.setViewportOrg(saved.viewportOrg().x(), saved.viewportOrg().y());
}

}  // namespace plq
