#pragma once
// The property dialogs the edit commands open. The page editor does not know
// the dialogs: each dialog unit registers a factory for its kind, and the
// command fills, shows and applies the dialog through this interface. A kind
// without a factory opens nothing.
#include "wirla/elements/element.h"

#include <QString>

#include <functional>
#include <map>
#include <memory>

namespace wirla {

class TEditor;

enum class TDialogKind : uint8_t {
    OutlineFill,  // ellipse, rectangle, polygon, junction dot, group
    Line,         // line, polyline, bezier
    Text,
    TextFrame,
    Contact,
    Dimension,
    Component,
    PenWidth,
    SpecialShape,
};

class TElementDialog {
public:
    virtual ~TElementDialog() = default;
    // Fills the controls from the element; `many`: more selected elements of
    // the element's family exist, so the dialog offers "apply to all".
    virtual void Fill(TElement& element, bool many) = 0;
    // Shows the dialog modally; true for OK.
    virtual bool Execute() = 0;
    // Writes every value of the dialog into the element.
    virtual void Apply(TElement& element) = 0;
    // Whether the user marked changes to be applied to every element of the family.
    virtual bool ChangesForAll() const { return false; }
    // Writes only the marked values into another element of the family.
    virtual void ApplyMarked(TElement&) {}

    // ---- component dialog
    // Whether the last Apply or ApplyMarked changed the identifier text: the
    // component then needs a new number.
    virtual bool IdentifierChanged() const { return false; }
    // The symbol editor stored a new body: Apply then sets only the value
    // text, and the other selected components stay as they are.
    virtual bool EditorAccepted() const { return false; }
    // Whether only the clicked component takes the changes.
    virtual bool OnlyClickedChanged() const { return EditorAccepted(); }
    // The accept-children box (disabled for children and for a library
    // symbol that has children).
    virtual void SetAcceptChildrenEnabled(bool) {}
    // The parent setting of the component was changed by the last Apply.
    virtual bool ParentSettingChanged() const { return false; }
};

// What the contact command gets beyond TElementDialog: the "Schrift..."
// button's action and the two fields.
class TContactDialog : public TElementDialog {
public:
    std::function<void()> OnFontClick;
    virtual QString ContactName() const = 0;
    virtual QString ContactText() const = 0;
};

using TElementDialogFactory = std::function<std::unique_ptr<TElementDialog>(TEditor& page)>;
std::map<TDialogKind, TElementDialogFactory>& ElementDialogs();
// The registered dialog of a kind, or null.
std::unique_ptr<TElementDialog> MakeElementDialog(TDialogKind kind, TEditor& page);

}  // namespace wirla
