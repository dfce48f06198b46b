/*
 * Finds std::function declarations in header text with a small scanner rather than a C++ parser,
 * and compares them with a table of entries. Text is first blanked of comments and literals, then
 * alias names are gathered, then the text is cut into statements at semicolons and braces while a
 * stack tracks the enclosing scopes. A folder scan gathers the aliases of all readable headers
 * before it scans the first, because the pattern for the start of a hook is built from them. The
 * audit matches by key alone, and a key holds no namespace, so equally named classes in two
 * namespaces share their keys.
 */
#include "support/hook_audit.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRegularExpression>

namespace bt_test {

namespace {

// Comments and string literals blanked out, line breaks kept, so that braces
// and semicolons in them cannot confuse the scope tracking.
QString stripped(const QString& text)
{
    QString out = text;
    enum { Code, Line, Block, Str, Chr } state = Code;
    for (qsizetype i = 0; i < out.size(); ++i) {
        const QChar c = out[i];
        const QChar next = i + 1 < out.size() ? out[i + 1] : QChar();
        switch (state) {
        case Code:
            if (c == '/' && next == '/') { state = Line; out[i] = ' '; }
            else if (c == '/' && next == '*') { state = Block; out[i] = ' '; }
            else if (c == '"') state = Str;
            else if (c == '\'') state = Chr;
            break;
        case Line:
            if (c == '\n') state = Code; else out[i] = ' ';
            break;
        case Block:
            if (c == '*' && next == '/') { out[i] = ' '; out[i + 1] = ' '; ++i; state = Code; }
            else if (c != '\n') out[i] = ' ';
            break;
        case Str:
        case Chr:
            // An escape is blanked together with the character after it, so an escaped quote does
            // not end the literal. A line break after the backslash stays, which keeps the line
            // count right.
            if (c == '\\') { out[i] = ' '; if (i + 1 < out.size() && out[i + 1] != '\n') out[++i] = ' '; }
            else if (c == (state == Str ? '"' : '\'')) state = Code;
            else if (c != '\n') out[i] = ' ';
            break;
        }
    }
    return out;
}

// Names given to std::function types (`using TFactory = std::function<...>;`):
// members and tables of these are hooks as well.
QStringList functionAliases(const QString& code)
{
    static const QRegularExpression alias(QStringLiteral("\\busing\\s+([A-Za-z_]\\w*)\\s*=\\s*std::function\\s*<"));
    QStringList names;
    for (auto it = alias.globalMatch(code); it.hasNext();)
        names << it.next().captured(1);
    return names;
}

// The start of a hook's declaration: the container of a table, then the
// function type or one of its aliases.
QRegularExpression hookStart(const QStringList& aliases)
{
    // With the alias TFactory the function type becomes std::function\s*<|TFactory\b, and the \b
    // keeps a longer name such as TFactoryMap from matching. In the whole pattern group 1 is the
    // container and group 2 the function type.
    QString functionType = QStringLiteral("std::function\\s*<");
    for (const QString& a : aliases)
        functionType += QStringLiteral("|") + QRegularExpression::escape(a) + QStringLiteral("\\b");
    return QRegularExpression(
        QStringLiteral("^\\s*(?:(?:static|inline|mutable|extern|const)\\s+)*"
                       "(std::vector\\s*<\\s*|std::(?:unordered_)?map\\s*<\\s*[\\w:]+\\s*,\\s*)?(%1)")
            .arg(functionType));
}

// The name declared by a statement that starts with a std::function type
// or an alias of one (or a vector or map of them: a table), or an empty
// string when it declares something else.
QString hookName(const QString& statement, const QRegularExpression& start, bool* list)
{
    const auto m = start.match(statement);
    if (!m.hasMatch())
        return {};
    *list = m.capturedLength(1) > 0;
    qsizetype i = m.capturedEnd();
    // The match ends just after the opening <, so the depth starts at 1 and the loop leaves i past
    // the matching >. In std::function<std::vector<int>(int)> F the depth goes 1, 2, 1, 0 and " F"
    // remains. An alias has no argument list to skip.
    if (m.captured(2).endsWith('<')) {
        int depth = 1;
        while (i < statement.size() && depth > 0) {
            if (statement[i] == '<') ++depth;
            else if (statement[i] == '>') --depth;
            ++i;
        }
    }
    // A variable, or an accessor that hands out a hook slot (or table) by reference.
    static const QRegularExpression rest(
        QStringLiteral("^\\s*(>\\s*)?(&\\s*)?([A-Za-z_]\\w*)\\s*(\\(\\s*\\)\\s*|=.*|\\{.*|)$"),
        QRegularExpression::DotMatchesEverythingOption);
    const auto r = rest.match(statement.mid(i));
    // The leading > of the rest closes the container, so it must be there exactly when a container
    // was matched: a vector of hooks leaves "> Table", a plain hook leaves " OnA".
    if (!r.hasMatch() || (r.capturedLength(1) > 0) != *list)
        return {};
    const bool accessor = r.captured(4).startsWith('(');
    // A reference and an empty parameter list must come together. This keeps out a function that
    // returns a hook by value as well as a reference variable.
    if ((r.capturedLength(2) > 0) != accessor)
        return {};
    return r.captured(3);
}

// The scan of one header (comments and strings blanked), with the aliases
// of every scanned header.
std::vector<HookDeclaration> scanText(const QString& file, const QString& code, const QStringList& aliases)
{
    std::vector<HookDeclaration> found;
    const QRegularExpression start = hookStart(aliases);
    // The name is that of the class, the word "namespace" for a namespace, and empty for other
    // braces such as function bodies and enums.
    struct Scope { QString name; bool isClass; };
    std::vector<Scope> scopes;
    // No parenthesis may follow the class name, so a function that takes or returns a struct does
    // not open a class scope. The greedy start picks the last class or struct word: template
    // <class T> struct Hooks gives Hooks, not T.
    static const QRegularExpression classHead(
        QStringLiteral("^.*\\b(?<!enum\\s)(?:class|struct)\\s+(?:\\[\\[[^\\]]*\\]\\]\\s*)?([A-Za-z_]\\w*)[^()]*$"),
        QRegularExpression::DotMatchesEverythingOption);
    QString statement;
    int statementLine = 1;
    int line = 1;
    // Drops what stands inside a function body or another unnamed scope, such as a local
    // std::function in an inline method.
    auto record = [&](const QString& name, bool list) {
        const bool atClass = !scopes.empty() && scopes.back().isClass;
        const bool atNamespace = scopes.empty() || scopes.back().name.startsWith(QLatin1String("namespace"));
        if (!atClass && !atNamespace)
            return;
        found.push_back({file, statementLine, atClass ? scopes.back().name : QString(), name, list});
    };
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        if (c == '\n') ++line;
        // A statement's line is that of its first character that is not a space, so a declaration
        // over several lines is reported where it begins.
        if (statement.trimmed().isEmpty() && !c.isSpace())
            statementLine = line;
        if (c == ';') {
            bool list = false;
            const QString name = hookName(statement, start, &list);
            if (!name.isEmpty())
                record(name, list);
            statement.clear();
        } else if (c == '{') {
            bool list = false;
            const QString name = hookName(statement, start, &list);
            if (!name.isEmpty()) {
                // A default value in braces or a lambda: skip it to the end of the statement.
                record(name, list);
                // Without this skip the semicolons in a lambda's body would cut the declaration
                // into pieces, and its closing brace would pop the class scope.
                int depth = 1;
                while (++i < code.size() && depth > 0) {
                    if (code[i] == '{') ++depth;
                    else if (code[i] == '}') --depth;
                    else if (code[i] == '\n') ++line;
                }
                // Here i is already one past the closing brace, because ++i runs before the depth
                // test; after "{};" it stands on the semicolon. The outer loop's own step then
                // passes that semicolon.
                while (i < code.size() && code[i] != ';') {
                    if (code[i] == '\n') ++line;
                    ++i;
                }
                statement.clear();
                continue;
            }
            // Every brace that is not a hook's default pushes a scope, even an unnamed one, so
            // that its closing brace pops that scope and not the class around it.
            const auto m = classHead.match(statement);
            if (m.hasMatch())
                scopes.push_back({m.captured(1), true});
            else if (statement.contains(QRegularExpression(QStringLiteral("\\bnamespace\\b"))))
                scopes.push_back({QStringLiteral("namespace"), false});
            else
                scopes.push_back({QString(), false});
            statement.clear();
        } else if (c == '}') {
            if (!scopes.empty())
                scopes.pop_back();
            statement.clear();
        } else if (c == ':' && i + 1 < code.size() && code[i + 1] != ':' && (i == 0 || code[i - 1] != ':')
                   && QRegularExpression(QStringLiteral("^\\s*(public|protected|private|signals|public\\s+slots|private\\s+slots)\\s*$"))
                          .match(statement).hasMatch()) {
            // A label such as "private:" ends without a semicolon. Left in the statement, it would
            // stand before the next declaration and keep the hook pattern, which is anchored at
            // the start, from matching.
            statement.clear();
        } else if (c == '#' && statement.trimmed().isEmpty()) {
            // Preprocessor lines are not statements.
            while (i + 1 < code.size() && code[i + 1] != '\n') ++i;
        } else {
            statement += c;
        }
    }
    return found;
}

}  // namespace

