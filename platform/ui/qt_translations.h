#pragma once
// Qt's own texts (the standard buttons Yes, No, Cancel, the file dialogs) in
// the program's language, from Qt's translation files (Debian package
// qt6-translations-l10n).

namespace pf::ui {

// Replaces the Qt translation installed before by the one for `language`
// (0 German, 1 English, 2 French); English needs none. False when the
// translation file is missing: Qt's texts then stay English.
bool InstallQtTranslations(int language);

}  // namespace pf::ui
