#include "platiq/model/objekt_outline.h"

#include "platiq/model/geometry.h"

namespace plq {

// Stand-in until outline polygons exist: the repaint rectangle encloses the
// outline with its clearance around it, symmetrically, so centres taken from
// it are right and extents are generous.
TRect ObjektOutlineBounds(const TObjekt& obj) { return ObjektRect(obj); }

}  // namespace plq
