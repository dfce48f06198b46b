// The parts list of chosen pages, grouped by prefix, and its export as
// delimited text and as RTF (and reading that RTF back).
#include "wirla/elements/parts_list.h"

#include "platform/cp1252.h"
#include "platform/errors.h"
#include "platform/language.h"
#include "wirla/elements/bauteil.h"
#include "wirla/elements/geometry.h"
#include "wirla/elements/numbering.h"

#include <QHash>

#include <algorithm>

namespace wirla {

namespace {

// Builds the list as lines of text and then turns those lines into other forms. BuildPartsList
// writes the head lines, gets the prefixes from CountPrefixes and asks ListGroup for each group's
// lines. ExportRows takes finished lines apart again at their tab, "=", " x " and parentheses, and
// ExportDelimited joins the resulting cells. The line texts are therefore a format: a changed
// separator or head line needs a matching change in ExportRows. CountPrefixes has to run before
// ListGroup, because it refits the identifier labels whose display text ListGroup copies.
// PartsListRtf and ReadPartsListRtf carry text, indent, tab stop and title mark to RTF and back.
constexpr int kIndentPerComponent = 50;
constexpr int kIndentPerValue = 80;
constexpr qsizetype kEqualsColumn = 16;  // a by-value line is broken until its "=" stands here at most
constexpr qsizetype kBreakWithin = 15;

// A by-value line whose "=" stands beyond column 16 is cut after the last
// comma of its first 15 characters, as often as needed.
void breakLine(QString line, QStringList& out)
{
    // "R1,R2,R3,R4,R5,R6<TAB>= 6 x 10k" has its "=" in column 19, so "R1,R2,R3,R4,R5," goes out
    // first and "R6<TAB>= 6 x 10k" is tried again; its "=" is in column 4 and it ends the loop.
    // Each round takes at least the comma away, so the loop ends.
    for (;;) {
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0 || eq + 1 <= kEqualsColumn) {
            out << line;
            return;
        }
        const qsizetype comma = line.left(kBreakWithin).lastIndexOf(u',');
        // One long identifier without a comma in reach cannot be cut, so the rest stays whole.
        if (comma < 0) {
            out << line;
            return;
        }
        // The comma stays at the end of the piece: ExportRows joins the pieces without adding
        // anything between them.
        out << line.left(comma + 1);
        line = line.mid(comma + 1);
    }
}

QString tr3(int language, const char* de, const char* en, const char* fr) { return pf::Tr3(language, de, en, fr); }

}  // namespace

QStringList TPartsList::Texts() const
{
    // One text for each line, title and blank lines included. ExportRows skips the head by
    // counting lines, so it needs the list whole.
    QStringList out;
    for (const TPartsListLine& l : Lines)
        out << l.Text;
    return out;
}

QString PartsListTitle(int language) { return tr3(language, "Stückliste", "Component list", "Liste composants"); }

std::vector<std::pair<QString, int>> CountPrefixes(const std::vector<TBauteil*>& components)
{
    // A full pass before the counting: when the first prefix is split off, all labels are refitted
    // and all marks are 0. The pointers and their labels must not be null.
    for (TBauteil* b : components) {
        b->Mark = 0;
        b->DesignatorLabel->Refit();
    }
    std::vector<std::pair<QString, int>> pairs;
    // Maps a prefix to its place in `pairs`. A place stays valid when the vector grows, where a
    // pointer would not.
    QHash<QString, size_t> index;
    for (TBauteil* b : components) {
        // Components left out of the parts list are marked as well, so after the call every mark
        // is 1.
        b->Mark = 1;
        if (!b->InPartsList)
            continue;
        const QString prefix = SplitIdentifier(*b).Prefix;
        const auto it = index.constFind(prefix);
        if (it != index.constEnd()) {
            ++pairs[*it].second;
        } else {
            // The size before the append is the place the new pair is about to get, so the insert
            // has to come first. R1, C1, R2 give (R, 2), (C, 1).
            index.insert(prefix, pairs.size());
            pairs.emplace_back(prefix, 1);
        }
    }
    return pairs;
}

