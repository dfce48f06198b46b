// Screen readers and GUI tests find every control of the dialogs by name.
#include "platiq/editor/editor_test_support.h"
#include "platiq/panels/bt_wizard_dlg.h"
#include "platiq/panels/exp_dlg.h"
#include "platiq/panels/kachel2_dlg.h"
#include "platiq/panels/layer_info2.h"
#include "platiq/panels/neu_dlg.h"
#include "platiq/panels/projekt_info_dlg.h"
#include "platiq/panels/raster_dlg.h"
#include "platiq/panels/vieleck_dlg.h"
#include "platiq/panels/vorlage_dlg.h"
#include "shared/info_dlg.h"
#include "shared/iupdater.h"
#include "shared/wert_eingabe_dlg.h"

#include <memory>

using namespace plq;

using AccessibleTest = EditorTest;

TEST_F(AccessibleTest, EveryControlOfTheDialogsHasAName)
{
    for (int language : {0, 1}) {
        G.Language = uint8_t(language);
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
        dialogs.emplace_back(new shared::TInfoDlg(language));
        dialogs.emplace_back(new shared::TIUpdater(shared::TUpdaterSettings(), language));
        dialogs.emplace_back(new shared::TWertEingabeDlg(language, QStringLiteral("Platiq")));
        for (const auto& dialog : dialogs) {
            for (QWidget* w : dialog->findChildren<QWidget*>()) {
                if (w->focusPolicy() == Qt::NoFocus && !w->inherits("QLabel"))
                    continue;
                EXPECT_FALSE(w->accessibleName().isEmpty())
                    << dialog->objectName().toStdString() << ": " << w->metaObject()->className() << " "
                    << w->objectName().toStdString();
            }
        }
    }
}
