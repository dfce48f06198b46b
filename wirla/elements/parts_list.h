#pragma once
// The parts list: the components of chosen pages that are marked for it,
// grouped by prefix, one line per component ("R1<TAB>= 10k (SMD)") or one
// line per value ("R1,R2<TAB>= 2 x 10k"); its export as delimited text
// (";" or TAB, RFC 4180 quoting, CR LF) and as RTF. Headless: the list
// window shows and edits what is built here.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <utility>
#include <vector>

namespace wirla {

class TBauteil;

struct TPartsListOptions {
    bool ByValue = false;      // one line per value
    bool FileData = false;     // date, file and pages under the title
    bool ByFrequency = false;  // groups by count (else alphabetical)
    int Language = 0;
    QString Date;  // short date format
    QString Time;  // long time format
    QString FileName;
    QStringList PageNames;
};

struct TPartsListLine {
    QString Text;
    int Indent = 0;  // left indent in points
    bool Title = false;
};

struct TPartsList {
    std::vector<TPartsListLine> Lines;
    int TabStop = 40;  // points
    QStringList Texts() const;
};

// Prefix and count of the parts-list components, in order of first meeting.
// The identifier labels are expanded again first; Mark is used as done flag.
std::vector<std::pair<QString, int>> CountPrefixes(const std::vector<TBauteil*>& components);

// The sorted lines of one prefix group.
QStringList ListGroup(const QString& prefix, bool byValue, const std::vector<TBauteil*>& components);

TPartsList BuildPartsList(const std::vector<TBauteil*>& components, const TPartsListOptions& options);

// The title of the list in the interface language.
QString PartsListTitle(int language);

// ---- export

struct TExportOptions {
    bool ByValue = false;
    bool FileData = false;
    int PageCount = 0;  // pages named under the title when FileData
    bool Header = false;      // field names as first line
    bool EmptyLines = false;  // empty lines of the list as empty rows
    int Language = 0;
};

using TExportRow = std::array<QString, 3>;

// The export grid from the list's lines: row 0 the field names, the rows
// from 1 on what is written (the field names again in row 1 with Header).
std::vector<TExportRow> ExportRows(const QStringList& lines, const TExportOptions& options);

// Rows from 1 on, cells joined by `separator`, CR LF after each row, UTF-8.
// A cell holding the separator, a quote or a line break is quoted.
QByteArray ExportDelimited(const std::vector<TExportRow>& grid, QChar separator);

// The list as an RTF document (Arial; title 14 pt bold, italic, underlined;
// the rest 8 pt with the list's tab stop and indents).
QByteArray PartsListRtf(const TPartsList& list);

// Reads an RTF file back into lines: paragraphs become lines, tabs and
// characters (code page 1252 and Unicode escapes) are kept, the left indent
// and the first tab stop are read, an underlined paragraph counts as title.
// Groups of fonts, colours, styles, information and pictures are skipped.
// Throws pf::FormatError for a file that is no RTF or is damaged.
TPartsList ReadPartsListRtf(QByteArrayView data, const QString& fileName = {});

}  // namespace wirla