QStringList ListGroup(const QString& prefix, bool byValue, const std::vector<TBauteil*>& components)
{
    QStringList lines;
    std::vector<TBauteil*> members;
    // The same two conditions as in CountPrefixes, so a group has as many members as were counted
    // for its prefix.
    for (TBauteil* b : components)
        if (b->InPartsList && SplitIdentifier(*b).Prefix == prefix)
            members.push_back(b);
    if (!byValue) {
        for (TBauteil* b : members) {
            TText& id = *b->DesignatorLabel;
            // The value label's display text is taken as it stands; neither this function nor
            // CountPrefixes refits value labels.
            QString line = id.DisplayText + QStringLiteral("\t= ") + b->ValueLabel->DisplayText;
            if (!b->PartsListText.isEmpty()) {
                // The label expands the parts-list text as it would its own;
                // what it showed is put back as it was, not expanded again.
                const QString own = id.Text, shown = id.DisplayText;
                id.SetText(b->PartsListText);
                const QString extra = id.DisplayText;
                id.Text = own;
                id.DisplayText = shown;
                // A parts-list text that expands to nothing gets no empty parentheses.
                if (!extra.isEmpty())
                    line += QStringLiteral(" (") + extra + u')';
            }
            lines << line;
        }
        NaturalSort(lines);
        return lines;
    }
    for (TBauteil* b : components)
        b->Mark = 0;
    std::vector<std::pair<QString, QStringList>> values;  // value, identifiers; in order of first meeting
    QHash<QString, size_t> index;
    for (TBauteil* b : members) {
        b->Mark = 1;
        // Values are grouped by what their labels show, compared exactly: "10k" and "10 k" make
        // two lines.
        const QString& v = b->ValueLabel->DisplayText;
        const auto it = index.constFind(v);
        if (it != index.constEnd()) {
            values[*it].second << b->DesignatorLabel->DisplayText;
        } else {
            index.insert(v, values.size());
            values.push_back({v, {b->DesignatorLabel->DisplayText}});
        }
    }
    QStringList whole;
    for (auto& [value, ids] : values) {
        // The count is the number of identifiers, a repeated one counted each time. R2 and R1 with
        // 10k become "R1,R2<TAB>= 2 x 10k".
        NaturalSort(ids);
        whole << ids.join(u',') + QStringLiteral("\t= ") + QString::number(ids.size()) + QStringLiteral(" x ") + value;
    }
    // Sorted before the lines are broken: afterwards the pieces of one line would be sorted apart,
    // and ExportRows could not join them.
    NaturalSort(whole);
    for (const QString& l : whole)
        breakLine(l, lines);
    return lines;
}

