/*
 * Connects the generator dialogs (special shapes, component wizard, tiling, templates) and the
 * rotation menu with the main window. TWiring creates the dialogs, registers itself in the panel
 * services and binds the menu commands to its click methods. Shapes and wizard pads travel through
 * the internal clipboard, from which they are placed like a paste, while tiling and component
 * commands work on the board's elements. Destroying the wiring takes back the services and hooks
 * and deletes the dialogs.
 */
#include "platiq/panels/generator_wiring.h"

#include "platform/canvas.h"
#include "platform/errors.h"
#include "platform/language.h"
#include "platform/ui/help.h"
#include "platform/ui/message_box.h"
#include "platiq/editor/element_commands.h"
#include "platiq/editor/form1.h"
#include "platiq/model/board_paint.h"
#include "platiq/model/groups.h"
#include "platiq/model/panel_services.h"
#include "platiq/model/undo.h"
#include "platiq/model/view_state.h"
#include "platiq/panels/bt_wizard_dlg.h"
#include "platiq/panels/kachel2_dlg.h"
#include "platiq/editor/preview_paint.h"
#include "platiq/panels/vieleck_dlg.h"
#include "platiq/panels/vorlage_dlg.h"
#include "shared/wert_eingabe_dlg.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

namespace plq {

namespace {

const QString Program = QStringLiteral("Platiq");

// Reads the language at each call, so the text follows the current setting.
QString T(const char* de, const char* en, const char* fr) { return pf::Tr3(G.Language, de, en, fr); }

// Paints a list built for the preview; a list that cannot be built paints
// nothing.
void PaintBuilt(QWidget* box, pf::Surface& pixels, const std::function<void(TObjektList&)>& build)
{
    TObjektList list;
    try {
        build(list);
    } catch (const pf::Error&) {
        return;
    }
    // An empty list paints nothing and leaves the box as it was handed over.
    if (!list.Empty())
        PaintPreview(pixels, list, box);
}

// Implements both the ownership handle returned to the caller and the generator service that other
// panels reach through the panel services. The dialogs are children of the form, so Qt may delete
// them before this object; the QPointer members then become null, which is why the service methods
// test them.
class TWiring : public TGeneratorWiring, public TShapeGenerators {
public:
    explicit TWiring(TForm1& form) : form_(&form)
    {
        auto help = [&form](int topic) {
            pf::ui::ShowHelpPage(&form, Program, QString::number(topic), G.Language);
        };
        shapes_ = new TVielEckDlg(&form);
        shapes_->OnHelpRequest = help;
        shapes_->OnPreview = [this](QWidget* box, pf::Surface& pixels) {
            PaintBuilt(box, pixels, [this](TObjektList& list) { shapes_->BuildShape(list); });
        };
        wizard_ = new TBTWizardDlg(&form);
        wizard_->OnHelpRequest = help;
        // The wizard's preview is the clipboard itself, which OK then places.
        wizard_->OnPreview = [this](QWidget* box, pf::Surface& pixels) {
            // Cleared on each paint, as the pads would otherwise pile up with every repaint.
            // Painting this preview therefore replaces whatever the internal clipboard held.
            ClearObjektList(G.ClipboardObjekte);
            wizard_->BuildPads(G.ClipboardObjekte);
            if (!G.ClipboardObjekte.Empty())
                PaintPreview(pixels, G.ClipboardObjekte, box);
        };
        tiling_ = new TKachel2Dlg(&form);
        tiling_->OnHelpRequest = help;
        tiling_->OnPreview = [this](QWidget* box, pf::Surface& pixels) {
            const TArrangement a = tiling_->Arrangement();
            // Capturing the arrangement by reference works because PaintBuilt calls the builder
            // before it returns.
            PaintBuilt(box, pixels, [&a](TObjektList& list) { list = BuildArrangedCopies(a, true); });
        };
        templates_ = new TVorlageDlg(&form);
        templates_->OnHelpRequest = help;
        templates_->OnRepaint = [&form] { form.RepaintBoard(); };
        value_ = new shared::TWertEingabeDlg(G.Language, Program, &form);

        // The current services are read, changed and written back, so that entries set by others
        // are kept.
        TPanelServices services = GetPanelServices();
        services.Templates = templates_;
        services.Generators = this;
        SetPanelServices(services);
        // The hook holds its own QPointer and not this object, so a board paint after the template
        // dialog is gone draws no template.
        BoardPaintHooks.PaintTemplate = [t = QPointer<TVorlageDlg>(templates_)](pf::Canvas& canvas) {
            if (t)
                PaintTemplate(canvas, *t);
        };

        for (const char* name : {"Kacheln1", "Kacheln2"})
            form.SetCommand(QString::fromLatin1(name), [this] { Kacheln1Click(); });
        form.SetCommand(QStringLiteral("BauteilAssistent1"), [this] { BauteilAssistent1Click(); });
        form.SetCommand(QStringLiteral("Bauteil1"), [this] { Bauteil1Click(); });
        form.SetCommand(QStringLiteral("Benennen1"), [this] { Benennen1Click(); });
        for (const char* name : {"Vorlage1", "TB_Vorlage"})
            form.SetCommand(QString::fromLatin1(name), [this] { Vorlage1Click(); });
        if (form.SB_Vorlage) {
            form.SB_Vorlage->setEnabled(true);
            // The dialog serves as the context object: when it is deleted, the connection ends and
            // the button no longer calls into this object.
            QObject::connect(form.SB_Vorlage, &QToolButton::clicked, templates_, [this] { Vorlage1Click(); });
        }
        BuildWinkelPopup();
        // The special-shape tool: the shape goes into the internal clipboard
        // and is placed like a paste.
        form.SetSpecialShapeDialog([this, &form](double& fitZoom) {
            // Cancel returns before the clipboard is cleared, so both its contents and the zoom
            // stay as they were.
            if (!ShowSpecialShapes(form.BoardViewSize()))
                return false;
            ClearObjektList(G.ClipboardObjekte);
            BuildShape(G.ClipboardObjekte);
            // No fit (a shape without extent) keeps the zoom.
            if (const double fit = SpecialShapeFitZoom(); fit > 0)
                fitZoom = fit;
            return true;
        });
        form.UpdateTemplateButtons();
    }

