// What the main menus show the moment they open: commands whose state depends
// on the whole board, or on which side panels stand, are worked out only then.
#include "platiq/editor/edit_commands.h"
#include "platiq/editor/form1.h"
#include "platiq/model/objekt_list.h"
#include "platiq/model/view_state.h"

#include <QAction>
#include <QMenu>

namespace plq {

// The bound check stands first, so the search through the board is skipped while no code is
// attached. With false, DeleteOutsideBoard just reports whether something would go.
void TForm1::Extras1Click()
{
    EnableAction("LscheElementeausserhalb1", HasCommand(QStringLiteral("LscheElementeausserhalb1")) &&
                                                 DeleteOutsideBoard(false));
    EnableAction("Export_TextIO", HasCommand(QStringLiteral("Export_TextIO")) && G.Objekte.Count() > 0);
}

void TForm1::Optionen1Click()
{
    const std::pair<const char*, const char*> panels[] = {
        {"Eigenschaften2", "P_Eigenschaften"}, {"Selector1", "P_Selector"}, {"Bauteile1", "P_Bauteile"},
        {"DRCCheck1", "P_DRC"},                {"Makrofenster1", "P_Makro"},
    };
    for (const auto& [item, host] : panels) {
        const QWidget* panel = findChild<QWidget*>(QString::fromLatin1(host));
        // isHidden tells whether the panel itself was hidden, even if its window is not on screen
        // yet. A panel that does not exist counts as closed.
        if (QAction* a = Action(QString::fromLatin1(item)))
            a->setChecked(panel && !panel->isHidden());
    }
}

// The inner layer items make sense just when the board has inner layers; the other items are left
// alone.
void TForm1::SetzeaufLayer1Click()
{
    for (const char* item : {"I12", "I22"})
        EnableAction(item, HasCommand(QString::fromLatin1(item)) && G.InnerLayers != 0);
}

void TForm1::ConnectMenuOpeners()
{
    const std::pair<const char*, void (TForm1::*)()> openers[] = {
        {"Extras1", &TForm1::Extras1Click},
        {"Optionen1", &TForm1::Optionen1Click},
        {"SetzeaufLayer1", &TForm1::SetzeaufLayer1Click},
    };
    // Must run after BuildMenus: a name without an action, or an action without a menu, is passed
    // over silently.
    for (const auto& [name, handler] : openers)
        if (QAction* a = Action(QString::fromLatin1(name)); a && a->menu())
            connect(a->menu(), &QMenu::aboutToShow, this, handler);
}

}  // namespace plq
