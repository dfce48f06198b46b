// Parent and child components through the element stream, the contact,
// link and child lists, placeholders, component search and text links.
#include "parts_fixture.h"
#include "tools/wirla_text_fixtures.h"
#include "wirla/elements/component_search.h"
#include "wirla/elements/element_stream.h"
#include "wirla/elements/families.h"
#include "wirla/elements/links.h"
#include "wirla/elements/numbering.h"

#include <gtest/gtest.h>

using namespace wirla;
using namespace wirla::fixtures;

namespace {

class FamiliesTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // Reading leaves components in this global list until they are relinked. It is emptied so
        // that no entry from one test is still there when the next one relinks.
        G.LoadedComponents.clear();
        ResetState();
    }
};

// P (parent, U1) with children A and B on page 0; C on page 1 is B's sibling.
struct Family {
    TPartsDoc doc;
    // These pointers are borrowed from the page lists in doc and become invalid when their element
    // is removed or doc is destroyed.
    TBauteil* parent;
    TBauteil* a;
    TBauteil* b;
    TBauteil* c;
    Family()
    {
        TElementList& p0 = doc.addPage(QStringLiteral("Logic"));
        TElementList& p1 = doc.addPage(QStringLiteral("Power"));
        parent = &doc.add(p0, {100, 100}, QStringLiteral("U"), 1, QStringLiteral("7400"));
        parent->IsParent = true;
        a = &doc.add(p0, {400, 100}, QStringLiteral("X"), 1, QString());
        b = &doc.add(p0, {700, 100}, QStringLiteral("X"), 2, QString());
        c = &doc.add(p1, {100, 100}, QStringLiteral("X"), 3, QString());
        doc.wire();
        for (TBauteil* x : {a, b, c})
            x->SetSelected(true);
        // The call acts on the selected components of the list it is given, so it runs once for
        // each page. Page 0 comes first, which gives the child order A, B, C.
        SetParentOfSelection(CollectComponents(p0), parent);
        SetParentOfSelection(CollectComponents(p1), parent);
        for (TBauteil* x : {a, b, c})
            x->SetSelected(false);
    }
};

TEST_F(FamiliesTest, ChildrenShowTheParentAndLeaveNumberingAndTheList)
{
    Family f;
    EXPECT_EQ(f.parent->Children, (std::vector<TBauteil*>{f.a, f.b, f.c}));
    for (TBauteil* x : {f.a, f.b, f.c}) {
        EXPECT_EQ(x->Parent, f.parent);
        EXPECT_EQ(x->ParentId, f.parent->Id);
        // The children were created as X1, X2 and X3 without a value. They must show the parent's
        // designator and value instead of their own.
        EXPECT_EQ(x->DesignatorLabel->DisplayText, QStringLiteral("U1"));
        EXPECT_EQ(x->ValueLabel->DisplayText, QStringLiteral("7400"));
        EXPECT_FALSE(x->AutoNumbering);
        EXPECT_FALSE(x->InPartsList);
    }
    // Removing the parent clears the id: relinking does not restore it.
    f.a->SetSelected(true);
    SetParentOfSelection(CollectComponents(f.doc.page(0)), nullptr);
    EXPECT_EQ(f.a->Parent, nullptr);
    EXPECT_EQ(f.a->ParentId, 0);
    EXPECT_EQ(f.parent->Children, (std::vector<TBauteil*>{f.b, f.c}));
}

