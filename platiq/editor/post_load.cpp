/*
 * Runs the group renumbering on the current object list first, then the text conversion with the
 * caller's dialog and resolution.
 */
#include "platiq/editor/post_load.h"

#include "platiq/editor/group_ids.h"
#include "platiq/model/platine.h"
#include "platiq/model/vector_text.h"

namespace plq {

void RunPostLoadSteps(TTextProps& textDialog, double pixelsPerInch)
{
    RenumberGroups(G.Objekte, true);
    ConvertTextsAllBoards(textDialog, pixelsPerInch);
}

}  // namespace plq
