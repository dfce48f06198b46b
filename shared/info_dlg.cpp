/*
 * Builds one fixed-width dialog that serves either as about box or as start-up splash, told apart
 * by SplashMode. The constructor lays out the about controls around a drawn title picture, which
 * LoadTitle() may later replace with one from disk. For a splash, ShowSplash() creates the
 * instance, switches the mode, loads the picture and shows the window, in that order. showEvent()
 * finishes either form: a splash gets its frame and mask, an about box has its lower controls
 * moved up once. Mouse events on the web label pass through eventFilter() and end in OpenUrl.
 */
#include "shared/info_dlg.h"

#include "platform/language.h"

#include "platform/ui/accessible_names.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QEvent>
#include <QImageReader>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRegion>

namespace shared {

namespace {

const QString HomeAddress = QStringLiteral("https://www.kelmora.example");
// Width of the dialog in pixels. The title starts at x = 14 and nothing widens the window, so a
// picture wider than 272 pixels is cut off at the right.
constexpr int ClientWidth = 286;
// The about box shows its lower part this much higher than the form holds it.
constexpr int AboutShift = 119;

// The title picture shown when "TITEL.BMP" is not there: a board with a few
// tracks and pads, and the program's name.
QPixmap BuiltInTitle()
{
    QPixmap picture(260, 140);
    picture.fill(QColor(0x16, 0x75, 0x16));
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor copper(0xD8, 0xA0, 0x40);
    p.setPen(QPen(copper, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath tracks;
    tracks.moveTo(20, 120);
    tracks.lineTo(60, 120);
    tracks.lineTo(80, 100);
    tracks.lineTo(180, 100);
    // A second moveTo starts a new subpath, which keeps the two tracks unconnected although one
    // drawPath draws both.
    tracks.moveTo(20, 20);
    tracks.lineTo(200, 20);
    tracks.lineTo(240, 60);
    tracks.lineTo(240, 120);
    p.drawPath(tracks);
    p.setBrush(copper);
    p.setPen(Qt::NoPen);
    for (const QPointF c : {QPointF(20, 120), QPointF(180, 100), QPointF(20, 20), QPointF(240, 120)})
        p.drawEllipse(c, 7, 7);
    // Smaller discs in the board's colour over the copper ones leave rings: 7 - 2.5 = 4.5 pixels
    // of copper around each hole.
    p.setBrush(QColor(0x16, 0x75, 0x16));
    for (const QPointF c : {QPointF(20, 120), QPointF(180, 100), QPointF(20, 20), QPointF(240, 120)})
        p.drawEllipse(c, 2.5, 2.5);
    QString name = QCoreApplication::applicationName();
    if (name.isEmpty())
        name = QStringLiteral("Bench toolset");
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(26);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(0xDC, 0xDC, 0xDC));
    // The text band covers y 38 to 87, between the horizontal tracks at y 20 and y 100.
    p.drawText(QRect(0, 38, 260, 50), Qt::AlignCenter, name);
    return picture;
}

}  // namespace

TInfoDlg::TInfoDlg(int language, QWidget* parent) : QDialog(parent), language_(language)
{
    setObjectName(QStringLiteral("InfoDlg"));
    setWindowTitle(QStringLiteral("Info"));
    setFont(QFont(QStringLiteral("Tahoma"), 8));

    Titel = new QLabel(this);
    Titel->setObjectName(QStringLiteral("Titel"));
    Titel->move(14, 10);
    L_Adresse = new QLabel(this);
    L_Adresse->setObjectName(QStringLiteral("L_Adresse"));
    L_Adresse->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    L_Adresse->setText(QStringLiteral("Kelmora Elektronik\nWerkstattweg 1\nD-00000 Musterstadt\n\n"
                                      "Tel.: +49 (0)000 0000000\nFax: +49 (0)000 0000001\n"
                                      "E-Mail: info@kelmora.example"));
    L_Adresse->setGeometry(0, 173 + AboutShift, 189, 91);
    WebLabel = new QLabel(QStringLiteral("www.kelmora.example"), this);
    WebLabel->setObjectName(QStringLiteral("WebLabel"));
    QFont web(QStringLiteral("Tahoma"));
    web.setPixelSize(13);
    WebLabel->setFont(web);
    QPalette navy = WebLabel->palette();
    navy.setColor(QPalette::WindowText, QColor(0, 0, 0x80));
    WebLabel->setPalette(navy);
    WebLabel->setCursor(Qt::PointingHandCursor);
    WebLabel->adjustSize();
    // QLabel has no clicked signal, so hovering and clicking are picked up in eventFilter().
    WebLabel->installEventFilter(this);
    OKBtn = new QPushButton(QStringLiteral("&OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    OKBtn->setGeometry(104, 0, 89, 26);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    // Set before any file is tried, so the title has a picture even if LoadTitle() fails or is not
    // called.
    SetTitlePicture(BuiltInTitle());

    // The lower part centred and stacked below the address.
    const int w = ClientWidth;
    L_Adresse->move((w - L_Adresse->width()) / 2, L_Adresse->y());
    WebLabel->move((w - WebLabel->width()) / 2, L_Adresse->y() + L_Adresse->height() + 10);
    OKBtn->move(OKBtn->x(), WebLabel->y() + 34);
    // The positions still contain AboutShift: address at 292, web label at 292 + 91 + 10 = 393,
    // button at 427, height 492. The first showEvent() of an about box turns them into 173, 274,
    // 308 and 373.
    setFixedSize(w, OKBtn->y() + 65);

    SplashMode = 0;
    FrameColor = QColor(255, 255, 255);
    OpenUrl = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    pf::ui::NameControls(this);
    Titel->setAccessibleName(pf::Tr3(language, "Titelbild", "Title picture", "Image de titre"));
}

QUrl TInfoDlg::HomePage(int language)
{
    switch (language) {
    case 0:
        return QUrl(HomeAddress);
    case 1:
    case 2:
        return QUrl(HomeAddress + QStringLiteral("/uk"));
    default:
        // An empty QUrl is not valid, which SB_HomepageClick() takes as nothing to open.
        return {};
    }
}

void TInfoDlg::SetTitlePicture(const QPixmap& picture)
{
    Titel->setPixmap(picture);
    Titel->resize(picture.size());
}

// Swaps the picture only after it decoded, so a failure changes neither picture nor height. In the
// about box the other controls stay put: between y = 10 and the address at 173 there is room for
// 163 pixels of picture.
bool TInfoDlg::LoadTitle(const QString& path)
{
    QImageReader reader(path);
    const QImage image = reader.read();
    if (image.isNull())
        return false;
    SetTitlePicture(QPixmap::fromImage(image));
    // The splash height depends on the picture and has to be fitted again after each change.
    if (SplashMode)
        setFixedHeight(Titel->y() + Titel->height() + 1);
    return true;
}

// Call this before the window is shown: Qt hides a visible window when its flags change, and
// showEvent() reads SplashMode. With the built-in picture the height becomes 10 + 140 + 1 = 151.
void TInfoDlg::SetSplashMode()
{
    setWindowFlag(Qt::FramelessWindowHint, true);
    setFixedHeight(Titel->y() + Titel->height() + 1);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0x7B, 0x9C, 0x45));
    setPalette(p);
    setAutoFillBackground(true);
    SplashMode = 1;
}

// Without a parent the caller owns the returned dialog and has to delete it. The result of
// LoadTitle() is not needed, since a failure leaves the built-in picture.
TInfoDlg* TInfoDlg::ShowSplash(int language, const QString& titlePath, QWidget* parent)
{
    auto* splash = new TInfoDlg(language, parent);
    // Must precede LoadTitle(), which refits the height only when SplashMode is set.
    splash->SetSplashMode();
    splash->LoadTitle(titlePath);
    splash->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    // The main window starting behind it keeps the focus.
    splash->setAttribute(Qt::WA_ShowWithoutActivating);
    splash->setModal(false);
    splash->show();
    // Paints at once instead of waiting for the event loop, which may not run yet during start-up.
    splash->repaint();
    return splash;
}

void TInfoDlg::DrawSplashFrame()
{
    QPixmap picture = Titel->pixmap();
    QPainter p(&picture);
    p.setPen(QPen(FrameColor, 1, Qt::SolidLine));
    p.setBrush(Qt::NoBrush);
    // A one-pixel pen extends one pixel beyond the rectangle's size, hence the - 1: at width 260
    // the frame covers columns 0 to 259.
    p.drawRect(QRect(0, 0, picture.width() - 1, picture.height() - 1));
    // Painting has to end before the pixmap is handed to the label.
    p.end();
    Titel->setPixmap(picture);
}

void TInfoDlg::showEvent(QShowEvent* event)
{
    if (SplashMode) {
        DrawSplashFrame();
        // Only the picture and its frame are to be seen.
        setMask(QRegion(Titel->geometry()));
    } else if (!aboutLayoutDone_) {
        // Guards against moving twice: without it each further show would lift the controls and
        // shrink the window by another 119 pixels.
        aboutLayoutDone_ = true;
        for (QWidget* w : {static_cast<QWidget*>(L_Adresse), static_cast<QWidget*>(WebLabel),
                           static_cast<QWidget*>(OKBtn)})
            w->move(w->x(), w->y() - AboutShift);
        setFixedHeight(height() - AboutShift);
    }
    QDialog::showEvent(event);
}

void TInfoDlg::SB_HomepageClick()
{
    const QUrl page = HomePage(language_);
    if (page.isValid() && OpenUrl)
        OpenUrl(page);
}

bool TInfoDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == WebLabel) {
        switch (event->type()) {
        case QEvent::Enter:
        case QEvent::Leave: {
            QFont f = WebLabel->font();
            f.setUnderline(event->type() == QEvent::Enter);
            WebLabel->setFont(f);
            WebLabel->update();
            break;
        }
        case QEvent::MouseButtonRelease:
            // The label keeps receiving the mouse after a press, even outside its area. The
            // position test lets the user drag off the link to cancel the click.
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton &&
                WebLabel->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint()))
                SB_HomepageClick();
            break;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace shared
