#pragma once
// The user-interface language of the editors: 0 German, 1 English, 2 French.
#include "platform/folders.h"

#include <QString>

namespace pf {

// Key "Sprache" of section "Sprache" in "SPRACHE.INI" in the program folder
// (the file name is matched without regard to case, as on Windows). A missing
// or unreadable file, or a value outside 0..2, gives 0: every text of the
// programs exists in these three languages only.
int ReadLanguageIndex(const QString& programDir = ProgramDir());

// The text for `language`; German for any value outside 0..2. UTF-8 literals.
QString Tr3(int language, const char* de, const char* en, const char* fr);

}  // namespace pf
