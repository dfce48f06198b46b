/*
 * Lets the user assign files to the board layers and the drill data, previews them and checks them
 * before the import. Each slot has an edit with its path and an element list in slots_;
 * ReloadImportSlot refills that list and RebuildImportPreview redraws the picture from all lists
 * through OnPreview. Drill settings travel from the controls through UpdateDrillFormat into Drill,
 * which must happen before the drill file is read again. While a file is being chosen,
 * ChoosingSlot names its slot and highlighted files are previewed at once. The caller gets paths
 * and drill settings, not the previewed elements.
 */
#include "platiq/cam/ui/gerber_import_dlg.h"

#include "platform/color.h"
#include "platform/errors.h"
#include "platform/language.h"
#include "platform/ui/accessible_names.h"
#include "platform/ui/help.h"
#include "platform/ui/message_box.h"
#include "platiq/cam/gerber_import.h"
#include "platiq/cam/gerber_import_flow.h"
#include "platiq/model/view_state.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace plq {

// The preview: a picture the dialog paints, shown as it is; a click toggles
// the dialog's size.
class TImportPreviewBox : public QWidget {
public:
    explicit TImportPreviewBox(TGerberImport_Dlg* owner, QWidget* parent) : QWidget(parent), owner_(owner)
    {
        setObjectName(QStringLiteral("PaintBox1"));
        setMinimumSize(320, 260);
        setCursor(Qt::PointingHandCursor);
    }
    // Filled by the owner's PaintBox1Paint and reached through PreviewImage; this box merely draws
    // it.
    QImage Image;

protected:
    void paintEvent(QPaintEvent*) override
    {
        // The picture is rebuilt when the box has a new size, as on the first paint or after
        // resizing. Otherwise the stored picture is drawn, so uncovering the window does not
        // render the elements again.
        if (Image.size() != size())
            owner_->PaintBox1Paint();
        QPainter(this).drawImage(0, 0, Image);
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton)
            owner_->ToggleImportPreviewSize();
    }

private:
    TGerberImport_Dlg* owner_;
};

