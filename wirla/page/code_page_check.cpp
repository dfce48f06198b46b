// The Windows-1252 guard of typed and pasted texts: what the file cannot
// hold is named once and the text takes its saved form at once.
#include "wirla/page/code_page_check.h"

#include "platform/language.h"
#include "platform/ui/message_box.h"
#include "wirla/elements/record_strings.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTableWidget>

#include <functional>

namespace wirla {

namespace {

// When a guarded dialog is accepted, its fields are read one after another, and fit replaces each
// text that would lose characters while adding them to one shared list. That list then goes
// through TellLostCharacters, so several bad fields still give a single message. Code that takes
// over one text without a dialog can call TellLostCharacters directly.
QString spaced(const QString& lost)
{
    QStringList parts;
    for (qsizetype i = 0; i < lost.size(); ++i) {
        QString c(lost.at(i));
        // A character above U+FFFF occupies two QChars, which must stay together to be readable. A
        // string of three QChars holding U+03A9 and U+1F600 thus gives two parts.
        if (lost.at(i).isHighSurrogate() && i + 1 < lost.size())
            c += lost.at(++i);
        parts << c;
    }
    return parts.join(u' ');
}

// Fits one text, collecting what it loses.
void fit(const QString& text, QString& lost, const std::function<void(const QString&)>& set)
{
    // A text that loses nothing is not set again, which leaves its cursor and undo history alone.
    if (LostCharacters(text).isEmpty())
        return;
    // What earlier fields lost is put in front and tested again along with this text, so the list
    // carries on across fields.
    lost = LostCharacters(lost + text);
    set(StorableText(text));
}

}  // namespace

QString LostCharactersText(int language, const QString& lost)
{
    return pf::Tr3(language, "Diese Zeichen kann das Dokument nicht speichern: %1\rSie werden durch \"?\" ersetzt.",
                   "The document cannot store these characters: %1\rThey are replaced by \"?\".",
                   "Le document ne peut pas enregistrer ces caractères : %1\rIls sont remplacés par \"?\".")
        .arg(spaced(lost));
}

void TellLostCharacters(QWidget* parent, int language, const QString& lost)
{
    // Without a parent the box belongs to the active window.
    if (!lost.isEmpty())
        pf::ui::showMessage(parent ? parent : QApplication::activeWindow(), QStringLiteral("Wirla"),
                            LostCharactersText(language, lost), pf::ui::MsgIcon::Warning);
}

void GuardDocumentText(QDialog& dialog, int language, std::vector<QWidget*> fields)
{
    // Guarded pointers, because a field may be destroyed before the dialog is accepted; such
    // entries are skipped.
    std::vector<QPointer<QWidget>> watched(fields.begin(), fields.end());
    QObject::connect(&dialog, &QDialog::accepted, &dialog, [&dialog, language, watched] {
        QString lost;
        for (const QPointer<QWidget>& w : watched) {
            if (!w)
                continue;
            if (auto* e = qobject_cast<QLineEdit*>(w.data())) {
                fit(e->text(), lost, [e](const QString& s) { e->setText(s); });
            } else if (auto* m = qobject_cast<QPlainTextEdit*>(w.data())) {
                fit(m->toPlainText(), lost, [m](const QString& s) { m->setPlainText(s); });
            } else if (auto* c = qobject_cast<QComboBox*>(w.data())) {
                // A fixed list offers no free text, so only editable boxes are fitted.
                if (c->isEditable())
                    fit(c->currentText(), lost, [c](const QString& s) { c->setEditText(s); });
            } else if (auto* t = qobject_cast<QTableWidget*>(w.data())) {
                // Cells that never received an item return null and are passed over.
                for (int r = 0; r < t->rowCount(); ++r)
                    for (int col = 0; col < t->columnCount(); ++col)
                        if (QTableWidgetItem* item = t->item(r, col))
                            fit(item->text(), lost, [item](const QString& s) { item->setText(s); });
            }
        }
        // The accepted dialog is already hidden at this point, so the message goes to its parent.
        TellLostCharacters(dialog.parentWidget(), language, lost);
    });
}

}  // namespace wirla
