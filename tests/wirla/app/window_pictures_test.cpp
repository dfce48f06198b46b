// The program's window with everything attached, in German, English and
// French: the main menus and the library pop-up as they open over a page
// with a selection, the library column over a fixture folder, the export
// dialog, the print preview with a 3 x 2 banner and the library manager.
// The pictures go to BT_SCREENSHOT_DIR when it is set; the checks hold
// without it.
#include "wirla/library/library_fixtures.h"

#include "platform/ui/message_box.h"
#include "wirla/app/attach_all.h"
#include "wirla/elements/rechteck.h"
#include "wirla/library/library_manager.h"
#include "wirla/library/library_panel.h"
#include "wirla/output/export_dlg.h"
#include "wirla/output/print_export_commands.h"
#include "wirla/output/print_preview.h"
#include "wirla/window/form1.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include <map>
#include <tuple>

namespace wirla {
namespace {

const char* const kTags[] = {"de", "en", "fr"};

struct Window {
    QTemporaryDir dir;
    std::unique_ptr<TForm1> form;
    TLibraryPanel* panel = nullptr;
    TPrintExportCommands* commands = nullptr;

    explicit Window(int language)
    {
        const QString data = dir.path() + "/data/";
        QDir().mkpath(data + "BIBO/USER");
        testlib::WriteLibrary(data + "BIBO", "LIB1.LIB", "Transistoren", 7);
        testlib::WriteLibrary(data + "BIBO", "LIB2.LIB", "Dioden", 5);
        testlib::WriteLibrary(data + "BIBO/USER", "LIB1.LIB", "Eigene", 2);
        form = std::make_unique<TForm1>(data, language);
        AttachAll(*form);
        panel = form->findChild<TLibraryPanel*>();
        commands = form->findChild<TPrintExportCommands*>(QStringLiteral("PrintExportCommands"));
        form->resize(1200, 800);
        form->show();
        QApplication::processEvents();
        TEditor& ed = *form->CurrentPage;
        // The page is drawn at once rather than after the start-up pause.
        ed.PaintLocked = 0;
        for (int i = 0; i < 3; ++i) {
            auto r = std::make_unique<TRechteck>();
            r->SetRect({float(300 + 500 * i), 400, float(700 + 500 * i), 900});
            r->Recalc();
            r->Selected = i < 2;
            ed.Elements().push_back(std::move(r));
        }
        form->UpdateEditCommands(&ed);
        form->ZoomWholePage();
        form->DocumentModified = false;
    }
    ~Window()
    {
        if (form)
            form->DocumentModified = false;
    }
};

QString shotDir() { return QString::fromLocal8Bit(qgetenv("BT_SCREENSHOT_DIR")); }

void save(const QImage& image, const QString& name)
{
    if (!shotDir().isEmpty())
        image.save(shotDir() + "/" + name + ".png");
}

// Every action of the menu bar's menus (and their submenus), by object name.
void collect(QMenu* menu, std::map<QString, QString>& out)
{
    emit menu->aboutToShow();
    for (QAction* a : menu->actions()) {
        if (a->isSeparator())
            continue;
        if (!a->objectName().isEmpty())
            out[a->objectName()] = a->text();
        if (a->menu())
            collect(a->menu(), out);
    }
}

std::map<QString, QString> menuTexts(TForm1& form)
{
    std::map<QString, QString> out;
    for (QAction* a : form.menuBar()->actions())
        if (a->menu()) {
            out[a->menu()->objectName()] = a->text();
            collect(a->menu(), out);
        }
    return out;
}

TEST(WindowPictures, MenusLibraryExportAndPreviewInThreeLanguages)
{
    const std::map<QString, QString> german = menuTexts(*Window(0).form);
    ASSERT_GT(german.size(), 60u);
    for (int lang = 0; lang < 3; ++lang) {
        Window w(lang);
        ASSERT_NE(w.panel, nullptr);
        ASSERT_NE(w.commands, nullptr);
        const QString tag = QString::fromLatin1(kTags[lang]);
        EXPECT_EQ(w.panel->CB_Bibo->currentText(), "Dioden");
        EXPECT_EQ(w.panel->View->width(), w.panel->ScrollBox_Bibo->viewport()->width());
        w.form->PaintBox1->repaintNow();
        save(w.form->RenderWindow(), "app_window_" + tag);

        // Each main menu as it opens: a menu text the other languages keep
        // in German is a missed translation.
        if (lang > 0) {
            const std::map<QString, QString> texts = menuTexts(*w.form);
            // Names and marks that read the same in every language.
            const QStringList same = {"Explorer...", "Info...", "Inf&o...", "Zoom", "Options", "&Page", "Internet Update...",
                                      "Bezier", "Dimension", "Standard", "Radial"};
            QStringList untranslated;
            for (const auto& [name, text] : texts) {
                auto it = german.find(name);
                if (it != german.end() && it->second == text && !same.contains(text) && text.contains(QRegularExpression("[A-Za-z]{3}")))
                    untranslated << name + " \"" + text + "\"";
            }
            EXPECT_TRUE(untranslated.isEmpty()) << tag.toStdString() << ": " << untranslated.join(", ").toStdString();
        }
        for (QAction* a : w.form->menuBar()->actions()) {
            QMenu* m = a->menu();
            if (!m || !a->isVisible())
                continue;
            emit m->aboutToShow();
            m->adjustSize();
            save(m->grab().toImage(), "app_menu_" + tag + "_" + m->objectName());
        }

        // The library pop-up with a symbol marked: every command may run.
        w.panel->Library.SelectSymbol(1);
        w.panel->UpdateLibraryMenu();
        for (QAction* a : w.panel->BiboPopup->actions())
            if (!a->isSeparator())
                EXPECT_TRUE(a->isEnabled()) << a->text().toStdString();
        // The folder command reads as the template menu's does.
        EXPECT_EQ(w.panel->A_Explorer->text(), lang == 2 ? "Explorateur..." : "Explorer...");
        w.panel->BiboPopup->adjustSize();
        save(w.panel->BiboPopup->grab().toImage(), "app_library_popup_" + tag);
        w.panel->SetColumns(3);
        save(w.panel->RenderPanel(), "app_library_panel_3_" + tag);

        // The export dialog as the command shows it: a selection, so "selected elements" is offered.
        int dialogs = 0;
        w.commands->RunModal = [&](QDialog& d) {
            ++dialogs;
            d.resize(d.sizeHint());
            d.show();
            QApplication::processEvents();
            if (auto* e = qobject_cast<TExportDlg*>(&d)) {
                EXPECT_TRUE(e->RB_Markierung->isEnabled());
                EXPECT_TRUE(e->L_Original->text().startsWith("297")) << e->L_Original->text().toStdString();
                save(d.grab().toImage(), "app_export_gif_" + tag);
                e->RB_SVG->setChecked(true);
                EXPECT_FALSE(e->TrackBar->isEnabled());
                EXPECT_FALSE(e->L_Pixel->isVisible());
                save(d.grab().toImage(), "app_export_svg_" + tag);
                e->RB_BMP->setChecked(true);
                EXPECT_TRUE(e->RB_SW->isEnabled());
                save(d.grab().toImage(), "app_export_bmp_" + tag);
                e->RB_GIF->setChecked(true);
            } else if (auto* p = qobject_cast<TDruckVorschau*>(&d)) {
                p->setWindowState(Qt::WindowNoState);
                p->resize(1400, 900);
                p->SE_PageX->setValue(3);
                p->SE_PageY->setValue(2);
                p->B_ZentrierenClick();
                QApplication::processEvents();
                EXPECT_EQ(p->Layout().Tiles.size(), 6u);
                save(d.grab().toImage(), "app_print_preview_" + tag);
                p->SE_PageX->setValue(1);
                p->SE_PageY->setValue(1);
            }
            d.hide();
            return int(QDialog::Rejected);
        };
        EXPECT_TRUE(w.form->RunCommand("BitmapExport1"));
        EXPECT_TRUE(w.form->RunCommand("Drucken1"));
        EXPECT_EQ(dialogs, 2);

        // The library manager between the two default folders.
        TBiboVerwaltenDlg manager(w.panel->LibraryFolders, lang, w.form.get());
        manager.resize(manager.sizeHint().expandedTo(QSize(600, 400)));
        manager.show();
        QApplication::processEvents();
        EXPECT_EQ(manager.LB_Bibo[0]->topLevelItemCount(), 2);
        EXPECT_EQ(manager.LB_Bibo[1]->topLevelItemCount(), 1);
        manager.SelectFiles(0, {"LIB2.LIB"});
        save(manager.grab().toImage(), "app_library_manager_" + tag);
        EXPECT_TRUE(manager.B_Copy12->isEnabled());
        EXPECT_FALSE(manager.B_Copy21->isEnabled());

        // The page information and the name dialog, as they open.
        for (const auto& [which, run] : std::vector<std::pair<QString, std::function<void()>>>{
                 {"info", [&] { w.panel->Information(); }}, {"name", [&] { w.panel->NeueSeiteerstellen(); }}}) {
            QWidget* seen = nullptr;
            QTimer::singleShot(0, [&, name = which] {
                seen = QApplication::activeModalWidget();
                if (!seen)
                    return;
                seen->adjustSize();
                save(seen->grab().toImage(), "app_library_" + name + "_" + tag);
                QMetaObject::invokeMethod(seen, "reject", Qt::QueuedConnection);
            });
            run();
            EXPECT_NE(seen, nullptr) << which.toStdString();
        }

        // The longest tool hints in the status bar (choosing a tool ends the selection).
        w.form->TB_ModeClick(4);
        QApplication::processEvents();
        save(w.form->RenderWindow(), "app_window_polygon_tool_" + tag);
        w.form->SelectStandardTool();
    }
}

// While a polyline is drawn the library column is out of reach as well as
// the menus; cancelling the line gives both back.
TEST(WindowPictures, ADrawnPolylineLocksTheLibraryColumn)
{
    Window w(1);
    TEditor& ed = *w.form->CurrentPage;
    auto click = [&](float x, float y) {
        const QPointF p(ed.Origin.x() + x * ed.Zoom(), ed.Origin.y() + y * ed.Zoom());
        for (auto [type, button, held] : {std::tuple{QEvent::MouseMove, Qt::NoButton, Qt::MouseButtons()},
                                          std::tuple{QEvent::MouseButtonPress, Qt::LeftButton, Qt::MouseButtons(Qt::LeftButton)},
                                          std::tuple{QEvent::MouseButtonRelease, Qt::LeftButton, Qt::MouseButtons()}}) {
            QMouseEvent ev(type, p, w.form->PaintBox1->mapToGlobal(p), button, held, Qt::NoModifier);
            QApplication::sendEvent(w.form->PaintBox1, &ev);
        }
    };
    EXPECT_TRUE(w.panel->isEnabledTo(nullptr));
    w.form->TB_ModeClick(5);
    click(100, 100);
    click(300, 100);
    ASSERT_TRUE(ed.DrawingInProgress);
    EXPECT_FALSE(w.panel->View->isEnabledTo(nullptr));
    EXPECT_FALSE(w.panel->CB_Bibo->isEnabledTo(nullptr));
    EXPECT_FALSE(w.panel->SB_BiboSeiteDown->isEnabledTo(nullptr));
    for (QAction* a : w.form->menuBar()->actions())
        EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(w.form->PaintBox1, &esc);
    QKeyEvent escUp(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(w.form->PaintBox1, &escUp);
    ASSERT_FALSE(ed.DrawingInProgress);
    EXPECT_TRUE(w.panel->View->isEnabledTo(nullptr));
    EXPECT_TRUE(w.panel->CB_Bibo->isEnabledTo(nullptr));
}

// Every button of the two tool bars says what it does, in each language.
TEST(WindowPictures, EveryToolButtonHasAHint)
{
    for (int lang = 0; lang < 3; ++lang) {
        Window w(lang);
        for (QToolBar* bar : {w.form->ToolBar1, w.form->TB_Modus})
            for (QAction* a : bar->actions()) {
                if (a->isSeparator() || !a->isVisible())
                    continue;
                // The dimension button is a widget of its own on the bar.
                const QWidget* b = bar->widgetForAction(a);
                const QString tip = b ? b->toolTip() : a->toolTip();
                EXPECT_FALSE(tip.trimmed().isEmpty()) << kTags[lang] << " " << a->objectName().toStdString();
            }
        const auto* bitmap = w.form->findChild<QAction*>("TB_PixelBitmap");
        ASSERT_NE(bitmap, nullptr);
        EXPECT_EQ(bitmap->toolTip(), lang == 2 ? "Image" : "Bitmap");
    }
}

}  // namespace
}  // namespace wirla
