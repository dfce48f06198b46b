// The program-wide state block G of the schematic editor.
#include "wirla/elements/state.h"

namespace wirla {

TWirlaState G;

void ResetState() { G = TWirlaState(); }

}  // namespace wirla
