#pragma once
// The frame of what gets milled or drilled: the outline bounds of every
// element on copper top, copper bottom or the outline layer and of every via
// on an inner layer, without keep-out areas, bare holes and mask-only zones.
// Mirrored milling output and the drill data that matches it reflect across
// its middle.
#include "platiq/model/objekt.h"

namespace plq {

TRect MillingBoardFrame();

inline int32_t MirrorAcrossX(const TRect& frame, int32_t x) { return frame.Left + frame.Right - x; }
inline int32_t MirrorAcrossY(const TRect& frame, int32_t y) { return frame.Top + frame.Bottom - y; }

}  // namespace plq
