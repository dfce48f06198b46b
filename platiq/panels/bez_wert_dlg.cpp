/*
 * Builds the component dialog and connects its controls to a TBezWertCore, which holds the list
 * and the label pointers. LoadComponent fills the controls from the core; after that, label edits
 * pass through TextChanged into the list at once, so the board shows them while the dialog is
 * open. The pick-and-place flag, centre and offsets are also written live, while rotation, package
 * and comment wait for OK. With several components selected, MarkChanged notes which controls were
 * touched, and ApplyToSelected copies just those settings to the others. Each way of closing
 * releases the core.
 */
#include "platiq/panels/bez_wert_dlg.h"

#include "platform/language.h"
#include "platform/ui/accessible_names.h"
#include "platform/ui/help.h"
#include "platform/ui/message_box.h"
#include "platiq/editor/plq_spin_edit.h"
#include "platform/numeric.h"
#include "platiq/model/groups.h"
#include "platiq/model/view_state.h"

#include <QApplication>
#include <QEvent>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <map>

namespace plq {

namespace {

const QString Program = QStringLiteral("Platiq");
// clSkyBlue ($F0CAA6) as red, green, blue.
const QColor SkyBlue(0xA6, 0xCA, 0xF0);

// The lowest byte is red, then green, then blue: 0xF0CAA6 gives red A6, green CA and blue F0.
QColor ToQColor(TColor c) { return QColor(int(c & 0xFF), int(c >> 8 & 0xFF), int(c >> 16 & 0xFF)); }

// Spin edits and the align button are marked through their own widgets.
const std::map<QString, uint32_t>& MarkOfControl()
{
    // The keys are the object names set in the constructor, so renaming a control there without
    // changing this table stops it from being marked. The three radio buttons share one bit
    // because they set one value.
    static const std::map<QString, uint32_t> marks = {
        {QStringLiteral("E_Bez"), MarkName},
        {QStringLiteral("E_Wert"), MarkValue},
        {QStringLiteral("CB_Layer_Bez"), MarkIdLayer},
        {QStringLiteral("CB_Layer_Wert"), MarkValueLayer},
        {QStringLiteral("CB_Bez"), MarkIdVisible},
        {QStringLiteral("CB_Wert"), MarkValueVisible},
        {QStringLiteral("SE_Texthoehe"), MarkHeight},
        {QStringLiteral("CB_TextStil"), MarkStyle},
        {QStringLiteral("CB_TextStaerke"), MarkThickness},
        {QStringLiteral("B_TexteAusrichten"), MarkAlign},
        {QStringLiteral("SE_Rotation"), MarkRotation},
        {QStringLiteral("SE_X"), MarkOffsetX},
        {QStringLiteral("SE_Y"), MarkOffsetY},
        {QStringLiteral("RB_Kupfer"), MarkCentre},
        {QStringLiteral("RB_Best"), MarkCentre},
        {QStringLiteral("RB_KupferBest"), MarkCentre},
        {QStringLiteral("CB_PickPlaceData"), MarkUsePickPlace},
        {QStringLiteral("E_Package"), MarkPackage},
        {QStringLiteral("E_Kommentar"), MarkComment},
    };
    return marks;
}

// Every spin edit here shows one decimal and steps by 0.1. Fields with a unit get 20 extra pixels
// of width, the others 10.
TPlqSpinEdit* Spin(QWidget* parent, const char* name, float min, float max, bool unit)
{
    auto* e = new TPlqSpinEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->SetNachkommaStellen(1);
    e->SetStep(0.1f);
    e->SetMin(min);
    e->SetMax(max);
    e->SetMitEinheit(unit);
    e->setFixedSize(e->sizeHint() + QSize(unit ? 20 : 10, 0));
    return e;
}

}  // namespace

// Creates all controls, lays them out and connects them, but loads nothing; LoadComponent has to
// follow before the dialog is of use. The captions use the language set at this moment and do not
// follow a later change. Object names matter beyond styling, since MarkChanged looks controls up
// by them.
TBezWertDlg::TBezWertDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("BezWertDlg"));
    const int l = G.Language;
    auto tr = [l](const char* de, const char* en, const char* fr) { return pf::Tr3(l, de, en, fr); };
    setWindowTitle(tr("Bauteil", "Component", "Composant"));

    auto* labels = new QGridLayout;
    auto caption = [this, &labels](const QString& text, int row, int column, QWidget* buddy) {
        auto* label = new QLabel(text, this);
        label->setBuddy(buddy);
        labels->addWidget(label, row, column);
    };
    E_Bez = new QLineEdit(this);
    E_Bez->setObjectName(QStringLiteral("E_Bez"));
    CB_Layer_Bez = new QComboBox(this);
    CB_Layer_Bez->setObjectName(QStringLiteral("CB_Layer_Bez"));
    CB_Bez = new QCheckBox(tr("Sichtbar", "Visible", "Visible"), this);
    CB_Bez->setObjectName(QStringLiteral("CB_Bez"));
    E_Wert = new QLineEdit(this);
    E_Wert->setObjectName(QStringLiteral("E_Wert"));
    CB_Layer_Wert = new QComboBox(this);
    CB_Layer_Wert->setObjectName(QStringLiteral("CB_Layer_Wert"));
    CB_Wert = new QCheckBox(tr("Sichtbar", "Visible", "Visible"), this);
    CB_Wert->setObjectName(QStringLiteral("CB_Wert"));
    caption(tr("Bezeichner:", "ID:", "ID:"), 0, 0, E_Bez);
    labels->addWidget(E_Bez, 0, 1);
    caption(tr("Layer:", "Layer:", "Couche:"), 0, 2, CB_Layer_Bez);
    labels->addWidget(CB_Layer_Bez, 0, 3);
    labels->addWidget(CB_Bez, 0, 4);
    caption(tr("Wert:", "Value:", "Valeur:"), 1, 0, E_Wert);
    labels->addWidget(E_Wert, 1, 1);
    caption(tr("Layer:", "Layer:", "Couche:"), 1, 2, CB_Layer_Wert);
    labels->addWidget(CB_Layer_Wert, 1, 3);
    labels->addWidget(CB_Wert, 1, 4);

    SE_Texthoehe = Spin(this, "SE_Texthoehe", 0.1f, 9.9f, true);
    SE_Texthoehe->SetValue(1.3f);
    CB_TextStil = new QComboBox(this);
    CB_TextStil->setObjectName(QStringLiteral("CB_TextStil"));
    // The item order is part of the data: Settings passes the index 0, 1 or 2 on, and the core
    // stores it as the label's Width. The thickness list below works the same way with Size2.
    CB_TextStil->addItems({tr("Eng", "Narrow", "Etroit"), QStringLiteral("Normal"), tr("Weit", "Wide", "Large")});
    CB_TextStil->setCurrentIndex(1);
    CB_TextStaerke = new QComboBox(this);
    CB_TextStaerke->setObjectName(QStringLiteral("CB_TextStaerke"));
    CB_TextStaerke->addItems({tr("Dünn", "Thin", "Clair"), QStringLiteral("Normal"), tr("Dick", "Bold", "Gras")});
    CB_TextStaerke->setCurrentIndex(1);
    B_TexteAusrichten = new QPushButton(tr("Texte automatisch ausrichten ", "Align text automatically",
                                           "Aligner texte automatiquement"),
                                        this);
    B_TexteAusrichten->setObjectName(QStringLiteral("B_TexteAusrichten"));
    auto* textRow = new QHBoxLayout;
    auto* textLabel = new QLabel(tr("Texteigenschaften:", "Text properties:", "Propriétés du texte:"), this);
    textLabel->setBuddy(SE_Texthoehe);
    textRow->addWidget(textLabel);
    textRow->addWidget(SE_Texthoehe);
    textRow->addWidget(CB_TextStil);
    textRow->addWidget(CB_TextStaerke);
    textRow->addStretch(1);

    E_Kommentar = new QLineEdit(this);
    E_Kommentar->setObjectName(QStringLiteral("E_Kommentar"));
    E_Kommentar->setMaxLength(255);
    auto* commentRow = new QHBoxLayout;
    auto* commentLabel = new QLabel(tr("Kommentar:", "Comment", "Commentaire"), this);
    commentLabel->setBuddy(E_Kommentar);
    commentRow->addWidget(commentLabel);
    commentRow->addWidget(E_Kommentar, 1);

    SB_Expand = new QToolButton(this);
    SB_Expand->setObjectName(QStringLiteral("SB_Expand"));
    SB_Expand->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    SB_Expand->setArrowType(Qt::DownArrow);
    SB_Expand->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    P_PickPlace = new QWidget(this);
    P_PickPlace->setObjectName(QStringLiteral("P_PickPlace"));
    auto* pp = new QGridLayout(P_PickPlace);
    pp->setContentsMargins(0, 0, 0, 0);
    CB_PickPlaceData = new QCheckBox(tr("Benutze Pick+ Place Daten", "Use Pick+ Place Data",
                                        "Utiliser données Pick+ Place"),
                                     P_PickPlace);
    CB_PickPlaceData->setObjectName(QStringLiteral("CB_PickPlaceData"));
    SE_Rotation = Spin(P_PickPlace, "SE_Rotation", 0, 359.9f, false);
    E_Package = new QLineEdit(P_PickPlace);
    E_Package->setObjectName(QStringLiteral("E_Package"));
    E_Package->setMaxLength(255);
    RB_Kupfer = new QRadioButton(tr("Zentrum Kupfer", "Center Copper", "Centrer cuivre"), P_PickPlace);
    RB_Kupfer->setObjectName(QStringLiteral("RB_Kupfer"));
    RB_Best = new QRadioButton(tr("Zentrum Bestückung", "Center Silkscreen", "Centrer sérigraphie"), P_PickPlace);
    RB_Best->setObjectName(QStringLiteral("RB_Best"));
    RB_KupferBest = new QRadioButton(tr("Zentrum Kupfer+ Best.", "Center Copper+ Silk", "Centrer cuivre+ ser."),
                                     P_PickPlace);
    RB_KupferBest->setObjectName(QStringLiteral("RB_KupferBest"));
    SE_X = Spin(P_PickPlace, "SE_X", -99.9f, 99.9f, true);
    SE_Y = Spin(P_PickPlace, "SE_Y", -99.9f, 99.9f, true);
    B_ZeroOffset = new QPushButton(QStringLiteral("0/0"), P_PickPlace);
    B_ZeroOffset->setObjectName(QStringLiteral("B_ZeroOffset"));
    pp->addWidget(CB_PickPlaceData, 0, 0, 1, 4);
    auto* rotLabel = new QLabel(QStringLiteral("Rotation:"), P_PickPlace);
    rotLabel->setObjectName(QStringLiteral("L_Rotation"));
    rotLabel->setBuddy(SE_Rotation);
    pp->addWidget(rotLabel, 1, 0);
    pp->addWidget(SE_Rotation, 1, 1);
    auto* angles = new QHBoxLayout;
    // Each angle button only fills in the rotation field and marks it. The label itself gets the
    // angle when OK calls StorePickPlace.
    for (int tag : {0, 90, 180, 270}) {
        auto* b = new QToolButton(P_PickPlace);
        b->setObjectName(QStringLiteral("B_W%1").arg(tag));
        b->setText(QStringLiteral("%1°").arg(tag));
        angles->addWidget(b);
        connect(b, &QToolButton::clicked, this, [this, tag] {
            SE_Rotation->SetValue(float(tag));
            MarkChanged(SE_Rotation);
        });
    }
    pp->addLayout(angles, 1, 2, 1, 2);
    auto* packageLabel = new QLabel(tr("Package:", "Package:", "Boîtier:"), P_PickPlace);
    packageLabel->setObjectName(QStringLiteral("L_Package"));
    packageLabel->setBuddy(E_Package);
    pp->addWidget(packageLabel, 2, 0);
    pp->addWidget(E_Package, 2, 1, 1, 3);
    auto* centreLabel = new QLabel(tr("Mittelpunkt:", "Center:", "Centrer:"), P_PickPlace);
    centreLabel->setObjectName(QStringLiteral("L_Centre"));
    pp->addWidget(centreLabel, 3, 0);
    pp->addWidget(RB_Kupfer, 3, 1);
    pp->addWidget(RB_Best, 4, 1);
    pp->addWidget(RB_KupferBest, 5, 1);
    auto* xLabel = new QLabel(QStringLiteral("X-Offset:"), P_PickPlace);
    xLabel->setObjectName(QStringLiteral("L_X"));
    xLabel->setBuddy(SE_X);
    auto* yLabel = new QLabel(QStringLiteral("Y-Offset:"), P_PickPlace);
    yLabel->setObjectName(QStringLiteral("L_Y"));
    yLabel->setBuddy(SE_Y);
    pp->addWidget(xLabel, 3, 2);
    pp->addWidget(SE_X, 3, 3);
    pp->addWidget(yLabel, 4, 2);
    pp->addWidget(SE_Y, 4, 3);
    pp->addWidget(B_ZeroOffset, 5, 3);

    B_Aufloesen = new QPushButton(tr("Bauteil auflösen", "Disintegrate Component", "Déclassifier Composant"), this);
    B_Aufloesen->setObjectName(QStringLiteral("B_Aufloesen"));
    B_Aufloesen->setStyleSheet(QStringLiteral("QPushButton:enabled { color: red; }"));
    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(tr("Abbrechen", "Cancel", "Annuler"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(B_Aufloesen);
    buttons->addStretch(1);
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);

    auto* top = new QVBoxLayout(this);
    top->addLayout(labels);
    top->addLayout(textRow);
    top->addWidget(B_TexteAusrichten, 0, Qt::AlignLeft);
    top->addLayout(commentRow);
    top->addLayout(buttons);
    top->addWidget(SB_Expand);
    top->addWidget(P_PickPlace);
    // The window keeps to its size hint, so it grows and shrinks by itself when SetExpanded shows
    // or hides the pick-and-place block.
    top->setSizeConstraint(QLayout::SetFixedSize);

    // Live edits of the labels.
    for (QLineEdit* e : {E_Bez, E_Wert})
        connect(e, &QLineEdit::textEdited, this, [this, e] { TextChanged(e); });
    // Qt sends activated, clicked and textEdited for user actions only, so filling the controls
    // from code does not come back through these handlers.
    for (QComboBox* c : {CB_Layer_Bez, CB_Layer_Wert, CB_TextStil, CB_TextStaerke})
        connect(c, &QComboBox::activated, this, [this, c] { TextChanged(c); });
    for (QCheckBox* c : {CB_Bez, CB_Wert})
        connect(c, &QCheckBox::clicked, this, [this, c] { TextChanged(c); });
    // A mixed height shows as an empty field. As long as it stays empty nothing is stored, and
    // both labels keep their own heights; the first real entry ends the mixed state and applies to
    // both.
    SE_Texthoehe->OnEditChange = [this](TPlqSpinEdit* s) {
        if (s->Mixed && s->GetText().isEmpty())
            return;
        s->Mixed = 0;
        TextChanged(s);
    };
    SE_Texthoehe->OnBackup = [](TPlqSpinEdit* s) { s->Mixed = 0; };
    for (QLineEdit* e : {E_Package, E_Kommentar})
        connect(e, &QLineEdit::textEdited, this, [this, e] { MarkChanged(e); });
    // Setting the value while loading may also report a change, and that must not count as a touch
    // by the user.
    SE_Rotation->OnEditChange = [this](TPlqSpinEdit* s) {
        if (!loading_)
            MarkChanged(s);
    };
    connect(B_TexteAusrichten, &QPushButton::clicked, this, [this] {
        AlignTexts(true);
        Repaint();
        MarkChanged(B_TexteAusrichten);
    });
    connect(SB_Expand, &QToolButton::clicked, this, [this] { SetExpanded(!expanded_); });
    // Writes the flag into the identifier label at once, so the marker can be redrawn before OK.
    // Without an identifier label there is no place for it.
    connect(CB_PickPlaceData, &QCheckBox::clicked, this, [this] {
        if (loading_ || !Core.IdText)
            return;
        const bool on = CB_PickPlaceData->isChecked();
        MarkerChange([this, on] { Core.IdText->PlaceSet = on ? 1 : 0; });
        MarkChanged(CB_PickPlaceData);
        EnablePickPlaceControls(on);
    });
    // Plain copies, not the structured binding: clang before 16 cannot capture
    // bindings, and the fuzz build uses clang.
    for (const auto& choice : {std::pair{RB_Kupfer, 0}, std::pair{RB_Best, 1}, std::pair{RB_KupferBest, 2}}) {
        // The number next to each button is the value kept in PlaceCentre, and it matches what
        // Settings returns for the same button.
        QRadioButton* const b = choice.first;
        const int centre = choice.second;
        connect(b, &QRadioButton::clicked, this, [this, b, centre] {
            if (loading_ || !Core.IdText)
                return;
            MarkerChange([this, centre] { Core.IdText->PlaceCentre = uint8_t(centre); });
            MarkChanged(b);
        });
    }
    for (TPlqSpinEdit* e : {SE_X, SE_Y})
        e->OnEditChange = [this](TPlqSpinEdit* s) {
            if (!Core.IdText)
                return;
            // The field shows millimetres and the label stores units of 1/10000 mm: 2.5 becomes
            // 25000. One handler serves both fields, and the sender decides which axis is written.
            const float v = s->GetValue() * 10000;
            MarkerChange([this, s, v] {
                if (s == SE_X)
                    Core.IdText->PlaceOffset.x = v;
                else
                    Core.IdText->PlaceOffset.y = v;
            });
            // Here loading_ holds back only the mark, not the write above.
            if (!loading_)
                MarkChanged(s);
        };
    connect(B_ZeroOffset, &QPushButton::clicked, this, [this] {
        if (!Core.IdText)
            return;
        // With loading_ set, the two fields do not mark themselves while they are reset. The label
        // then gets both axes in one marker change, and both fields are marked explicitly.
        loading_ = true;
        SE_X->SetValue(0);
        SE_Y->SetValue(0);
        loading_ = false;
        MarkerChange([this] { Core.IdText->PlaceOffset = TFPoint{0, 0}; });
        MarkChanged(SE_X);
        MarkChanged(SE_Y);
    });
    connect(B_Aufloesen, &QPushButton::clicked, this, [this] { B_AufloesenClick(); });
    connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { CancelBtnClick(); });
    // Has to come after the controls are created, since findChildren returns only those that exist
    // by now. The filter feeds lastFocused_.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);

    // OnHelpRequest and HelpTopic are read when help is asked for, so the owner can set them after
    // construction.
    pf::ui::InstallHelpButton(this, [this] {
        if (OnHelpRequest)
            OnHelpRequest(HelpTopic);
    });
    // Also gives the expand button its first caption and arrow, which were not fully set above.
    SetExpanded(false);
    pf::ui::NameControls(this);
}