TEST_F(FamiliesTest, PastedFamilyGetsANewIdAndTheOriginalsStayLinked)
{
    Family f;
    TElementList& page = f.doc.page(0);
    // The page's three components (parent, A, B) copied and pasted back.
    pf::BinaryWriter w;
    WriteElements(w, page);
    // Starting from an empty list makes the count of three below cover just the pasted components.
    G.LoadedComponents.clear();
    pf::BinaryReader r{QByteArrayView(w.data())};
    ReadElements(r, page, {});
    ASSERT_EQ(page.size(), 6u);
    ASSERT_EQ(G.LoadedComponents.size(), 3u);
    // The copies come in with the same ids as the originals, so a parent id alone does not tell
    // the two families apart. Relinking has to give the parent copy a new id and the child copies
    // that id as well, while C on the other page stays with the original.
    RelinkLoadedComponents(CollectAllComponents(f.doc.refs()));
    EXPECT_TRUE(G.LoadedComponents.empty());
    auto* parentCopy = static_cast<TBauteil*>(page[3].get());
    auto* aCopy = static_cast<TBauteil*>(page[4].get());
    auto* bCopy = static_cast<TBauteil*>(page[5].get());
    EXPECT_NE(parentCopy->Id, f.parent->Id);
    EXPECT_EQ(aCopy->Parent, parentCopy);
    EXPECT_EQ(bCopy->Parent, parentCopy);
    EXPECT_EQ(aCopy->ParentId, parentCopy->Id);
    EXPECT_EQ(parentCopy->Children, (std::vector<TBauteil*>{aCopy, bCopy}));
    EXPECT_EQ(f.parent->Children, (std::vector<TBauteil*>{f.a, f.b, f.c}));
    EXPECT_EQ(f.a->Parent, f.parent);
    EXPECT_EQ(f.c->Parent, f.parent);

    // Only a child pasted: it joins the parent in the document.
    pf::BinaryWriter one;
    // SaveToStream writes the record without its kind, so the count and the kind byte are put in
    // front by hand to form a stream of one element.
    one.i32(0);  // one element
    one.u8(kBauteil);
    page[1]->SaveToStream(one);
    pf::BinaryReader r2{QByteArrayView(one.data())};
    ReadElements(r2, page, {});
    RelinkLoadedComponents(CollectAllComponents(f.doc.refs()));
    // No parent came in with this copy of A, so its stored parent id has to be looked up in the
    // document, where it still names the original parent.
    EXPECT_EQ(static_cast<TBauteil&>(*page.back()).Parent, f.parent);
}

TEST_F(FamiliesTest, OnlyTheParentsThatGoLoseTheirChildren)
{
    Family f;
    TElementList& page = f.doc.page(0);
    // A second, locked parent Q with one child, and a third inside a group.
    TBauteil& q = f.doc.add(page, {100, 500}, QStringLiteral("Q"), 1, QString());
    q.IsParent = true;
    TBauteil& qChild = f.doc.add(page, {400, 500}, QStringLiteral("X"), 9, QString());
    auto group = std::make_unique<TGruppe>();
    // The component goes into the group before the group goes into the page. The reference g stays
    // valid because only the owning pointer moves.
    TBauteil& g = f.doc.add(group->Children, {100, 800}, QStringLiteral("G"), 1, QString());
    g.IsParent = true;
    page.push_back(std::move(group));
    TBauteil& gChild = f.doc.add(page, {400, 800}, QStringLiteral("X"), 8, QString());
    for (auto [child, parent] : {std::pair{&qChild, &q}, std::pair{&gChild, &g}}) {
        // One child is selected at a time, so a call links that child and nothing else.
        child->SetSelected(true);
        SetParentOfSelection(CollectComponents(page), parent);
        child->SetSelected(false);
    }
    q.SetSelected(true);
    // Q is selected but locked, so it counts as staying and must keep its child.
    q.Locked = 1;
    page.back()->SetSelected(false);
    // The last element is gChild, which was added after the group, so the group is second to last.
    // Selecting the group has to reach the parent inside it.
    page[page.size() - 2]->SetSelected(true);  // the group
    f.parent->SetSelected(false);
    DetachSelectedParents(page);
    EXPECT_EQ(qChild.Parent, &q);
    // Detaching clears the pointer but keeps the id, unlike setting a null parent, which clears
    // both.
    EXPECT_EQ(gChild.Parent, nullptr);
    EXPECT_EQ(gChild.ParentId, g.Id);
    EXPECT_EQ(f.a->Parent, f.parent);
    f.parent->SetSelected(true);
    // The call gets page 0 only, yet C on page 1 is released too, because the children are reached
    // through the parent.
    DetachSelectedParents(page);
    EXPECT_EQ(f.a->Parent, nullptr);
    EXPECT_EQ(f.c->Parent, nullptr);
    EXPECT_EQ(f.c->ParentId, f.parent->Id);  // undo or paste links it again
}

