#include "platiq/panels/component_panels.h"

#include "platform/numeric.h"
#include "platform/ui/help.h"
#include "platiq/editor/form1.h"
#include "platiq/editor/plq_spin_edit.h"
#include "platiq/model/groups.h"
#include "platiq/model/objekt_list.h"
#include "platiq/model/panel_services.h"
#include "platiq/model/platine.h"
#include "platiq/model/undo.h"
#include "platiq/model/view_state.h"
#include "platiq/panels/bez_wert_dlg.h"
#include "platiq/panels/bt_export_dlg.h"
#include "platiq/panels/bt_list.h"
#include "platiq/panels/eigenschaften_dlg.h"

#include <QAction>
#include <QCheckBox>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QTabBar>

namespace plq {

namespace {

TComponentPanels* attached = nullptr;

// The component dialog as the model's services see it.
class TDialogService : public TComponentDialog {
public:
    explicit TDialogService(TBezWertDlg& dlg) : dlg_(dlg) {}
    void LoadComponent(TObjektList& list, int32_t component) override
    {
        dlg_.LoadComponent(list, component, &list == &G.MakroObjekte);
        Sync();
    }
    int ShowModal() override
    {
        const int result = dlg_.exec();
        Sync();
        return result;
    }
    void StoreTexts() override
    {
        dlg_.StoreTexts();
        Sync();
    }
    bool AlignTexts(bool apply) override { return dlg_.AlignTexts(apply); }

private:
    void Sync()
    {
        MultiComponent = dlg_.Core.MultiComponent ? 1 : 0;
        IdText = dlg_.Core.IdText;
        ValueText = dlg_.Core.ValueText;
        FoundComponent = int16_t(dlg_.Core.ComponentId);
    }
    TBezWertDlg& dlg_;
};

class TPanels : public TComponentPanels {
public:
    explicit TPanels(TForm1& form) : form_(&form)
    {
        auto help = [&form](int topic) {
            pf::ui::ShowHelpPage(&form, QStringLiteral("Platiq"), QString::number(topic), G.Language);
        };
        propertiesHost_ = form.findChild<QWidget*>(QStringLiteral("P_Eigenschaften"));
        listHost_ = form.findChild<QWidget*>(QStringLiteral("P_Bauteile"));
        properties_ = new TEigenschaftenDlg(propertiesHost_);
        list_ = new TBTList(listHost_);
        dialog_ = new TBezWertDlg(&form);
        dialog_->OnHelpRequest = help;
        dialog_->OnRepaint = [&form] { form.InvalidateBoardView(); };
        list_->ExportDialog()->OnHelpRequest = help;
        list_->ExportDialog()->BoardFileName = [] { return Project.FileName; };
        Dock(propertiesHost_, properties_);
        Dock(listHost_, list_);
        dialogService_ = std::make_unique<TDialogService>(*dialog_);

        properties_->BoardTabs = form.TabSet;
        properties_->OnlyWhileShown = true;
        properties_->ImaxValues = [&form] {
            return std::pair<int32_t, int32_t>{form.Settings().ImaxCU, form.Settings().ImaxDT};
        };
        properties_->OnBeforeChange = [this] {
            properties_->ExternalUpdate = 1;
            PushUndo();
            form_->UpdateCommandStates();
            properties_->ExternalUpdate = 0;
        };
        properties_->OnChanged = [this] { form_->UpdateBoardView(); };
        properties_->OnBoardChanged = [this] { ApplyBoardProperties(); };
        properties_->OnImaxSettings = [this] {
            if (OpenImaxSettings)
                OpenImaxSettings();
            else if (const auto open = GetPanelServices().OpenOptions)
                open(5);
        };
        properties_->OnComponentsChanged = [this] { list_->RebuildList(); };
        list_->OnComponentDblClick = [this] { EditComponent(list_->SelectedComponent); };
        list_->OnFitWidth = [this] {
            const int w = std::max(list_->GetOptBreite(), 120);
            if (listHost_ && listHost_->width() != w)
                listHost_->setFixedWidth(w + 4);
        };

        TPanelServices services = GetPanelServices();
        services.Properties = this->properties_;
        services.ComponentList = list_;
        services.ComponentDialog = dialogService_.get();
        SetPanelServices(services);

        for (const char* name : {"TB_Eigenschaften", "Eigenschaften2"})
            form.SetCommand(QString::fromLatin1(name), [this] { ShowPropertiesPanel(!propertiesHost_->isVisible()); });
        form.SetCommand(QStringLiteral("Eigenschaften1"), [this] { ShowPropertiesPanel(true); });
        for (const char* name : {"TB_Bauteile", "Bauteile1"})
            form.SetCommand(QString::fromLatin1(name), [this] { ShowComponentList(!listHost_->isVisible()); });
        form.SetCommand(QStringLiteral("Bauteil1"), [this] { EditComponent(0); });
        attached = this;
    }