// Returns the chosen file, or an empty string on cancel. Meanwhile it reports highlighted files
// through selectionChanged, which the import dialog uses for its preview.
QString TImportFileDialog::Choose(QWidget* parent, const QString& caption, const QString& start, const QString& filter,
                                  const std::function<void(const QString&)>& selectionChanged)
{
    // Starts in the folder of the file the slot already has; with no file Qt picks the starting
    // folder.
    QFileDialog dialog(parent, caption, start.isEmpty() ? QString() : QFileInfo(start).absolutePath(), filter);
    // Qt's own dialog reports the highlighted file; a native one may not.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (!start.isEmpty())
        dialog.selectFile(start);
    // The signal comes for folders as well, hence the isFile test. Capturing the callback by
    // reference works because the connection ends with the dialog, inside this call.
    QObject::connect(&dialog, &QFileDialog::currentChanged, &dialog, [&selectionChanged](const QString& path) {
        if (selectionChanged && QFileInfo(path).isFile())
            selectionChanged(path);
    });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

QString UnknownSuppressionText() { return QStringLiteral("Kann Suppression nicht erkennen"); }

namespace {

const QString GerberCaption = QStringLiteral("Gerber-Import");
const QString ExcellonCaption = QStringLiteral("Excellon-Import");

// Returns the same pointer with its own type, so a control can be created, named and assigned in
// one expression.
template <typename W>
W* Named(W* w, const char* name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// Rows of the Gerber group in the order shown; the slot is the board layer.
struct TSlotRow {
    // Counted from 1; the member arrays are indexed with Slot - 1. The same number serves as the
    // index into G.Colors for the swatch.
    int Slot;
    const char* Edit;
    const char* Label;
    const char* Swatch;
    const char* German;
    const char* English;
    const char* French;
};
// Slot 2 is the upper silkscreen and slot 3 the lower copper side. The export dialog's table lists
// both copper sides first, so a position there is not a slot number here.
constexpr TSlotRow SlotRows[] = {
    {1, "E_K1", "Label7", "SH_K1", "K1 - Kupfer oben", "C1 - Copper Top", "C1 - Cuivre dessus"},
    {2, "E_B1", "Label1", "SH_B1", "B1 - Bestückung oben", "S1 - Silkscreen Top", "S1 - Sérigraphie dessus"},
    {3, "E_K2", "Label8", "SH_K2", "K2 - Kupfer unten", "C2 - Copper Bottom", "C2 - Cuivre dessous"},
    {4, "E_B2", "Label9", "SH_B2", "B2 - Bestückung unten", "S2 - Silkscreen Bottom", "S2 - Sérigraphie dessous"},
    {5, "E_I1", "Label11", "SH_I1", "I1 - Kupfer innen 1 (Multilayer)", "I1 - Copper - Inner layer 1 (multiayer)",
     "I1 - Cuivre interne 1 (multi-couches)"},
    {6, "E_I2", "Label12", "SH_I2", "I2 - Kupfer innen 2 (Multilayer)", "I2 - Copper - Inner layer 2 (multiayer)",
     "I2 - Cuivre interne 2 (multi-couches)"},
    {7, "E_U", "Label10", "SH_U", "U - Umriss", "O - Outline", "O - Contour"},
};

}  // namespace

TGerberImport_Dlg::TGerberImport_Dlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("GerberImport_Dlg"));
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    const int l = G.Language;
    setWindowTitle(pf::Tr3(l, "Gerber-Import", "Gerber-Import", "Importer Gerber"));

    // The flag decides what a click does: true opens the file chooser, false clears the slot. Slot
    // and flag are captured by value because the connection outlives this constructor.
    auto smallButton = [this](const QString& text, const QString& name, int slot, bool browse) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setFixedWidth(24);
        b->setProperty("Tag", slot);
        connect(b, &QPushButton::clicked, this, [this, slot, browse] { browse ? Button1Click(slot) : Button9Click(slot); });
        return b;
    };
    // Creates the three controls a slot needs and files them under slot - 1; placing them in a
    // layout is left to the caller, which also moves them to the right parent.
    auto slotWidgets = [&](int slot, const char* edit) {
        auto* e = Named(new QLineEdit(this), edit);
        // Paths come in through the chooser, so that the edit and the slot's element list change
        // together.
        e->setReadOnly(true);
        e->setProperty("Tag", slot);
        e->setMinimumWidth(260);
        Edits[size_t(slot - 1)] = e;
        BrowseButtons[size_t(slot - 1)] = smallButton(QStringLiteral("..."), QStringLiteral("Button%1").arg(slot), slot, true);
        // Slot 1 gets "Button1" for browsing and "Button9" for clearing. The offset of 8 keeps the
        // two sets of names apart for up to eight slots.
        ClearButtons[size_t(slot - 1)] = smallButton(QStringLiteral("x"), QStringLiteral("Button%1").arg(slot + 8), slot, false);
    };

    // Groups everything left of the preview in one widget, so ToggleImportPreviewSize can hide it
    // with a single call.
    controls_ = new QWidget(this);
    GroupBox1 = Named(new QGroupBox(QStringLiteral("Gerber (RS274-X)"), controls_), "GroupBox1");
    auto* gerberGrid = new QGridLayout(GroupBox1);
    int row = 0;
    for (const TSlotRow& r : SlotRows) {
        slotWidgets(r.Slot, r.Edit);
        auto* label = Named(new QLabel(pf::Tr3(l, r.German, r.English, r.French), GroupBox1), r.Label);
        label->setBuddy(Edits[size_t(r.Slot - 1)]);
        auto* swatch = Named(new QFrame(GroupBox1), r.Swatch);
        swatch->setFixedSize(14, 14);
        swatch->setFrameStyle(QFrame::Box | QFrame::Plain);
        swatch->setAutoFillBackground(true);
        swatch->setToolTip(label->text());
        SlotLabels[size_t(r.Slot - 1)] = label;
        Swatches[size_t(r.Slot - 1)] = swatch;
        // Each slot takes two grid rows: swatch and label in row * 2, edit and buttons in the one
        // below. The third slot, with row 2, uses grid rows 4 and 5.
        gerberGrid->addWidget(swatch, row * 2, 0);
        gerberGrid->addWidget(label, row * 2, 1, 1, 3);
        gerberGrid->addWidget(Edits[size_t(r.Slot - 1)], row * 2 + 1, 1);
        gerberGrid->addWidget(BrowseButtons[size_t(r.Slot - 1)], row * 2 + 1, 2);
        gerberGrid->addWidget(ClearButtons[size_t(r.Slot - 1)], row * 2 + 1, 3);
        ++row;
    }
    E_K1 = Edits[0];
    E_B1 = Edits[1];
    E_K2 = Edits[2];
    E_B2 = Edits[3];
    E_I1 = Edits[4];
    E_I2 = Edits[5];
    E_U = Edits[6];

    GroupBox2 = Named(new QGroupBox(pf::Tr3(l, "Bohrdaten (Excellon)", "Drill data (Excellon)", "Données perçages (Excellon)"), controls_), "GroupBox2");
    slotWidgets(DrillSlot, "E_Drill");
    E_Drill = Edits[DrillSlot - 1];
    // The drill slot has no label of its own, so its edit takes the group's title as accessible
    // name.
    E_Drill->setAccessibleName(GroupBox2->title());
    GroupBox3 = Named(new QGroupBox(pf::Tr3(l, "Einheit", "Unit", "Unité"), GroupBox2), "GroupBox3");
    RB_Inch = Named(new QRadioButton(QStringLiteral("Inch"), GroupBox3), "RB_Inch");
    RB_MM = Named(new QRadioButton(QStringLiteral("mm"), GroupBox3), "RB_MM");
    RB_Inch->setChecked(true);
    B_AutoEinheit = Named(new QPushButton(QStringLiteral("Auto..."), GroupBox3), "B_AutoEinheit");
    auto* unitLayout = new QVBoxLayout(GroupBox3);
    unitLayout->addWidget(RB_Inch);
    unitLayout->addWidget(RB_MM);
    unitLayout->addWidget(B_AutoEinheit);
    GroupBox4 = Named(new QGroupBox(pf::Tr3(l, "Zahlenformat", "Numeric format", "Format numérique"), GroupBox2), "GroupBox4");
    SE_VK = Named(new QSpinBox(GroupBox4), "SE_VK");
    SE_NK = Named(new QSpinBox(GroupBox4), "SE_NK");
    // At most 9 places per side, so the sample in L_ZFormat can show each side with single digits.
    for (QSpinBox* s : {SE_VK, SE_NK})
        s->setRange(0, 9);
    SE_VK->setValue(2);
    SE_NK->setValue(4);
    SE_VK->setToolTip(QStringLiteral("SE_VK"));
    SE_NK->setToolTip(QStringLiteral("SE_NK"));
    CB_Suppression = Named(new QComboBox(GroupBox4), "CB_Suppression");
    // The index of an entry is used directly as Drill.ZeroMode and compared with the Zeros
    // constants, so the order here must match their values.
    CB_Suppression->addItems({"None", "Leading", "Trailing", "Decimal"});
    CB_Suppression->setCurrentIndex(0);
    CB_Suppression->setToolTip(QStringLiteral("Suppression"));
    B_AutoSuppression = Named(new QPushButton(QStringLiteral("Auto..."), GroupBox4), "B_AutoSuppression");
    L_ZFormat = Named(new QLabel(GroupBox4), "L_ZFormat");
    auto* formatLayout = new QGridLayout(GroupBox4);
    formatLayout->addWidget(SE_VK, 0, 0);
    formatLayout->addWidget(new QLabel(QStringLiteral(","), GroupBox4), 0, 1);
    formatLayout->addWidget(SE_NK, 0, 2);
    formatLayout->addWidget(L_ZFormat, 0, 3);
    formatLayout->addWidget(CB_Suppression, 1, 0, 1, 3);
    formatLayout->addWidget(B_AutoSuppression, 1, 3);
    auto* drillGrid = new QGridLayout(GroupBox2);
    drillGrid->addWidget(E_Drill, 0, 0, 1, 2);
    drillGrid->addWidget(BrowseButtons[DrillSlot - 1], 0, 2);
    drillGrid->addWidget(ClearButtons[DrillSlot - 1], 0, 3);
    drillGrid->addWidget(GroupBox3, 1, 0);
    drillGrid->addWidget(GroupBox4, 1, 1, 1, 3);

    GroupBox5 = Named(new QGroupBox(pf::Tr3(l, "Platine erzeugen", "Create board", "Créer carte"), controls_), "GroupBox5");
    RB_NeuePlatine = Named(new QRadioButton(pf::Tr3(l, "Neue Platine (Tab) anlegen", "Create new board (new Tab)",
                                                    "Créer nouvel carte (nouvel oglet)"), GroupBox5), "RB_NeuePlatine");
    RB_AktuellePlatine = Named(new QRadioButton(pf::Tr3(l, "Aktuelle Platine benutzen", "Use current board",
                                                        "Utiliser carte courante"), GroupBox5), "RB_AktuellePlatine");
    RB_NeuePlatine->setChecked(true);
    CB_CreateVias = Named(new QCheckBox(pf::Tr3(l, "Durchkontaktierungen automatisch erstellen", "Create vias automatically",
                                                "Création automatique des vias"), GroupBox5), "CB_CreateVias");
    CB_OptimizeTracks = Named(new QCheckBox(pf::Tr3(l, "Zusammenhängende Leiterbahnen optimieren", "Optimize connected tracks",
                                                    "Optimiser connexions des pistes"), GroupBox5), "CB_OptimizeTracks");
    CB_CreateVias->setChecked(true);
    CB_OptimizeTracks->setChecked(true);
    auto* boardLayout = new QGridLayout(GroupBox5);
    boardLayout->addWidget(RB_NeuePlatine, 0, 0);
    boardLayout->addWidget(CB_CreateVias, 0, 1);
    boardLayout->addWidget(RB_AktuellePlatine, 1, 0);
    boardLayout->addWidget(CB_OptimizeTracks, 1, 1);

    auto* left = new QVBoxLayout(controls_);
    left->setContentsMargins(0, 0, 0, 0);
    left->addWidget(GroupBox1);
    left->addWidget(GroupBox2);
    left->addWidget(GroupBox5);
    left->addStretch(1);

    P_Vorschau = Named(new QWidget(this), "P_Vorschau");
    PaintBox1 = new TImportPreviewBox(this, P_Vorschau);
    PaintBox1->setToolTip(pf::Tr3(l, "Klick auf Bild zum Vergrößern", "Click picture to zoom", "Cliquez sur l´image pour zoomer"));
    L_Size = Named(new QLabel(P_Vorschau), "L_Size");
    L_Size->setMinimumWidth(220);
    L_Click = Named(new QLabel(PaintBox1->toolTip(), P_Vorschau), "L_Click");
    auto* previewLayout = new QVBoxLayout(P_Vorschau);
    previewLayout->setContentsMargins(0, 0, 0, 0);
    previewLayout->addWidget(PaintBox1, 1);
    auto* under = new QHBoxLayout;
    under->addWidget(L_Size);
    under->addStretch(1);
    under->addWidget(L_Click);
    previewLayout->addLayout(under);

    // A widget of their own for the buttons, since they are hidden with the controls when the
    // preview is enlarged.
    buttons_ = new QWidget(this);
    OKBtn = Named(new QPushButton(pf::Tr3(l, "Importieren", "Import...", "Importer..."), buttons_), "OKBtn");
    CancelBtn = Named(new QPushButton(pf::Tr3(l, "Schließen", "Close", "Fermer"), buttons_), "CancelBtn");
    OKBtn->setDefault(true);
    auto* buttonLayout = new QHBoxLayout(buttons_);
    buttonLayout->setContentsMargins(0, 0, 0, 0);
    buttonLayout->addStretch(1);
    buttonLayout->addWidget(OKBtn);
    buttonLayout->addWidget(CancelBtn);

    auto* grid = new QGridLayout(this);
    grid->addWidget(controls_, 0, 0);
    grid->addWidget(P_Vorschau, 0, 1);
    grid->addWidget(buttons_, 1, 0, 1, 2);
    grid->setColumnStretch(1, 1);

    // Connected after the start values were set, so none of those triggers a handler on a
    // half-built dialog.
    connect(OKBtn, &QPushButton::clicked, this, &TGerberImport_Dlg::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    // clicked, like activated for the combo box, reports user actions only. Code that sets these
    // controls therefore has to call UpdateDrillFormat or DrillOptionChanged itself.
    connect(RB_Inch, &QRadioButton::clicked, this, &TGerberImport_Dlg::RB_InchClick);
    connect(RB_MM, &QRadioButton::clicked, this, &TGerberImport_Dlg::RB_InchClick);
    connect(CB_Suppression, &QComboBox::activated, this, &TGerberImport_Dlg::CB_SuppressionChange);
    connect(SE_VK, &QSpinBox::valueChanged, this, &TGerberImport_Dlg::SE_VKChange);
    connect(SE_NK, &QSpinBox::valueChanged, this, &TGerberImport_Dlg::SE_VKChange);
    connect(B_AutoEinheit, &QPushButton::clicked, this, &TGerberImport_Dlg::B_AutoEinheitClick);
    connect(B_AutoSuppression, &QPushButton::clicked, this, &TGerberImport_Dlg::B_AutoSuppressionClick);
    connect(CB_CreateVias, &QCheckBox::toggled, this, &TGerberImport_Dlg::UpdateDrillFormat);
    pf::ui::InstallHelpButton(this, [this] {
        if (OnHelpRequest)
            OnHelpRequest(HelpTopic);
    });
    // Fills Drill from the controls before a slot can be read with it.
    UpdateDrillFormat();
    UpdateSwatches();
    // The edits are still empty, so this loads nothing but gives them their grey text colour.
    for (int slot = 1; slot <= ImportSlotCount; ++slot)
        ReloadImportSlot({}, slot);
    pf::ui::NameControls(this);
}

