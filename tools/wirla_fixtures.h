#pragma once
// Element lists the Wirla tests and wirla-harness build in code: the
// showcase drawing (every line end in three sizes, every dash pattern two-
// coloured, circles, ellipses, arcs, chords, a mirrored arc, rounded
// rectangles, Bezier curves, dots, polygons and nested groups), its
// rendering and its SVG.
#include "wirla/elements/element.h"

#include <QByteArray>
#include <QImage>
#include <QSize>

namespace wirla::fixtures {

// Page size of the showcase in 0.1 mm.
constexpr int kShowcaseWidth = 1400;
constexpr int kShowcaseHeight = 1000;

TElementList Showcase();
// A page of `count` mixed elements spread over width x height (0.1 mm),
// the same for the same seed.
TElementList MixedPage(int count, int width, int height, unsigned seed = 1);

QByteArray WriteStream(const TElementList& list);
// Reads a whole element stream (version 70); throws pf::FormatError.
TElementList ReadStream(const QByteArray& data, const QString& fileName = QString());

// Paints the elements on a white image of `size` pixels at `zoom` pixels per 0.1 mm.
QImage Render(const TElementList& list, QSize size, double zoom);
// The page as SVG (view box width x height in 0.1 mm).
QByteArray Svg(const TElementList& list, int width, int height, const QString& title);
// Width and height (0.1 mm) of a page that holds every element, with a margin.
QSize PageSizeFor(const TElementList& list);

}  // namespace wirla::fixtures
