#pragma once
// TIUpdater ("Internet Update"): the update dialog of both editors. It logs
// into the publisher's update server, finds the editor's update program in
// the folder "UPDATE", compares its date with the running program's, and
// downloads it with a progress bar. A download is kept in a private folder
// and must carry a valid signature by the publisher's key before the user is
// asked to close the editor and start it; it is checked again, through the
// same open file, just before it starts.
#include "shared/ftp_client.h"
#include "shared/private_download.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QDialog>

#include <cstdint>
#include <functional>

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;

namespace pf {
class IniFile;
}

namespace shared {

struct TUpdaterSettings {
    TFtpSettings Ftp;
    // Base64 of the publisher's DER public key; updates signed with any other
    // key are refused.
    QByteArray PublisherKey;
};

// Section "Update" of an editor's settings file: "Host", "Port", "User"
// (default "Software-Update"), "Password", "Passive" (default 1), "CaFile",
// "PublisherKey". The installation fills it; the editors never write it.
TUpdaterSettings ReadUpdaterSettings(const pf::IniFile& ini);

class TIUpdater : public QDialog {
    Q_OBJECT
public:
    // `language` 0 German, 1 English, 2 French.
    TIUpdater(const TUpdaterSettings& settings, int language, QWidget* parent = nullptr);
    ~TIUpdater() override;

    // The file looked for on the server; set before showing.
    QString UpdateFileName;
    // The running program's file date, read at creation.
    QDateTime ProgramDate;
    QDate UpdateDate;
    int64_t UpdateSize = 0;
    uint8_t Aborted = 0;
    // Where the private download folders are made (the system's temporary folder).
    QString TempFolder;
    // No update program is larger: one listed larger is not fetched, and a
    // transfer stops as soon as it passes this or the listed size.
    static constexpr int64_t MaxUpdateBytes = int64_t(1) << 30;
    int64_t MaxDownloadBytes = MaxUpdateBytes;

    // Closes the editor's main window through its close query; true when it
    // closed. By default the dialog's parent window is closed.
    std::function<bool()> CloseMainWindow;
    // Starts the downloaded program (no shell, no arguments); true when it started.
    std::function<bool(const QString& program)> StartProgram;
    // Ends the editor after the update started.
    std::function<void()> EndProgram;

    // The name of the signature file beside the update on the server: the
    // update's name with ".sig" in place of its extension, so that it never
    // contains the update's own name.
    QString SignatureFileName() const;

    bool ConnectServer();
    bool FindUpdate();
    bool IsUpdateNewer();
    void B_SucheUpdatesClick();
    void B_DownloadClick();
    void B_DownloadAbbruchClick();
    // The search with the data-connection mode chosen: active when
    // `activeMode` (Ctrl held at the click).
    void SearchForUpdate(bool activeMode);

    TFtpClient& FTP() { return ftp_; }
    // The downloading state: only the cancel button works.
    bool Downloading() const { return downloading_; }

    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* L_PrgDatum;
    QLabel* L_UpdateDatum;
    QLabel* L_UpdateSize;
    QLabel* L_Status;
    QPushButton* B_SucheUpdates;
    QPushButton* B_Download;
    QPushButton* B_DownloadAbbruch;
    QPushButton* B_Beenden;
    QProgressBar* ProgressBar;
    QCheckBox* cb_Auto;
    QWidget* SH_Control;
    QWidget* Panel1;

    void reject() override;
    // Closing the dialog ends the server connection.
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Localise();
    void ShowStatus(const QString& text, uint32_t bgr);
    void ShowError(const QString& text);
    void ShowCheckFailure(const QString& reason);
    bool FTPWork(int64_t bytes);
    void RestoreButtons();
    // Downloads the update and its signature and checks them; true when the
    // file is ready to be offered.
    bool DownloadAndCheck();
    bool CheckDownload(QString& reason);
    void OfferStart();
    void PlaceControlMark();
    void ShowControlMark(bool on);

    TUpdaterSettings settings_;
    TFtpClient ftp_;
    TPrivateDownload download_;
    QByteArray signature_;
    int language_;
    bool downloading_ = false;
    Qt::KeyboardModifiers clickModifiers_;
};

}  // namespace shared
