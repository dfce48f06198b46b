/*
 * Runs the update dialog from search to program start. A search connects if needed, takes the
 * file's date and size from the server listing and enables the download. B_DownloadClick() fetches
 * file and signature through DownloadAndCheck(), then OfferStart() asks, closes the main window,
 * checks again and starts the file. The transfer runs in the GUI thread: FTPWork() processes
 * events between blocks, so a click on cancel can set Aborted, while downloading_ turns attempts
 * to close the dialog into cancels. UpdateDate and UpdateSize carry the search result into the
 * later steps.
 */
#include "shared/iupdater.h"

#include "platform/errors.h"
#include "platform/ini_file.h"
#include "platform/language.h"
#include "platform/ui/accessible_names.h"
#include "platform/ui/message_box.h"
#include "shared/update_listing.h"
#include "shared/update_signature.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace shared {

namespace {

const QString UpdateFolder = QStringLiteral("UPDATE");
// 65536 bytes, the limit handed to GetSmall() for the signature, which is held in memory.
constexpr int64_t MaxSignatureBytes = 64 * 1024;

// The red frame (pen width 2, no fill) around the search button while Ctrl
// is held: the next search uses active data connections.
class TControlMark : public QWidget {
public:
    explicit TControlMark(QWidget* parent) : QWidget(parent)
    {
        // The mark lies on top of the search button, so mouse events must fall through to it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setPen(QPen(Qt::red, 2));
        p.setBrush(Qt::NoBrush);
        // A pen of width 2 reaches one pixel to either side of its line. The inset by 1 keeps the
        // whole stroke inside the widget.
        p.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
};

// Takes red from the lowest byte: 0x8080FF becomes red 255, green 128, blue 128, a light red.
QColor FromBgr(uint32_t bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

QString ShortDate(const QDate& d) { return QLocale().toString(d, QLocale::ShortFormat); }

// An exact size: a limit is about single bytes, which kilobytes would hide.
QString ByteCount(int language, int64_t bytes)
{
    return QLocale().toString(qlonglong(bytes)) + pf::Tr3(language, " Bytes", " bytes", " octets");
}

}  // namespace

// Missing entries fall back to defaults: port 21, passive mode on, and for the user the name
// TFtpSettings already holds. Base64 is pure ASCII, so toLatin1() loses nothing of the key.
TUpdaterSettings ReadUpdaterSettings(const pf::IniFile& ini)
{
    const QString section = QStringLiteral("Update");
    TUpdaterSettings s;
    s.Ftp.Host = ini.ReadString(section, QStringLiteral("Host"), QString());
    s.Ftp.Port = ini.ReadInteger(section, QStringLiteral("Port"), 21);
    s.Ftp.User = ini.ReadString(section, QStringLiteral("User"), s.Ftp.User);
    s.Ftp.Password = ini.ReadString(section, QStringLiteral("Password"), QString());
    s.Ftp.Passive = ini.ReadBool(section, QStringLiteral("Passive"), true);
    s.Ftp.CaFile = ini.ReadString(section, QStringLiteral("CaFile"), QString());
    s.PublisherKey = ini.ReadString(section, QStringLiteral("PublisherKey"), QString()).toLatin1();
    return s;
}

// Creates all controls with German texts, installs the default callbacks and translates at the
// end. The connection is not opened here but by the first search or download that needs it.
TIUpdater::TIUpdater(const TUpdaterSettings& settings, int language, QWidget* parent)
    : QDialog(parent), settings_(settings), ftp_(settings.Ftp), language_(language)
{
    setObjectName(QStringLiteral("IUpdater"));
    setWindowTitle(QStringLiteral("Internet Update"));
    setFont(QFont(QStringLiteral("Tahoma"), 8));

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setAutoFillBackground(true);
    QPalette dark = Panel1->palette();
    dark.setColor(QPalette::Window, Qt::black);
    dark.setColor(QPalette::WindowText, QColor(0xC0, 0xC0, 0xC0));
    Panel1->setPalette(dark);
    auto label = [this](const char* name, const QString& text) {
        auto* l = new QLabel(text, Panel1);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    Label1 = label("Label1", QStringLiteral("Aktuelle Programmversion vom:"));
    Label2 = label("Label2", QStringLiteral("Verfügbares Update vom:"));
    Label3 = label("Label3", QStringLiteral("Dateigrösse:"));
    L_PrgDatum = label("L_PrgDatum", QStringLiteral("???"));
    L_UpdateDatum = label("L_UpdateDatum", QStringLiteral("???"));
    L_UpdateSize = label("L_UpdateSize", QStringLiteral("???"));
    L_Status = label("L_Status", QString());
    L_Status->setAlignment(Qt::AlignCenter);
    QFont bold = L_Status->font();
    bold.setBold(true);
    L_Status->setFont(bold);
    Label1->setBuddy(L_PrgDatum);
    Label2->setBuddy(L_UpdateDatum);
    Label3->setBuddy(L_UpdateSize);
    auto* values = new QGridLayout(Panel1);
    values->setContentsMargins(8, 6, 8, 6);
    values->setVerticalSpacing(3);
    values->addWidget(Label1, 0, 0);
    values->addWidget(L_PrgDatum, 0, 1);
    values->addWidget(Label2, 1, 0);
    values->addWidget(L_UpdateDatum, 1, 1);
    values->addWidget(Label3, 2, 0);
    values->addWidget(L_UpdateSize, 2, 1);
    values->addWidget(L_Status, 3, 0, 1, 2);
    values->setColumnStretch(1, 1);

    auto button = [this](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        // Push buttons in a QDialog are auto-default otherwise, and Enter could then start a
        // search or a download.
        b->setAutoDefault(false);
        return b;
    };
    B_SucheUpdates = button("B_SucheUpdates", QStringLiteral("&Suche nach verfügbarem Update..."));
    B_Download = button("B_Download", QStringLiteral("&Update starten..."));
    // Stays disabled until a search has found an entry, because the download relies on the size
    // found there.
    B_Download->setEnabled(false);
    B_DownloadAbbruch = button("B_DownloadAbbruch", QStringLiteral("&Abbrechen"));
    B_DownloadAbbruch->setEnabled(false);
    B_Beenden = button("B_Beenden", QStringLiteral("&Beenden"));
    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setTextVisible(false);
    // A range of 0 to 0 would make Qt show a moving busy bar, so the idle bar has the range 0 to
    // 1.
    ProgressBar->setRange(0, 1);
    ProgressBar->setValue(0);
    cb_Auto = new QCheckBox(QStringLiteral("Au&tomatisch benachrichtigen"), this);
    cb_Auto->setObjectName(QStringLiteral("cb_Auto"));
    cb_Auto->hide();
    // Not part of a layout, as it has to overlap the search button. PlaceControlMark() positions
    // it by hand.
    SH_Control = new TControlMark(this);
    SH_Control->setObjectName(QStringLiteral("SH_Control"));
    SH_Control->hide();

    connect(B_SucheUpdates, &QPushButton::clicked, this, &TIUpdater::B_SucheUpdatesClick);
    connect(B_Download, &QPushButton::clicked, this, &TIUpdater::B_DownloadClick);
    connect(B_DownloadAbbruch, &QPushButton::clicked, this, &TIUpdater::B_DownloadAbbruchClick);
    connect(B_Beenden, &QPushButton::clicked, this, &QDialog::reject);

    auto* transfer = new QHBoxLayout;
    transfer->addWidget(ProgressBar, 1);
    transfer->addWidget(B_DownloadAbbruch);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(cb_Auto);
    bottom->addStretch(1);
    bottom->addWidget(B_Beenden);
    auto* top = new QVBoxLayout(this);
    top->setContentsMargins(0, 0, 0, 8);
    top->setSpacing(6);
    top->addWidget(Panel1);
    auto* controls = new QVBoxLayout;
    controls->setContentsMargins(8, 0, 8, 0);
    controls->setSpacing(6);
    controls->addWidget(B_SucheUpdates);
    controls->addWidget(B_Download);
    controls->addLayout(transfer);
    controls->addStretch(1);
    controls->addLayout(bottom);
    top->addLayout(controls);

    // Key preview: the dialog sees every key before its controls.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
    // Children created after the loop above would not be watched, so new controls belong before
    // it.
    installEventFilter(this);

    TempFolder = QDir::tempPath();
    // The program's date is the modification time of its executable, not a version stored in it.
    ProgramDate = QFileInfo(QCoreApplication::applicationFilePath()).lastModified();
    L_PrgDatum->setText(ShortDate(ProgramDate.date()));
    Aborted = 0;
    // close() returns false when the window refuses, for instance after a cancelled save question.
    // Having no parent window counts as consent.
    CloseMainWindow = [this] {
        QWidget* main = parentWidget() ? parentWidget()->window() : nullptr;
        return !main || main->close();
    };
    StartProgram = [](const QString& program) {
        return QProcess::startDetached(program, {}, QFileInfo(program).absolutePath());
    };
    // Leaves the main event loop; outside it (a test) it does nothing.
    EndProgram = [] { QCoreApplication::quit(); };

    // Has to come before the resize below, so that the size hint takes the translated texts into
    // account.
    Localise();
    pf::ui::NameControls(this);
    resize(std::max(255, sizeHint().width()), std::max(221, sizeHint().height()));
}

TIUpdater::~TIUpdater() = default;

// Replaces the German texts for English and French; any other language value leaves them as the
// constructor set them.
void TIUpdater::Localise()
{
    const int l = language_;
    if (l != 1 && l != 2)
        return;
    setWindowTitle(pf::Tr3(l, "Internet Update", "Internet Update", "Mise à jour Internet"));
    Label1->setText(pf::Tr3(l, "Aktuelle Programmversion vom:", "Current version from:", "Version courante du:"));
    Label2->setText(pf::Tr3(l, "Verfügbares Update vom:", "Available update from:", "Version disponible:"));
    Label3->setText(pf::Tr3(l, "Dateigrösse:", "Filesize:", "Taille du fichier:"));
    B_SucheUpdates->setText(pf::Tr3(l, "&Suche nach verfügbarem Update...", "&Search for update...",
                                    "&Recherche d´une mise à jour..."));
    B_Download->setText(pf::Tr3(l, "&Update starten...", "Start &update...", "&Début de la mise à jour..."));
    B_DownloadAbbruch->setText(pf::Tr3(l, "&Abbrechen", "C&ancel", "&Annuler"));
    B_Beenden->setText(pf::Tr3(l, "&Beenden", "&Close", "&Fermer"));
    cb_Auto->setText(pf::Tr3(l, "Au&tomatisch benachrichtigen", "Au&tomatic notification",
                             "&Information automatique"));
}

// "setup.exe" gives "setup.sig", and "setup" without an extension gives "setup_.sig". A name whose
// only dot comes first, such as ".exe", is treated as having no extension.
QString TIUpdater::SignatureFileName() const
{
    const int dot = UpdateFileName.lastIndexOf(u'.');
    return (dot > 0 ? UpdateFileName.left(dot) : UpdateFileName + QStringLiteral("_")) + QStringLiteral(".sig");
}

void TIUpdater::ShowStatus(const QString& text, uint32_t bgr)
{
    QPalette p = L_Status->palette();
    p.setColor(QPalette::WindowText, FromBgr(bgr));
    L_Status->setPalette(p);
    L_Status->setText(text);
}

void TIUpdater::ShowError(const QString& text)
{
    pf::ui::showMessage(this, language_ == 2 ? QStringLiteral("Mise à jour") : QStringLiteral("Update"), text,
                        pf::ui::MsgIcon::Error);
}

// Reports a failure to the user itself, so callers just give up on false without a second message.
bool TIUpdater::ConnectServer()
{
    try {
        ftp_.Connect(UpdateFolder);
        return true;
    } catch (const pf::Error&) {
        // The reason (libcurl's text) is not shown: this message says
        // it all, and it must not carry the account's details.
        pf::ui::showMessage(this, QStringLiteral("Update"),
                            language_ == 0 ? QStringLiteral("Es kann keine Verbindung zum Server aufgebaut werden.")
                                           : QStringLiteral("Can´t connect to the server."),
                            pf::ui::MsgIcon::Error);
        return false;
    }
}

// Reuses an open connection. UpdateDate and UpdateSize are written only when the entry is found;
// otherwise they keep the values of an earlier search.
bool TIUpdater::FindUpdate()
{
    if (!ftp_.Connected() && !ConnectServer())
        return false;
    QStringList lines;
    try {
        lines = ftp_.List();
    } catch (const pf::Error&) {
        // A listing that fails is an empty one.
    }
    TUpdateEntry entry;
    if (!FindUpdateInListing(lines, UpdateFileName, entry))
        return false;
    UpdateDate = entry.Date;
    UpdateSize = entry.Size;
    return true;
}

bool TIUpdater::IsUpdateNewer()
{
    try {
        // The qualifier is required: inside the class the plain name finds this method, which
        // takes no arguments and hides the free function.
        return FindUpdate() && shared::IsUpdateNewer(UpdateDate, ProgramDate);
    } catch (const pf::Error& e) {
        ShowError(e.message());
        return false;
    }
}

void TIUpdater::B_SucheUpdatesClick()
{
    // The event filter has stored the modifiers of the click before this slot runs. The current
    // keyboard state covers a click triggered without such an event, for instance by the shortcut.
    const Qt::KeyboardModifiers held = clickModifiers_ | QGuiApplication::keyboardModifiers();
    // Cleared so that a Ctrl from this click does not carry over to the next one.
    clickModifiers_ = {};
    SearchForUpdate(held & Qt::ControlModifier);
}

// Shows the outcome in the date, size and status labels. Both buttons are off during the search,
// and the download button comes back only with an entry to fetch; an error path goes through
// RestoreButtons() instead.
void TIUpdater::SearchForUpdate(bool activeMode)
{
    // Set ahead of FindUpdate(), which may both connect and request the listing.
    ftp_.SetPassive(!activeMode);
    B_SucheUpdates->setEnabled(false);
    B_Download->setEnabled(false);
    bool found = false;
    try {
        found = FindUpdate();
    } catch (const pf::Error& e) {
        ShowError(e.message());
        RestoreButtons();
        return;
    }
    if (found) {
        L_UpdateDatum->setText(ShortDate(UpdateDate));
        L_UpdateSize->setText(UpdateSizeText(UpdateSize));
    } else {
        L_UpdateDatum->setText(QStringLiteral("???"));
        L_UpdateSize->setText(QStringLiteral("???"));
    }
    // Depends on the entry being there, not on its age: a file that is not newer can still be
    // downloaded.
    B_Download->setEnabled(found);
    B_SucheUpdates->setEnabled(true);
    const int l = language_;
    // Also reached when the connection failed, after ConnectServer() has shown its message.
    if (!found)
        ShowStatus(l == 0 ? QStringLiteral("- kein Update verfügbar-") : QStringLiteral("- no update available -"),
                   0xB3FFB3);
    else if (shared::IsUpdateNewer(UpdateDate, ProgramDate))
        ShowStatus(pf::Tr3(l, "Aktualisierung empfohlen!", "Update recommended!", "Mise à jour recommandé!"), 0x8080FF);
    else
        ShowStatus(pf::Tr3(l, "+++ aktuell +++", "+++ up-to-date +++", "+++ à jour +++"), 0xB3FFB3);
}

// Progress callback of the transfer; returning false asks it to stop. Since events are processed
// here, a click on cancel runs inside this call and is visible in Aborted right after.
bool TIUpdater::FTPWork(int64_t bytes)
{
    // Limited before the cast, so a large count cannot overflow int. QProgressBar also ignores
    // values beyond its maximum.
    ProgressBar->setValue(static_cast<int>(std::min<int64_t>(bytes, ProgressBar->maximum())));
    // Keeps the window alive and lets the cancel button be pressed.
    QCoreApplication::processEvents();
    return !Aborted;
}

// Brings the dialog back to its idle state after a download attempt, with the cancel button off.
void TIUpdater::RestoreButtons()
{
    Aborted = 0;
    downloading_ = false;
    B_SucheUpdates->setEnabled(true);
    B_Download->setEnabled(true);
    B_Beenden->setEnabled(true);
    B_DownloadAbbruch->setEnabled(false);
}

void TIUpdater::ShowCheckFailure(const QString& reason)
{
    ShowError(pf::Tr3(language_,
                      "Das heruntergeladene Update hat die Echtheitsprüfung nicht bestanden und wurde gelöscht.",
                      "The downloaded update failed the authenticity check and was deleted.",
                      "La mise à jour téléchargée n'a pas passé le contrôle d'authenticité et a été supprimée.") +
              QStringLiteral("\n\n") + reason);
}

// Runs twice for each started update: after the download and again just before the start. Both
// times it uses the signature stored in signature_. The reason is meaningful only when the result
// is false, and reading the content may throw pf::Error.
bool TIUpdater::CheckDownload(QString& reason)
{
    // Tested first, so that content is not judged if the path no longer leads to the file that was
    // downloaded.
    if (!download_.StillSameFile()) {
        reason = QStringLiteral("the downloaded file was replaced");
        return false;
    }
    const TSignatureVerdict verdict =
        VerifyDetachedSignature(download_.ReadContent(MaxDownloadBytes), signature_, settings_.PublisherKey);
    reason = verdict.Reason;
    return verdict.Valid;
}

// False means that nothing may be started; B_DownloadClick() then removes the file, which covers
// the early returns here that do not. Errors thrown by the file or the transfer are left to that
// caller too.
bool TIUpdater::DownloadAndCheck()
{
    const int l = language_;
    // Checked before anything is created on disk. With the default limit 1073741824 bytes still
    // pass and 1073741825 are refused.
    if (UpdateSize > MaxDownloadBytes) {
        ShowError(pf::Tr3(l, "Das Update (%1) ist größer als die %2, die ein Update haben darf, und wurde nicht heruntergeladen.",
                          "The update (%1) is larger than the %2 an update may have and was not downloaded.",
                          "La mise à jour (%1) dépasse les %2 permis pour une mise à jour et n'a pas été téléchargée.")
                      .arg(ByteCount(l, UpdateSize), ByteCount(l, MaxDownloadBytes)));
        return false;
    }
    download_.Create(TempFolder, UpdateFileName);
    if (!ftp_.Connected() && !ConnectServer())
        return false;
    // At least 1, because an empty file would otherwise give the busy bar, and at most the largest
    // int, because MaxDownloadBytes can be changed from outside.
    ProgressBar->setRange(0, static_cast<int>(std::clamp<int64_t>(UpdateSize, 1, std::numeric_limits<int>::max())));
    ProgressBar->setValue(0);
    // The listed size (at most the limit, above) bounds the transfer: a file
    // that grew on the server since the search is never taken in whole.
    const TFtpClient::GetResult got = ftp_.Get(
        UpdateFileName, [this](const char* data, size_t size) { return download_.Write(data, size); },
        [this](int64_t bytes) { return FTPWork(bytes); }, UpdateSize);
    // Handled apart from the other incomplete results because it needs an explanation; a transfer
    // the user cancelled ends silently below.
    if (got == TFtpClient::GetResult::TooLarge) {
        download_.Remove();
        ProgressBar->setValue(0);
        ShowError(pf::Tr3(l, "Das Update auf dem Server ist größer als die %1, die das Verzeichnis angibt. Der Download wurde abgebrochen und gelöscht.",
                          "The update on the server is larger than the %1 its listing states. The download was stopped and deleted.",
                          "La mise à jour sur le serveur dépasse les %1 indiqués dans la liste. Le téléchargement a été interrompu et supprimé.")
                      .arg(ByteCount(l, UpdateSize)));
        return false;
    }
    // Aborted is tested as well, since cancel may be clicked during the last progress call, when
    // the transfer still ends as complete.
    if (got != TFtpClient::GetResult::Complete || Aborted) {
        download_.Remove();
        return false;
    }
    download_.Finish();
    // Drops the signature of an earlier download, so a failed fetch cannot leave it in place for
    // this file.
    signature_.clear();
    QString reason;
    try {
        signature_ = ftp_.GetSmall(SignatureFileName(), MaxSignatureBytes);
    } catch (const pf::Error& e) {
        reason = QStringLiteral("the signature \"%1\" could not be downloaded: %2").arg(SignatureFileName(),
                                                                                         e.message());
    }
    // An empty reason means that the signature arrived. If it did not, the check is skipped and
    // the update is refused just like one with a wrong signature.
    if (reason.isEmpty() && CheckDownload(reason))
        return true;
    download_.Remove();
    ShowCheckFailure(reason);
    return false;
}

// Frames the whole download: sets the state and buttons, turns errors into a message and restores
// the buttons at the end. After a refusal Remove() can run twice, in DownloadAndCheck() and here,
// so it has to tolerate repeated calls.
void TIUpdater::B_DownloadClick()
{
    Aborted = 0;
    downloading_ = true;
    B_SucheUpdates->setEnabled(false);
    B_Download->setEnabled(false);
    B_Beenden->setEnabled(false);
    B_DownloadAbbruch->setEnabled(true);
    bool ready = false;
    try {
        ready = DownloadAndCheck();
    } catch (const pf::Error& e) {
        download_.Remove();
        // Cleared before the message opens: while the flag is set, closing the dialog is treated
        // as cancelling a transfer.
        downloading_ = false;
        ShowError(e.message());
    }
    // OfferStart() needs the idle state, because it closes windows, and closing this dialog with
    // the flag set would merely cancel.
    downloading_ = false;
    if (ready)
        OfferStart();
    else
        download_.Remove();
    // Runs even after OfferStart() has ended the dialog, so the object must outlive that call.
    RestoreButtons();
}

// The order matters: the user agrees, the main window closes, the file is checked, the program
// starts. Up to the closing of the main window a refusal just deletes the download and leaves the
// editor running.
void TIUpdater::OfferStart()
{
    const int l = language_;
    const pf::ui::MsgButton answer =
        pf::ui::ask(this, l == 2 ? QStringLiteral("Mise à jour") : QStringLiteral("Update"),
                    pf::Tr3(l, "Programm beenden und Update starten?", "Exit program and start update?",
                            "Voulez-vous quitter le programme pour effectuer la mise à jour ?"),
                    pf::ui::Ok | pf::ui::Cancel, pf::ui::Ok, pf::ui::MsgIcon::Question);
    if (answer != pf::ui::Ok) {
        download_.Remove();
        return;
    }
    // An unsaved project would be lost: without the main window's consent
    // nothing starts and the editor keeps running.
    if (!CloseMainWindow || !CloseMainWindow()) {
        download_.Remove();
        return;
    }
    QString reason;
    bool checked = false;
    try {
        // Repeated here because the question and the main window's own queries can stay open for
        // any length of time, during which the file on disk could change.
        checked = CheckDownload(reason);
    } catch (const pf::Error& e) {
        reason = e.message();
    }
    if (!checked) {
        download_.Remove();
        ShowCheckFailure(reason);
    } else if (!StartProgram || !StartProgram(download_.Path())) {
        download_.Remove();
        ShowError(pf::Tr3(l, "Das Update konnte nicht gestartet werden.", "The update could not be started.",
                          "La mise à jour n'a pas pu être lancée."));
    } else {
        // The started program runs from this file, so this is the one path that does not remove
        // it.
        download_.Keep();
    }
    // The main window has closed: the editor ends whatever became of the update.
    done(QDialog::Rejected);
    if (EndProgram)
        EndProgram();
}

// Does not wait for the transfer to end: it sets Aborted, and DownloadAndCheck() removes the
// partial file once the transfer has returned.
void TIUpdater::B_DownloadAbbruchClick()
{
    ftp_.Abort();
    ProgressBar->setValue(0);
    Aborted = 1;
}

void TIUpdater::reject()
{
    // Escape and the close box cancel a running transfer; the dialog closes
    // only when it is idle.
    if (downloading_) {
        B_DownloadAbbruchClick();
        return;
    }
    // QDialog::reject() calls the virtual done(), which closes the connection.
    QDialog::reject();
}

void TIUpdater::done(int result)
{
    ftp_.Disconnect();
    QDialog::done(result);
}

// The close event is ignored during a transfer, because DownloadAndCheck() is still on the call
// stack and uses this object.
void TIUpdater::closeEvent(QCloseEvent* event)
{
    if (downloading_) {
        B_DownloadAbbruchClick();
        event->ignore();
        return;
    }
    // For a visible dialog the base class goes on to reject() and done(), which disconnects once
    // more, so Disconnect() must accept a second call.
    ftp_.Disconnect();
    QDialog::closeEvent(event);
}

void TIUpdater::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // ProgramDate is public and may have been changed since the constructor filled the label.
    L_PrgDatum->setText(ShortDate(ProgramDate.date()));
    PlaceControlMark();
}

void TIUpdater::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    PlaceControlMark();
}

void TIUpdater::PlaceControlMark()
{
    // Three pixels larger on each side: two for the red stroke and one as a gap to the button. A
    // button of 200 by 23 gets a mark of 206 by 29.
    SH_Control->setGeometry(B_SucheUpdates->geometry().adjusted(-3, -3, 3, 3));
    SH_Control->raise();
}

void TIUpdater::ShowControlMark(bool on) { SH_Control->setVisible(on); }

// Sees the events of the dialog and its controls and only takes notes: it tracks Ctrl for the red
// mark and the modifiers for the next search click. The base class result is returned, so the
// controls still get their events.
bool TIUpdater::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        const auto* key = static_cast<QKeyEvent*>(event);
        bool ctrl = key->modifiers() & Qt::ControlModifier;
        // For the Ctrl key itself the reported modifiers can describe the state before the event,
        // so press or release decides instead.
        if (key->key() == Qt::Key_Control)
            ctrl = event->type() == QEvent::KeyPress;
        // Releasing another key while Ctrl stays down changes nothing, so the mark remains until
        // Ctrl is let go.
        if (event->type() == QEvent::KeyPress && ctrl)
            ShowControlMark(true);
        else if (event->type() == QEvent::KeyRelease && !ctrl)
            ShowControlMark(false);
        // Remembers the modifiers for a click made with the keyboard, such as Ctrl with the space
        // bar.
        if (watched == B_SucheUpdates)
            clickModifiers_ = key->modifiers();
        break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
        // The filter runs before the button handles the release and emits clicked, so the value is
        // ready when B_SucheUpdatesClick() reads it.
        if (watched == B_SucheUpdates)
            clickModifiers_ = static_cast<QMouseEvent*>(event)->modifiers();
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace shared
