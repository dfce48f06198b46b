/*
 * Edits the project's title, author, company and comment through a copy held in the controls.
 * Showing the dialog runs FormShow, which loads Project.Info; OK runs accept, which calls
 * StoreInfo before closing. ShowProjectInfo wraps one such round and sets G.Modified after OK, so
 * closing the dialog any other way leaves the project as it was.
 */
#include "platiq/panels/projekt_info_dlg.h"

#include "platform/language.h"
#include "platform/ui/accessible_names.h"
#include "platform/ui/help.h"
#include "platiq/model/platine.h"
#include "platiq/model/view_state.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTextCursor>
#include <QVBoxLayout>

namespace plq {

namespace {

QLabel* Caption(QWidget* parent, const char* name, const QString& text, QWidget* buddy)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setBuddy(buddy);
    return l;
}

}  // namespace

TProjektInfoDlg::TProjektInfoDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ProjektInfoDlg"));
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    const int l = G.Language;
    setWindowTitle(pf::Tr3(l, "Projektinfo", "Project info", "Infos Projet"));

    GroupBox1 = new QGroupBox(this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto edit = [this](const char* name) {
        auto* e = new QLineEdit(GroupBox1);
        e->setObjectName(QString::fromLatin1(name));
        e->setMaxLength(MaxLine);
        return e;
    };
    E_Titel = edit("E_Titel");
    E_Autor = edit("E_Autor");
    E_Firma = edit("E_Firma");
    // The edits have to exist before their captions, because each caption takes its field as
    // buddy.
    Label1 = Caption(GroupBox1, "Label1", pf::Tr3(l, "Titel:", "Title:", "Titre:"), E_Titel);
    Label2 = Caption(GroupBox1, "Label2", pf::Tr3(l, "Autor:", "Author:", "Auteur:"), E_Autor);
    Label3 = Caption(GroupBox1, "Label3", pf::Tr3(l, "Firma:", "Company:", "Société:"), E_Firma);
    auto* fields = new QGridLayout(GroupBox1);
    fields->addWidget(Label1, 0, 0);
    fields->addWidget(E_Titel, 0, 1);
    fields->addWidget(Label2, 1, 0);
    fields->addWidget(E_Autor, 1, 1);
    fields->addWidget(Label3, 2, 0);
    fields->addWidget(E_Firma, 2, 1);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab leaves the memo instead of typing a tab character into the comment.
    Memo1->setTabChangesFocus(true);
    Label4 = Caption(this, "Label4", pf::Tr3(l, "Kommentar:", "Comment:", "Commentaires:"), Memo1);
    connect(Memo1, &QPlainTextEdit::textChanged, this, &TProjektInfoDlg::LimitComment);

    Button1 = new QPushButton(QStringLiteral("&OK"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setDefault(true);
    // accept is virtual, so this connection reaches the override below and the values are stored.
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Button1);

    auto* top = new QVBoxLayout(this);
    top->addWidget(GroupBox1);
    top->addWidget(Label4);
    top->addWidget(Memo1, 1);
    top->addLayout(buttons);
    resize(286, 336);

    pf::ui::InstallHelpButton(this, [this] {
        if (OnHelpRequest)
            OnHelpRequest(HelpTopic);
    });
    pf::ui::NameControls(this);
}

// QPlainTextEdit has no maximum length of its own, so the limit is applied after every change by
// cutting the text from its end.
void TProjektInfoDlg::LimitComment()
{
    const QString text = Memo1->toPlainText();
    if (text.size() <= MaxComment)
        return;
    // Without the blocker, setPlainText would emit textChanged and call this method again from
    // within itself.
    const QSignalBlocker block(Memo1);
    Memo1->setPlainText(text.left(MaxComment));
    // Replacing the text puts the cursor at the start; moving it to the end lets typing go on
    // there.
    Memo1->moveCursor(QTextCursor::End);
}

void TProjektInfoDlg::FormShow()
{
    const TProjectInfo& info = Project.Info;
    E_Titel->setText(info.Title.left(MaxLine));
    E_Autor->setText(info.Author.left(MaxLine));
    E_Firma->setText(info.Company.left(MaxLine));
    QString comment = info.Comment;
    // The project stores line breaks as CR LF, the memo uses a single LF. A break therefore counts
    // as one character towards MaxComment: "a\r\nb" is four characters in the project and three
    // here.
    comment.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    Memo1->setPlainText(comment);
}

// Const because only the shared Project changes, not the dialog. The line breaks grow back to CR
// LF, so a stored comment can be longer than MaxComment.
void TProjektInfoDlg::StoreInfo() const
{
    TProjectInfo& info = Project.Info;
    info.Title = E_Titel->text();
    info.Author = E_Autor->text();
    info.Company = E_Firma->text();
    info.Comment = Memo1->toPlainText().split(u'\n').join(QStringLiteral("\r\n"));
}

void TProjektInfoDlg::showEvent(QShowEvent* event)
{
    FormShow();
    QDialog::showEvent(event);
}

void TProjektInfoDlg::accept()
{
    // Stored before the base class ends exec, so the caller finds the new values in Project.Info
    // when it returns.
    StoreInfo();
    QDialog::accept();
}

bool ShowProjectInfo(QWidget* parent, std::function<void(int)> help)
{
    TProjektInfoDlg dlg(parent);
    dlg.OnHelpRequest = std::move(help);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    // Set after every OK, even when no field was changed.
    G.Modified = 1;
    return true;
}

}  // namespace plq
