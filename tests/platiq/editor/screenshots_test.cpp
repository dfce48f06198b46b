// Renders the controls and dialogs offscreen into build-check/screenshots/
// (for looking at them) and checks what can be checked on the pixels.
#include "editor_test_support.h"
#include "platiq/editor/linien_text_dlg.h"
#include "platiq/editor/my_spin_edit.h"
#include "platiq/editor/plq_spin_edit.h"
#include "platiq/editor/txt_dlg.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QPushButton>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

using namespace plq;

namespace {

// Pixels within 60 per channel of `c` (text is anti-aliased).
int CountColour(const QImage& img, QRgb c)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x) {
            const QRgb p = img.pixel(x, y);
            // The condition adds 0 or 1. The bound is strict, so for the grey 0x80 a channel
            // counts from 69 to 187.
            n += std::abs(qRed(p) - qRed(c)) < 60 && std::abs(qGreen(p) - qGreen(c)) < 60 &&
                 std::abs(qBlue(p) - qBlue(c)) < 60;
        }
    }
    return n;
}

// Every text of a dialog is shown whole.
void ExpectTextsFit(QWidget& dialog, int language)
{
    // The search goes through nested children too. The widths are those of the finished layout, so
    // the dialog has to be shown before this is called.
    for (QAbstractButton* b : dialog.findChildren<QAbstractButton*>()) {
        if (!b->isVisibleTo(&dialog) || b->text().isEmpty())
            continue;
        // The & marks the shortcut letter and takes no room of its own, so it is removed from a
        // copy before measuring.
        const int text = b->fontMetrics().horizontalAdvance(QString(b->text()).remove(u'&'));
        // The size hint of a push button includes padding from the style and would ask for more
        // than the text needs, so only the text and 6 px are required. For check boxes and radio
        // buttons the hint is right, as it includes the indicator.
        const int needed = qobject_cast<QPushButton*>(b) ? text + 6 : b->sizeHint().width();
        EXPECT_LE(needed, b->width()) << b->text().toStdString() << " language " << language;
    }
    for (QLabel* l : dialog.findChildren<QLabel*>()) {
        if (l->isVisibleTo(&dialog)) {
            EXPECT_LE(l->sizeHint().width(), l->width()) << l->text().toStdString() << " language " << language;
        }
    }
    // 16 px are added to the title for the frame around it. Hidden group boxes are measured as
    // well.
    for (QGroupBox* g : dialog.findChildren<QGroupBox*>())
        EXPECT_LE(g->fontMetrics().horizontalAdvance(g->title()) + 16, g->width()) << g->title().toStdString();
}

}  // namespace

using ScreenshotTest = EditorTest;

TEST_F(ScreenshotTest, SpinEdits)
{
    QWidget panel;
    panel.setAutoFillBackground(true);
    auto* grid = new QGridLayout(&panel);
    const char* captions[] = {"default", "2 decimals", "mil, unit", "disabled", "big font", "text height"};
    for (int row = 0; row < 6; ++row)
        grid->addWidget(new QLabel(captions[row], &panel), row, 0);

    auto* plain = new TPlqSpinEdit(&panel);
    plain->SetValue(0.8f);
    auto* fine = new TPlqSpinEdit(&panel);
    fine->SetNachkommaStellen(2);
    fine->SetMax(99.99f);
    fine->SetStep(0.01f);
    fine->SetValue(0.25f);
    // The unit is switched before the value is set, and the value is still given in mm: 2.54 mm
    // has to show as 100.0 mil, which is checked below.
    auto* mil = new TPlqSpinEdit(&panel);
    mil->SetMitEinheit(true);
    mil->resize(mil->sizeHint());
    mil->SetMIL(true);
    mil->SetValue(2.54f);
    auto* off = new TPlqSpinEdit(&panel);
    off->SetValue(1.6f);
    off->SetEnabled(false);
    auto* big = new TPlqSpinEdit(&panel);
    big->SetBigFont(true);
    big->SetValue(12.7f);
    auto* height = new TMySpinEdit(&panel);
    height->SetMinValue(1);
    height->SetMaxValue(99.9f);
    height->SetNachkommaStellen(1);
    height->SetValue(2.5);
    height->setFixedWidth(70);
    int row = 0;
    // The loop fills rows 0 to 4 and leaves row at 5, the row of the "text height" caption.
    for (QWidget* w : std::initializer_list<QWidget*>{plain, fine, mil, off, big})
        grid->addWidget(w, row++, 1, Qt::AlignLeft);
    grid->addWidget(height, row, 1, Qt::AlignLeft);
    grid->setColumnMinimumWidth(1, 90);
    ASSERT_TRUE(ShowActive(panel));
    if (QWidget* f = panel.focusWidget())
        f->clearFocus();  // the first field took the focus and shows its editing colours

    Shot(panel, "spin_edits.png");
    const QImage field = Shot(*plain, "spin_edit_plain.png");
    // The counts are lower bounds, since fonts and anti-aliasing differ between machines. The
    // digits cover few pixels, hence the much smaller number for yellow.
    EXPECT_GT(CountColour(field, qRgb(0, 0, 0)), 200) << "black field";
    EXPECT_GT(CountColour(field, qRgb(255, 255, 0)), 10) << "yellow digits";
    const QImage grey = off->grab().toImage();
    EXPECT_GT(CountColour(grey, qRgb(0x80, 0x80, 0x80)), 200);
    EXPECT_EQ(mil->GetText(), "100.0");

    // While typing the field is white with black text.
    fine->Edit()->setFocus();
    // Taken after the focus has moved to the edit, as the colours depend on it. The plain field
    // was grabbed earlier, without focus.
    const QImage editing = fine->grab().toImage();
    Shot(panel, "spin_edits_editing.png");
    EXPECT_GT(CountColour(editing, qRgb(255, 255, 255)), 200);
}

TEST_F(ScreenshotTest, TextEntryDialog)
{
    // Each round sets the language first and then builds a new dialog, so no text or width of the
    // round before is measured.
    for (int language = 0; language < 3; ++language) {
        G.Language = uint8_t(language);
        TTXT_Dlg d;
        d.SE_Hoehe->SetValue(2.5);
        d.SelectOrientation(90);
        // Showing comes before measuring, because ExpectTextsFit compares with the laid-out
        // widths.
        ASSERT_TRUE(ShowActive(d));
        Shot(d, QStringLiteral("txt_dlg_%1.png").arg(language));
        ExpectTextsFit(d, language);
    }
}

TEST_F(ScreenshotTest, TextPropertiesDialog)
{
    for (int language = 0; language < 3; ++language) {
        G.Language = uint8_t(language);
        TLinienText_Dlg d;
        d.E_Text->setText("R12");
        // click() goes through the button's signals as a user's click would, so the handler behind
        // it runs too.
        d.B_W90->click();
        d.CB_Horz->setChecked(true);
        ASSERT_TRUE(ShowActive(d));
        Shot(d, QStringLiteral("linien_text_dlg_%1.png").arg(language));
        ExpectTextsFit(d, language);
    }
}