// Item numbers have to follow LayerOfCombo, which supplies the colours: item 0 is layer 1 with the
// name K1 or C1, item 4 is layer 7 with U or O. Clearing first allows a refill on each load, which
// picks up the current colours and language.
void TBezWertDlg::FillLayerList(QComboBox* box)
{
    static const char* const german[5] = {"K1", "B1", "K2", "B2", "U"};
    static const char* const other[5] = {"C1", "S1", "C2", "S2", "O"};
    box->clear();
    for (int item = 0; item < 5; ++item) {
        QPixmap swatch(14, 14);
        swatch.fill(ToQColor(LayerColorOf(LayerOfCombo(item))));
        box->addItem(QIcon(swatch), QString::fromLatin1(G.Language == 0 ? german[item] : other[item]));
    }
}

// Fills every control from the core. The layer lists are filled before an index is chosen, because
// an empty box has nothing to choose. loading_ stays set throughout, so that change handlers do
// not take the loaded values for user edits.
void TBezWertDlg::LoadComponent(TObjektList& list, int32_t componentId, bool macroMode)
{
    loading_ = true;
    FillLayerList(CB_Layer_Bez);
    FillLayerList(CB_Layer_Wert);
    Core.LoadComponent(list, componentId, macroMode);
    const TComponentSettings& s = Core.Loaded();
    E_Bez->setText(s.Name);
    E_Wert->setText(s.Value);
    // A layer that the list does not offer gives -1 and leaves the box without a choice.
    CB_Layer_Bez->setCurrentIndex(ComboOfLayer(s.IdLayer));
    CB_Layer_Wert->setCurrentIndex(ComboOfLayer(s.ValueLayer));
    CB_Bez->setChecked(s.IdVisible);
    CB_Wert->setChecked(s.ValueVisible);
    // Set before the text is emptied, so that OnEditChange recognises the blank field as a mixed
    // height and not as an entry.
    SE_Texthoehe->Mixed = s.HeightMm ? 0 : 1;
    if (s.HeightMm)
        SE_Texthoehe->SetValue(float(*s.HeightMm));
    else
        SE_Texthoehe->SetText(QString());
    // Differing styles or thicknesses show as no choice, and Settings turns that back into an
    // empty value.
    CB_TextStil->setCurrentIndex(s.Style.value_or(-1));
    CB_TextStaerke->setCurrentIndex(s.Thickness.value_or(-1));
    E_Kommentar->setText(s.Comment);
    CB_PickPlaceData->setChecked(s.UsePickPlace);
    SE_Rotation->SetValue(float(s.Rotation));
    E_Package->setText(s.Package);
    SE_X->SetValue(float(s.OffsetXMm));
    SE_Y->SetValue(float(s.OffsetYMm));
    (s.Centre == 1 ? RB_Best : s.Centre == 2 ? RB_KupferBest : RB_Kupfer)->setChecked(true);
    EnablePickPlaceControls(s.UsePickPlace && Core.IdText);
    // Only a board component can be dissolved; loose objects and macros have no number to work
    // with.
    B_Aufloesen->setEnabled(!macroMode && Core.ComponentId != 0);
    marks_ = 0;
    loading_ = false;
}

