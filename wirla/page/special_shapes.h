#pragma once
// The special shapes of the special-shape tool: a regular polygon, a star,
// a table (a group of lines and cell texts) and a sine curve, made from the
// special-shape dialog's choices and fitted into the dragged rectangle.
#include "wirla/elements/element.h"

#include <QString>

namespace wirla {

struct TSpecialShapeOptions {
    int Page = 1;  // 0 polygon, 1 star, 2 table, 3 sine curve
    int Corners = 5;
    int AngleOffset = 0;
    bool PolygonAsArea = true;  // else a closed polyline
    int StarPoints = 5;
    int StarDepth = 50;  // percent of the radius
    int StarAngleOffset = 0;
    bool StarAsArea = true;
    int Columns = 3;
    int Rows = 3;
    bool TableFrame = true;
    bool TableTexts = false;
    int TextHeight = 80;  // percent of the cell height
    int SinePeriods = 1;
};

// The choices of the special-shape dialog; the dialog writes them, the tool reads them.
TSpecialShapeOptions& SpecialShapeOptions();

// The element of a special shape, not yet laid out.
std::unique_ptr<TElement> NewSpecialShape(const TSpecialShapeOptions& o);
// Places the shape's points (and texts) in the rectangle from (Left, Top)
// to (Right, Bottom), 0.1 mm; the corners keep the order they were dragged in.
void LayoutShape(TElement& e, const TSpecialShapeOptions& o, const TFloatRect& r);
// The special-shape tool: its element factory and the layout of each kind
// it makes, in the page tools' tables. Called once at start.
void RegisterSpecialShapeTool();
// The special-shape tool's rubber band (in ellipse mode for the regular
// polygon) follows the preview of the shape being dragged: drawn with it,
// erased with it.
class TPageTools;
void FollowShapePreview(TPageTools& tools, pf::Canvas* canvas);

// "A".."Z", then "AA".."AZ", "BA"...: the letters of a table column from 1.
QString ColumnLetters(int column);

}  // namespace wirla
