#pragma once
// The thermal-relief spokes that join a pad to an automatic ground plane,
// painted over the plane after the clearances have been cut out of it.
#include "platform/canvas.h"
#include "platiq/model/objekt.h"

namespace plq {

// The spokes of a through-hole pad that are on for `layer`.
void PaintPadThermals(TObjekt& obj, pf::Canvas& canvas, int layer);
// The spokes of an SMD pad (its layer-1 spoke byte, whatever its layer).
void PaintSmdThermals(TObjekt& obj, pf::Canvas& canvas);

}  // namespace plq