std::vector<HookDeclaration> scanHookDeclarationsIn(const QString& file, const QString& text)
{
    // Only aliases declared in this same text are known here.
    const QString code = stripped(text);
    return scanText(file, code, functionAliases(code));
}

std::vector<HookDeclaration> scanHookDeclarations(const QString& sourceRoot, const QStringList& folders)
{
    const QDir root(sourceRoot);
    // Aliases may be declared in one header and used in another.
    std::vector<std::pair<QString, QString>> headers;
    QStringList aliases;
    for (const QString& folder : folders) {
        QDirIterator it(root.filePath(folder), {QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
        QStringList files;
        while (it.hasNext())
            files << it.next();
        // The directory iterator promises no order; sorting keeps the declarations, and with them
        // the faults, in the same order on every machine.
        files.sort();
        for (const QString& path : files) {
            QFile f(path);
            if (!f.open(QIODevice::ReadOnly))
                continue;
            const QString code = stripped(QString::fromUtf8(f.readAll()));
            aliases << functionAliases(code);
            headers.emplace_back(root.relativeFilePath(path), code);
        }
    }
    aliases.removeDuplicates();
    std::vector<HookDeclaration> all;
    for (const auto& [file, code] : headers) {
        const auto found = scanText(file, code, aliases);
        all.insert(all.end(), found.begin(), found.end());
    }
    return all;
}

QStringList auditHooks(const std::vector<HookDeclaration>& declared, const std::vector<HookEntry>& entries)
{
    QStringList faults;
    // Points into `declared`, which must outlive the map and stay unchanged while it is used.
    QHash<QString, const HookDeclaration*> byKey;
    for (const HookDeclaration& d : declared) {
        if (const HookDeclaration* other = byKey.value(d.key()))
            faults << QStringLiteral("%1 is declared twice (%2:%3 and %4:%5); give one a distinct name")
                          .arg(d.key(), other->file, QString::number(other->line), d.file, QString::number(d.line));
        // The later declaration replaces the earlier one, so a third with the same key is reported
        // against the second.
        byKey.insert(d.key(), &d);
    }
    QHash<QString, int> seen;
    for (const HookEntry& e : entries) {
        // Testing for exactly 2 reports a repeated key once, however often it follows.
        if (++seen[e.key] == 2)
            faults << QStringLiteral("%1 is listed twice").arg(e.key);
        if (!byKey.contains(e.key))
            faults << QStringLiteral("%1 is listed but no header declares it").arg(e.key);
        // The order of these tests matters: the probe is called only in the last branch, where it
        // is known to exist and to have no reason beside it. Each entry gets at most one of the
        // three faults.
        if (e.isSet && !e.optionalBecause.isEmpty())
            faults << QStringLiteral("%1 has both a probe and a reason to stay empty").arg(e.key);
        else if (!e.isSet && e.optionalBecause.trimmed().isEmpty())
            faults << QStringLiteral("%1 has neither a probe nor a reason to stay empty").arg(e.key);
        else if (e.isSet && !e.isSet())
            faults << QStringLiteral("%1 is not set by the assembled program").arg(e.key);
    }
    // A key counts as seen even if its entry was faulty, so a hook with a bad entry is not
    // reported as missing too.
    for (const HookDeclaration& d : declared)
        if (!seen.contains(d.key()))
            faults << QStringLiteral("%1 (%2:%3) is a hook the program may read: set it in the attach sequence "
                                     "and probe it here, or list it with the reason its empty default is right")
                          .arg(d.key(), d.file, QString::number(d.line));
    // An entry listed twice repeats its other faults word for word; one of each is enough.
    faults.removeDuplicates();
    return faults;
}

}  // namespace bt_test