// Reads the controls back into the form that LoadComponent took from the core. Blank fields become
// empty values, which the core skips when it updates existing labels.
TComponentSettings TBezWertDlg::Settings() const
{
    TComponentSettings s;
    s.Name = E_Bez->text();
    s.Value = E_Wert->text();
    s.IdLayer = LayerOfCombo(CB_Layer_Bez->currentIndex());
    s.ValueLayer = LayerOfCombo(CB_Layer_Wert->currentIndex());
    s.IdVisible = CB_Bez->isChecked();
    s.ValueVisible = CB_Wert->isChecked();
    // The spin edit returns a float, and 1.3 is really about 1.29999995 there. Times 10000 and
    // rounded this is 13000, and dividing again gives a clean 1.3.
    s.HeightMm = SE_Texthoehe->GetText().trimmed().isEmpty()
                     ? std::nullopt
                     : std::optional<double>(num::rnd(double(SE_Texthoehe->GetValue()) * 10000) / 10000.0);
    s.Style = CB_TextStil->currentIndex() >= 0 ? std::optional<int32_t>(CB_TextStil->currentIndex()) : std::nullopt;
    s.Thickness =
        CB_TextStaerke->currentIndex() >= 0 ? std::optional<int32_t>(CB_TextStaerke->currentIndex()) : std::nullopt;
    s.Comment = E_Kommentar->text();
    s.Package = E_Package->text();
    s.UsePickPlace = CB_PickPlaceData->isChecked();
    s.Rotation = SE_Rotation->GetValue();
    s.OffsetXMm = SE_X->GetValue();
    s.OffsetYMm = SE_Y->GetValue();
    s.Centre = RB_Best->isChecked() ? 1 : RB_KupferBest->isChecked() ? 2 : 0;
    return s;
}

