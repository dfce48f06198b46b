#pragma once
// Tight bounds of an element's copper outline.
#include "platiq/model/objekt.h"

namespace plq {

TRect ObjektOutlineBounds(const TObjekt& obj);

}  // namespace plq
