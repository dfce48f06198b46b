#pragma once
// The board view's own cursors, drawn here: 1 magnifier ("LUPE"), 2 test
// probe ("TEST"), 3 node changer ("CHANGER"), 4 connection ("CONNECT"),
// 5 autorouter ("AUTOROUTE"), 6 ring ("RING") and 7 scissors ("TRENNEN"),
// and which one each tool mode shows.
#include <QCursor>

#include <cstdint>

namespace plq {

enum TBoardCursor : int {
    CursorArrow = 0,
    CursorLupe = 1,
    CursorTest = 2,
    CursorChanger = 3,
    CursorConnectPads = 4,
    CursorAutoRoute = 5,
    CursorRing = 6,
    CursorTrennen = 7,
};

// The cursor of that number; the arrow for 0 and any other number.
QCursor BoardCursor(int number);
// The number of the cursor a tool mode shows on the board once chosen.
int ModeCursor(uint8_t mode);

}  // namespace plq
