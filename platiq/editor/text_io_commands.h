#pragma once
// The commands of the Extras menu that exchange board elements with other
// programs as text records: import places the file's elements like a paste,
// export writes every element of the current board.

namespace plq {

class TForm1;

void AttachTextIOCommands(TForm1& form);
void ImportTextIOCommand(TForm1& form);
void ExportTextIOCommand(TForm1& form);

}  // namespace plq
