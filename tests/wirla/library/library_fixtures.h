#pragma once
// Symbols and library files the library tests build.
#include "wirla/elements/bauteil.h"
#include "wirla/elements/document.h"

#include <QString>

namespace wirla::testlib {

// A symbol: a component whose body is a rectangle of w x h (0.1 mm, pen width 1) at (x, y).
std::unique_ptr<TElement> Symbol(float x, float y, float w, float h);
// Appends a family at `at`: a parent symbol (100 x 100 at the origin) and
// `children` child parts (40 x 40) that name it by id; the links are made
// when the list is read or linked. Returns the parent.
TBauteil* AddFamily(TElementList& list, TElementList::iterator at, int children);
// A library page named `name` with `count` symbols of varying size.
std::unique_ptr<TPage> LibraryPage(const QString& name, int count);
// Writes a library file; returns its path.
QString WriteLibrary(const QString& folder, const QString& file, const QString& name, int count);

}  // namespace wirla::testlib
