// Screen readers and GUI tests find every control of the dialogs by name.
#include "platiq/editor/editor_test_support.h"
#include "platiq/panels/bez_wert_dlg.h"
#include "platiq/panels/bt_wizard_dlg.h"
#include "platiq/panels/exp_dlg.h"
#include "platiq/panels/kachel2_dlg.h"
#include "platiq/panels/layer_info2.h"
#include "platiq/panels/neu_dlg.h"
#include "platiq/panels/options_dlg.h"
#include "platiq/panels/projekt_info_dlg.h"
#include "platiq/panels/raster_dlg.h"
#include "platiq/panels/raster_hotkeys_dlg.h"
#include "platiq/panels/vieleck_dlg.h"
#include "platiq/panels/vorlage_dlg.h"
#include "shared/info_dlg.h"
#include "shared/iupdater.h"
#include "shared/wert_eingabe_dlg.h"
#include "support/test_support.h"

#include <QLabel>

#include <memory>

using namespace plq;

using AccessibleTest = EditorTest;

TEST_F(AccessibleTest, EveryControlOfTheDialogsHasAName)
{
    // The controls' texts depend on the language, so a name missing in just one of the two would
    // otherwise go unnoticed.
    for (int language : {0, 1}) {
        // Must be set before the dialogs are built; the shared dialogs further down get the
        // language as an argument instead.
        G.Language = uint8_t(language);
        // Owns the dialogs of one round, so they are destroyed before the next language is set.
        std::vector<std::unique_ptr<QWidget>> dialogs;
        dialogs.emplace_back(new TNeuDlg);
        dialogs.emplace_back(new TRasterDlg);
        dialogs.emplace_back(new TExportDlg);
        dialogs.emplace_back(new TProjektInfoDlg);
        dialogs.emplace_back(new TLayerInfo);
        dialogs.emplace_back(new TVielEckDlg);
        dialogs.emplace_back(new TBTWizardDlg);
        dialogs.emplace_back(new TKachel2Dlg);
        dialogs.emplace_back(new TVorlageDlg);
        dialogs.emplace_back(new TBezWertDlg);
        dialogs.emplace_back(new TOptionsDlg);
        dialogs.emplace_back(new TRasterHotkeysDlg);
        dialogs.emplace_back(new shared::TInfoDlg(language));
        dialogs.emplace_back(new shared::TIUpdater(shared::TUpdaterSettings(), language));
        dialogs.emplace_back(new shared::TWertEingabeDlg(language, QStringLiteral("Platiq")));
        for (const auto& dialog : dialogs) {
            // The value-entry dialog takes each question's caption as its title.
            if (!qobject_cast<shared::TWertEingabeDlg*>(dialog.get())) {
                EXPECT_FALSE(dialog->windowTitle().isEmpty()) << dialog->metaObject()->className();
            }
            // Holds for the value-entry dialog too: as long as it has no title, its spoken name
            // has to match that.
            EXPECT_EQ(bt_test::spokenName(dialog.get()), dialog->windowTitle()) << "a dialog reads as its title";
            // findChildren searches the whole tree, so controls inside nested panels and the inner
            // parts of compound controls are checked as well.
            for (QWidget* w : dialog->findChildren<QWidget*>()) {
                // What cannot take the focus is skipped, except labels, which are read although
                // the focus never reaches them.
                if (w->focusPolicy() == Qt::NoFocus && !w->inherits("QLabel"))
                    continue;
                // A label reads as its text; one without text or picture has
                // nothing to read (yet).
                if (auto* l = qobject_cast<QLabel*>(w); l && l->text().isEmpty() && l->pixmap().isNull())
                    continue;
                const QString name = bt_test::spokenName(w);
                EXPECT_FALSE(name.isEmpty()) << dialog->objectName().toStdString() << ": "
                                             << w->metaObject()->className() << " " << w->objectName().toStdString();
                // An object name is an identifier for code. If it comes back as the spoken name,
                // no proper name was set, even though the check for an empty one has passed.
                EXPECT_NE(name.toStdString(), w->objectName().toStdString())
                    << dialog->objectName().toStdString() << ": " << w->metaObject()->className()
                    << " reads as its object name";
            }
        }
    }
}
