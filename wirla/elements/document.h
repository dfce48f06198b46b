#pragma once
// The container of everything Wirla stores: whole documents (.wry7, older
// .wry), single pages (.blt), symbol libraries (.LIB), autosave copies
// (.bak) and form sheets (.sbk). Headless: the reader builds a TDocument
// aside, the main window swaps its pages in only when the read succeeded.
//
// The version of the file being read reaches the element records through
// FileVersion only for the duration of the read; every path out of the
// reader, a failed one included, leaves it at the current version, so the
// next undo, paste or drop never reads its records as an old version.
#include "wirla/elements/record_strings.h"
#include "wirla/elements/element_stream.h"
#include "wirla/elements/gruppe.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

namespace wirla {

constexpr int kCurrentVersion = 70;
constexpr int kPageNameLength = 30;
constexpr int kUserVariableLength = 250;
// Page sides in mm: far beyond any sheet or roll a printer takes (the page
// dialog offers 50 to 1200), yet small enough that a page in 0.1 mm, zoomed,
// stays well within int32. A document page outside is refused when read.
constexpr int32_t kMinPageMm = 1;
constexpr int32_t kMaxPageMm = 100000;

// Positions of the magnetic guide lines of a page (0.1 mm).
struct TMagneticLines {
    std::vector<float> Horizontal;  // y positions
    std::vector<float> Vertical;    // x positions
};

// The stored state of one page: its elements, size, view and drawing scale.
struct TPage {
    QString PageName;
    QString PageDescription;
    int32_t PageWidth = 297;   // mm
    int32_t PageHeight = 210;  // mm
    uint8_t PaperFormat = 5;   // index into the paper-format list (5 = A4)
    uint8_t Portrait = 0;
    int32_t GridStep = 10;     // 0.1 mm
    int32_t ScrollX = 0;
    int32_t ScrollY = 0;
    float Zoom = 0.2f;         // pixels per 0.1 mm
    TElementList Elements;
    TMagneticLines Lines;
    float ZeroPointX = 0;
    float ZeroPointY = 0;
    double Scale = 1.0;
    int32_t UnitDivisor = 1;
};

struct TUserVariable {
    QString Name;
    QString Value;
    bool operator==(const TUserVariable&) const = default;
};

struct TDocument {
    int32_t Version = kCurrentVersion;  // as read; documents are written as the current version
    std::vector<TUserVariable> UserVariables;
    uint8_t CompPageNumbers = 0;
    uint8_t TabPageNumbers = 1;
    int32_t CurrentPage = 0;
    std::vector<std::unique_ptr<TPage>> Pages;
    // Whether the file held the two option bytes (whole documents of version 50 on).
    bool HasOptions = false;
};

enum class TContainerKind {
    Document,    // .wry7, .wry, .bak
    SinglePage,  // .blt: the current page only, no option bytes
    Library,     // .LIB: one page, no user variables, magnetic lines or trailing page fields
    FormSheet,   // .sbk: minus the version, user variables, the form-sheet elements of the current page
};

enum class TReadStatus { Ok, Foreign, TooNew };

struct TReadResult {
    TReadStatus Status = TReadStatus::Ok;
    int32_t Version = kCurrentVersion;  // the file's version (also for TooNew)
    TDocument Document;
};

struct TReadOptions {
    TContainerKind Kind = TContainerKind::Document;
    QString FileName;  // for error messages
    // The component page-number option in force: a document of version 50
    // to 60 stored it behind its pages; when it differs, the pages are read
    // again with the stored one.
    uint8_t CompPageNumbers = 0;
    // The callbacks each element read gets, per page (may be empty).
    std::function<TElementCallbacks(TPage&)> Callbacks;
};

// Reads a container. Foreign magic and a newer version give the status
// (nothing else read); a damaged file throws pf::FormatError naming the
// offset. A form sheet gives one page holding its elements, each flagged as
// form sheet.
TReadResult ReadDocument(QByteArrayView data, const TReadOptions& options);

// Writes a container. SinglePage and FormSheet write doc.CurrentPage.
QByteArray WriteDocument(const TDocument& doc, TContainerKind kind);
// The same for pages owned elsewhere (the page editors): everything but
// doc.Pages is taken from doc.
QByteArray WriteDocument(const TDocument& doc, const std::vector<const TPage*>& pages, TContainerKind kind);

// One page record, as the document holds it (copying a page goes through it).
void WritePage(pf::BinaryWriter& w, const TPage& page, bool isLibrary);
std::unique_ptr<TPage> ReadPage(pf::BinaryReader& r, bool isLibrary, int version,
                                const std::function<TElementCallbacks(TPage&)>& callbacks = {});

// The user-variable block.
void WriteUserVariables(pf::BinaryWriter& w, const std::vector<TUserVariable>& vars);
std::vector<TUserVariable> ReadUserVariables(pf::BinaryReader& r);

// The magnetic-line block.
void WriteMagneticLines(pf::BinaryWriter& w, const TMagneticLines& lines);
TMagneticLines ReadMagneticLines(pf::BinaryReader& r);

// Elements flagged as form sheet, as an element stream.
void WriteFormSheet(pf::BinaryWriter& w, const TElementList& list);

// Text cut to at most n Windows-1252 bytes (one byte a character).
QString CutToBytes(const QString& text, int n);

// Zoom values a page can show: NaN, zero, negative and absurd zooms stored
// in a file become the default.
float SaneZoom(float zoom);

}  // namespace wirla