TEST_F(FamiliesTest, ContactLinkAndChildListTexts)
{
    Family f;
    // Contacts: each resistor-like component has contacts A "1" and B "2".
    EXPECT_EQ(ListContacts(QStringLiteral("Logic"), f.doc.page(0)),
              (QStringList{"Logic\tU1\tA\t1", "Logic\tU1\tB\t2", "Logic\tU1\tA\t1", "Logic\tU1\tB\t2",
                           "Logic\tU1\tA\t1", "Logic\tU1\tB\t2"}));

    // Child tree: children on another page name it.
    f.a->ValueLabel->SetTextAndFont(QStringLiteral("<PARENT_VALUE> <CHILDCHAR>"), f.a->ValueLabel->Font, 0, 24);
    const auto tree = BuildChildTree(f.doc.refs(), false);
    EXPECT_EQ(ChildTreeText(tree), QStringLiteral("1: Logic\tU1\tU1 / 7400\r\n"
                                                  "1: Logic\tU1\tU1 / 7400 a\r\n"
                                                  "1: Logic\tU1\tU1 / 7400 auf Seite \"2: Power\"\r\n"));
    const auto withContacts = BuildChildTree(f.doc.refs(), true);
    EXPECT_TRUE(ChildTreeText(withContacts).startsWith(QStringLiteral("1: Logic\tU1\tU1 / 7400\t1\r\n")));

    // Links: one found across pages, one missing, one external.
    auto target = MakeText(QStringLiteral("Supply"), {100, 900}, 40);
    target->IsLinkTarget = true;
    f.doc.page(1).push_back(std::move(target));
    auto link = MakeText(QStringLiteral("to supply"), {100, 900}, 40);
    link->LinkTarget = QStringLiteral("Supply");
    // This text has both an internal and an external link and must give two rows, the internal one
    // first. The text without a matching target still gets a row, with question marks.
    link->ExternalLink = QStringLiteral("/tmp/datasheet.pdf");
    f.doc.page(0).push_back(std::move(link));
    auto lost = MakeText(QStringLiteral("nowhere"), {100, 950}, 40);
    lost->LinkTarget = QStringLiteral("Gone");
    f.doc.page(0).push_back(std::move(lost));
    EXPECT_EQ(RowsText(BuildLinkList(f.doc.refs())),
              QStringLiteral("Logic\tto supply\t->\tPower\tSupply\r\n"
                             "Logic\tto supply\t->\tExtern\t/tmp/datasheet.pdf\r\n"
                             "Logic\tnowhere\t->\t???\t???\r\n"));
}

TEST_F(FamiliesTest, LinksAreFollowedBothWays)
{
    TPartsDoc doc;
    TElementList& p0 = doc.addPage(QStringLiteral("A"));
    TElementList& p1 = doc.addPage(QStringLiteral("B"));
    auto first = MakeText(QStringLiteral("Bus"), {0, 0}, 40);
    first->IsLinkTarget = true;
    TText* target1 = first.get();
    auto group = std::make_unique<TGruppe>();
    // The first target sits inside a group, so the search has to go into groups to find it ahead
    // of the second target on the same page.
    group->Children.push_back(std::move(first));
    p1.push_back(std::move(group));
    auto second = MakeText(QStringLiteral("Bus"), {0, 100}, 40);
    second->IsLinkTarget = true;
    TText* target2 = second.get();
    p1.push_back(std::move(second));
    auto source = MakeText(QStringLiteral("www.example.org"), {0, 0}, 40);
    source->LinkTarget = QStringLiteral("Bus");
    TText* src = source.get();
    p0.push_back(std::move(source));
    doc.wire();
    const std::vector<const TElementList*> pages{&p0, &p1};
    const TLinkHit hit = FindLinkTarget(pages, QStringLiteral("Bus"), nullptr);
    EXPECT_EQ(hit.Page, 1);
    EXPECT_EQ(hit.Text, target1);
    // Never to the clicked text itself.
    EXPECT_EQ(FindLinkTarget(pages, QStringLiteral("Bus"), target1).Text, target2);
    EXPECT_EQ(FindLinkSource(pages, QStringLiteral("Bus"), target1).Text, src);
    // An empty name finds nothing, although most texts have an empty link target. Names are
    // compared with case, so "bus" does not match "Bus".
    EXPECT_FALSE(FindLinkTarget(pages, QString(), nullptr));
    EXPECT_FALSE(FindLinkSource(pages, QStringLiteral("bus"), nullptr));
    // A shown web address counts as an external link before the internal one.
    const TFollowableLink l = GetFollowableLink(*src);
    EXPECT_EQ(l.Link, QStringLiteral("www.example.org"));
    EXPECT_TRUE(l.External);
    // With the web address gone from the shown text, the internal link target takes effect.
    src->SetText(QStringLiteral("Bus out"));
    EXPECT_EQ(GetFollowableLink(*src).Link, QStringLiteral("Bus"));
    EXPECT_FALSE(GetFollowableLink(*src).External);
}