// The loop ends before the drill slot, which has no swatch. It is called again before each
// showing, as the colours may have changed by then.
void TGerberImport_Dlg::UpdateSwatches()
{
    for (int slot = 1; slot < DrillSlot; ++slot) {
        QPalette p = Swatches[size_t(slot - 1)]->palette();
        // The mask keeps the lower 24 bits, the colour itself, and drops what the top byte holds.
        p.setColor(QPalette::Window, QColor(pf::toQRgb(pf::TColor(G.Colors[size_t(slot)] & 0xFFFFFF))));
        Swatches[size_t(slot - 1)]->setPalette(p);
    }
}

TGerberImport_Dlg::~TGerberImport_Dlg() = default;

// Hands out the box's own picture by reference, so the preview callback can replace it in place.
QImage& TGerberImport_Dlg::PreviewImage() { return PaintBox1->Image; }

// Entry i belongs to slot i + 1; a slot without a file gives an empty string.
TImportFiles TGerberImport_Dlg::Files() const
{
    TImportFiles files;
    for (int i = 0; i < ImportSlotCount; ++i)
        files[size_t(i)] = Edits[size_t(i)]->text().trimmed();
    return files;
}

// at() throws for slots outside the range. Slot 0 is caught too, since 0 - 1 turns into a huge
// index.
const TObjektList& TGerberImport_Dlg::SlotList(int slot) const { return slots_.at(size_t(slot - 1)); }

