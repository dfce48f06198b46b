/*
 * Creates the properties panel, the component list and the component dialog as children of the
 * main window, connects their callbacks to it and publishes them in the panel services. TPanels
 * does this in its constructor and takes it back in its destructor. TDialogService stands between
 * the model and the component dialog and copies the dialog's state into its own fields after
 * loading, a modal run and storing. A double click on a board element arrives in EditElement,
 * which selects the element and goes on to the component dialog or the properties panel.
 */
#include "platiq/panels/component_panels.h"

#include "platform/ui/help.h"
#include "platiq/editor/form1.h"
#include "platiq/editor/form1_select.h"
#include "platiq/editor/plq_spin_edit.h"
#include "platiq/model/objekt_list.h"
#include "platiq/model/panel_services.h"
#include "platiq/model/platine.h"
#include "platiq/model/view_state.h"
#include "platiq/panels/bez_wert_dlg.h"
#include "platiq/panels/bt_export_dlg.h"
#include "platiq/panels/bt_list.h"
#include "platiq/panels/eigenschaften_dlg.h"
#include "platiq/panels/side_panels.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>

namespace plq {

namespace {

// The TPanels constructed last. A destructor clears it only if it still names that object, so
// destroying an older one leaves a newer one registered.
TComponentPanels* attached = nullptr;

// The component dialog as the model's services see it.
class TDialogService : public TComponentDialog {
public:
    TDialogService(TBezWertDlg& dlg, TForm1& form) : dlg_(dlg), form_(&form) {}
    void LoadComponent(TObjektList& list, int32_t component) override
    {
        // The third argument is true only for G.MakroObjekte itself: addresses are compared, so a
        // copy of that list counts as an ordinary one.
        dlg_.LoadComponent(list, component, &list == &G.MakroObjekte);
        Sync();
    }
    // MacroMode wins over the caller: with on = true and MacroMode set, the button stays disabled.
    void EnableBreakUp(bool on) override { dlg_.B_Aufloesen->setEnabled(on && !dlg_.Core.MacroMode); }
    void SetLabelsVisible(bool id, bool value) override
    {
        dlg_.CB_Bez->setChecked(id);
        dlg_.CB_Wert->setChecked(value);
    }
    int ShowModal() override
    {
        const int result = dlg_.exec();
        // Runs for every result, so the fields also match the dialog after Cancel.
        Sync();
        // The boxes of the last OK are those a dropped component starts with,
        // and they are kept with the settings.
        if (result == ResultOk && form_) {
            form_->Settings().BezSichtbarDefault = TBezWertDlg::LastIdVisible;
            form_->Settings().WertSichtbarDefault = TBezWertDlg::LastValueVisible;
        }
        return result;
    }
    void StoreTexts() override
    {
        dlg_.StoreTexts();
        Sync();
    }
    bool AlignTexts(bool apply) override { return dlg_.AlignTexts(apply); }

private:
    // Copies the dialog's results into the fields that users of the service read. A new method
    // here that changes dlg_.Core has to call it too, or those fields keep their old values.
    void Sync()
    {
        MultiComponent = dlg_.Core.MultiComponent ? 1 : 0;
        IdText = dlg_.Core.IdText;
        ValueText = dlg_.Core.ValueText;
        // Narrowed to 16 bits, the width EditComponent takes, so component ids have to stay at or
        // below 32767.
        FoundComponent = int16_t(dlg_.Core.ComponentId);
    }
    // Not owned. The dialog is a child of the form, so the service must not be used once the
    // window is gone.
    TBezWertDlg& dlg_;
    QPointer<TForm1> form_;
};

class TPanels : public TComponentPanels {
public:
    explicit TPanels(TForm1& form) : form_(&form)
    {
        auto help = [&form](int topic) {
            pf::ui::ShowHelpPage(&form, QStringLiteral("Platiq"), QString::number(topic), G.Language);
        };
        // The side-panel layout docks them when they are first shown.
        properties_ = new TEigenschaftenDlg(&form);
        properties_->hide();
        list_ = new TBTList(&form);
        list_->hide();
        dialog_ = new TBezWertDlg(&form);
        dialog_->OnHelpRequest = help;
        dialog_->OnRepaint = [&form] { form.InvalidateBoardView(); };
        list_->ExportDialog()->OnHelpRequest = help;
        list_->ExportDialog()->BoardFileName = [] { return Project.FileName; };
        dialogService_ = std::make_unique<TDialogService>(*dialog_, form);
        // Seeds the static defaults from the settings; ShowModal writes them back after an OK.
        TBezWertDlg::LastIdVisible = form.Settings().BezSichtbarDefault;
        TBezWertDlg::LastValueVisible = form.Settings().WertSichtbarDefault;

        properties_->BoardTabs = form.TabSet;
        properties_->OnlyWhileShown = true;
        properties_->ImaxValues = [&form] {
            return std::pair<int32_t, int32_t>{form.Settings().ImaxCU, form.Settings().ImaxDT};
        };
        properties_->OnBeforeChange = [&form] { PropertiesBeforeChange(form); };
        properties_->OnChanged = [&form] { PropertiesRefresh(form); };
        properties_->OnBoardChanged = [this] {
            TEigenschaftenDlg& p = *properties_;
            // The board takes the values before the view is invalidated, so the repaint shows the
            // new size.
            ApplyBoardProperties(*form_, p.SE_BoardX->GetValue(), p.SE_BoardY->GetValue(), p.E_Board->text(),
                                 p.CB_InnerLayer->isChecked());
            form_->InvalidateBoardView();
            form_->UpdateCommandStates();
        };
        properties_->OnImaxSettings = [] {
            // Looked up at each click, not captured here, because the settings dialog may be
            // registered later than these panels. With no such service the click does nothing.
            if (const auto open = GetPanelServices().OpenOptions)
                open(5);
        };
        properties_->OnComponentsChanged = [this] { list_->RebuildList(); };
        list_->OnComponentDblClick = [&form] { EditComponentFromList(form); };
        list_->OnFitWidth = [&form] { FitComponentListWidth(form); };

        // The whole set is read, changed and written back, so services registered by others
        // survive.
        TPanelServices services = GetPanelServices();
        services.Properties = properties_;
        services.ComponentList = list_;
        services.ComponentDialog = dialogService_.get();
        SetPanelServices(services);

        // A double click on an element of the board.
        form.SelectHost().OnEditElement = [this](TObjekt& element) { EditElement(element); };
        attached = this;
    }