TEST_F(FamiliesTest, SearchListsPartsListComponentsAndNoticesDeletedHits)
{
    TPartsDoc doc;
    TElementList& p0 = doc.addPage(QStringLiteral("A"));
    TElementList& p1 = doc.addPage(QStringLiteral("B"));
    doc.add(p0, {0, 0}, QStringLiteral("R"), 10, QStringLiteral("10k"));
    doc.add(p0, {0, 300}, QStringLiteral("R"), 2, QStringLiteral("1k"));
    TBauteil& off = doc.add(p0, {0, 600}, QStringLiteral("R"), 3, QStringLiteral("10k"));
    // R3 also has the value 10k but is kept out of the parts list, so it must not appear in the
    // results.
    off.InPartsList = false;
    auto group = std::make_unique<TGruppe>();
    doc.add(group->Children, {0, 0}, QStringLiteral("C"), 1, QStringLiteral("10n"));
    p1.push_back(std::move(group));
    doc.wire();
    const std::vector<TSearchPage> pages{{QStringLiteral("1: A"), &p0, &p0}, {QStringLiteral("2: B"), &p1, &p1}};
    auto ids = [](const std::vector<TFoundRow>& rows) {
        QStringList out;
        for (const TFoundRow& r : rows)
            out << r.Identifier + u'|' + r.Value + u'|' + r.Page;
        return out;
    };
    // The rows are ordered by letters and then by number, which puts R2 before R10 where plain
    // text order would not. C1 is found inside its group.
    EXPECT_EQ(ids(SearchComponents(pages, {}, {})), (QStringList{"C1|10n|2: B", "R2|1k|1: A", "R10|10k|1: A"}));
    // Both filters must match: C1 fails on the identifier and R2 with 1k on the value.
    EXPECT_EQ(ids(SearchComponents(pages, QStringLiteral("R"), QStringLiteral("10"))), QStringList{"R10|10k|1: A"});
    EXPECT_TRUE(SearchComponents(pages, QStringLiteral("r"), {}).empty());
    const auto rows = SearchComponents(pages, QStringLiteral("R1"), {});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(ResolveFoundRow(pages, rows[0]), static_cast<TBauteil*>(p0[0].get()));
    // This destroys the component while the row from the earlier search still exists. Resolving
    // the row must answer null, so the component has to be looked for in the pages before it is
    // used.
    p0.erase(p0.begin());
    EXPECT_EQ(ResolveFoundRow(pages, rows[0]), nullptr);
    // R2 still exists, but its page is not among those passed, so this gives null too.
    EXPECT_EQ(ResolveFoundRow({pages[1]}, SearchComponents(pages, QStringLiteral("R2"), {})[0]), nullptr);
}

// ---- placeholders

class PlaceholderTest : public FamiliesTest {
protected:
    void SetUp() override
    {
        // Three pages give the page count 3 that the tests expect.
        for (const char* n : {"Input", "Filter", "Output"})
            doc.addPage(QString::fromUtf8(n));
        doc.Data.ReplaceUserVars = [](const QString& s) {
            // QString::replace changes the string it is called on, so the replacement works on a
            // copy of the constant argument.
            QString out = s;
            return out.replace(QStringLiteral("<AUTHOR>"), QStringLiteral("Kim"), Qt::CaseInsensitive);
        };
    }
    TText& text(int page, const QString& s)
    {
        auto t = MakeText(s, {0, 0}, 40);
        TText& ref = *t;
        doc.page(page).push_back(std::move(t));
        // Wiring comes after the text is in its page, because a text on no page keeps its page
        // placeholders. It also fills DisplayText, so the caller can read the result straight
        // away.
        doc.wire();
        return ref;
    }
    TPartsDoc doc;
};

