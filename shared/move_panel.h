#pragma once
// TMovePanel: a save-under sprite. A small picture, drawn by its owner, is
// put on a window's pixels at a point; the pixels it covers are kept and put
// back when it moves on or is hidden, so the window never repaints for it.
// The board editor shows its hover label with it, the schematic editor its
// measure read-out and link tips.
#include <QImage>
#include <QPoint>

namespace pf {
class Surface;
}

namespace shared {

class TMovePanel {
public:
    TMovePanel() = default;
    TMovePanel(int width, int height) { Init(width, height); }

    // Position (0, 0), hidden, both pictures of the given size.
    void Init(int width, int height);
    void Done();

    // Puts the sprite at `point` (window pixels, its top left corner) on
    // `view`, first putting back what it covered where it was.
    void ShowAt(pf::Surface& view, QPoint point);
    // Puts back what the sprite covers; nothing when it is hidden.
    void Hide(pf::Surface& view);

    QPoint Position;
    bool Shown = false;
    QImage Sprite;     // the owner draws into it
    QImage SaveUnder;  // what the sprite covers while shown
};

}  // namespace shared
