#pragma once
// Texts, text frames, contacts and components the Wirla tests, the
// benchmark and wirla-harness build in code.
#include "wirla/elements/bauteil.h"
#include "wirla/elements/text_rect.h"

#include <QImage>

namespace wirla::fixtures {

constexpr int kTextShowcaseWidth = 1400;
constexpr int kTextShowcaseHeight = 1000;

std::unique_ptr<TText> MakeText(const QString& s, TFloatPoint at, int height, const QString& font = QStringLiteral("Arial"));
std::unique_ptr<TTextRect> MakeFrame(const QStringList& lines, TFloatRect r, uint8_t alignment, int height);
std::unique_ptr<TKontakt> MakeContact(const QString& text, const QString& name, TFloatPoint at);
// A resistor symbol with two contacts, identifier prefix + number (automatic
// numbering) and a value label, its body's top-left at `at`.
std::unique_ptr<TBauteil> MakeResistor(TFloatPoint at, const QString& prefix, int number, const QString& value);

// Texts at 0, 90 and 33 degrees, sheared, mirrored with and without Shift,
// aligned three ways, frames laid out three ways, contacts and a component.
// Elements with Mark set are drawn without anti-aliasing by RenderTexts.
TElementList TextShowcase();
QImage RenderTexts(const TElementList& list, QSize size, double zoom);

// `count` texts of `length` characters spread over width x height (0.1 mm).
TElementList TextPage(int count, int length, int width, int height, unsigned seed = 1);

}  // namespace wirla::fixtures
