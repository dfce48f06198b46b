#pragma once
// What the component dialog edits, without the widgets: the values read from
// a component, the change marks of a multi-edit, and the two ways of writing
// them back (all values into the component the dialog was opened for, only
// the marked ones into the others). The dialog and the tests of the
// component-properties command both go through these functions.
#include <QString>

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace wirla {

class TBauteil;
class TElement;

// The controls of the dialog that carry change marks.
enum TComponentMark : uint32_t {
    MarkIdentifier = 1u << 0,
    MarkIdentifierVisible = 1u << 1,
    MarkAutoNumbering = 1u << 2,
    MarkValue = 1u << 3,
    MarkValueVisible = 1u << 4,
    MarkAskOnDrop = 1u << 5,
    MarkAcceptChildren = 1u << 6,
    MarkPartsList = 1u << 7,
    MarkPartsListText = 1u << 8,
    MarkCaption = 1u << 9,
};
constexpr uint32_t kAllComponentMarks = (1u << 10) - 1;

struct TComponentValues {
    // For automatic numbering the prefix, else the identifier label's text.
    QString Identifier;
    bool ShowIdentifier = true;
    bool AutoNumbering = false;
    QString Value;
    bool ShowValue = true;
    bool AskOnDrop = false;
    bool AcceptChildren = false;
    bool InPartsList = true;
    QString PartsListText;
    QString Caption;
    // Contact name and text, one row per contact of the body.
    std::vector<std::pair<QString, QString>> Contacts;
};

// Longest identifier, value, parts-list text and caption stored (characters).
constexpr int kComponentTextLimit = 250;
// Longest contact name and text written back from the contact list.
constexpr int kContactTextLimit = 255;

// The identifier as the dialog shows it: the prefix with automatic
// numbering, else the label's text.
QString IdentifierText(const TBauteil& c);

// Every control's value from the component; `contacts` are its contacts
// (CollectKontakte of its body). A component with a parent link shows no
// parent flag: a child cannot accept children of its own.
TComponentValues LoadComponentValues(const TBauteil& c, const std::vector<TElement*>& contacts);

// Runs for every child of a component whose parent flag is cleared; the
// default only unlinks the children the component lists.
using TDetachChildren = std::function<void(TBauteil&)>;

// All values except the value text (the caller sets it with the numbering)
// into the component, and the contact rows into `contacts`. Returns whether
// the identifier text changed, so that the component needs a new number.
// Clearing the parent flag of a parent with children detaches them,
// empties its list and gives it a new id.
bool ApplyComponentValues(const TComponentValues& v, TBauteil& c, const std::vector<TElement*>& contacts,
                          const TDetachChildren& detach = {});

// Only the marked values, the value text among them (keeping the value
// label's font, alignment and height); contacts are never written. A child
// never keeps the parent flag. Returns whether the identifier text changed.
bool ApplyMarkedComponentValues(const TComponentValues& v, uint32_t marks, TBauteil& c,
                                const TDetachChildren& detach = {});

// Shows `text` on the value label with its own font, alignment and height.
void SetValueText(TBauteil& c, const QString& text);

// Writes the rows into the contacts, row i into contact i: the name, and
// the text keeping the contact's font, alignment and height.
void StoreContactRows(const std::vector<std::pair<QString, QString>>& rows, const std::vector<TElement*>& contacts);

// The contact list as the clipboard gets it: "name" TAB "text" CR LF per row.
QString ContactRowsText(const std::vector<std::pair<QString, QString>>& rows);

}  // namespace wirla