int TGerberImport_Dlg::ElementCount() const
{
    int n = 0;
    for (const TObjektList& l : slots_)
        n += l.Count();
    return n;
}

// Lends f one list with the elements of all slots, moved instead of copied, and sorts them back
// afterwards. Only the counts tell which element belongs where, so f may alter elements but must
// not add, remove or reorder them. The slot lists are not to be relied on while f runs.
void TGerberImport_Dlg::WithCombined(const std::function<void(TObjektList&)>& f)
{
    TObjektList all;
    std::array<int, ImportSlotCount> counts{};
    for (size_t i = 0; i < slots_.size(); ++i) {
        counts[i] = slots_[i].Count();
        all.AppendAll(std::move(slots_[i]));
    }
    // Handed back on every way out, in the same order.
    struct Back {
        TObjektList& all;
        std::array<TObjektList, ImportSlotCount>& lists;
        std::array<int, ImportSlotCount>& counts;
        ~Back()
        {
            // Works from the end: with counts 2, 0 and 3 the last list takes back the final three
            // elements, the middle one none and the first the remaining two.
            for (size_t i = lists.size(); i-- > 0;) {
                std::vector<std::unique_ptr<TObjekt>> taken;
                // The Empty test ends the loop early should f have removed elements.
                for (int k = 0; k < counts[i] && !all.Empty(); ++k)
                    taken.push_back(all.Extract(all.Count() - 1));
                // Taking from the end reversed the order: a, b, c were collected as c, b, a.
                // Walking backwards restores it.
                for (auto it = taken.rbegin(); it != taken.rend(); ++it)
                    lists[i].Add(std::move(*it));
            }
        }
    } back{all, slots_, counts};
    f(all);
}