void TBezWertDlg::StoreTexts() { Core.StoreTexts(Settings()); }

bool TBezWertDlg::AlignTexts(bool apply) { return Core.AlignTexts(apply); }

void TBezWertDlg::Repaint()
{
    if (OnRepaint)
        OnRepaint();
}

// Runs for every label edit and stores all label settings, not just the one of the sender. It does
// nothing while loading or without an identifier label.
void TBezWertDlg::TextChanged(QWidget* sender)
{
    if (loading_ || !Core.IdText)
        return;
    // Has to be asked before storing, because the automatic places depend on the text height.
    // Raising both heights from 1.3 to 2.0 above a wide body moves the value's place from 6500 to
    // 10000 units over the edge. Labels that were in place follow; labels moved by hand stay where
    // they are.
    const bool placed = Core.AlignTexts(false);
    StoreTexts();
    if (placed)
        Core.AlignTexts(true);
    Repaint();
    MarkChanged(sender);
}

// Invalidates the marker before and after the change, so that both its old and its new area are
// redrawn. A change made outside this wrapper would leave the old marker on screen. Macros have no
// marker on the board.
void TBezWertDlg::MarkerChange(const std::function<void()>& change)
{
    if (!Core.MacroMode)
        InvalidatePickPlaceMarker(Core.ComponentId);
    change();
    if (!Core.MacroMode)
        InvalidatePickPlaceMarker(Core.ComponentId);
    Repaint();
}

