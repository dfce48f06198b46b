/*
 * Holds an INI file as sections of lines, answers lookups from it and writes it back, keeping
 * comments, blank lines and the text of unchanged entries. Section and key names are found through
 * indexes from case-folded name to list position, so whatever moves list elements must bring the
 * matching index up to date. Typed reads fall back to the caller's default, and typed writes all
 * end in WriteString, which changes memory only. UpdateFile puts the result on disk, and refuses
 * to if the file could not be read at the start.
 */
#include "platform/ini_file.h"

#include "platform/cp1252.h"
#include "platform/errors.h"
#include "platform/format.h"
#include "platform/read_file.h"
#include "platform/save_file.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QtDebug>

namespace pf {

namespace {

// Every index insertion and lookup goes through here, which makes names case-insensitive while the
// lists keep the spelling first seen.
QString fold(const QString& name)
{
    return name.toCaseFolded();
}

bool hasLineBreak(const QString& s)
{
    return s.contains(u'\n') || s.contains(u'\r');
}

// Accepts just the names that setData would read back unchanged: it trims them and stops at the
// first "]", so "a]b" would return as "a".
bool validSectionName(const QString& s)
{
    return !s.isEmpty() && s == s.trimmed() && !hasLineBreak(s) && !s.contains(u']');
}

// The same rule for keys: setData splits at the first "=", trims, and treats a line starting with
// "[", ";" or "#" as no key.
bool validKeyName(const QString& s)
{
    return !s.isEmpty() && s == s.trimmed() && !hasLineBreak(s) && !s.contains(u'=')
        && !s.startsWith(u'[') && !s.startsWith(u';') && !s.startsWith(u'#');
}

bool isBlankLine(const QString& line)
{
    return line.trimmed().isEmpty();
}

QString decodeText(QByteArrayView bytes)
{
    // A loop, since a file may carry more than one byte order mark.
    while (bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);
    // Stateless makes a sequence cut off at the end an error instead of input to be continued.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8.decode(bytes);
    // One invalid sequence sends the whole text through the other code page: a lone byte E9 is no
    // UTF-8 but is é there. toData writes UTF-8 either way.
    if (utf8.hasError())
        text = fromCp1252(bytes);
    return text;
}

}  // namespace

IniFile::IniFile(const QString& fileName) : fileName_(fileName)
{
    // A missing file is no load error: the object starts empty and UpdateFile may create the file.
    if (!QFile::exists(fileName))
        return;
    QByteArray data;
    if (readWholeFile(fileName, data, loadError_))
        setData(data);
}

// Replaces all content and clears modified_; the file name and any load error stay.
void IniFile::setData(QByteArrayView data)
{
    preamble_.clear();
    sections_.clear();
    sectionIndex_.clear();
    modified_ = false;
    const QString text = decodeText(data);
    Section* current = nullptr;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf(u'\n', start);
        // The last line may lack its line break. Text that ends with one gives no extra empty
        // line, because start then equals the size.
        if (end < 0)
            end = text.size();
        QString line = text.mid(start, end - start);
        start = end + 1;
        while (line.endsWith(u'\r'))
            line.chop(1);
        const QString trimmed = line.trimmed();
        // A "[" line without its "]" is no header for other INI readers
        // either: it stays an ordinary line of the section it stands in.
        const qsizetype close = trimmed.startsWith(u'[') ? trimmed.indexOf(u']') : -1;
        // "[ Main ] ; note" opens section Main, and the full line is kept as its header for
        // writing back.
        if (close > 0) {
            const QString name = trimmed.mid(1, close - 1).trimmed();
            const QString key = fold(name);
            const auto it = sectionIndex_.constFind(key);
            if (it != sectionIndex_.constEnd()) {
                // A repeated header continues the first section of that name.
                current = &sections_[*it];
            } else {
                // The size before the append is the position the new section gets.
                sectionIndex_.insert(key, sections_.size());
                sections_.append(Section{name, line, {}, {}});
                current = &sections_.last();
            }
            continue;
        }
        // Whatever precedes the first header, keys included, is kept as text and cannot be looked
        // up.
        if (!current) {
            preamble_.append(line);
            continue;
        }
        // Only the first "=" splits: "a=b=c" is key a with value b=c.
        const qsizetype eq = line.indexOf(u'=');
        const QString key = eq < 0 ? QString() : line.left(eq).trimmed();
        if (eq < 0 || key.isEmpty() || key.startsWith(u';') || key.startsWith(u'#') || key.startsWith(u'[')) {
            // Without a key the line is out of reach for lookups and only written back.
            current->lines.append(Line{{}, {}, line});
            continue;
        }
        const QString folded = fold(key);
        // The repeat is not stored at all, so the next save leaves it out.
        if (current->keys.contains(folded))
            continue;  // only the first of repeated keys is ever read
        current->keys.insert(folded, current->lines.size());
        current->lines.append(Line{key, line.mid(eq + 1).trimmed(), line});
    }
}