// Enables the digit fields that suit the zero mode, writes a sample of the number format and
// copies the controls into Drill. It reads no file; DrillOptionChanged adds that.
void TGerberImport_Dlg::UpdateDrillFormat()
{
    const int mode = CB_Suppression->currentIndex();
    // The last mode, Decimal, matches neither condition, so both digit fields are disabled and the
    // sample reads "...,...".
    SE_VK->setEnabled(mode == ZerosNone || mode == ZerosTrailing);
    SE_NK->setEnabled(mode == ZerosLeading);
    QString text;
    int digit = 0;
    auto digits = [&text, &digit](int count) {
        for (int i = 0; i < count; ++i) {
            // Counts 1 to 9 and starts again at 1. With two integer places and no suppression the
            // sample is "12,..."; with leading suppression and four decimals it is "...,1234".
            digit = digit % 9 + 1;
            text += QChar(u'0' + digit);
        }
    };
    if (SE_VK->isEnabled())
        digits(SE_VK->value());
    else
        text += QStringLiteral("...");
    text += u',';
    if (SE_NK->isEnabled())
        digits(SE_NK->value());
    else
        text += QStringLiteral("...");
    L_ZFormat->setText(text);
    Drill.Inch = RB_Inch->isChecked();
    // Both counts are passed on even if their field is disabled; the zero mode goes along with
    // them.
    Drill.IntDigits = SE_VK->value();
    Drill.DecDigits = SE_NK->value();
    // A combo box without a selection reports -1, which is turned into the first entry.
    Drill.ZeroMode = std::max(mode, 0);
    Drill.CreateVias = CB_CreateVias->isChecked();
}