// Records a touched control in marks_ and colours it, so the user sees what will be copied to the
// other components. With a single component, in macro mode, or for a control without an entry in
// the table, nothing happens.
void TBezWertDlg::MarkChanged(QWidget* control)
{
    if (Core.MacroMode || !Core.MultiComponent || !control)
        return;
    const auto it = MarkOfControl().find(control->objectName());
    if (it == MarkOfControl().end())
        return;
    marks_ |= it->second;
    QWidget* shown = control;
    // A spin edit is a compound widget, so the colour goes to its inner edit field.
    if (auto* spin = qobject_cast<TPlqSpinEdit*>(control))
        shown = spin->Edit();
    shown->setStyleSheet(QStringLiteral("background-color: %1;").arg(SkyBlue.name()));
    // The same widget may be entered several times; showEvent only resets its style again.
    marked_.push_back(shown);
}

// The check box stays enabled, as it is the only way to switch the block on again. findChildren
// also returns widgets nested inside others, so the parent test limits the loop to direct
// children; the spin edits are then switched through their own SetEnabled.
void TBezWertDlg::EnablePickPlaceControls(bool on)
{
    for (QWidget* w : P_PickPlace->findChildren<QWidget*>())
        if (w != CB_PickPlaceData && w->parentWidget() == P_PickPlace)
            w->setEnabled(on);
    SE_Rotation->SetEnabled(on);
    SE_X->SetEnabled(on);
    SE_Y->SetEnabled(on);
}

