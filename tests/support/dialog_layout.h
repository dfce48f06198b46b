#pragma once
// What a person would find wrong on a dialog as shown: texts cut off,
// controls on top of each other, controls without an accessible name, an OK
// button that is not the default. Both editors' dialog checks use it, at
// every language and at a larger system font.
#include <QString>
#include <QStringList>

class QWidget;

namespace bt_test {

// The faults of the shown dialog.
QStringList DialogLayoutFaults(QWidget& top);

// Every visible text of the dialog, by the widget's place in the tree.
QStringList DialogVisibleTexts(QWidget& top);

// Shows the dialog, saves its picture as <build>/test-output/dialogs/NAME.png
// and returns what is wrong with it (the OK button's default included).
QStringList LookAtDialog(QWidget& dialog, const QString& name);

// The application font for the lifetime of the guard.
class ScopedAppFont {
public:
    // Scales the point size of the current font.
    explicit ScopedAppFont(double scale);
    ~ScopedAppFont();
    ScopedAppFont(const ScopedAppFont&) = delete;
    ScopedAppFont& operator=(const ScopedAppFont&) = delete;

private:
    struct Saved;
    Saved* saved_;
};

}  // namespace bt_test