// Reads one slot's file into its list. A given file takes precedence over the path in the edit,
// which lets a highlighted file be previewed before it is chosen; the edit is not changed. Slot
// numbers out of range are ignored.
void TGerberImport_Dlg::ReloadImportSlot(const QString& file, int slot)
{
    if (slot < 1 || slot > ImportSlotCount)
        return;
    const QString path = file.isEmpty() ? Edits[size_t(slot - 1)]->text().trimmed() : file;
    TObjektList& list = slots_[size_t(slot - 1)];
    // Cleared before the path is tested, so a missing file or an empty path leaves an empty list
    // and not the previous file's elements.
    list.Clear();
    if (!path.isEmpty() && QFileInfo(path).isFile()) {
        try {
            ImportSlotFile(slot, path, Drill, list);
        } catch (const pf::Error&) {
            // The preview stays empty (grey); the import names the file.
        }
    }
    for (int i = 0; i < ImportSlotCount; ++i) {
        QPalette p = Edits[size_t(i)]->palette();
        // Grey marks a slot with no elements loaded, which includes a path whose file is missing
        // or yielded nothing.
        p.setColor(QPalette::Text, slots_[size_t(i)].Empty() ? QColor(0x80, 0x80, 0x80) : QColor(Qt::black));
        Edits[size_t(i)]->setPalette(p);
    }
}

// Renders at once and then requests a repaint. The picture already has the box's size by then, so
// paintEvent draws it without rendering a second time.
void TGerberImport_Dlg::RebuildImportPreview()
{
    PaintBox1Paint();
    PaintBox1->update();
}