    // Service entries are withdrawn only if they still point to this object; a replacement
    // registered in the meantime stays. The services are cleared before the dialogs are deleted,
    // so nobody can fetch a dangling pointer from them.
    ~TWiring() override
    {
        TPanelServices services = GetPanelServices();
        if (services.Templates == templates_.data())
            services.Templates = nullptr;
        if (services.Generators == this)
            services.Generators = nullptr;
        SetPanelServices(services);
        BoardPaintHooks.PaintTemplate = nullptr;
        if (form_)
            form_->SetSpecialShapeDialog(nullptr);
        // Dialogs that the form has already deleted are null here, and deleting null does nothing.
        for (QObject* o : std::initializer_list<QObject*>{shapes_, wizard_, tiling_, templates_, value_, winkelPopup_})
            delete o;
    }

    // TShapeGenerators
    void BuildShape(TObjektList& list) override
    {
        if (shapes_)
            shapes_->BuildShape(list);
    }
    void BuildPads(TObjektList& list) override
    {
        if (wizard_)
            wizard_->BuildPads(list);
    }
    // The view size has to be handed over before the dialog runs. True means that it was accepted,
    // and only then is the shape meant to be built and placed.
    bool ShowSpecialShapes(QSize viewClient) override
    {
        if (!shapes_)
            return false;
        shapes_->ViewClientSize = viewClient;
        return shapes_->exec() == QDialog::Accepted;
    }
    // 0 stands for no fit; the caller then keeps its zoom.
    double SpecialShapeFitZoom() const override { return shapes_ ? shapes_->FitZoom : 0; }

private:
    // Does nothing without a selection, since the selected elements are what gets copied; the test
    // comes first, so the dialog does not even open.
    void Kacheln1Click()
    {
        bool any = false;
        for (const TObjekt* o : G.Objekte)
            any = any || o->Selected;
        if (!any || tiling_->exec() != QDialog::Accepted)
            return;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        try {
            PlaceArrangedCopies(tiling_->Arrangement());
        } catch (const pf::Error& e) {
            // The wait cursor is an application-wide stack, so each way out has to restore it
            // once, here before the message so that the box shows a normal cursor.
            QApplication::restoreOverrideCursor();
            pf::ui::showMessage(form_, Program, e.message(), pf::ui::MsgIcon::Warning);
            return;
        }
        QApplication::restoreOverrideCursor();
        Finish();
    }

