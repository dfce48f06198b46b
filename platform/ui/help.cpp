#include "platform/ui/help.h"

#include "platform/folders.h"
#include "platform/language.h"
#include "platform/ui/message_box.h"

#include <QDesktopServices>
#include <QFile>
#include <QUrl>

namespace pf::ui {

void ShowHelpPage(QWidget* parent, const QString& caption, const QString& page, int language)
{
    const QString file = ProgramDir() + QStringLiteral("help/") + page + QStringLiteral(".html");
    if (QFile::exists(file))
        QDesktopServices::openUrl(QUrl::fromLocalFile(file));
    else
        showMessage(parent, caption,
                    Tr3(language, "Die Hilfe ist nicht installiert.", "The help is not installed.",
                        "L’aide n’est pas installée."));
}

}  // namespace pf::ui
