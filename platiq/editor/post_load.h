#pragma once
// What the program does with every project it has just read, before it is
// shown or saved: the harness runs the same, so that both write the same file.
namespace plq {

struct TTextProps;

// Compacts the group and component ids of the current board, turns old
// TrueType texts into vector texts through the text dialog's values at the
// window's resolution, and releases component labels left without their
// component.
void RunPostLoadSteps(TTextProps& textDialog, double pixelsPerInch);

}  // namespace plq