// Keeps caption, arrow and visibility in step. Hiding the block does not change its data.
void TBezWertDlg::SetExpanded(bool on)
{
    expanded_ = on;
    const int l = G.Language;
    SB_Expand->setText(on ? pf::Tr3(l, "Pick+ Place Daten ausblenden", "Hide Pick+ Place Data",
                                    "Cacher données Pick+ Place")
                          : pf::Tr3(l, "Pick+ Place Daten einblenden", "Show Pick+ Place Data",
                                    "Montrer données Pick+ Place"));
    SB_Expand->setArrowType(on ? Qt::UpArrow : Qt::DownArrow);
    SB_Expand->setAutoRaise(!on);
    P_PickPlace->setVisible(on);
}

// Answering No leaves the other components as they are, but does not take back edits to the loaded
// one, which are already in the list. Without several components the question is not asked.
void TBezWertDlg::ApplyToSelected(bool breakUp)
{
    if (Core.MacroMode || !Core.MultiComponent)
        return;
    const int l = G.Language;
    const auto answer = pf::ui::ask(this, Program,
                                    pf::Tr3(l, "Sollen die Änderungen für alle markierten Bauteile übernommen werden ?",
                                            "Apply changes for all selected components ?",
                                            "Appliquer les changements pour tous les composants sélectionnés ?"),
                                    pf::ui::Yes | pf::ui::No, pf::ui::Yes);
    if (answer != pf::ui::Yes)
        return;
    Core.ApplyToSelected(Settings(), marks_, breakUp);
    Repaint();
}

