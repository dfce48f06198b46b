#pragma once
// The settings files of the editors: sectioned key=value text. Section and
// key names compare without regard to case; values are raw text (no escapes,
// no quotes); the order of sections and keys is kept, new keys go after the
// last key of their section and new sections at the end.
//
// Changes stay in memory until UpdateFile() writes the whole file at once
// through a temporary file and a rename: the programs read their settings at
// start and write them back when they close, and a failed write must leave
// the old file as it was. Nothing is written on destruction.
//
// Files are read as UTF-8 (a byte-order mark and CRLF line ends are
// accepted; a file that is not valid UTF-8 is read as Windows-1252, as the
// old Windows settings files were) and written as UTF-8 with LF line ends.
// Lines that are not keys (comments, blank lines) are kept where they stand,
// and a key line that was not changed is written back exactly as it was read,
// so that writing an unchanged file reproduces it byte for byte.
//
// Names and values are trimmed of surrounding blanks when a file is read. A
// value's line breaks are written as blanks (the format has no way to hold
// them). A write to a name the format cannot hold (empty, surrounding blanks,
// line breaks, "]" in a section name, "=" in a key or a key starting with
// "[", ";" or "#") is ignored.
#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace pf {

class IniFile {
public:
    // Loads the file; a missing file is an empty one. When an existing file
    // cannot be read, the object starts empty and UpdateFile() refuses to
    // overwrite it (see loadError()).
    explicit IniFile(const QString& fileName);
    // An object without a file (UpdateFile() throws).
    IniFile() = default;

    const QString& fileName() const { return fileName_; }
    // Why the existing file could not be read; empty when it could or did not exist.
    const QString& loadError() const { return loadError_; }
    // Unsaved changes.
    bool modified() const { return modified_; }

    QString ReadString(const QString& section, const QString& key, const QString& def) const;
    void WriteString(const QString& section, const QString& key, const QString& value);
    // Decimal or "$"/"0x" hexadecimal, blanks around it allowed; anything else gives def.
    int ReadInteger(const QString& section, const QString& key, int def) const;
    void WriteInteger(const QString& section, const QString& key, int value);
    // Any integer: non-zero is true; a missing or non-numeric value gives def.
    bool ReadBool(const QString& section, const QString& key, bool def) const;
    // "1" or "0".
    void WriteBool(const QString& section, const QString& key, bool value);
    // Always with "." as the decimal separator.
    double ReadFloat(const QString& section, const QString& key, double def) const;
    void WriteFloat(const QString& section, const QString& key, double value);

    // As Delphi's TIniFile: a section exists when it holds at least one key.
    bool SectionExists(const QString& section) const;
    bool ValueExists(const QString& section, const QString& key) const;
    // The key names of a section, in file order.
    QStringList ReadSection(const QString& section) const;
    QStringList ReadSections() const;
    // "key=value" for every key of the section.
    QStringList ReadSectionValues(const QString& section) const;
    void EraseSection(const QString& section);
    void DeleteKey(const QString& section, const QString& key);

    // Writes the file atomically; throws pf::IoError on failure, leaving the
    // old file intact and the changes in memory.
    void UpdateFile();

    // The file's text as UpdateFile() writes it, and parsing such text
    // (replacing everything held).
    QByteArray toData() const;
    void setData(QByteArrayView data);

private:
    struct Line {
        QString key;     // empty for a line that is not a key
        QString value;
        QString raw;     // the line as read; empty when the key line was changed
    };
    struct Section {
        QString name;
        QString header;  // the header line as read
        QList<Line> lines;
        QHash<QString, qsizetype> keys;  // folded key -> index into lines
    };

    const Section* findSection(const QString& name) const;
    Section* findSection(const QString& name);
    const Line* findLine(const QString& section, const QString& key) const;
    Section& sectionForWrite(const QString& name);
    static void reindex(Section& s);
    void reindexSections();

    QString fileName_;
    QString loadError_;
    bool modified_ = false;
    QStringList preamble_;  // lines before the first section
    QList<Section> sections_;
    QHash<QString, qsizetype> sectionIndex_;  // folded name -> index into sections_
};

}  // namespace pf
