// The text constants (USERTEXT.DAT) and the document's user variables.
#include "wirla/elements/user_texts.h"

#include "platform/cp1252.h"
#include "platform/errors.h"
#include "platform/read_file.h"
#include "platform/save_file.h"

#include <QFileInfo>

#include <algorithm>

namespace wirla {

namespace {
// Keeps two editable lists in memory: rows of name and value, and plain text lines read from and
// written to a Windows-1252 file. Rows without a name are placeholders for the grid, so Replace,
// GetList, Variables and Find pass over them, while Clear, SetList, Sort and Add make sure that at
// least one row is left. Both sorts use this comparison, which lowers the case first and then
// compares by locale.
int compareNoCase(const QString& a, const QString& b) { return QString::localeAwareCompare(a.toLower(), b.toLower()); }

// Changes only "A" to "Z" (code + 32, so "A" 65 becomes "a" 97); "Ä" and "ä" stay different here,
// though Find treats them as equal.
QString foldAsciiUpper(const QString& s)
{
    QString out = s;
    for (QChar& c : out)
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + 32);
    return out;
}
}  // namespace

void TUserVars::Clear() { Rows.assign(1, TUserVariable{}); }

QString TUserVars::Replace(const QString& text) const
{
    QString out = text;
    // Each row works on the result of the rows before it: with a = "<b>" and then b = "x", "<a>"
    // ends as "x", but with b listed first it ends as "<b>".
    for (const TUserVariable& v : Rows)
        if (!v.Name.isEmpty())
            out.replace(u'<' + v.Name + u'>', v.Value, Qt::CaseInsensitive);
    return out;
}

QStringList TUserVars::GetList() const
{
    QStringList list;
    for (const TUserVariable& v : Rows)
        if (!v.Name.isEmpty())
            list << v.Name + u'|' + v.Value;
    return list;
}

void TUserVars::SetList(const QStringList& list)
{
    Clear();
    for (const QString& line : list) {
        const qsizetype bar = line.indexOf(u'|');
        if (bar < 0)
            continue;
        // Fills the empty last row and opens a new one, so a free row is ready for the next line.
        // "a|b|c" gives name "a" and value "b|c".
        Rows.back() = {line.left(bar).left(kUserVariableLength), line.mid(bar + 1).left(kUserVariableLength)};
        Rows.emplace_back();
    }
    if (Rows.size() > 1 && Rows.back().Name.isEmpty())
        Rows.pop_back();
}

void TUserVars::Sort()
{
    std::vector<TUserVariable> keep;
    for (const TUserVariable& v : Rows)
        if (!v.Name.trimmed().isEmpty())
            keep.push_back(v);
    std::stable_sort(keep.begin(), keep.end(), [](const TUserVariable& a, const TUserVariable& b) {
        const int c = compareNoCase(a.Name, b.Name);
        return c != 0 ? c < 0 : compareNoCase(a.Value, b.Value) < 0;
    });
    Rows = keep;
    if (Rows.empty())
        Rows.emplace_back();
}

std::vector<TUserVariable> TUserVars::Variables() const
{
    std::vector<TUserVariable> out;
    for (const TUserVariable& v : Rows)
        if (!v.Name.isEmpty())
            out.push_back(v);
    return out;
}

void TUserVars::Add(const TUserVariable& v)
{
    // Reuses a wholly empty last row, so adding to {a, empty} gives {a, new, empty} without a gap.
    if (!Rows.empty() && Rows.back().Name.isEmpty() && Rows.back().Value.isEmpty())
        Rows.back() = v;
    else
        Rows.push_back(v);
    Rows.emplace_back();
    // One trailing empty row at most.
    while (Rows.size() > 2 && Rows.back().Name.isEmpty() && Rows[Rows.size() - 2].Name.isEmpty())
        Rows.pop_back();
}

int TUserVars::Find(const QString& name) const
{
    for (size_t i = 0; i < Rows.size(); ++i)
        if (!Rows[i].Name.isEmpty() && Rows[i].Name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

QStringList TUserVars::Duplicates() const
{
    QStringList names;
    for (size_t i = 0; i + 1 < Rows.size(); ++i) {
        if (Rows[i].Name.isEmpty())
            continue;
        // Looks at later rows only, so a pair counts once: three rows with equal names give three
        // entries (0-1, 0-2, 1-2).
        for (size_t j = i + 1; j < Rows.size(); ++j)
            if (foldAsciiUpper(Rows[i].Name) == foldAsciiUpper(Rows[j].Name))
                names << Rows[i].Name;
    }
    return names;
}

void TTextConstants::Sort()
{
    QStringList keep;
    for (const QString& t : Texts)
        if (!t.trimmed().isEmpty())
            keep << t;
    std::stable_sort(keep.begin(), keep.end(), [](const QString& a, const QString& b) { return compareNoCase(a, b) < 0; });
    Texts = keep;
}

void TTextConstants::Load(const QString& fileName)
{
    if (QFileInfo::exists(fileName)) {
        QByteArray data;
        QString error;
        if (!pf::readWholeFile(fileName, data, error))
            throw pf::IoError(fileName + QStringLiteral(": ") + error);
        QString text = pf::fromCp1252(data);
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        Texts = text.split(u'\n');
        if (!Texts.isEmpty() && Texts.back().isEmpty())
            Texts.removeLast();
    }
    Sort();
}

void TTextConstants::Save(const QString& fileName)
{
    Sort();
    QByteArray out;
    for (const QString& t : Texts)
        out += pf::toCp1252(t) + "\r\n";
    // Load reads this single line break back as a blank line, which Sort drops, so an empty list
    // survives the round trip.
    if (Texts.isEmpty())
        out = "\r\n";
    pf::saveFileAtomically(fileName, out);
}

}  // namespace wirla
