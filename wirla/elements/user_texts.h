#pragma once
// The two text lists of the settings dialog, kept while it is closed: the
// text constants (program-wide, file USERTEXT.DAT in the data folder) and the
// user variables of the current document (stored in the document, used in
// texts as "<" + name + ">"). Headless: the dialog's grids show these stores.
#include "wirla/elements/document.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace wirla {

// The user-variable grid: rows below the header, name and value; a row with
// an empty name is no variable. The grid always keeps at least one row.
class TUserVars {
public:
    TUserVars() { Clear(); }

    std::vector<TUserVariable> Rows;

    // The header's one empty row.
    void Clear();
    // Text with every "<name>" (any letter case) replaced by the row's value,
    // row after row in grid order.
    QString Replace(const QString& text) const;
    // name + "|" + value of every row with a name.
    QStringList GetList() const;
    // Clear, then one row per line holding "|" (split at the first one,
    // each part cut to 250 characters).
    void SetList(const QStringList& list);
    // Blank names dropped, the rest sorted by name then value ignoring case.
    void Sort();
    // The variables as the document stores them.
    std::vector<TUserVariable> Variables() const;
    // Appends a variable (the grid keeps its trailing empty row at the end).
    void Add(const TUserVariable& v);
    // Index of the first row whose name equals `name` ignoring case, else -1.
    int Find(const QString& name) const;
    // The names defined twice ("A" to "Z" folded only), one entry per equal pair.
    QStringList Duplicates() const;
};

// The text constants: one a line, sorted ignoring case, no blank ones.
class TTextConstants {
public:
    QStringList Texts;

    void Sort();
    // Missing file: nothing read. Lines keep their surrounding blanks.
    // Throws pf::IoError when an existing file cannot be read.
    void Load(const QString& fileName);
    // Sorted, one line each with CR LF (an empty list writes one empty line),
    // written atomically; throws pf::IoError.
    void Save(const QString& fileName);
};

}  // namespace wirla
