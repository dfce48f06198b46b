// The layer panel of the status bar: visibility buttons, the active layer,
// the automatic ground plane, the template buttons, and the blinking of the
// selection.
#include "platiq/editor/form1.h"

#include "platform/numeric.h"
#include "platiq/editor/board_editing.h"
#include "platiq/editor/board_view.h"
#include "platiq/editor/color_schemes.h"
#include "platiq/editor/plq_spin_edit.h"
#include "platiq/editor/toolbar_glyphs.h"
#include "platiq/model/agg_layer.h"
#include "platiq/model/objekt.h"
#include "platiq/model/objekt_list.h"
#include "platiq/model/panel_services.h"

#include <QPainter>
#include <QRadioButton>
#include <QToolButton>

namespace plq {

namespace {

// Callers read and write the flag through the returned pointer, which points into the current
// board itself. Layers count from 1 and the array from 0, so layer 7 is index 6. Null comes back
// when there is no board or the number is outside 1 to 7, so every caller tests it first.
uint8_t* VisibilityByte(int layer)
{
    TBoard* board = CurrentBoard();
    if (!board || layer < 1 || layer > 7)
        return nullptr;
    return &board->Platine.LayerVisible[size_t(layer - 1)];
}

// Does no range check, so the layer must lie between 0 and 7. Language 0 uses the first table and
// every other language shares the second.
QString LayerShortName(int layer)
{
    static const char* const German[8] = {"", "K1", "B1", "K2", "B2", "I1", "I2", "U"};
    static const char* const Other[8] = {"", "C1", "S1", "C2", "S2", "I1", "I2", "O"};
    return QString::fromLatin1((G.Language == 0 ? German : Other)[layer]);
}

// Writes the flag directly and repaints nothing; both callers follow it with RepaintBoard.
void UnselectKeepOuts()
{
    for (TObjekt* o : G.Objekte)
        if (o->KeepOut)
            o->Selected = 0;
}

}  // namespace

// Draws the button face into a pixmap: the short name in the layer's colour, struck through when
// the layer is hidden. Without a current board there is no flag to read, so no stroke is drawn.
void TForm1::DrawLayerButton(int layer)
{
    QToolButton* button = LayerButtons[size_t(layer)];
    if (!button)
        return;
    const QColor background = ColorToQColor(G.Colors[0]);
    QPixmap glyph(button->iconSize());
    glyph.fill(background);
    QPainter p(&glyph);
    QFont font = button->font();
    font.setBold(true);
    p.setFont(font);
    p.setPen(ColorToQColor(LayerColor(layer)));
    p.drawText(QRect(0, -1, glyph.width(), glyph.height()), Qt::AlignHCenter | Qt::AlignTop, LayerShortName(layer));
    const uint8_t* visible = VisibilityByte(layer);
    if (visible && !*visible) {
        p.setPen(QPen(ColorToQColor(G.MarkColor), 1));
        p.drawLine(4, 14, 18, 0);
    }
    // The painter must let go of the pixmap before the icon is made from it.
    p.end();
    button->setIcon(QIcon(glyph));
    button->setStyleSheet(QStringLiteral("QToolButton { background-color: %1; border: 1px solid #808080; }")
                              .arg(background.name()));
}

// Brings selection and button in line with a visibility flag that the caller has already changed.
// Objects of the layer are deselected whether it was just shown or hidden, and the board is not
// repainted here.
void TForm1::SetViewLayer(int layer)
{
    for (int i = 0; i < G.Objekte.Count(); ++i)
        if (G.Objekte[i]->Layer == layer)
            SetObjektSelected(i, 0, false);
    DrawLayerButton(layer);
}

// Out-of-range numbers and the layer that is already active change nothing. A hidden layer is
// switched on first, which keeps the rule that the active layer is visible.
void TForm1::SetActiveLayer(int layer)
{
    if (layer < 1 || layer > 7 || layer == G.ActiveLayer)
        return;
    if (uint8_t* visible = VisibilityByte(layer); visible && !*visible) {
        *visible = 1;
        SetViewLayer(layer);
    }
    G.ActiveLayer = static_cast<uint8_t>(layer);
    // Setting the radio button from code emits no clicked signal, so RB_K1Click is not entered
    // again.
    if (QRadioButton* radio = LayerRadios[size_t(layer)]; radio && !radio->isChecked())
        radio->setChecked(true);
    // Reads G.ActiveLayer, so it has to follow the assignment above.
    UpdateAutoMasseControls();
}

void TForm1::SB_K1Click(int layer)
{
    // The active layer is always shown.
    if (layer == G.ActiveLayer)
        return;
    uint8_t* visible = VisibilityByte(layer);
    if (!visible)
        return;
    *visible = *visible ? 0 : 1;
    SetViewLayer(layer);
    UpdateCommandStates();
    RepaintBoard();
}

// The steps after SetActiveLayer also run when the clicked layer was already active, so that click
// still drops selected keep-outs.
void TForm1::RB_K1Click(int layer)
{
    SetActiveLayer(layer);
    UnselectKeepOuts();
    UpdateCommandStates();
    UpdateTemplateButtons();
    RepaintBoard();
}

// Goes through SetViewLayer, so redrawing the buttons also deselects the objects on layers 1 to 7.
void TForm1::ApplyLayerButtonColors()
{
    for (int layer = 1; layer <= 7; ++layer)
        SetViewLayer(layer);
}

// Derives the whole ground plane group from the active layer and its AutoMasse flag. The panel is
// 90 pixels wide when the flag is set, with room for the spin edit and the two keep-out buttons,
// and 38 when just the main button shows.
void TForm1::UpdateAutoMasseControls()
{
    const int active = G.ActiveLayer;
    const bool on = active >= 1 && active <= 7 && G.AutoMasse[size_t(active - 1)] != 0;
    P_AutoMasse->setFixedWidth(on ? 90 : 38);
    SE_FreistanzOffset->setVisible(on);
    SB_Sperrflaeche_Polygon->setVisible(on);
    SB_Sperrflaeche_Rect->setVisible(on);
    const bool copper = IsCopperLayer(active);
    SB_AutoMasse->setEnabled(copper);
    // A layer that is not copper gets the disabled glyph first, whatever its flag says.
    SB_AutoMasse->setIcon(QIcon(AutoMasseGlyph(!copper ? TAutoMasseGlyph::Disabled
                                               : on    ? TAutoMasseGlyph::On
                                                       : TAutoMasseGlyph::Off)));
    P_AutoMasse->setAutoFillBackground(on);
    if (on) {
        QPalette pal = P_AutoMasse->palette();
        pal.setColor(QPalette::Window, Qt::white);
        P_AutoMasse->setPalette(pal);
    }
}

void TForm1::SB_AutoMasseMouseDown()
{
    const int active = G.ActiveLayer;
    // This test also guards the index below, which needs a layer number of at least 1.
    if (!IsCopperLayer(active))
        return;
    uint8_t& ground = G.AutoMasse[size_t(active - 1)];
    ground = ground ? 0 : 1;
    UnselectKeepOuts();
    SB_Sperrflaeche_Polygon->setChecked(false);
    SB_Sperrflaeche_Rect->setChecked(false);
    UpdateAutoMasseControls();
    RepaintBoard();
    G.Modified = 1;
}

void TForm1::SE_FreistanzOffsetChange()
{
    // Value changes made while the tool panel is being updated must not be written back to the
    // objects.
    if (ToolPanelUpdating)
        return;
    // The edit's value is stored in units of one ten-thousandth: 0.5 becomes 5000.
    const int32_t c = num::rndClamp(double(SE_FreistanzOffset->GetValue()) * 10000);
    G.DefaultClearance = c;
    LastClearance = c;
    for (TObjekt* o : G.Objekte) {
        if (!o->Selected)
            continue;
        // Invalidated before and after the change, so that the areas for the old and the new
        // clearance are both redrawn.
        InvalidateObjekt(*o);
        o->Clearance = c;
        InvalidateObjekt(*o);
    }
    UpdateBoardView();
    if (SE_FreistanzOffset->Mixed) {
        SE_FreistanzOffset->Mixed = 0;
        // Marked as showing the selection's value.
        if (TBoardEditing* editing = BoardEditing(*this))
            editing->HighlightSpinEdit(*SE_FreistanzOffset, true);
    }
}

void TForm1::TB_TransparentClick(bool down)
{
    G.TransparentLayers = down ? 1 : 0;
    RepaintBoard();
}

void TForm1::UpdateTemplateButtons()
{
    // Layers 1 and 2 show the top template, 3 and 4 the bottom one.
    const int active = G.ActiveLayer;
    const int sideIndex = active == 1 || active == 2 ? 1 : active == 3 || active == 4 ? 2 : 0;
    TTemplateSide side;
    // The order of the tests matters: GetSide is asked just for side 1 or 2, and the file name is
    // read after GetSide has filled the side. With layer 5 active the index is 0 and the buttons
    // hide.
    const bool visible = sideIndex != 0 && Panels().Templates.GetSide(sideIndex, side) && !side.File.isEmpty();
    SB_NurVorlage->setVisible(visible);
    SB_HideVorlage->setVisible(visible);
    P_Vorlage->setVisible(visible);
}

// Inverts each side on its own, so a shown top and a hidden bottom template change places.
void TForm1::SB_HideVorlageMouseDown()
{
    {
        // The block ends the guard before RepaintBoard, because the board view refuses to paint
        // while G.Busy is set.
        TBusyGuard busy;
        TTemplateDialog& templates = Panels().Templates;
        for (const int s : {1, 2}) {
            TTemplateSide side;
            if (templates.GetSide(s, side)) {
                side.Shown = side.Shown ? 0 : 1;
                templates.SetSide(s, side);
            }
        }
    }
    RepaintBoard();
}

// A second inversion undoes the one made on pressing, so the change lasts as long as the button is
// held.
void TForm1::SB_HideVorlageMouseUp() { SB_HideVorlageMouseDown(); }

// The visibility flags are cleared just for the duration of the RepaintBoard call and then put
// back, so the board's own settings survive. NurVorlageTag stays 1 until the button is released.
void TForm1::SB_NurVorlageMouseDown()
{
    TBoard* board = CurrentBoard();
    if (!board)
        return;
    NurVorlageTag = 1;
    const std::array<uint8_t, 7> saved = board->Platine.LayerVisible;
    board->Platine.LayerVisible = {};
    RepaintBoard();
    board->Platine.LayerVisible = saved;
}

void TForm1::SB_NurVorlageMouseUp(bool leftButton)
{
    NurVorlageTag = 0;
    if (leftButton)
        RepaintBoard();
}

// Each tick flips BlinkPhase and redraws the selected objects, in phase 1 with the darkened
// highlight colour. It needs BlinkTest and either tool mode 8 or a visible selector panel that
// shows its selection.
void TForm1::BlinkTimerTimer()
{
    if (!G.BlinkTest)
        return;
    const QWidget* selector = findChild<QWidget*>(QStringLiteral("P_Selector"));
    const bool selectorMarking = selector && selector->isVisible() && Panels().Selector.SelectionShown;
    if (G.ToolMode != 8 && !selectorMarking)
        return;
    BlinkPhase = BlinkPhase ? 0 : 1;
    if (BlinkPhase)
        G.SelectionColor = AggDarken(HighlightColor(), 0.2);
    // Mark remembers which objects were selected before UpdateBoardView. The loop after it selects
    // these again and clears every mark.
    for (TObjekt* o : G.Objekte) {
        if (o->Selected) {
            o->Mark = 1;
            InvalidateObjekt(*o);
        } else {
            o->Mark = 0;
        }
    }
    UpdateBoardView();
    // The dark colour applies to this one update; elsewhere the selection keeps the normal
    // highlight colour.
    if (BlinkPhase)
        G.SelectionColor = HighlightColor();
    for (TObjekt* o : G.Objekte) {
        if (o->Mark)
            o->Selected = 1;
        o->Mark = 0;
    }
}

}  // namespace plq