TPartsList BuildPartsList(const std::vector<TBauteil*>& components, const TPartsListOptions& o)
{
    TPartsList list;
    const int lang = o.Language;
    list.Lines.push_back({PartsListTitle(lang), 0, true});
    if (o.FileData) {
        // This blank line, the date and the file name are the 3 in the row offset of ExportRows,
        // and the page lines are its PageCount.
        list.Lines.push_back({QString(), 0, false});
        const QString when = lang == 1   ? QStringLiteral("Date:\t%1 Time: %2")
                             : lang == 2 ? QStringLiteral("Date:\t%1 Heure: %2")
                                         : QStringLiteral("Vom:\t%1 um %2 Uhr");
        // Both values go in with one call, so a "%" followed by a digit in the date text is not
        // taken for a place to fill.
        list.Lines.push_back({when.arg(o.Date, o.Time), 0, false});
        list.Lines.push_back({tr3(lang, "Datei:", "File:", "File:") + u'\t' + o.FileName, 0, false});
        for (const QString& name : o.PageNames)
            list.Lines.push_back({tr3(lang, "Blatt:", "Page:", "Page:") + QStringLiteral("\t\"") + name + u'"', 0, false});
    }
    list.TabStop = o.ByValue ? 70 : 40;
    const int indent = o.ByValue ? kIndentPerValue : kIndentPerComponent;
    auto addGroup = [&](const QString& prefix) {
        // The line before each group holds a space, not nothing; ExportRows trims it and then sees
        // it as empty.
        list.Lines.push_back({QStringLiteral(" "), 0, false});
        for (const QString& l : ListGroup(prefix, o.ByValue, components))
            list.Lines.push_back({l, indent, false});
    };
    std::vector<std::pair<QString, int>> pairs = CountPrefixes(components);
    if (o.ByFrequency) {
        // Takes the largest remaining group each time. The strict comparison keeps the first of
        // equal counts, so ties stay in order of first meeting: R 2, C 5, D 2 are listed as C, R,
        // D.
        while (!pairs.empty()) {
            auto best = pairs.begin();
            for (auto it = pairs.begin(); it != pairs.end(); ++it)
                if (it->second > best->second)
                    best = it;
            if (!best->first.isEmpty())
                addGroup(best->first);
            // Erasing comes after the use of `best`, which it invalidates, and makes the loop end.
            pairs.erase(best);
        }
    } else {
        QStringList prefixes;
        for (const auto& p : pairs)
            prefixes << p.first;
        NaturalSort(prefixes);
        for (const QString& p : prefixes)
            addGroup(p);
    }
    return list;
}