    void BauteilAssistent1Click()
    {
        form_->SelectStandardTool();
        if (wizard_->exec() == QDialog::Accepted) {
            // The clipboard holds what the preview showed last; built again so
            // that it matches the values even without a preview paint.
            ClearObjektList(G.ClipboardObjekte);
            wizard_->BuildPads(G.ClipboardObjekte);
            for (TObjekt* o : G.ClipboardObjekte)
                o->Selected = 1;
            // The clipboard changed: paste becomes available.
            form_->UpdateCommandStates();
            // Has to follow UpdateCommandStates: a disabled action ignores trigger, and the paste
            // command may have been disabled while the clipboard was empty.
            if (QAction* paste = form_->Action(QStringLiteral("Einfgen1")); paste && paste->isEnabled())
                paste->trigger();
        }
        // Runs after Cancel too, because the tool was already switched above.
        form_->RepaintBoard();
    }

    // "Component...": edits the component under the context-menu click, or
    // makes one of the selection.
    void Bauteil1Click()
    {
        form_->SelectStandardTool();
        const TObjekt* element = form_->ContextElement();
        // Id 0 stands for a click that hit no element or one without a component. What the dialog
        // then finds decides between editing and creating.
        const int32_t id = element ? element->ComponentId : 0;
        TComponentDialog& dialog = Panels().ComponentDialog;
        dialog.LoadComponent(G.Objekte, id);
        const bool found = dialog.FoundComponent != 0;
        // Breaking up is offered only for a component that exists already.
        dialog.EnableBreakUp(found);
        if (found) {
            // The step is saved before the dialog opens, so that it holds the state before any
            // edit. On Cancel it is merely dropped, whereas the creating branch below has already
            // changed the elements and must really undo.
            form_->SaveUndoStep();
            if (dialog.ShowModal() != TComponentDialog::ResultOk)
                DropLastUndo();
            else
                G.Modified = 1;
        } else {
            const auto answer = pf::ui::ask(
                form_, Program,
                T("Möchten Sie die aus den markierten Elementen ein Bauteil erstellen ?",
                  "Do you want to create a component from the selected elements ?",
                  "Désirez vous créer un composant à partir des éléments sélectionnés ?"),
                pf::ui::Ok | pf::ui::Cancel, pf::ui::Ok, pf::ui::MsgIcon::Question);
            if (answer != pf::ui::Ok)
                return;
            // Saved only after the question was confirmed, but before grouping, so that one undo
            // removes both the group and the component.
            form_->SaveUndoStep();
            dialog.StoreTexts();
            try {
                GroupSelection();
                MakeComponentFromSelection();
            } catch (const pf::Error& e) {
                // The error may come after the selection was grouped, so the undo brings back the
                // state before both calls.
                form_->TB_UndoClick();
                pf::ui::showMessage(form_, Program, e.message(), pf::ui::MsgIcon::Warning);
                return;
            }
            // Loaded again because the component did not exist at the first call. Cancelling this
            // dialog takes the whole creation back.
            dialog.LoadComponent(G.Objekte, 0);
            dialog.EnableBreakUp(false);
            if (dialog.ShowModal() != TComponentDialog::ResultOk)
                form_->TB_UndoClick();
            else
                G.Modified = 1;
        }
        Finish();
    }

    // The undo step is saved only after the name was confirmed, so Cancel leaves no empty step
    // behind.
    void Benennen1Click()
    {
        const QString caption = T("Benennen", "Name:", "Name:");
        if (value_->AskText(caption, NamingProposal()) != QDialog::Accepted)
            return;
        form_->SaveUndoStep();
        NameSelection(value_->Edit1->text());
        form_->UpdateCommandStates();
    }

    void Vorlage1Click()
    {
        TPlqSettings& settings = form_->Settings();
        // A reference, so the folder read here and the one written after the dialog are the same
        // entry: the layout folder if EqualDir is set, otherwise the template folder.
        QString& folder = settings.EqualDir ? settings.LastDirs[FolderLayout] : settings.LastDirs[FolderVorlage];
        // Active layer 1 or 2 opens the first tab, every other layer the second.
        templates_->PageControl1->setCurrentIndex(G.ActiveLayer == 1 || G.ActiveLayer == 2 ? 0 : 1);
        templates_->LastFolder = folder;
        // The result is not tested: however the dialog is closed, the folder is remembered and the
        // board counts as modified.
        templates_->exec();
        folder = templates_->LastFolder;
        form_->UpdateTemplateButtons();
        G.Modified = 1;
        form_->RepaintBoard();
    }