// The label settings were stored with each edit, so only the pick-and-place block is still to be
// written. Both steps need the core's list and labels and have to come before Release.
void TBezWertDlg::OKBtnClick()
{
    Core.StorePickPlace(Settings());
    ApplyToSelected(false);
    // Kept after closing, when the core no longer holds the component.
    LastIdVisible = CB_Bez->isChecked();
    LastValueVisible = CB_Wert->isChecked();
    Core.Release();
    done(ResultOk);
}

// The list is restored before the copy is released, and repainted once it is back in its old
// state. The end has to be done and not reject, because reject is overridden to call this method
// and would recurse.
void TBezWertDlg::CancelBtnClick()
{
    Core.Cancel();
    Core.Release();
    Repaint();
    done(ResultCancel);
}

void TBezWertDlg::reject()
{
    // Escape and the title bar restore the list as Cancel does.
    CancelBtnClick();
}

// Asks first with Cancel as the default, since both labels are deleted along with their data.
void TBezWertDlg::B_AufloesenClick()
{
    if (Core.MacroMode)
        return;
    const int l = G.Language;
    const QString text =
        pf::Tr3(l, "Möchten Sie das Bauteil wirklich auflösen ?", "Do you really want to break up the component ?",
                "Désirez-vous vraiment désassembler ce composant ?") +
        u'\n' +
        pf::Tr3(l, "Alle bauteilrelevanten Daten wie Bezeichner und Wert gehen dabei verloren.",
                "All component data like name or value will be lost.",
                "Toutes les données et les valeurs associées à ce dernier seront perdues.");
    if (pf::ui::ask(this, Program, text, pf::ui::Ok | pf::ui::Cancel, pf::ui::Cancel) != pf::ui::Ok)
        return;
    // The loaded component goes first, and ApplyToSelected then offers the same for the others.
    // Answering No there keeps those whole, while the loaded one stays dissolved.
    Core.BreakUpComponent();
    ApplyToSelected(true);
    Core.Release();
    Repaint();
    done(ResultBreakUp);
}

// Remembers the last line edit, combo box or check box that had the focus, so showEvent can return
// to it. Buttons are not remembered. The event is only watched and goes on to the base class.
bool TBezWertDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        auto* w = qobject_cast<QWidget*>(watched);
        if (w && (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QCheckBox*>(w)))
            lastFocused_ = w;
    }
    return QDialog::eventFilter(watched, event);
}

// Removes the colours and marks of the previous use, so the dialog can be shown again for another
// component without carrying over touched settings.
void TBezWertDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    for (QWidget* w : marked_)
        w->setStyleSheet(QString());
    marked_.clear();
    marks_ = 0;
    // The remembered control may be disabled for the component now loaded; the identifier field
    // takes the focus then, as it does on first use.
    QWidget* focus = lastFocused_ && lastFocused_->isEnabled() ? lastFocused_ : E_Bez;
    focus->setFocus();
}

}  // namespace plq
