#pragma once
// Attaches what the editing part of the main window asks of the panels: the
// grid dialog for new user grids, the grid-key dialog, and the photo view's
// receivers (side and scroll position, closing).
namespace plq {

class TForm1;

void AttachGridAndPhotoView(TForm1& form);

}  // namespace plq
