#pragma once
// TInfoDlg ("Info"): the about box of both editors and, in splash mode, their
// start-up picture. It shows the title picture "TITEL.BMP" of the program
// folder (a picture of its own when that file is missing or unreadable), the
// publisher's contact lines, a link to the home page and an OK button. Each
// use creates an instance and frees it afterwards.
#include <QColor>
#include <QDialog>
#include <QString>
#include <QUrl>

#include <cstdint>
#include <functional>

class QLabel;
class QPushButton;

namespace shared {

class TInfoDlg : public QDialog {
    Q_OBJECT
public:
    // `language` 0 German, 1 English, 2 French (other values open no page).
    explicit TInfoDlg(int language, QWidget* parent = nullptr);

    // The home page for a language: the page "/uk" for English and French,
    // none for an unknown language.
    static QUrl HomePage(int language);

    // Loads the title picture; false (and the built-in picture stays) when
    // the file is missing or cannot be read.
    bool LoadTitle(const QString& path);
    // Turns the box into the splash: no border, the window ending one pixel
    // below the picture, everything but the picture see-through.
    void SetSplashMode();
    // The splash of a main window's start: created, in splash mode, with the
    // title picture of `titlePath`, on top of all windows, shown and painted.
    static TInfoDlg* ShowSplash(int language, const QString& titlePath, QWidget* parent = nullptr);

    void SB_HomepageClick();

    QLabel* Titel;
    QLabel* L_Adresse;
    QLabel* WebLabel;
    QPushButton* OKBtn;
    uint8_t SplashMode = 0;
    QColor FrameColor = QColor(255, 255, 255);
    // Opens an address in the desktop's browser; tests replace it.
    std::function<void(const QUrl&)> OpenUrl;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetTitlePicture(const QPixmap& picture);
    void DrawSplashFrame();

    int language_;
    bool aboutLayoutDone_ = false;
};

}  // namespace shared
