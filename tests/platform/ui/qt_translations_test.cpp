/*
 * Installs the Qt translation for a language number and reads the captions of newly built standard
 * buttons. English comes last on purpose, after German and French, so a caption left over from
 * either would show.
 */
#include "platform/ui/qt_translations.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

QString YesText()
{
    // A new box on each call takes its captions from the translation installed at that moment.
    QDialogButtonBox box(QDialogButtonBox::Yes | QDialogButtonBox::No | QDialogButtonBox::Cancel);
    return box.button(QDialogButtonBox::Yes)->text() + u'|' + box.button(QDialogButtonBox::No)->text() + u'|' +
           box.button(QDialogButtonBox::Cancel)->text();
}

}  // namespace

TEST(QtTranslations, StandardButtonsSpeakTheChosenLanguage)
{
    ASSERT_TRUE(pf::ui::InstallQtTranslations(0)) << "qt6-translations-l10n is missing";
    EXPECT_EQ(YesText(), "&Ja|&Nein|Abbrechen");
    ASSERT_TRUE(pf::ui::InstallQtTranslations(2));
    EXPECT_EQ(YesText(), "&Oui|&Non|Annuler");
    // Switching back to English leaves no translation behind.
    EXPECT_TRUE(pf::ui::InstallQtTranslations(1));
    EXPECT_EQ(YesText(), "&Yes|&No|Cancel");
}