std::vector<TExportRow> ExportRows(const QStringList& lines, const TExportOptions& o)
{
    const int lang = o.Language;
    // Row 0 is for the field names. The last row of the grid is the open one: a line fills it and
    // then appends a new empty row for the next.
    std::vector<TExportRow> grid(2);
    grid[0] = o.ByValue ? TExportRow{tr3(lang, "Bezeichner", "Identifier", "Identificateur"),
                                     tr3(lang, "Anzahl", "Number", "Quantité"), tr3(lang, "Wert", "Value", "Valeur")}
                        : TExportRow{tr3(lang, "Bezeichner", "Identifier", "Identificateur"),
                                     tr3(lang, "Wert", "Value", "Valeur"),
                                     tr3(lang, "Kommentar", "Comment", "Commentaire")};
    if (o.Header) {
        // The open row becomes the header line, so a new one has to follow it.
        grid[1] = grid[0];
        grid.emplace_back();
    }
    // Title, file data and the first group's blank line are no rows.
    const qsizetype first = 1 + (o.FileData ? 3 + o.PageCount : 0) + 1;
    QString buffer;
    for (qsizetype i = first; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (line.isEmpty()) {
            if (o.EmptyLines)
                grid.emplace_back();
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        if (o.ByValue) {
            if (eq < 0) {
                buffer += line;  // one piece of a broken identifier list
                continue;
            }
            const qsizetype tab = line.indexOf(u'\t');
            TExportRow& row = grid.back();
            // The identifiers end at the tab, or at "=" when no tab stands before it, as can
            // happen in a list edited by hand. The pieces collected so far go in front.
            row[0] = (buffer + line.left(tab >= 0 && tab < eq ? tab : eq)).trimmed();
            // " x " and not the first "x": identifiers and values may hold an x.
            const qsizetype x = line.indexOf(QStringLiteral(" x "), eq);
            if (x >= 0) {
                // "R6<TAB>= 6 x 10k" gives "6" here and "10k" in the next cell, of which at most
                // 200 characters are kept.
                row[1] = line.mid(eq + 1, x - eq - 1).trimmed();
                row[2] = line.mid(x + 3, 200);
            } else {
                row[1] = line.mid(eq + 1).trimmed();
            }
            buffer.clear();
            grid.emplace_back();
        } else {
            if (eq < 0)
                continue;
            const qsizetype tab = line.indexOf(u'\t');
            TExportRow& row = grid.back();
            row[0] = line.left(tab >= 0 && tab < eq ? tab : eq).trimmed();
            const QString rest = line.mid(eq + 1, 250).trimmed();
            // The ")" that closes the first "(": one earlier in the value ends nothing.
            const qsizetype open = rest.indexOf(u'('), close = open >= 0 ? rest.indexOf(u')', open) : -1;
            if (open >= 0 && close >= 0) {
                // "R1<TAB>= 10k (SMD)" leaves "10k (SMD)" as the rest, with the parentheses at 4
                // and 8: the value is "10k" and the comment "SMD".
                row[1] = rest.left(open).trimmed();
                row[2] = rest.mid(open + 1, close - open - 1).trimmed();
            } else {
                row[1] = rest;
            }
            grid.emplace_back();
        }
    }
    // Drops the row that was opened but never filled. Rows 0 and 1 stay even when the list has no
    // components.
    if (grid.size() > 2 && grid.back()[0].isEmpty())
        grid.pop_back();
    return grid;
}

QByteArray ExportDelimited(const std::vector<TExportRow>& grid, QChar separator)
{
    auto cell = [&](const QString& c) {
        if (!c.contains(separator) && !c.contains(u'"') && !c.contains(u'\r') && !c.contains(u'\n'))
            return c;
        QString q = c;
        // Quotes inside are doubled before the outer ones are added: a"b becomes "a""b".
        q.replace(u'"', QStringLiteral("\"\""));
        return u'"' + q + u'"';
    };
    QString out;
    // Row 0 is never written; with Header its copy in row 1 is.
    for (size_t i = 1; i < grid.size(); ++i)
        out += cell(grid[i][0]) + separator + cell(grid[i][1]) + separator + cell(grid[i][2]) + QStringLiteral("\r\n");
    return out.toUtf8();
}

QByteArray PartsListRtf(const TPartsList& list)
{
    auto escape = [](const QString& s) {
        QByteArray out;
        for (const QChar c : s) {
            const char16_t u = c.unicode();
            if (u == u'\\' || u == u'{' || u == u'}') {
                out += '\\';
                out += char(u);
            } else if (u == u'\t') {
                // The space ends the control word. Without it a letter that follows would be read
                // as part of the word.
                out += "\\tab ";
            } else if (u >= 0x20 && u < 0x80) {
                out += char(u);
            } else if (const int b = pf::cp1252Byte(u); b >= 0x80) {
                // Two hex digits after the escape: U+00FC becomes \'fc.
                out += QByteArrayLiteral("\\'") + QByteArray::number(b, 16).rightJustified(2, '0');
            } else if (u >= 0x20) {
                // Outside the code page: the Unicode form, "?" for readers without it.
                out += "\\u" + QByteArray::number(int16_t(u)) + '?';
            }
        }
        return out;
    };
    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}}"
                     "{\\colortbl ;\\red0\\green0\\blue0;}\\uc1\r\n";
    for (const TPartsListLine& l : list.Lines) {
        // The underline is what ReadPartsListRtf knows a title by, so other lines must not have
        // one.
        if (l.Title)
            rtf += "\\pard\\plain\\f0\\fs28\\b\\i\\ul ";
        else
            rtf += "\\pard\\plain\\tx" + QByteArray::number(list.TabStop * 20) + "\\li" + QByteArray::number(l.Indent * 20) +
                   "\\f0\\fs16 ";
        rtf += escape(l.Text) + "\\par\r\n";
    }
    rtf += "}\r\n";
    return rtf;
}

namespace {

// Destinations whose text is no part of the document.
bool skippedDestination(const QByteArray& word)
{
    static const char* const kSkip[] = {"fonttbl", "colortbl", "stylesheet", "info", "pict", "header", "footer",
                                        "footnote", "object", "listtable", "listoverridetable", "generator", "rsidtbl"};
    for (const char* s : kSkip)
        if (word == s)
            return true;
    return false;
}

}  // namespace

