/*
 * Checks one dialog class in its two roles, as an about box and as a splash window, by showing it
 * and reading back geometry, pixels and events. The about box is measured from its picture
 * downwards, each control relative to the one above it. The splash is compared with a picture file
 * generated for the test, then with the built-in picture. The link is followed through a replaced
 * OpenUrl callback, so clicks are recorded as addresses. Layout is checked after the window is
 * exposed, and most tests repeat for several languages.
 */
#include "shared/info_dlg.h"

#include <QApplication>
#include <QDir>
#include <QEnterEvent>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace shared;

namespace {

QString ShotPath(const QString& name)
{
    const QString dir = QStringLiteral(BT_BIN_DIR "/../screenshots");
    // mkpath also succeeds when the folder already exists, so each caller may ask for a path
    // without preparing anything.
    QDir().mkpath(dir);
    return dir + "/" + name;
}

// A title picture of our own size and colour, written as a BMP file.
QString WriteTitle(const QTemporaryDir& dir, QSize size, QColor colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    const QString path = dir.path() + "/TITEL.BMP";
    EXPECT_TRUE(image.save(path, "BMP"));
    return path;
}

}  // namespace

TEST(InfoDlg, TheAboutBoxStacksItsLowerPartUnderThePicture)
{
    for (int language : {0, 1}) {
        TInfoDlg box(language);
        EXPECT_EQ(box.windowTitle(), QStringLiteral("Info"));
        // A failed load must leave the built-in picture in place, which the geometry check after
        // it relies on.
        EXPECT_FALSE(box.LoadTitle(QStringLiteral("/nonexistent/TITEL.BMP")));
        EXPECT_EQ(box.Titel->geometry(), QRect(14, 10, 260, 140)) << "the built-in picture has the form's size";
        box.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
        EXPECT_EQ(box.width(), 286);
        EXPECT_EQ(box.L_Adresse->y(), 173);
        EXPECT_EQ(box.WebLabel->y(), box.L_Adresse->y() + box.L_Adresse->height() + 10);
        EXPECT_EQ(box.OKBtn->y(), box.WebLabel->y() + 34);
        // The height follows from the stack above, so a taller address text pushes the link, the
        // button and the lower edge down together.
        EXPECT_EQ(box.height(), box.OKBtn->y() + 65);
        EXPECT_EQ(box.OKBtn->geometry(), QRect(104, box.OKBtn->y(), 89, 26));
        EXPECT_EQ(box.WebLabel->x(), (286 - box.WebLabel->width()) / 2);
        // Whole-number division drops the half pixel: 97 / 2 gives 48.
        EXPECT_EQ(box.L_Adresse->x(), (286 - 189) / 2);
        box.hide();
        // The lower part is arranged on showing, so a second showing must not add the offsets once
        // more.
        box.show();
        EXPECT_EQ(box.L_Adresse->y(), 173) << "a second showing moves nothing";
        box.grab().save(ShotPath(QStringLiteral("about_%1.png").arg(language == 0 ? "de" : "en")));
        EXPECT_TRUE(box.OKBtn->isDefault());
        QTest::mouseClick(box.OKBtn, Qt::LeftButton);
        EXPECT_EQ(box.result(), QDialog::Accepted);
    }
}