    // Builds the angle menu and hangs it on the rotate button. If the toolbar has no button for
    // that action, the menu is still built but not attached.
    void BuildWinkelPopup()
    {
        QAction* rotate = form_->Action(QStringLiteral("TB_Rotieren"));
        auto* button = rotate && form_->ToolBar1 ? qobject_cast<QToolButton*>(form_->ToolBar1->widgetForAction(rotate))
                                                 : nullptr;
        winkelPopup_ = new QMenu(form_);
        winkelPopup_->setObjectName(QStringLiteral("WinkelPopup"));
        auto* group = new QActionGroup(winkelPopup_);
        for (const int tag : RotationAngleTags) {
            QAction* item = winkelPopup_->addAction(QString::number(tag) + QStringLiteral("°"));
            item->setCheckable(true);
            item->setData(tag);
            group->addAction(item);
        }
        QAction* user = winkelPopup_->addAction(QString());
        user->setCheckable(true);
        // Data 0 marks the user-defined angle; WinkelPopupClick takes any positive number as a
        // fixed angle in degrees. The item must stay last, as WinkelPopupPopup finds it by its
        // position and gives it its caption.
        user->setData(0);
        group->addAction(user);
        QObject::connect(winkelPopup_, &QMenu::aboutToShow, winkelPopup_, [this] { WinkelPopupPopup(); });
        QObject::connect(winkelPopup_, &QMenu::triggered, winkelPopup_,
                         [this](QAction* item) { WinkelPopupClick(item->data().toInt()); });
        if (button) {
            button->setMenu(winkelPopup_);
            // In this mode only the arrow part opens the menu, while the button itself still
            // triggers rotating.
            button->setPopupMode(QToolButton::MenuButtonPopup);
        }
    }

    // Refreshes the check marks and the user caption each time the menu opens, so angle changes
    // made elsewhere show up. CheckedRotationItem returns a position, so the items must keep the
    // order in which BuildWinkelPopup added them.
    void WinkelPopupPopup()
    {
        const QList<QAction*> items = winkelPopup_->actions();
        const int checked = CheckedRotationItem(G.RotationAngle);
        for (int i = 0; i < items.size(); ++i)
            items[i]->setChecked(i == checked);
        items.last()->setText(UserAngleCaption(form_->Settings().UserRotationAngle));
    }

    void WinkelPopupClick(int tag)
    {
        if (tag > 0) {
            G.RotationAngle = tag;
            return;
        }
        // A reference into the settings, so the entered angle is there as the proposal next time.
        // Cancel changes neither it nor the active angle.
        double& user = form_->Settings().UserRotationAngle;
        if (value_->AskValue(T("Drehwinkel [°]", "Rotational angle [°]", "Angle de rotation [°]"), user, -360, 360) !=
            QDialog::Accepted)
            return;
        // Rounded once and then used for both, so the stored and the active angle agree.
        user = RoundUserAngle(value_->Value);
        G.RotationAngle = user;
    }

    // Common end of the tiling and component commands: both can change which components exist, so
    // the list is rebuilt along with the command states and the board picture.
    void Finish()
    {
        Panels().ComponentList.RebuildList();
        form_->UpdateCommandStates();
        form_->RepaintBoard();
    }

    QPointer<TForm1> form_;
    QPointer<TVielEckDlg> shapes_;
    QPointer<TBTWizardDlg> wizard_;
    QPointer<TKachel2Dlg> tiling_;
    QPointer<TVorlageDlg> templates_;
    QPointer<shared::TWertEingabeDlg> value_;
    QPointer<QMenu> winkelPopup_;
};

}  // namespace

// The caller has to keep the returned object as long as the generators are to work, because its
// destructor detaches them.
std::unique_ptr<TGeneratorWiring> AttachGenerators(TForm1& form) { return std::make_unique<TWiring>(form); }

}  // namespace plq
