#pragma once
// Symbols and library files the library tests build.
#include "wirla/elements/document.h"

#include <QString>

namespace wirla::testlib {

// A symbol: a component whose body is a rectangle of w x h (0.1 mm, pen width 1) at (x, y).
std::unique_ptr<TElement> Symbol(float x, float y, float w, float h);
// A library page named `name` with `count` symbols of varying size.
std::unique_ptr<TPage> LibraryPage(const QString& name, int count);
// Writes a library file; returns its path.
QString WriteLibrary(const QString& folder, const QString& file, const QString& name, int count);

}  // namespace wirla::testlib