// Builds the picture in layers: background colour, the elements from OnPreview, then a cross if
// there is nothing to show. The box calls it from its paintEvent, so it must not request a repaint
// itself.
void TGerberImport_Dlg::PaintBox1Paint()
{
    QImage& image = PreviewImage();
    // At least one pixel each way, because a QImage without area is null and cannot be painted on.
    image = QImage(PaintBox1->size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    image.fill(pf::toQRgb(pf::TColor(G.Colors[0] & 0xFFFFFF)));
    if (OnPreview)
        OnPreview(*this);
    // With no slot being chosen, the picture counts as empty if no slot has elements. During a
    // choice only that slot matters, so an unreadable file gets the cross even over the other
    // layers.
    const bool empty = ChoosingSlot < 0 ? ElementCount() == 0
                                        : (ChoosingSlot <= ImportSlotCount && SlotList(ChoosingSlot).Empty());
    if (empty) {
        QPainter p(&image);
        p.setPen(QPen(QColor(pf::toQRgb(pf::TColor(G.MarkColor & 0xFFFFFF))), 2));
        p.drawLine(0, 0, image.width(), image.height());
        p.drawLine(0, image.height(), image.width(), 0);
        // Comes after OnPreview, which may have written the size of the other slots' elements.
        L_Size->clear();
    }
}

// Switches between the normal dialog and a frameless full-screen preview without controls. Escape,
// closing the window or another click on the picture lead back.
void TGerberImport_Dlg::ToggleImportPreviewSize()
{
    maximised_ = !maximised_;
    controls_->setVisible(!maximised_);
    buttons_->setVisible(!maximised_);
    // Changing a window flag hides the window in Qt, so one of the show calls below has to follow.
    setWindowFlag(Qt::FramelessWindowHint, maximised_);
    if (maximised_)
        showMaximized();
    else
        showNormal();
    // The box may have a new size, so the picture is rendered again.
    RebuildImportPreview();
}

// Closing the enlarged preview only brings back the normal dialog; it takes a second close to
// leave it.
void TGerberImport_Dlg::closeEvent(QCloseEvent* event)
{
    if (maximised_) {
        ToggleImportPreviewSize();
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// Escape is caught while enlarged, because QDialog would treat it as cancel and close the whole
// dialog.
void TGerberImport_Dlg::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && maximised_) {
        ToggleImportPreviewSize();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Opens the file chooser for one slot. Highlighting files there already alters the slot's list
// and, for drill data, the unit and zero mode, so a cancel has to undo all of that.
void TGerberImport_Dlg::Button1Click(int slot)
{
    const bool inch = RB_Inch->isChecked();
    const int mode = CB_Suppression->currentIndex();
    // Tells OpenDialog1SelectionChange which slot the highlighted files belong to, so it must be
    // set before the chooser opens.
    ChoosingSlot = slot;
    const int l = G.Language;
    const QString filter =
        slot == DrillSlot ? pf::Tr3(l, "Excellon-Bohrdaten (*.drl *.drd *.exc *.xln *.txt *.ncd *.tap *.cnc);;Alle Dateien (*)",
                                    "Excellon drill data (*.drl *.drd *.exc *.xln *.txt *.ncd *.tap *.cnc);;All files (*)",
                                    "Données de perçage Excellon (*.drl *.drd *.exc *.xln *.txt *.ncd *.tap *.cnc);;Tous les fichiers (*)")
                          : pf::Tr3(l, "Gerber (*.gbr *.ger *.gbx *.grb *.art *.pho *.gtl *.gbl *.gto *.gbo *.gko *.top *.bot);;Alle Dateien (*)",
                                    "Gerber (*.gbr *.ger *.gbx *.grb *.art *.pho *.gtl *.gbl *.gto *.gbo *.gko *.top *.bot);;All files (*)",
                                    "Gerber (*.gbr *.ger *.gbx *.grb *.art *.pho *.gtl *.gbl *.gto *.gbo *.gko *.top *.bot);;Tous les fichiers (*)");
    // A chooser set from outside takes precedence over the dialog's own.
    TImportFileChooser& chooser = Chooser ? *Chooser : desktopChooser_;
    const QString chosen = chooser.Choose(this, windowTitle(), Edits[size_t(slot - 1)]->text().trimmed(), filter,
                                          [this](const QString& path) { OpenDialog1SelectionChange(path); });
    if (!chosen.isEmpty()) {
        Edits[size_t(slot - 1)]->setText(chosen);
    } else {
        RB_Inch->setChecked(inch);
        RB_MM->setChecked(!inch);
        CB_Suppression->setCurrentIndex(mode);
        // Setting the controls by code does not run their handlers, so Drill would otherwise keep
        // the values detected for the rejected file.
        UpdateDrillFormat();
    }
    // Reads the path in the edit again. After a cancel this replaces the last highlighted file
    // with the slot's earlier one.
    ReloadImportSlot({}, slot);
    // Reset before the preview is rebuilt, so that emptiness is judged over all slots again.
    ChoosingSlot = -1;
    RebuildImportPreview();
}

// Previews a file as soon as it is highlighted. For drill data the unit and zero mode are detected
// first, because the file is read with them.
void TGerberImport_Dlg::OpenDialog1SelectionChange(const QString& path)
{
    if (ChoosingSlot < 1 || !QFileInfo(path).isFile())
        return;
    if (ChoosingSlot == DrillSlot) {
        try {
            const QStringList lines = CleanExcellonLines(ReadImportFile(path));
            const bool inch = DetectExcellonInch(lines);
            RB_Inch->setChecked(inch);
            // Both buttons are set on purpose: Qt ignores unchecking the active button of an
            // exclusive group, so for millimetres this second call makes the change.
            RB_MM->setChecked(!inch);
            // An undetected mode comes back negative and is quietly taken as "None";
            // B_AutoSuppressionClick reports it instead, as the user asked there.
            CB_Suppression->setCurrentIndex(std::max(DetectExcellonZeros(lines), 0));
        } catch (const pf::Error&) {
            // Unreadable: the preview stays empty.
        }
        UpdateDrillFormat();
    }
    // The path is passed along because the edit still shows the slot's previous file.
    ReloadImportSlot(path, ChoosingSlot);
    RebuildImportPreview();
}

// The edit is cleared first, as the reload would otherwise read the same path again.
void TGerberImport_Dlg::Button9Click(int slot)
{
    Edits[size_t(slot - 1)]->clear();
    ReloadImportSlot({}, slot);
    RebuildImportPreview();
}

// The order matters: Drill must hold the new settings before the drill file is read with them, and
// the picture comes last.
void TGerberImport_Dlg::DrillOptionChanged()
{
    UpdateDrillFormat();
    ReloadImportSlot({}, DrillSlot);
    RebuildImportPreview();
}

// Serves both unit buttons, just as SE_VKChange serves both digit fields.
void TGerberImport_Dlg::RB_InchClick() { DrillOptionChanged(); }
void TGerberImport_Dlg::CB_SuppressionChange() { DrillOptionChanged(); }
void TGerberImport_Dlg::SE_VKChange() { DrillOptionChanged(); }

QString TGerberImport_Dlg::DrillPath() const { return E_Drill->text().trimmed(); }

// Detects the unit from the slot's drill file. Without an existing file nothing happens, and on a
// read error the buttons keep their state.
void TGerberImport_Dlg::B_AutoEinheitClick()
{
    if (!QFileInfo(DrillPath()).isFile())
        return;
    try {
        const bool inch = DetectExcellonInch(CleanExcellonLines(ReadImportFile(DrillPath())));
        RB_Inch->setChecked(inch);
        RB_MM->setChecked(!inch);
    } catch (const pf::Error& e) {
        pf::ui::showMessage(this, ExcellonCaption, e.message(), pf::ui::MsgIcon::Error);
        return;
    }
    // The buttons were set by code, which sends no clicked signal, so the reload is started here.
    DrillOptionChanged();
}

void TGerberImport_Dlg::B_AutoSuppressionClick()
{
    if (!QFileInfo(DrillPath()).isFile())
        return;
    int mode = 0;
    try {
        mode = DetectExcellonZeros(CleanExcellonLines(ReadImportFile(DrillPath())));
    } catch (const pf::Error& e) {
        pf::ui::showMessage(this, ExcellonCaption, e.message(), pf::ui::MsgIcon::Error);
        return;
    }
    // A negative result means the mode could not be detected. The user is told, and the format
    // falls back to "None".
    if (mode < 0) {
        pf::ui::showMessage(this, ExcellonCaption, UnknownSuppressionText(), pf::ui::MsgIcon::None);
        mode = 0;
    }
    CB_Suppression->setCurrentIndex(mode);
    DrillOptionChanged();
}

// Returns true if the import may go on with this path. An empty path passes, since slots are
// optional; a missing file does not. A file that fails the probe is left to the user, with Yes as
// the preset answer.
bool TGerberImport_Dlg::CheckSlotFile(const QString& path, bool drill)
{
    if (path.isEmpty())
        return true;
    const int l = G.Language;
    const QString& caption = drill ? ExcellonCaption : GerberCaption;
    if (!QFileInfo(path).isFile()) {
        const QString missing = pf::Tr3(l, "Diese Datei existiert nicht.", "This file does not exist.",
                                        drill ? "This file does not exist." : "Ce fichier n’existe pas.");
        pf::ui::showMessage(this, caption, path + "\r\r" + missing, pf::ui::MsgIcon::Warning);
        return false;
    }
    if (drill ? ProbeExcellonFile(path) : ProbeGerberFile(path))
        return true;
    const QString invalid =
        NotImportDataText(l, drill) + u'\r' +
        (drill ? pf::Tr3(l, "Möchten Sie dennoch fortfahren?", "Do you want to continue anyway?",
                         "Do you want to continue anyway?")
               : pf::Tr3(l, "Möchten Sie dennoch fortfahren?", "Do you want to continue anyway?",
                         "Désirez vous toute de même continer?"));
    return pf::ui::ask(this, caption, path + "\r\r" + invalid, pf::ui::Yes | pf::ui::No, pf::ui::Yes) == pf::ui::Yes;
}

// Accepts the dialog once every slot has passed. The first one refused ends the check and leaves
// the dialog open, with the entries kept for correction.
void TGerberImport_Dlg::OKBtnClick()
{
    for (QLineEdit* e : Edits)
        e->setText(e->text().trimmed());
    // This order sets the sequence of the messages: outer layers, outline, then inner layers, with
    // the drill file after the loop.
    for (const int slot : {1, 2, 3, 4, 7, 5, 6})
        if (!CheckSlotFile(Edits[size_t(slot - 1)]->text(), false))
            return;
    if (!CheckSlotFile(DrillPath(), true))
        return;
    accept();
}

}  // namespace plq
