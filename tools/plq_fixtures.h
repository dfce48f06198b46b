#pragma once
// Projects built in code for the tests, the fuzz corpus and the benchmarks,
// so that every one of them sees the same element kinds and file flags.
#include "platiq/model/project_file.h"

#include <memory>

namespace plq_fixtures {

// Three boards holding every element kind and every flag the file format
// treats specially: pad links, autorouted tracks with and without end pads,
// a mask-only zone and one on an inner layer, keep-out and hatched zones,
// rings and arcs, vector texts with strokes, component labels with their
// block (one hidden), nested groups, reserved bytes, non-ASCII text, strings
// at their length limits, the project information; the second board is
// current and the third empty.
std::unique_ptr<plq::TProjectData> SampleProject();

// One board of `elements` elements of all kinds, linked pads and autorouted
// tracks among them.
std::unique_ptr<plq::TProjectData> LargeProject(int elements);

}  // namespace plq_fixtures
