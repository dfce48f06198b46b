#pragma once
// Gives the main window the commands and panels of the units the editor does
// not link (library, output, parts lists). The program and the tests that
// walk the command surface attach through this one function, so both see the
// same window.
namespace wirla {

class TForm1;

void AttachAll(TForm1& form);

}  // namespace wirla
