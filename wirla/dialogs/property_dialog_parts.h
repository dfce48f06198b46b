#pragma once
// Pieces the schematic property dialogs share: change marks for editing
// several elements at once, the clickable colour field, element previews
// drawn at one pixel per 0.1 mm, and the title-bar help request.
#include "platform/color.h"
#include "wirla/page/edit_commands.h"

#include <QPushButton>
#include <QString>

#include <functional>
#include <vector>

class QAction;
class QDialog;
class QHBoxLayout;
class QMenu;
class QPixmap;
class QImage;

namespace wirla {

class TElement;

// Kept apart from other dialogs' helpers of the same purpose.
namespace propdlg {

// The mark colour of a control changed for all elements (sky blue).
constexpr pf::TColor kMarkColor = 0xF0CAA6;  // kChangeMarkColour as a TColor

// A changed control: tag 1 and, where it has one, a sky-blue background.
void MarkControl(QWidget* w);
// Tag 0 and the normal background.
void ClearMark(QWidget* w);
bool IsMarked(const QWidget* w);

// Which value each markable control of a dialog stands for (a bit of the
// dialog's field set).
struct TMarkField {
    QWidget* Control;
    unsigned Field;
};
using TMarkTable = std::vector<TMarkField>;
unsigned MarkedFields(const TMarkTable& table);
void ClearMarks(const TMarkTable& table);
void MarkAll(const TMarkTable& table);

// The element repainted before and after `change`.
void RepaintAround(TElement& e, const std::function<void()>& change);

// Draws `e` into `image` at one pixel per 0.1 mm with the page's origin at
// the image's top-left corner; the program-wide mapping is restored after.
void DrawAtUnitZoom(QImage& image, TElement& e);

// A colour shown as a field; clicking it asks for another colour.
class TColorField : public QPushButton {
    Q_OBJECT
public:
    explicit TColorField(QWidget* parent = nullptr);
    pf::TColor Color() const { return color_; }
    void SetColor(pf::TColor c);
    // Called after a click, chosen or not (`chosen` false for Cancel).
    std::function<void(bool chosen)> OnPicked;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void pick();
    pf::TColor color_ = 0;
};

// A menu entry that is a picture at full size, framed in navy while the
// mouse is on it; choosing it calls `pick` and closes the menu.
QAction* AddPictureItem(QMenu* menu, const QPixmap& picture, std::function<void()> pick);

// "&OK" (the default button) and the cancel button at the right of a row;
// they accept and reject `dialog`.
QHBoxLayout* OkCancelRow(QDialog* dialog, QPushButton*& ok, QPushButton*& cancel);

// The title-bar help button of a dialog asks for `topic`; the program sets
// where help requests go (the main window's help), tests may watch them.
void InstallDialogHelp(QDialog* dialog, int topic);
std::function<void(int topic)>& DialogHelpHandler();

}  // namespace propdlg

using propdlg::TColorField;

}  // namespace wirla
