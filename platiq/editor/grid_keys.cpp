/*
 * Keeps the user's own grid tags and answers the questions behind the grid, Shift and space keys.
 * The tag list is read from and written to one settings section, and Add places a new tag by its
 * decoded value. The remaining functions are stateless: they take the current mode and key states
 * and return a decision or a text. Whether the grid is halved at the moment is therefore for the
 * caller to remember and pass in.
 */
#include "platiq/editor/grid_keys.h"

#include "platform/ini_file.h"
#include "platiq/editor/board_tools.h"
#include "platiq/editor/form1.h"
#include "platiq/editor/settings_file.h"

#include <cmath>

namespace plq {

namespace {
const QString UserSection = QStringLiteral("R_POPUP");
}

void TUserGrids::Load(const pf::IniFile& ini)
{
    // Entries T0, T1, T2 and so on are read up to the first missing or negative one, so with T0,
    // T1 and T3 stored, T3 is not reached. They keep their stored order and are not sorted here,
    // while Add relies on ascending values.
    Tags.clear();
    for (int i = 0;; ++i) {
        const int tag = ini.ReadInteger(UserSection, QStringLiteral("T%1").arg(i), -1);
        if (tag < 0)
            break;
        // A tag that does not decode is of no use in the menu.
        if (TForm1::GridTagValue(tag) > 0)
            Tags.push_back(tag);
    }
}

void TUserGrids::Save(pf::IniFile& ini) const
{
    QStringList values;
    for (int32_t tag : Tags)
        values.append(QString::number(tag));
    WriteListSection(ini, UserSection, QStringLiteral("T"), values);
}

TUserGrids::TAdded TUserGrids::Add(int32_t tag)
{
    const double value = TForm1::GridTagValue(tag);
    TAdded r;
    if (value <= 0)
        return r;
    int32_t duplicate = 0;
    // The loop runs one past the last tag so that a grid larger than the rest is appended at i ==
    // size; the size checks come first in both conditions to keep Tags[i] in range. With values
    // 0.1 and 0.5, adding 0.3 passes 0.1, stops at 0.5 and inserts at index 1.
    for (size_t i = 0; i <= Tags.size(); ++i) {
        if (i < Tags.size() && std::abs(TForm1::GridTagValue(Tags[i]) - value) < 1e-10) {
            duplicate = Tags[i];
            break;
        }
        if (i == Tags.size() || TForm1::GridTagValue(Tags[i]) > value) {
            Tags.insert(Tags.begin() + i, tag);
            r.Index = int(i);
            r.Apply = tag;
            return r;
        }
    }
    // Reached only through the break, so Index stays -1 and tells the caller that the list did not
    // change.
    r.Apply = duplicate;
    return r;
}

bool TUserGrids::Remove(int32_t tag)
{
    for (auto it = Tags.begin(); it != Tags.end(); ++it) {
        if (*it == tag) {
            Tags.erase(it);
            return true;
        }
    }
    return false;
}

bool GridKeyChangesGrid(double raster, double value)
{
    return std::llrint(raster * 1e6) != std::llrint(value * 1e6);
}

int HalfGridStep(bool legendShown, bool shift, bool ctrl, bool halved)
{
    // The caller passes the new state back as halved, so a repeated Shift event gives 0 instead of
    // halving again.
    if (legendShown && shift && !ctrl && !halved)
        return 1;
    // The legend is not asked here: a halved grid is restored when Shift goes up or Ctrl comes
    // down, even if the legend has been hidden meanwhile.
    if (halved && (!shift || ctrl))
        return -1;
    return 0;
}

bool SpaceZoomAllowed(uint8_t toolMode, bool leftButtonDown)
{
    return toolMode != ModeZoom && toolMode != ModeText && toolMode != ModeSpecialShape && !leftButtonDown;
}

QString SpaceZoomReturnButton(uint8_t toolMode)
{
    switch (toolMode) {
    case ModeStandard:
    case ModePlaceGroup: return QStringLiteral("SB_Standard");
    case ModeTrack: return QStringLiteral("SB_Line");
    case ModePad: return QStringLiteral("SB_Circle");
    case ModeZone: return QStringLiteral("SB_Polygon");
    case ModeRing: return QStringLiteral("SB_Ring");
    case ModeText: return QStringLiteral("SB_LineText");
    case ModeTest: return QStringLiteral("SB_Test");
    case ModeConnect: return QStringLiteral("SB_Connect");
    case ModeSpecialShape: return QStringLiteral("SB_Vieleck");
    case ModeAutoRoute: return QStringLiteral("SB_AutoRoute");
    case ModeMeasure: return QStringLiteral("SB_Messen");
    case ModeSmdPad: return QStringLiteral("SB_SMDPad");
    case ModeSolderMask: return QStringLiteral("SB_Loetstopp");
    case ModeRectangle: return QStringLiteral("SB_Rechteck");
    default: return {};
    }
}

QString ShiftLegendText(bool ctrl, int language)
{
    if (ctrl) {
        static const char* const texts[] = {" = Fang aus   ", " = Capture off   ", " = Non capture   "};
        // A language outside 0 to 2 falls back to the first text.
        return QString::fromUtf8(texts[language < 0 || language > 2 ? 0 : language]);
    }
    static const char* const texts[] = {" = 1/2 Raster   ", " = 1/2 grid   ", " = 1/2 grille   "};
    return QString::fromUtf8(texts[language < 0 || language > 2 ? 0 : language]);
}

}  // namespace plq
