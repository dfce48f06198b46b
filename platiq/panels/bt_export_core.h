#pragma once
// The component-data export without widgets: the chosen columns and their
// order, the filters, the coordinate format, the data lines the preview shows
// and the file (comment lines, header, data lines, CR LF), with the settings
// of section "BT_Export".
#include "platiq/model/objekt.h"
#include "platiq/panels/bt_list_core.h"

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace pf {
class IniFile;
}

namespace plq {

// Column codes as stored in the settings.
enum TExportColumn : int {
    ExNumber = 1,
    ExName = 2,
    ExValue = 3,
    ExLayer = 4,
    ExPosition = 5,
    ExRotation = 6,
    ExPackage = 7,
    ExComment = 8,
};

struct TExportOptions {
    std::vector<int> Order = {ExNumber, ExName, ExValue, ExLayer, ExPosition, ExRotation};
    QChar Delimiter = u'\t';
    QString LayerTop = QStringLiteral("Top");
    QString LayerBottom = QStringLiteral("Bottom");
    int Unit = 0;  // 0 mm, 1 mil
    int Decimals = 2;
    bool ZeroDel = false;
    bool RPrefix = false;
    // Filters; not stored.
    bool Smd = true;
    bool Th = false;
    bool Top = true;
    bool Bottom = true;
    bool OnlyPickPlace = false;
};

// The caption of a column's tick box (also its item in the order list).
QString ExportColumnCaption(int code, int language);
// The code of an order-list item caption; 0 when none matches.
int ExportColumnOfCaption(const QString& caption, int language);

// Ticking appends the column; unticking removes it.
void SetExportColumn(TExportOptions& o, int code, bool ticked);

// v in board units as the file writes it: mm or mil, `decimals` decimals,
// "." as separator, trailing zeros (and then the point) removed with zeroDel.
QString FormatCoordinate(double v, int unit, int decimals, bool zeroDel);

bool PassesExportFilter(const TListEintrag& e, const TExportOptions& o);

// Where the export measures a component: its placement point in board
// units, the zero point, whether it is the origin of manufacturing output,
// and the board height.
struct TExportPlacement {
    std::function<TFPoint(int16_t id)> Centre;
    TPoint Nullpunkt;
    bool CamNullpunkt = true;
    int32_t BoardHeight = 0;
};
// The placement of the current board (ComponentCentre, G's zero point).
TExportPlacement CurrentBoardPlacement();

// The data lines of the listed entries, numbered 1, 2, 3 ...
QStringList ExportLines(const std::vector<TListEintrag>& entries, const TExportOptions& o,
                        const TExportPlacement& place);
// "* Name<d>Value..." without line end.
QString ExportHeaderLine(const TExportOptions& o);

// The whole file: comment lines, header, data lines, each ended by CR LF.
// `boardFile` is the project's path (its name without folder is written);
// the date and time are written in `locale`'s short date and long time.
QString ExportFileText(const QStringList& lines, const TExportOptions& o, const QString& boardFile,
                       const QDateTime& now, const QLocale& locale, int language);
// Writes the text as UTF-8 through a temporary file; throws pf::IoError and
// leaves nothing behind on failure.
void WriteExportFile(const QString& path, const QString& text);

// The file name the save dialog proposes: the project's name with ".txt".
QString ProposedExportName(const QString& boardFile);

void LoadExportSettings(const pf::IniFile& ini, TExportOptions& o);
void SaveExportSettings(pf::IniFile& ini, const TExportOptions& o);

}  // namespace plq