QByteArray IniFile::toData() const
{
    QString text;
    for (const QString& line : preamble_)
        text += line + u'\n';
    for (const Section& s : sections_) {
        // An empty header marks a section made by sectionForWrite rather than read from text.
        text += (s.header.isEmpty() ? u'[' + s.name + u']' : s.header) + u'\n';
        // A line with a key but no raw text was added or changed by WriteString and is built anew;
        // with neither it is a blank line.
        for (const Line& l : s.lines)
            text += (l.raw.isEmpty() && !l.key.isEmpty() ? l.key + u'=' + l.value : l.raw) + u'\n';
    }
    return text.toUtf8();
}

void IniFile::UpdateFile()
{
    if (fileName_.isEmpty())
        throw IoError(QStringLiteral("The settings have no file to be written to."));
    // Saving now would replace the unread content with the little that is in memory.
    if (!loadError_.isEmpty())
        throw IoError(QStringLiteral("%1 was not overwritten because it could not be read: %2")
                          .arg(QDir::toNativeSeparators(fileName_), loadError_));
    saveFileAtomically(fileName_, toData());
    // Reached only when saving did not throw, so after a failure the changes still count as
    // unsaved.
    modified_ = false;
}

// ---------------------------------------------------------------- lookup

const IniFile::Section* IniFile::findSection(const QString& name) const
{
    const auto it = sectionIndex_.constFind(fold(name));
    return it == sectionIndex_.constEnd() ? nullptr : &sections_[*it];
}

IniFile::Section* IniFile::findSection(const QString& name)
{
    // Not through the const lookup: sections_ must detach before it is changed.
    const auto it = sectionIndex_.constFind(fold(name));
    return it == sectionIndex_.constEnd() ? nullptr : &sections_[*it];
}

const IniFile::Line* IniFile::findLine(const QString& section, const QString& key) const
{
    const Section* s = findSection(section);
    if (!s)
        return nullptr;
    const auto it = s->keys.constFind(fold(key));
    return it == s->keys.constEnd() ? nullptr : &s->lines[*it];
}

// Needed after a line is removed or inserted before others, since keys holds positions in lines.
void IniFile::reindex(Section& s)
{
    s.keys.clear();
    for (qsizetype i = 0; i < s.lines.size(); ++i)
        if (!s.lines[i].key.isEmpty())
            s.keys.insert(fold(s.lines[i].key), i);
}

void IniFile::reindexSections()
{
    sectionIndex_.clear();
    for (qsizetype i = 0; i < sections_.size(); ++i)
        sectionIndex_.insert(fold(sections_[i].name), i);
}

// Finds the section or appends an empty one. The reference holds until sections_ changes again.
IniFile::Section& IniFile::sectionForWrite(const QString& name)
{
    if (Section* s = findSection(name))
        return *s;
    // Keep a blank line between sections for whoever reads the file.
    if (!sections_.isEmpty()) {
        QList<Line>& lines = sections_.last().lines;
        // The key is tested first because an entry changed by WriteString also has an empty raw
        // text without being a blank line.
        if (lines.isEmpty() || !lines.last().key.isEmpty() || !isBlankLine(lines.last().raw))
            lines.append(Line{});
    } else if (!preamble_.isEmpty() && !isBlankLine(preamble_.last())) {
        preamble_.append(QString());
    }
    sectionIndex_.insert(fold(name), sections_.size());
    sections_.append(Section{name, {}, {}, {}});
    return sections_.last();
}

// ---------------------------------------------------------------- reading

QString IniFile::ReadString(const QString& section, const QString& key, const QString& def) const
{
    const Line* l = findLine(section, key);
    return l ? l->value : def;
}

int IniFile::ReadInteger(const QString& section, const QString& key, int def) const
{
    const Line* l = findLine(section, key);
    return l ? StrToIntDef(l->value, def) : def;
}

