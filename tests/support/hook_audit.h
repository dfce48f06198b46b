#pragma once
// Finds the hooks a program's sources declare (std::function members and
// lists of them) and checks them against a test's table of what the
// assembled program sets, so that a hook nobody assigns cannot slip in.
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace bt_test {

struct HookDeclaration {
    QString file;   // relative to the source root
    int line = 0;
    QString owner;  // innermost class or struct; empty at namespace scope
    QString name;
    bool list = false;  // a std::vector or std::map of them: a hook table
    QString key() const { return owner.isEmpty() ? name : owner + QStringLiteral("::") + name; }
};

// Every std::function data member or variable (also of a type alias of
// std::function, and vectors and maps of them), and every accessor handing
// one out by reference, declared in the headers below `folders` (relative
// to the source root).
std::vector<HookDeclaration> scanHookDeclarations(const QString& sourceRoot, const QStringList& folders);
// The same scan over one header's text (exposed for the scanner's own test).
std::vector<HookDeclaration> scanHookDeclarationsIn(const QString& file, const QString& text);

// What a test knows about one hook of the assembled program: either a probe
// that says whether the program set it, or the reason its empty default is right.
struct HookEntry {
    QString key;  // Owner::Name as scanned
    std::function<bool()> isSet;
    QString optionalBecause;
};

// Faults in plain words: a declared hook with no entry, an entry for no
// declaration, a key declared twice, a probe that finds its hook unset, an
// entry with neither probe nor reason. Empty when all is well.
QStringList auditHooks(const std::vector<HookDeclaration>& declared, const std::vector<HookEntry>& entries);

}  // namespace bt_test
