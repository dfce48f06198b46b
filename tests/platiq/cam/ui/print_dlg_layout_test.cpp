// The print dialog in the three languages and at a third larger system
// font: every caption whole, no control on another, every control named
// (pictures in <build>/test-output/dialogs/), and the ruler numbers whole.
#include "platiq/cam/ui/print_dlg.h"

#include "platform/ini_file.h"
#include "platform/ui/paint_box.h"
#include "platiq/cam/print_painter.h"
#include "platiq/editor/editor_test_support.h"
#include "platiq/model/model_test_support.h"
#include "support/dialog_layout.h"

#include <QApplication>
#include <QPrinter>

#include <gtest/gtest.h>

using namespace plq;

namespace {

class PrintDlgLayout : public EditorTest {
protected:
    // Shows the dialog for a 100 x 80 mm board in `language` and returns what
    // is wrong with it; `name` names its picture.
    QStringList Look(int language, const QString& name, QPageLayout::Orientation orientation = QPageLayout::Portrait)
    {
        G.Language = uint8_t(language);
        pf::IniFile ini;
        TPrint_Dlg dlg(&ini);
        dlg.UsePdfPrinter();
        dlg.Printer().setPageLayout(QPageLayout(QPageSize(QPageSize::A4), orientation, QMarginsF()));
        TObjektList board, copy;
        board.Add(mt::Pad(100000, -100000, 20000, 8000));
        board.Add(mt::Track({mt::P(0, 0), mt::P(1000000, 0), mt::P(1000000, -800000)}, 3000, 3));
        MakePrintCopy(copy, board);
        dlg.PrintList = &copy;
        dlg.Options.BoardWidth = 100000;
        dlg.Options.BoardHeight = 80000;
        dlg.Options.InfoText = QStringLiteral("board.plq6 [A]");
        QStringList faults = bt_test::LookAtDialog(dlg, name);
        dlg.show();
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
        faults += RulerFaults(dlg);
        dlg.hide();
        return faults;
    }

    // A number cut at the ruler's edge leaves its pixels in the outermost
    // column (vertical ruler) or row (horizontal ruler) beside the ticks.
    static QStringList RulerFaults(TPrint_Dlg& dlg)
    {
        QStringList faults;
        dlg.PB_VRuler->flush();
        dlg.PB_HRuler->flush();
        const QImage v = dlg.PB_VRuler->pixels().image().convertToFormat(QImage::Format_RGB32);
        const QImage h = dlg.PB_HRuler->pixels().image().convertToFormat(QImage::Format_RGB32);
        const QRgb face = v.pixel(v.width() - 1, 1);
        auto dark = [](QRgb c) { return qGray(c) < 100; };
        int numbers = 0;
        for (int y = 0; y < v.height(); ++y) {
            bool line = true;
            for (int x = 0; x < v.width(); ++x)
                line = line && dark(v.pixel(x, y));
            if (line) {
                ++numbers;
                continue;
            }
            if (dark(v.pixel(0, y)))
                faults << QStringLiteral("vertical ruler number cut at row %1 (ruler %2 px wide)").arg(y).arg(v.width());
        }
        for (int x = 0; x < h.width(); ++x)
            if (dark(h.pixel(x, 0)))
                faults << QStringLiteral("horizontal ruler number cut at column %1 (ruler %2 px high)").arg(x).arg(h.height());
        if (numbers < 4)
            faults << QStringLiteral("the vertical ruler shows %1 numbers").arg(numbers);
        Q_UNUSED(face);
        faults.removeDuplicates();
        return faults.mid(0, 5);
    }
};

}  // namespace

TEST_F(PrintDlgLayout, EveryLanguageShowsItsTextsWhole)
{
    for (int language = 0; language < 3; ++language) {
        const QStringList faults = Look(language, QStringLiteral("platiq_print_%1").arg(language));
        EXPECT_TRUE(faults.isEmpty()) << "language " << language << ":\n  " << faults.join("\n  ").toStdString();
    }
    const QStringList landscape = Look(1, QStringLiteral("platiq_print_landscape"), QPageLayout::Landscape);
    EXPECT_TRUE(landscape.isEmpty()) << landscape.join("\n  ").toStdString();
}

// A third larger system font: what users who need larger print see.
TEST_F(PrintDlgLayout, LargerSystemFont)
{
    const bt_test::ScopedAppFont big(1.3);
    for (int language = 0; language < 3; ++language) {
        const QStringList faults = Look(language, QStringLiteral("big_platiq_print_%1").arg(language));
        EXPECT_TRUE(faults.isEmpty()) << "language " << language << ":\n  " << faults.join("\n  ").toStdString();
    }
}