TPartsList ReadPartsListRtf(QByteArrayView data, const QString& fileName)
{
    if (!data.startsWith("{\\rtf"))
        throw pf::FormatError(QStringLiteral("not an RTF file"), 0, fileName);
    // The state is copied for each open group, so a bound on the depth bounds what a damaged file
    // can make the stack take.
    constexpr int kMaxDepth = 256;
    struct Group {
        bool skip = false;
        bool underline = false;
        int uc = 1;  // characters that stand in for a Unicode escape
    };
    std::vector<Group> stack;
    TPartsList list;
    bool tabStopSet = false;
    TPartsListLine line;
    bool lineUnderlined = false;
    int skipChars = 0;  // stand-ins still to drop after a Unicode escape
    auto addChar = [&](QChar c) {
        if (stack.empty() || stack.back().skip)
            return;
        if (skipChars > 0) {
            --skipChars;
            return;
        }
        // Line breaks come from \par alone: an escaped CR or LF would split
        // the line in the window. Other controls but TAB carry nothing.
        if (c.unicode() < 0x20 && c != u'\t')
            return;
        // Underlined blanks alone do not make a title.
        if (!c.isSpace())
            lineUnderlined = lineUnderlined || stack.back().underline;
        line.Text += c;
    };
    auto endLine = [&] {
        // Indent is not cleared with the text: in RTF a paragraph keeps the settings of the one
        // before until \pard or a new value.
        line.Title = lineUnderlined;
        list.Lines.push_back(line);
        line.Text.clear();
        lineUnderlined = false;
    };
    qsizetype i = 0;
    const qsizetype n = data.size();
    while (i < n) {
        const char c = data[i];
        if (c == '{') {
            if (int(stack.size()) >= kMaxDepth)
                throw pf::FormatError(QStringLiteral("damaged RTF file: groups nested too deep"), i, fileName);
            // A group starts with the state of the one around it, and the closing brace brings
            // that one back. A group inside a skipped one is therefore skipped too.
            stack.push_back(stack.empty() ? Group{} : stack.back());
            ++i;
            continue;
        }
        if (c == '}') {
            if (stack.empty())
                throw pf::FormatError(QStringLiteral("damaged RTF file: a group closes that never opened"), i, fileName);
            stack.pop_back();
            ++i;
            if (stack.empty())
                break;  // the document ends with its outer group
            continue;
        }
        // Raw line ends only lay out the file; PartsListRtf writes one after each \par.
        if (c == '\r' || c == '\n') {
            ++i;
            continue;
        }
        if (c != '\\') {
            if (stack.empty())
                throw pf::FormatError(QStringLiteral("damaged RTF file: text outside the document"), i, fileName);
            addChar(pf::fromCp1252(data.sliced(i, 1)).at(0));
            ++i;
            continue;
        }
        // A control symbol or word.
        const qsizetype at = i++;
        if (i >= n)
            throw pf::FormatError(QStringLiteral("damaged RTF file: the file ends in a control word"), at, fileName);
        if (stack.empty())
            throw pf::FormatError(QStringLiteral("damaged RTF file: text outside the document"), at, fileName);
        const char s = data[i];
        if (s == '\\' || s == '{' || s == '}') {
            addChar(QChar(s));
            ++i;
            continue;
        }
        if (s == '\'') {
            auto hex = [](char h) {
                return h >= '0' && h <= '9' ? h - '0' : h >= 'a' && h <= 'f' ? h - 'a' + 10 : h >= 'A' && h <= 'F' ? h - 'A' + 10 : -1;
            };
            // Both digits are checked against the end of the data before they are read; \'fc gives
            // 15 * 16 + 12 = 252.
            const int hi = i + 1 < n ? hex(data[i + 1]) : -1, lo = i + 2 < n ? hex(data[i + 2]) : -1;
            if (hi < 0 || lo < 0)
                throw pf::FormatError(QStringLiteral("damaged RTF file: a bad character escape"), at, fileName);
            const char b = char(hi * 16 + lo);
            addChar(pf::fromCp1252(QByteArrayView(&b, 1)).at(0));
            i += 3;
            continue;
        }
        if (s == '*') {
            stack.back().skip = true;  // an optional destination we do not know
            ++i;
            continue;
        }
        if (s == '~') {
            addChar(QChar(0xA0));
            ++i;
            continue;
        }
        if (!((s >= 'a' && s <= 'z') || (s >= 'A' && s <= 'Z'))) {
            ++i;  // other control symbols (\- \_ \:) carry no text here
            continue;
        }
        QByteArray word;
        while (i < n && word.size() < 32 && ((data[i] >= 'a' && data[i] <= 'z') || (data[i] >= 'A' && data[i] <= 'Z')))
            word += data[i++];
        bool hasParam = false;
        bool negative = false;
        qint64 param = 0;
        if (i < n && data[i] == '-') {
            negative = true;
            ++i;
        }
        int digits = 0;
        while (i < n && data[i] >= '0' && data[i] <= '9') {
            // Ten digits fit the 64-bit sum, so it cannot overflow.
            if (++digits > 10)
                throw pf::FormatError(QStringLiteral("damaged RTF file: a number too long"), at, fileName);
            param = param * 10 + (data[i++] - '0');
            hasParam = true;
        }
        if (negative)
            param = -param;
        // One space after a control word belongs to the word; a second one is text.
        if (i < n && data[i] == ' ')
            ++i;
        // Keeps the number within int for the layout words. The byte count of \bin uses the
        // unclamped value, since a picture may be larger than a million bytes.
        const int p = int(std::clamp<qint64>(param, -1000000, 1000000));
        Group& g = stack.back();
        // Handled before the skip state is looked at, because the raw bytes have to be stepped
        // over in skipped picture groups as well.
        if (word == "bin" && param > 0) {
            // Raw bytes (a picture's): braces and backslashes in them are data.
            if (param > n - i)
                throw pf::FormatError(QStringLiteral("damaged RTF file: binary data runs past the end"), at, fileName);
            i += qsizetype(param);
            continue;
        }
        if (skippedDestination(word)) {
            g.skip = true;
        } else if (word == "par" || word == "line") {
            if (!g.skip)
                endLine();
        } else if (word == "tab") {
            addChar(u'\t');
        } else if (word == "pard") {
            line.Indent = 0;
            g.underline = false;
        } else if (word == "plain") {
            g.underline = false;
        } else if (word == "li") {
            line.Indent = p / 20;
        } else if (word == "tx") {
            // The first tab stop counts for the whole list. PartsListRtf gives the title none, so
            // it is that of the first other line; without one the default of 40 stays.
            if (!tabStopSet && !g.skip) {
                list.TabStop = std::max(0, p / 20);
                tabStopSet = true;
            }
        } else if (word == "ul") {
            g.underline = !hasParam || p != 0;
        } else if (word == "ulnone") {
            g.underline = false;
        } else if (word == "uc") {
            g.uc = std::clamp(p, 0, 8);
        } else if (word == "u") {
            addChar(QChar(char16_t(uint16_t(int16_t(p)))));
            skipChars = g.uc;
        } else if (word == "emdash") {
            addChar(QChar(0x2014));
        } else if (word == "endash") {
            addChar(QChar(0x2013));
        } else if (word == "bullet") {
            addChar(QChar(0x2022));
        }
    }
    if (!stack.empty())
        throw pf::FormatError(QStringLiteral("damaged RTF file: the file ends inside a group"), n, fileName);
    // A last paragraph may lack its \par; its text still becomes a line.
    if (!line.Text.isEmpty())
        endLine();
    return list;
}

}  // namespace wirla