bool IniFile::ReadBool(const QString& section, const QString& key, bool def) const
{
    // Set only if the conversion succeeds, and read only then. "2" is true, "0" false, and "yes"
    // gives the default.
    int32_t v;
    const Line* l = findLine(section, key);
    return l && TryStrToInt(l->value, v) ? v != 0 : def;
}

double IniFile::ReadFloat(const QString& section, const QString& key, double def) const
{
    const Line* l = findLine(section, key);
    return l ? StrToFloatDef(l->value, def) : def;
}

// A section holding only comments or blank lines does not count here, though ReadSections lists
// it.
bool IniFile::SectionExists(const QString& section) const
{
    const Section* s = findSection(section);
    return s && !s->keys.isEmpty();
}

bool IniFile::ValueExists(const QString& section, const QString& key) const
{
    return findLine(section, key) != nullptr;
}

// Goes through the lines rather than the index, to give the keys in file order and in their own
// spelling.
QStringList IniFile::ReadSection(const QString& section) const
{
    QStringList keys;
    if (const Section* s = findSection(section))
        for (const Line& l : s->lines)
            if (!l.key.isEmpty())
                keys.append(l.key);
    return keys;
}

QStringList IniFile::ReadSections() const
{
    QStringList names;
    for (const Section& s : sections_)
        names.append(s.name);
    return names;
}

QStringList IniFile::ReadSectionValues(const QString& section) const
{
    QStringList pairs;
    if (const Section* s = findSection(section))
        for (const Line& l : s->lines)
            if (!l.key.isEmpty())
                pairs.append(l.key + u'=' + l.value);
    return pairs;
}

// ---------------------------------------------------------------- writing

void IniFile::WriteString(const QString& section, const QString& key, const QString& value)
{
    // Names that could not be read back are logged and dropped; the caller gets no error.
    if (!validSectionName(section) || !validKeyName(key)) {
        qWarning("IniFile: cannot store [%s] %s", qUtf8Printable(section), qUtf8Printable(key));
        return;
    }
    QString v = value;
    // The pair is replaced first so that it becomes one space, not two: a value has to fit on one
    // line.
    v.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(u'\r', u' ').replace(u'\n', u' ');
    Section& s = sectionForWrite(section);
    const auto it = s.keys.constFind(fold(key));
    if (it != s.keys.constEnd()) {
        Line& l = s.lines[*it];
        // Writing the same value again keeps the line's original text and leaves modified_ alone.
        if (l.value == v)
            return;
        l.value = v;
        // Makes toData build the line from key and value; the original spacing around "=" is lost.
        l.raw.clear();
    } else {
        // After the last key, before any trailing comments or blank lines.
        qsizetype at = s.lines.size();
        // For the lines "a=1", "; note" and a blank one, at goes from 3 to 1, so the new key lands
        // right below a=1.
        while (at > 0 && s.lines[at - 1].key.isEmpty())
            --at;
        s.lines.insert(at, Line{key, v, {}});
        // The size already includes the new line, so this means it was appended and no other
        // position moved.
        if (at == s.lines.size() - 1)
            s.keys.insert(fold(key), at);
        else
            reindex(s);
    }
    modified_ = true;
}

void IniFile::WriteInteger(const QString& section, const QString& key, int value)
{
    WriteString(section, key, QString::number(value));
}

void IniFile::WriteBool(const QString& section, const QString& key, bool value)
{
    // ReadBool parses the value as a number, so words such as "true" would not be read back.
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void IniFile::WriteFloat(const QString& section, const QString& key, double value)
{
    WriteString(section, key, FloatToStr(value));
}

void IniFile::EraseSection(const QString& section)
{
    const auto it = sectionIndex_.constFind(fold(section));
    if (it == sectionIndex_.constEnd())
        return;
    sections_.removeAt(*it);
    // Every section behind the removed one moved up: removing position 1 of three turns position 2
    // into 1.
    reindexSections();
    modified_ = true;
}

void IniFile::DeleteKey(const QString& section, const QString& key)
{
    Section* s = findSection(section);
    if (!s)
        return;
    const auto it = s->keys.constFind(fold(key));
    if (it == s->keys.constEnd())
        return;
    // Comments and the header stay, so after its last key is gone the section is still written but
    // SectionExists denies it.
    s->lines.removeAt(*it);
    reindex(*s);
    modified_ = true;
}

}  // namespace pf
