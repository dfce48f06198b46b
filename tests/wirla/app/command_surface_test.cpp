// Every menu item, tool button and pop-up item of the main window has code
// behind it once the program's units are attached: either the window's own
// handler or a command attached by name. A control whose command nobody
// attaches would sit disabled for good.
#include "wirla/app/attach_all.h"
#include "wirla/window/form1.h"
#include "support/test_support.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <set>

using namespace wirla;

TEST(WirlaCommandSurface, EveryControlHasCodeBehindIt)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TForm1 form(dir.filePath(QStringLiteral("data/")), 1);
    AttachAll(form);
    // Connected straight to the window's code rather than run by name: the
    // tool-mode buttons (one group), the grid and angle pop-up items (their
    // menu acts on the item's tag) and the page-tab pop-up.
    const QRegularExpression direct(QStringLiteral("^(Raster|Winkel)\\d+$"));
    const std::set<QString> notCommands = {"NeuesBlatt2", "Blattkopieren1", "Blattlschen2", "Sortieren1"};
    QStringList missing;
    std::set<QString> seen;
    for (QAction* a : form.findChildren<QAction*>()) {
        const QString name = a->objectName();
        if (name.isEmpty() || a->menu() || a->isSeparator() || !seen.insert(name).second ||
            notCommands.count(name) || a->actionGroup() || direct.match(name).hasMatch())
            continue;
        if (form.IsOwnCommand(name) || form.HasCommand(form.HandlerOf(name)))
            continue;
        missing << name + QStringLiteral(" -> ") + form.HandlerOf(name);
    }
    missing.sort();
    EXPECT_TRUE(missing.isEmpty()) << missing.join(QLatin1Char('\n')).toStdString();
}