    ~TPanels() override
    {
        if (attached == this)
            attached = nullptr;
        TPanelServices services = GetPanelServices();
        if (services.Properties == properties_)
            services.Properties = nullptr;
        if (services.ComponentList == list_)
            services.ComponentList = nullptr;
        if (services.ComponentDialog == dialogService_.get())
            services.ComponentDialog = nullptr;
        SetPanelServices(services);
    }

    TEigenschaftenDlg& Properties() override { return *properties_; }
    TBTList& ComponentList() override { return *list_; }
    TBezWertDlg& ComponentDialog() override { return *dialog_; }

    void ShowPropertiesPanel(bool on) override
    {
        if (!propertiesHost_)
            return;
        propertiesHost_->setVisible(on);
        Check({"TB_Eigenschaften", "Eigenschaften2"}, on);
        if (on) {
            properties_->UpdateUnits();
            properties_->ShowSelection();
        }
    }

    void ShowComponentList(bool on) override
    {
        if (!listHost_)
            return;
        listHost_->setVisible(on);
        list_->Shown = on ? 1 : 0;
        Check({"TB_Bauteile", "Bauteile1"}, on);
        if (on) {
            list_->RebuildList();
            form_->UpdateCommandStates();
        }
    }

    void EditElement(TObjekt& element) override
    {
        const int index = G.Objekte.IndexOf(&element);
        if (index < 0)
            return;
        for (TObjekt* o : G.Objekte)
            if (o->Selected) {
                o->Selected = 0;
                InvalidateObjekt(*o);
            }
        SetObjektSelected(index, 1, false);
        if (element.ComponentId != 0) {
            EditComponent(element.ComponentId);
            return;
        }
        ShowPropertiesOf(element);
    }

    void ShowPropertiesOf(const TObjekt& element) override
    {
        ShowPropertiesPanel(true);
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
        for (size_t row = 0; row < kinds.size(); ++row)
            if (kinds[row] == kind)
                properties_->LB1->setCurrentRow(int(row));
    }

    int EditComponent(int16_t id) override
    {
        form_->SelectStandardTool();
        PushUndo();
        dialog_->LoadComponent(G.Objekte, id);
        const int result = dialog_->exec();
        if (result == TBezWertDlg::ResultCancel) {
            DropLastUndo();
        } else {
            G.Modified = 1;
        }
        list_->RebuildList();
        properties_->ShowSelection();
        form_->UpdateCommandStates();
        form_->InvalidateBoardView();
        return result;
    }

private:
    static void Dock(QWidget* host, QWidget* panel)
    {
        if (!host || !host->layout())
            return;
        // Under the host's header, above its stretch.
        auto* layout = static_cast<QBoxLayout*>(host->layout());
        layout->insertWidget(std::max(0, layout->count() - 1), panel, 1);
    }

    void Check(std::initializer_list<const char*> names, bool on)
    {
        for (const char* name : names)
            if (QAction* a = form_->Action(QString::fromLatin1(name))) {
                a->setCheckable(true);
                a->setChecked(on);
            }
    }

    // The board page's values into the current board.
    void ApplyBoardProperties()
    {
        TEigenschaftenDlg& p = *properties_;
        const int32_t w = num::rnd(double(p.SE_BoardX->GetValue()) * 10000);
        const int32_t h = num::rnd(double(p.SE_BoardY->GetValue()) * 10000);
        bool resized = false;
        // The size fields took their undo snapshot when their edit began.
        if (w != G.PlatineWidth || h != G.PlatineHeight) {
            G.PlatineWidth = w;
            G.PlatineHeight = h;
            resized = true;
        }
        if (TBoard* board = CurrentBoard()) {
            const QString name = p.E_Board->text().trimmed();
            if (board->Name != name) {
                board->Name = name;
                G.Modified = 1;
                form_->BoardsChanged();
            }
        }
        const bool inner = p.CB_InnerLayer->isChecked();
        if (G.InnerLayers && !inner) {
            PushUndo();
            G.Objekte.DeleteIf([](const TObjekt& o) { return o.Layer == 5 || o.Layer == 6; });
            G.AutoMasse[4] = 0;
            G.AutoMasse[5] = 0;
        }
        if ((G.InnerLayers != 0) != inner) {
            G.InnerLayers = inner ? 1 : 0;
            G.Modified = 1;
            form_->ShowInnerLayerControls();
            list_->RebuildList();
        }
        if (resized)
            form_->ResizeBoardView();
        form_->InvalidateBoardView();
        form_->UpdateCommandStates();
    }

    TForm1* form_;
    QPointer<QWidget> propertiesHost_;
    QPointer<QWidget> listHost_;
    TEigenschaftenDlg* properties_;
    TBTList* list_;
    TBezWertDlg* dialog_;
    std::unique_ptr<TDialogService> dialogService_;
};

}  // namespace

std::unique_ptr<TComponentPanels> AttachComponentPanels(TForm1& form) { return std::make_unique<TPanels>(form); }

TComponentPanels* ComponentPanels() { return attached; }

}  // namespace plq
