#pragma once
// Small helpers shared by the tests.
#include <QByteArray>
#include <QImage>
#include <QString>

namespace bt_test {

// Path of a file below tests/fixtures.
QString fixture(const QString& relative);

QByteArray readAll(const QString& path);
void writeAll(const QString& path, const QByteArray& data);

// Number of pixels whose channels differ by more than `tolerance`.
int differingPixels(const QImage& a, const QImage& b, int tolerance);

}  // namespace bt_test