TEST_F(PlaceholderTest, ExpansionTable)
{
    struct Case {
        // The index counts from zero and the shown number from one, so index 1 gives "Page 2 of
        // 3".
        int page;
        const char* text;
        const char* shown;
    } cases[] = {
        {1, "Page <PAGENO> of <PAGECOUNT>", "Page 2 of 3"},
        {1, "Page <pageno> of <PageCount>", "Page 2 of 3"},
        {2, "<PAGENAME>, <DATE> <TIME>", "Output, 18.12.2026 12:34:56"},
        {0, "[<FILENAME>|<FILEPATH>]", "[|]"},
        {0, "<VERSION> by <author>", "Wirla 7.0 by Kim"},
        {0, "<PARENT_ID> <CHILDNO> <UNKNOWN>", "<PARENT_ID> <CHILDNO> <UNKNOWN>"},
        {0, "no placeholders", "no placeholders"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(text(c.page, QString::fromUtf8(c.text)).DisplayText, QString::fromUtf8(c.shown)) << c.text;
    doc.Data.FileName = QStringLiteral("/home/kim/amp.wry7");
    // FILENAME gives the full path here, the same as FILEPATH. Without a file name both are empty,
    // as the bracketed row of the table shows.
    EXPECT_EQ(text(0, QStringLiteral("<FILEPATH><FILENAME>")).DisplayText, QStringLiteral("/home/kim/amp.wry7"));
    // The limit of 255 characters applies to the expanded text: the version and 300 letters
    // together are longer and get cut.
    EXPECT_EQ(text(0, QStringLiteral("<VERSION>") + QString(300, u'x')).DisplayText.size(), 255);
}

TEST_F(PlaceholderTest, ContextsAndTextsOnNoPage)
{
    doc.wire();
    auto loose = MakeText(QStringLiteral("<PAGENO>/<PAGECOUNT>"), {0, 0}, 40);
    ExpandText(*loose, doc.Data);
    EXPECT_EQ(loose->DisplayText, QStringLiteral("<PAGENO>/<PAGECOUNT>"));
    // In context 1 the page comes from CurrentPage, so even a text on no page gets a number: index
    // 1 is shown as 2. In context 2 the placeholder stays as it is, even for a text on a page.
    doc.Data.Context = 1;
    doc.Data.CurrentPage = 1;
    ExpandText(*loose, doc.Data);
    EXPECT_EQ(loose->DisplayText, QStringLiteral("2/3"));
    doc.Data.Context = 2;
    TText& onPage = text(0, QStringLiteral("<PAGENO>"));
    EXPECT_EQ(onPage.DisplayText, QStringLiteral("<PAGENO>"));
    doc.Data.Context = 0;
    doc.Data.SymbolEditor = true;
    // In the symbol editor the page name comes from this field. The text is on the first page,
    // "Input", but must show "Filter".
    doc.Data.PlaceholderPageName = QStringLiteral("Filter");
    EXPECT_EQ(text(0, QStringLiteral("<PAGENAME>")).DisplayText, QStringLiteral("Filter"));
}

TEST_F(PlaceholderTest, ComponentPageNumbersAndChildLetters)
{
    doc.Data.CompPageNumbers = true;
    TBauteil& r1 = doc.add(doc.page(2), {0, 0}, QStringLiteral("R"), 1, QStringLiteral("1k"));
    TBauteil& parent = doc.add(doc.page(0), {0, 0}, QStringLiteral("U"), 4, QStringLiteral("7400"));
    parent.IsParent = true;
    std::vector<TBauteil*> kids;
    // 27 children are one more than the alphabet has letters: the 26th would be z, and the 27th
    // must become "Aa".
    for (int i = 0; i < 27; ++i)
        kids.push_back(&doc.add(doc.page(1), {float(i * 10), 300}, QStringLiteral("X"), i, QString()));
    doc.wire();
    // The page number goes in front of the designator and counts from one: page index 2 makes R1
    // into 3R1.
    EXPECT_EQ(r1.DesignatorLabel->DisplayText, QStringLiteral("3R1"));
    EXPECT_EQ(parent.DesignatorLabel->DisplayText, QStringLiteral("1U4"));
    for (TBauteil* k : kids)
        k->SetSelected(true);
    SetParentOfSelection(CollectComponents(doc.page(1)), &parent);
    for (TBauteil* k : kids)
        k->ValueLabel->SetTextAndFont(QStringLiteral("<CHILDCHAR>/<CHILDNO>"), k->ValueLabel->Font, 0, 24);
    // A child's identifier is the parent's, without a page number of its own.
    EXPECT_EQ(kids[0]->DesignatorLabel->DisplayText, QStringLiteral("1U4"));
    EXPECT_EQ(kids[0]->ValueLabel->DisplayText, QStringLiteral("a/1"));
    EXPECT_EQ(kids[1]->ValueLabel->DisplayText, QStringLiteral("b/2"));
    EXPECT_EQ(kids[26]->ValueLabel->DisplayText, QStringLiteral("Aa/27"));
}

}  // namespace
