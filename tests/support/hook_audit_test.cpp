// The hook scanner finds the members and tables a header declares and nothing
// else; the audit names each kind of gap.
#include "support/hook_audit.h"

#include <gtest/gtest.h>

using namespace bt_test;

namespace {

// Writes each declaration as its key, with [] after a table, so that one list comparison checks
// owners, names, table flags and order at once.
QStringList keys(const std::vector<HookDeclaration>& found)
{
    QStringList k;
    for (const auto& d : found)
        k << d.key() + (d.list ? "[]" : "");
    return k;
}

}  // namespace

// Puts the forms that must be found next to near misses, such as parameters, functions returning a
// hook, comments, strings and locals.
TEST(HookScan, FindsMembersAndTablesOnly)
{
    const char* header = R"(
#pragma once
#include <functional>
namespace plq {
using TMap = std::function<int(int)>;          // an alias, not a hook
extern std::function<void()> GlobalHook;
void SetThing(std::function<void()> handler);  // a parameter
std::function<void(int topic)>& HelpHandler();  // a slot handed out by reference
std::function<void()> MakeHook(int x);         // a function returning one
enum class Mode : int { A, B };
template <class T> struct Hooks {
    std::function<void(int)> OnA;
    std::function<bool(double& z)> OnB = nullptr;
    std::function<void()> OnC = [] { int x = 0; (void)x; };
    std::vector<std::function<void(uint8_t mode)>> Table;
    // std::function<void()> Commented;
    std::function<void()>& slot(int which);  // an accessor with arguments: not a hook itself
    const char* text = "std::function<void()> InString;";
    void run(const std::function<void()>& f) { std::function<void()> local = f; local(); }
    struct Inner { std::function<std::vector<int>(const QString&)> OnInner{}; };
    std::function<void()> AfterInner;
private:
    std::function<void()> hidden_;
};
}  // namespace plq
)";
    const auto found = scanHookDeclarationsIn("x.h", header);
    // Inner::OnInner has only its innermost struct as owner. Hooks::AfterInner shows that the
    // braces of Inner and of its {} default leave the scope stack at Hooks, and hidden_ that the
    // "private:" label does not cling to the next declaration.
    EXPECT_EQ(keys(found), QStringList({"GlobalHook", "HelpHandler", "Hooks::OnA", "Hooks::OnB", "Hooks::OnC", "Hooks::Table[]",
                                        "Inner::OnInner", "Hooks::AfterInner", "Hooks::hidden_"}));
    ASSERT_FALSE(found.empty());
    EXPECT_EQ(found[0].line, 6);
}

TEST(HookScan, FindsAliasedHooksAndTablesKeyedByName)
{
    const char* header = R"(
namespace wirla {
using TFactory = std::function<std::unique_ptr<int>()>;
std::map<uint8_t, TFactory>& Factories();
std::map<Kind, std::function<void(int)>> ByKind;
TFactory Make(int kind);                      // a function returning one
struct Panel {
    TFactory OnCreate;
    std::unordered_map<QString, TFactory> named_;
    void set(TFactory f);
};
}
)";
    // TFactory counts both as a member's type and as a map's value type. Make and set are absent:
    // the first returns by value and takes an argument, the second only has a hook as parameter.
    EXPECT_EQ(keys(scanHookDeclarationsIn("y.h", header)),
              QStringList({"Factories[]", "ByKind[]", "Panel::OnCreate", "Panel::named_[]"}));
}

TEST(HookAudit, NamesEveryGap)
{
    const std::vector<HookDeclaration> declared = {
        {"a.h", 1, "A", "Set", false}, {"a.h", 2, "A", "Unset", false}, {"a.h", 3, "A", "Optional", false},
        {"a.h", 4, "A", "Forgotten", false}, {"a.h", 5, "A", "NoReason", false}};
    // The reason for A::NoReason is a single space, which counts as none once trimmed. A::Gone has
    // a reason but no declaration, and A::Forgotten has no entry.
    const std::vector<HookEntry> entries = {
        {"A::Set", [] { return true; }, {}},
        {"A::Unset", [] { return false; }, {}},
        {"A::Optional", {}, "the default draws nothing, which is right"},
        {"A::NoReason", {}, " "},
        {"A::Gone", {}, "removed long ago"},
    };
    const QStringList faults = auditHooks(declared, entries);
    // The entries are checked first, in table order, which gives three faults; the pass over the
    // declarations then adds A::Forgotten. A::Set and A::Optional give none.
    ASSERT_EQ(faults.size(), 4) << faults.join('\n').toStdString();
    EXPECT_TRUE(faults[0].startsWith("A::Unset is not set"));
    EXPECT_TRUE(faults[1].startsWith("A::NoReason has neither"));
    EXPECT_TRUE(faults[2].startsWith("A::Gone is listed but no header"));
    EXPECT_TRUE(faults[3].startsWith("A::Forgotten (a.h:4)"));
    // One declaration with its matching entry, so neither pass has anything to report.
    EXPECT_TRUE(auditHooks({declared[0]}, {entries[0]}).isEmpty());
}
