#pragma once
// A small board that uses every element kind in its notable variants, built
// in code so that every test of the board subsystems can load the same one:
// pads of every shape (turned and straight, thermal and not, via, bare
// hole), SMD pads at 0, 45, nearly 90, 90, 180 and 30 degrees, full, partial
// and filled rings, solid, hatched, keep-out and mask-only zones, tracks
// with round and flat ends on every layer, vector texts with a visible and a
// hidden component label, and a board outline.
//
// Every element carries a unique `Name` to find it by. Coordinates are
// whole units where the kind allows it.
#include "platiq/model/objekt.h"

#include <QString>

namespace fixture {

// 60 x 40 mm.
constexpr int32_t BoardWidth = 600000;
constexpr int32_t BoardHeight = 400000;

// Appends the elements to `list`.
void AddEveryKind(plq::TObjektList& list);
// Appends columns x rows copies of them side by side, one board size apart,
// row by row downwards.
void AddEveryKindCopies(plq::TObjektList& list, int columns, int rows);

// A fresh program state and a project whose only board, current, is this
// one: its size, inner layers on, its elements in `G.Objekte`. Ground planes
// stay off; tests switch them on.
void LoadEveryKindBoard();

// The element of that name (nullptr when there is none).
plq::TObjekt* Find(const plq::TObjektList& list, const QString& name);

// Every field of every element (strokes included) as text, floats by their
// bits; one line per element.
QString DumpElements(const plq::TObjektList& list);

}  // namespace fixture
