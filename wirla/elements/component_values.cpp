// What the component dialog edits, without widgets: reading a component's
// values and writing them back, all or only the marked ones.
#include "wirla/elements/component_values.h"

#include "wirla/elements/bauteil.h"
#include "wirla/elements/text_rect.h"

namespace wirla {

namespace {

void showText(TText& t, const QString& s) { t.SetTextAndFont(s, t.Font, t.Alignment, t.RoundedHeight()); }

void detachAll(TBauteil& c, const TDetachChildren& detach)
{
    if (detach) {
        detach(c);
    } else {
        // A copy: unlinking a child takes it out of the list.
        const std::vector<TBauteil*> children = c.Children;
        for (TBauteil* child : children)
            if (child->Parent == &c)
                child->SetParent(nullptr);
    }
    c.Children.clear();
    c.NewId();
}

void setParentFlag(TBauteil& c, bool on, const TDetachChildren& detach)
{
    // A child never accepts children of its own.
    const bool flag = on && !c.Parent;
    if (c.IsParent && !flag && !c.Children.empty())
        detachAll(c, detach);
    c.IsParent = flag;
}

// The identifier into the component: the prefix with automatic numbering
// (the label follows the number), else the label's own text.
bool setIdentifier(TBauteil& c, const QString& text, bool autoNumbering)
{
    const QString before = IdentifierText(c);
    const QString cut = text.left(kComponentTextLimit);
    c.AutoNumbering = autoNumbering;
    // The identifier is kept in the prefix either way: the page's component
    // command shows it on the label of a component without numbering.
    c.DesignatorPrefix = cut;
    if (autoNumbering)
        c.SetNumber(c.Number);
    else
        showText(*c.DesignatorLabel, cut);
    return before != cut;
}

}  // namespace

QString IdentifierText(const TBauteil& c) { return c.AutoNumbering ? c.DesignatorPrefix : c.DesignatorLabel->Text; }

TComponentValues LoadComponentValues(const TBauteil& c, const std::vector<TElement*>& contacts)
{
    TComponentValues v;
    v.Identifier = IdentifierText(c);
    v.ShowIdentifier = c.ShowDesignator;
    v.AutoNumbering = c.AutoNumbering;
    v.Value = c.ValueLabel->Text;
    v.ShowValue = c.ShowValue;
    v.AskOnDrop = c.AskOnDrop;
    v.AcceptChildren = c.IsParent && !c.Parent;
    v.InPartsList = c.InPartsList;
    v.PartsListText = c.PartsListText;
    v.Caption = c.LibraryCaption;
    for (TElement* e : contacts) {
        const auto& k = static_cast<const TKontakt&>(*e);
        v.Contacts.emplace_back(k.ContactName, k.Text);
    }
    return v;
}

bool ApplyComponentValues(const TComponentValues& v, TBauteil& c, const std::vector<TElement*>& contacts,
                          const TDetachChildren& detach)
{
    const bool changed = setIdentifier(c, v.Identifier, v.AutoNumbering);
    c.ShowDesignator = v.ShowIdentifier;
    c.ShowValue = v.ShowValue;
    c.AskOnDrop = v.AskOnDrop;
    setParentFlag(c, v.AcceptChildren, detach);
    c.InPartsList = v.InPartsList;
    c.PartsListText = v.PartsListText.left(kComponentTextLimit);
    c.LibraryCaption = v.Caption.left(kComponentTextLimit);
    StoreContactRows(v.Contacts, contacts);
    return changed;
}

bool ApplyMarkedComponentValues(const TComponentValues& v, uint32_t marks, TBauteil& c, const TDetachChildren& detach)
{
    bool changed = false;
    if (marks & (MarkIdentifier | MarkAutoNumbering)) {
        const bool autoNumbering = marks & MarkAutoNumbering ? v.AutoNumbering : c.AutoNumbering;
        // Switching the numbering alone keeps each component's own identifier.
        const QString text = marks & MarkIdentifier ? v.Identifier : IdentifierText(c);
        changed = setIdentifier(c, text, autoNumbering);
    }
    if (marks & MarkIdentifierVisible)
        c.ShowDesignator = v.ShowIdentifier;
    if (marks & MarkValue)
        SetValueText(c, v.Value.left(kComponentTextLimit));
    if (marks & MarkValueVisible)
        c.ShowValue = v.ShowValue;
    if (marks & MarkAskOnDrop)
        c.AskOnDrop = v.AskOnDrop;
    if (marks & MarkAcceptChildren)
        setParentFlag(c, v.AcceptChildren, detach);
    else if (c.Parent)
        c.IsParent = false;
    if (marks & MarkPartsList)
        c.InPartsList = v.InPartsList;
    if (marks & MarkPartsListText)
        c.PartsListText = v.PartsListText.left(kComponentTextLimit);
    if (marks & MarkCaption)
        c.LibraryCaption = v.Caption.left(kComponentTextLimit);
    return changed;
}

void SetValueText(TBauteil& c, const QString& text) { showText(*c.ValueLabel, text.left(kComponentTextLimit)); }

void StoreContactRows(const std::vector<std::pair<QString, QString>>& rows, const std::vector<TElement*>& contacts)
{
    for (size_t i = 0; i < rows.size() && i < contacts.size(); ++i) {
        auto& k = static_cast<TKontakt&>(*contacts[i]);
        k.ContactName = rows[i].first.left(kContactTextLimit);
        const QString text = rows[i].second.left(kContactTextLimit);
        showText(k, text);
        k.SavedText = text;
    }
}

QString ContactRowsText(const std::vector<std::pair<QString, QString>>& rows)
{
    QString out;
    for (const auto& [name, text] : rows)
        out += name + u'\t' + text + QStringLiteral("\r\n");
    return out;
}

}  // namespace wirla
