#pragma once
// Project and macro files of versions 0 to 5, read and converted to the
// current model on the way: lengths from 10 um to 0.1 um, old records onto
// the element, old via pairs merged into via pads, old lines into tracks,
// pad outlines rebuilt. Nothing is ever written in these versions.
//
// The versions differ in their element record and in a few list features;
// each version's differences are one row of a table in the source.
#include "platiq/model/project_file.h"

#include <QString>

#include <memory>

namespace pf {
class BinaryReader;
}

namespace plq {

// The project after its 4-byte header, for version 0 to 5. Throws
// pf::FormatError for anything it cannot read. Old TrueType texts stay
// elements of kind 3 until ConvertTrueTypeTexts runs after installing.
std::unique_ptr<TProjectData> ReadOldProject(pf::BinaryReader& reader, int version);

// The element list of version 0 to 5 with every conversion of its version;
// what a macro file of that version holds after its header. Appends to
// `list` only when the whole list was read.
void ReadOldObjektList(pf::BinaryReader& reader, int version, TObjektList& list);

// Elements on copper layer 1 move to layer 3 and those on layer 3 to layer 1.
void SwapCopperLayers(TObjektList& list);

// The warning after loading a file of version 0 to 3, in the current language.
QString OldVersionNotice();

}  // namespace plq