TEST(InfoDlg, TheSplashIsThePictureWithAOnePixelFrame)
{
    QTemporaryDir dir;
    const QString title = WriteTitle(dir, QSize(200, 100), QColor(0x20, 0x40, 0x80));
    for (int language : {0, 1}) {
        // ShowSplash hands back a window that the caller has to delete; the unique_ptr does this
        // at the end of each round.
        std::unique_ptr<TInfoDlg> splash(TInfoDlg::ShowSplash(language, title));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(splash.get()));
        EXPECT_TRUE(splash->SplashMode);
        EXPECT_TRUE(splash->windowFlags() & Qt::FramelessWindowHint);
        EXPECT_TRUE(splash->windowFlags() & Qt::WindowStaysOnTopHint);
        EXPECT_FALSE(splash->isModal());
        EXPECT_EQ(splash->height(), 10 + 100 + 1) << "one pixel below the picture";
        EXPECT_EQ(splash->mask(), QRegion(14, 10, 200, 100)) << "only the picture is to be seen";
        const QImage shot = splash->grab().toImage();
        const QImage picture = splash->Titel->pixmap().toImage();
        // The four corners and the middle of each edge stand for the whole frame.
        for (const QPoint p : {QPoint(0, 0), QPoint(199, 0), QPoint(0, 99), QPoint(199, 99), QPoint(100, 0),
                               QPoint(0, 50), QPoint(199, 50), QPoint(100, 99)})
            EXPECT_EQ(QColor(picture.pixel(p)), QColor(Qt::white)) << p.x() << "," << p.y();
        EXPECT_EQ(QColor(picture.pixel(1, 1)), QColor(0x20, 0x40, 0x80)) << "the frame is one pixel wide";
        // The shot is of the whole window, where the picture starts at (14, 10). Its frame corner
        // is therefore found there, and the picture's pixel (1, 1) at (15, 11).
        EXPECT_EQ(QColor(shot.pixel(14, 10)), QColor(Qt::white));
        EXPECT_EQ(QColor(shot.pixel(15, 11)), QColor(0x20, 0x40, 0x80));
    }

    // Without a picture file the splash shows the built-in one.
    for (int language : {0, 1}) {
        std::unique_ptr<TInfoDlg> plain(TInfoDlg::ShowSplash(language, dir.path() + "/missing.bmp"));
        // The built-in picture is 140 pixels high, which makes the window 151.
        EXPECT_EQ(plain->height(), 10 + 140 + 1);
        EXPECT_EQ(QColor(plain->Titel->pixmap().toImage().pixel(0, 0)), QColor(Qt::white));
        plain->grab().save(ShotPath(QStringLiteral("splash_%1.png").arg(language == 0 ? "de" : "en")));
    }
}

TEST(InfoDlg, TheLinkOpensThePageOfTheLanguageAndUnderlinesOnHover)
{
    EXPECT_EQ(TInfoDlg::HomePage(0).path(), QString());
    EXPECT_EQ(TInfoDlg::HomePage(1).path(), QStringLiteral("/uk"));
    // Language 2 has no page of its own and shares the one of language 1.
    EXPECT_EQ(TInfoDlg::HomePage(2).path(), QStringLiteral("/uk"));
    EXPECT_EQ(TInfoDlg::HomePage(1).host(), TInfoDlg::HomePage(0).host());
    for (int language : {0, 1, 2, 3}) {
        TInfoDlg box(language);
        QList<QUrl> opened;
        // The callback collects the address, so no browser starts. It refers to the local list,
        // which was declared after the box but is only used while both exist.
        box.OpenUrl = [&](const QUrl& u) { opened << u; };
        box.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
        QTest::mouseClick(box.WebLabel, Qt::LeftButton);
        if (language == 3) {
            EXPECT_TRUE(opened.isEmpty()) << "an unknown language opens nothing";
        } else {
            ASSERT_EQ(opened.size(), 1);
            EXPECT_EQ(opened.front(), TInfoDlg::HomePage(language));
        }
    }

    TInfoDlg box(0);
    EXPECT_EQ(box.WebLabel->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_FALSE(box.WebLabel->font().underline());
    // The events are sent straight to the label, so the result does not depend on where the real
    // pointer is. sendEvent returns after handling, and the font can be read at once.
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QApplication::sendEvent(box.WebLabel, &enter);
    EXPECT_TRUE(box.WebLabel->font().underline());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(box.WebLabel, &leave);
    EXPECT_FALSE(box.WebLabel->font().underline());
}