    // Withdraws only what still belongs to this object. The widgets are not deleted here, since
    // the form owns them as their parent.
    ~TPanels() override
    {
        if (attached == this)
            attached = nullptr;
        // Null when the window was destroyed first; its handler went with it.
        if (form_)
            form_->SelectHost().OnEditElement = nullptr;
        TPanelServices services = GetPanelServices();
        if (services.Properties == properties_)
            services.Properties = nullptr;
        if (services.ComponentList == list_)
            services.ComponentList = nullptr;
        // dialogService_ is destroyed after this body, so it has to leave the services here first.
        if (services.ComponentDialog == dialogService_.get())
            services.ComponentDialog = nullptr;
        SetPanelServices(services);
    }

    TEigenschaftenDlg& Properties() override { return *properties_; }
    TBTList& ComponentList() override { return *list_; }
    TBezWertDlg& ComponentDialog() override { return *dialog_; }

    void EditElement(TObjekt& element) override
    {
        // An element that is not in the current board's list is ignored before the selection is
        // touched.
        const int index = G.Objekte.IndexOf(&element);
        if (index < 0)
            return;
        for (TObjekt* o : G.Objekte)
            if (o->Selected) {
                o->Selected = 0;
                InvalidateObjekt(*o);
            }
        // The index found above still holds, because deselecting does not reorder the list.
        SetObjektSelected(index, 1, false);
        // An id of 0 means that the element belongs to no component.
        if (element.ComponentId != 0) {
            EditComponent(element.ComponentId);
            return;
        }
        ShowPropertiesOf(element);
    }

    void ShowPropertiesOf(const TObjekt& element) override
    {
        ShowPropertiesPanel(*form_, true);
        // Translates the element's kind into the constants KindSummary reports; any other kind
        // becomes -1.
        const int kind = element.Kind == KindPad      ? KiPad
                         : element.Kind == KindSmdPad ? KiSmd
                         : element.Kind == KindText   ? KiText
                         : element.Kind == KindRing   ? KiRing
                         : element.Kind == KindTrack  ? KiTrack
                         : element.Kind == KindZone   ? KiZone
                                                      : -1;
        const std::vector<int> kinds = [this] {
            std::vector<int> k;
            KindSummary(properties_->KindLists(), G.Language, &k);
            return k;
        }();
        // A position in kinds is also the row in LB1: with {KiPad, KiTrack}, a track selects row
        // 1. Without a match the current row stays.
        for (size_t row = 0; row < kinds.size(); ++row)
            if (kinds[row] == kind)
                properties_->LB1->setCurrentRow(int(row));
    }

    int EditComponent(int16_t id) override
    {
        const int result = EditComponentOnBoard(*form_, id);
        // Refreshed whatever the result, because Cancel changes the board too when it restores it.
        properties_->ShowSelection();
        return result;
    }

private:
    QPointer<TForm1> form_;
    TEigenschaftenDlg* properties_;
    TBTList* list_;
    TBezWertDlg* dialog_;
    // Owned here, unlike the three widgets above, which belong to the form.
    std::unique_ptr<TDialogService> dialogService_;
};

}  // namespace

std::unique_ptr<TComponentPanels> AttachComponentPanels(TForm1& form) { return std::make_unique<TPanels>(form); }

TComponentPanels* ComponentPanels() { return attached; }

}  // namespace plq
