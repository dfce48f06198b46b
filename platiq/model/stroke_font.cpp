/*
 * Turns characters into pen strokes by way of a built-in table of glyph strings. On first use the
 * table is parsed into points and widths indexed by Windows-1252 code, and the queries read that
 * parsed copy. A character is first mapped to its code. The queries for points, width and strokes
 * fall back to the full stop when the font has no row for it, whereas the string and presence
 * queries report it as missing. Stroke creation replays a glyph's points as pen movements.
 */
#include "platiq/model/stroke_font.h"

#include "platiq/model/objekt_list.h"

#include "platform/cp1252.h"
#include "platform/scoped_value.h"
#include "platiq/model/view_state.h"

#include <array>
#include <string_view>
#include <vector>

namespace plq {

namespace {

// One table entry. The code must lie in 0..255, as it directly indexes the 256-element arrays of
// the parsed font. The glyph must consist of whole six-character groups and close with the end
// group, which is the parser's stop condition. If a code appeared twice, the later row would
// replace the earlier one.
struct TGlyphRow {
    int code;  // Windows-1252
    const char* glyph;
};

// Our own design in the frame above. Rows are Windows-1252 codes, one stroke
// per source line. The apostrophe, semicolon, square brackets, circumflex,
// grave accent, braces and vertical bar have no glyph.
constexpr TGlyphRow GlyphTable[] = {
    {32, "ZZZZZZ"},  // space
    {33, "XXXXXX+00+80+00+22"
         "XXXXXX+00+00+00+00"
         "ZZZZZZ"},  // !
    {34, "XXXXXX+00+80+00+60"
         "XXXXXX+14+80+14+60"
         "ZZZZZZ"},  // "
    {35, "XXXXXX+10+04+18+76"
         "XXXXXX+30+04+38+76"
         "XXXXXX+00+28+46+28"
         "XXXXXX+02+52+48+52"
         "ZZZZZZ"},  // #
    {36, "XXXXXX+34+68+28+75+19+78+10+76+03+70+00+61+02+52+09+45+18+43+28+40+36+32+38+21+35+11+27+03+17+01+07+05+00+13"
         "XXXXXX+18+89+18-09"
         "ZZZZZZ"},  // $
    {37, "XXXXXX+00+00+50+80"
         "XXXXXX+10+79+03+76+00+68+03+60+10+57+17+60+20+68+17+76+10+79"
         "XXXXXX+40+23+33+20+30+12+33+04+40+01+47+04+50+12+47+20+40+23"
         "ZZZZZZ"},  // %
    {38, "XXXXXX+48+00+10+52+11+57+07+64+08+71+12+78+19+80+26+78+30+71+31+64+27+57+00+36+01+09+05+04+11+01+18+00+25+01+31+04+44+22"
         "ZZZZZZ"},  // &
    {40, "XXXXXX+16+80+07+68+02+52+00+32+02+12+07-04+16-16"
         "ZZZZZZ"},  // (
    {41, "XXXXXX+00+80+09+68+14+52+16+32+14+12+09-04+00-16"
         "ZZZZZZ"},  // )
    {42, "XXXXXX+18+66+18+24"
         "XXXXXX+00+56+36+34"
         "XXXXXX+00+34+36+56"
         "ZZZZZZ"},  // *
    {43, "XXXXXX+20+55+20+15"
         "XXXXXX+00+35+40+35"
         "ZZZZZZ"},  // +
    {44, "XXXXXX+10+00+10-10+05-20+00-20"
         "ZZZZZZ"},  // ,
    {45, "XXXXXX+00+35+40+35"
         "ZZZZZZ"},  // -
    {46, "XXXXXX+00+00+00+00"
         "ZZZZZZ"},  // .
    {47, "XXXXXX+00+00+40+80"
         "ZZZZZZ"},  // /
    {48, "XXXXXX+40+61+38+69+32+76+24+80+16+80+08+76+02+69+00+61+00+19+02+11+08+04+16+00+24+00+32+04+38+11+40+19+40+61"
         "ZZZZZZ"},  // 0
    {49, "XXXXXX+00+50+25+80+25+00"
         "ZZZZZZ"},  // 1
    {50, "XXXXXX+01+67+06+75+15+79+24+80+32+76+38+68+40+59+37+50+00+00+40+00"
         "ZZZZZZ"},  // 2
    {51, "XXXXXX+02+71+10+78+21+80+30+75+36+66+35+55+28+47+18+44+11+44"
         "XXXXXX+18+44+29+41+36+33+39+22+36+11+29+03+18+00+08+03+00+11"
         "ZZZZZZ"},  // 3
    {52, "XXXXXX+30+00+30+80+00+22+40+22"
         "ZZZZZZ"},  // 4
    {53, "XXXXXX+37+80+03+80+00+44+05+45+14+51+25+51+34+43+39+31+37+17+30+07+20+02+10+05+02+15"
         "ZZZZZZ"},  // 5
    {54, "XXXXXX+31+79+28+80+20+80+14+78+08+72+04+64+01+52+00+40+00+24+02+15+06+07+12+02+20+00+28+02+34+07+38+15+40+24+38+33+34+41+28+46+20+48+12+46+06+41+02+33+00+24"
         "ZZZZZZ"},  // 6
    {55, "XXXXXX+00+80+40+80+12+00"
         "ZZZZZZ"},  // 7
    {56, "XXXXXX+19+44+28+46+34+53+36+62+34+71+27+78+19+80+11+78+04+71+02+62+04+53+11+46+19+44"
         "XXXXXX+19+45+10+43+03+37+00+28+00+18+03+09+10+03+19+01+28+03+35+09+38+18+38+28+35+37+28+43+19+45"
         "ZZZZZZ"},  // 8
    {57, "XXXXXX+09+01+12+00+20+00+26+02+32+08+36+16+39+28+40+40+40+56+38+65+34+73+28+78+20+80+12+78+06+73+02+65+00+56+02+47+06+39+12+34+20+32+28+34+34+39+38+47+40+56"
         "ZZZZZZ"},  // 9
    {58, "XXXXXX+00+45+00+45"
         "XXXXXX+00+00+00+00"
         "ZZZZZZ"},  // :
    {60, "XXXXXX+40+65+00+35+40+05"
         "ZZZZZZ"},  // <
    {61, "XXXXXX+00+46+40+46"
         "XXXXXX+00+24+40+24"
         "ZZZZZZ"},  // =
    {62, "XXXXXX+00+65+40+35+00+05"
         "ZZZZZZ"},  // >
    {63, "XXXXXX+00+67+06+75+16+80+26+79+34+73+39+63+38+53+32+45+19+22"
         "XXXXXX+19+00+19+00"
         "ZZZZZZ"},  // ?
    {64, "XXXXXX+40+36+38+44+33+49+27+49+22+44+20+36+22+28+27+23+33+23+38+28+40+36"
         "XXXXXX+40+50+40+28+44+23+51+23+54+28+54+34+52+46+47+57+40+65+31+70+22+69+13+65+06+56+01+45+00+32+02+20+07+09+15+02+24-02+34-01+42+04+49+13"
         "ZZZZZZ"},  // @
    {65, "XXXXXX+00+00+25+80+50+00"
         "XXXXXX+10+30+40+30"
         "ZZZZZZ"},  // A
    {66, "XXXXXX+00+00+00+80+30+80+36+76+40+67+40+55+36+46+30+42+00+42"
         "XXXXXX+30+42+38+38+43+27+43+15+38+04+30+00+00+00"
         "ZZZZZZ"},  // B
    {67, "XXXXXX+45+69+38+76+28+80+17+79+08+74+02+65+00+55+00+25+02+15+08+06+17+01+28+00+38+04+45+11"
         "ZZZZZZ"},  // C
    {68, "XXXXXX+00+00+00+80+20+80+31+78+41+71+48+61+50+50+50+30+48+19+41+09+31+02+20+00+00+00"
         "ZZZZZZ"},  // D
    {69, "XXXXXX+45+80+00+80+00+00+45+00"
         "XXXXXX+00+42+35+42"
         "ZZZZZZ"},  // E
    {70, "XXXXXX+45+80+00+80+00+00"
         "XXXXXX+00+42+35+42"
         "ZZZZZZ"},  // F
    {71, "XXXXXX+45+69+38+76+28+80+17+79+08+74+02+65+00+55+00+25+02+15+07+07+15+02+25+00+35+02+43+07+48+15+50+25+50+35+28+35"
         "ZZZZZZ"},  // G
    {72, "XXXXXX+00+00+00+80"
         "XXXXXX+50+00+50+80"
         "XXXXXX+00+42+50+42"
         "ZZZZZZ"},  // H
    {73, "XXXXXX+00+00+00+80"
         "ZZZZZZ"},  // I
    {74, "XXXXXX+40+80+40+20+37+10+30+03+20+00+10+03+03+10+00+20"
         "ZZZZZZ"},  // J
    {75, "XXXXXX+00+00+00+80"
         "XXXXXX+48+80+00+30"
         "XXXXXX+16+47+50+00"
         "ZZZZZZ"},  // K
    {76, "XXXXXX+00+80+00+00+40+00"
         "ZZZZZZ"},  // L
    {77, "XXXXXX+00+00+00+80+25+30+50+80+50+00"
         "ZZZZZZ"},  // M
    {78, "XXXXXX+00+00+00+80+50+00+50+80"
         "ZZZZZZ"},  // N
    {79, "XXXXXX+50+56+48+67+41+75+31+79+19+79+09+75+02+67+00+56+00+24+02+13+09+05+19+01+31+01+41+05+48+13+50+24+50+56"
         "ZZZZZZ"},  // O
    {80, "XXXXXX+00+00+00+80+30+80+39+77+46+70+48+60+46+50+39+43+30+40+00+40"
         "ZZZZZZ"},  // P
    {81, "XXXXXX+50+56+48+67+41+75+31+79+19+79+09+75+02+67+00+56+00+24+02+13+09+05+19+01+31+01+41+05+48+13+50+24+50+56"
         "XXXXXX+30+18+52-04"
         "ZZZZZZ"},  // Q
    {82, "XXXXXX+00+00+00+80+30+80+39+77+46+70+48+60+46+50+39+43+30+40+00+40"
         "XXXXXX+24+40+50+00"
         "ZZZZZZ"},  // R
    {83, "XXXXXX+44+69+36+77+25+80+13+78+04+71+00+61+03+51+11+44+23+41+36+38+45+30+48+20+44+09+34+02+21+00+09+04+00+12"
         "ZZZZZZ"},  // S
    {84, "XXXXXX+00+80+50+80"
         "XXXXXX+25+80+25+00"
         "ZZZZZZ"},  // T
    {85, "XXXXXX+00+80+00+25+02+15+07+07+15+02+25+00+35+02+43+07+48+15+50+25+50+80"
         "ZZZZZZ"},  // U
    {86, "XXXXXX+00+80+25+00+50+80"
         "ZZZZZZ"},  // V
    {87, "XXXXXX+00+80+00+00+25+50+50+00+50+80"
         "ZZZZZZ"},  // W
    {88, "XXXXXX+00+80+50+00"
         "XXXXXX+00+00+50+80"
         "ZZZZZZ"},  // X
    {89, "XXXXXX+00+80+25+42+50+80"
         "XXXXXX+25+42+25+00"
         "ZZZZZZ"},  // Y
    {90, "XXXXXX+00+80+50+80+00+00+50+00"
         "ZZZZZZ"},  // Z
    {92, "XXXXXX+00+80+40+00"
         "ZZZZZZ"},  // backslash
    {95, "XXXXXX+00-12+50-12"
         "ZZZZZZ"},  // _
    {97, "XXXXXX+40+55+40+00"
         "XXXXXX+38+39+33+48+26+54+18+55+10+51+04+44+00+33+00+22+04+11+10+04+18+00+26+01+33+07+38+16"
         "ZZZZZZ"},  // a
    {98, "XXXXXX+00+80+00+00"
         "XXXXXX+02+39+07+48+14+54+22+55+30+51+36+44+40+33+40+22+36+11+30+04+22+00+14+01+07+07+02+16"
         "ZZZZZZ"},  // b
    {99, "XXXXXX+35+43+29+51+21+55+13+54+06+48+02+39+00+28+02+16+06+07+13+01+21+00+29+04+35+12"
         "ZZZZZZ"},  // c
    {100, "XXXXXX+40+80+40+00"
          "XXXXXX+38+39+33+48+26+54+18+55+10+51+04+44+00+33+00+22+04+11+10+04+18+00+26+01+33+07+38+16"
          "ZZZZZZ"},  // d
    {101, "XXXXXX+00+28+40+28+38+39+33+49+25+54+17+55+09+50+03+41+00+30+01+18+06+08+13+02+22+00+30+04+36+12"
          "ZZZZZZ"},  // e
    {102, "XXXXXX+36+75+31+79+24+80+17+79+12+75+10+70+10+00"
          "XXXXXX+00+55+24+55"
          "ZZZZZZ"},  // f
    {103, "XXXXXX+40+55+40+00+38-09+31-16+23-20+13-19+05-14+01-05"
          "XXXXXX+38+39+33+48+26+54+18+55+10+51+04+44+00+33+00+22+04+11+10+04+18+00+26+01+33+07+38+16"
          "ZZZZZZ"},  // g
    {104, "XXXXXX+00+80+00+00"
          "XXXXXX+01+42+06+50+14+54+23+55+32+51+38+44+40+35+40+00"
          "ZZZZZZ"},  // h
    {105, "XXXXXX+00+55+00+00"
          "XXXXXX+00+72+00+72"
          "ZZZZZZ"},  // i
    {106, "XXXXXX+10+55+10-08+09-13+07-16+04-19+00-20"
          "XXXXXX+10+72+10+72"
          "ZZZZZZ"},  // j
    {107, "XXXXXX+00+80+00+00"
          "XXXXXX+36+55+00+20"
          "XXXXXX+12+32+38+00"
          "ZZZZZZ"},  // k
    {108, "XXXXXX+00+80+00+10+01+05+05+01+10+00"
          "ZZZZZZ"},  // l
    {109, "XXXXXX+00+55+00+00"
          "XXXXXX+01+46+05+52+13+55+20+54+26+48+28+41+28+00"
          "XXXXXX+29+46+33+52+41+55+48+54+54+48+56+41+56+00"
          "ZZZZZZ"},  // m
    {110, "XXXXXX+00+55+00+00"
          "XXXXXX+01+42+06+50+14+54+23+55+32+51+38+44+40+35+40+00"
          "ZZZZZZ"},  // n
    {111, "XXXXXX+40+28+38+39+32+49+24+54+16+54+08+49+02+39+00+28+02+16+08+06+16+01+24+01+32+06+38+16+40+27"
          "ZZZZZZ"},  // o
    {112, "XXXXXX+00+55+00-20"
          "XXXXXX+02+39+07+48+14+54+22+55+30+51+36+44+40+33+40+22+36+11+30+04+22+00+14+01+07+07+02+16"
          "ZZZZZZ"},  // p
    {113, "XXXXXX+40+55+40-20"
          "XXXXXX+38+39+33+48+26+54+18+55+10+51+04+44+00+33+00+22+04+11+10+04+18+00+26+01+33+07+38+16"
          "ZZZZZZ"},  // q
    {114, "XXXXXX+00+55+00+00"
          "XXXXXX+01+35+04+43+10+49+18+54+26+55+30+55"
          "ZZZZZZ"},  // r
    {115, "XXXXXX+32+47+26+53+16+55+06+52+01+45+01+38+07+31+17+29+28+26+35+19+35+11+29+03+19+00+08+02+00+08"
          "ZZZZZZ"},  // s
    {116, "XXXXXX+08+76+08+10+10+05+14+01+20+00+26+00"
          "XXXXXX+00+55+24+55"
          "ZZZZZZ"},  // t
    {117, "XXXXXX+00+55+00+20+02+11+08+04+17+00+26+01+34+05+39+13"
          "XXXXXX+40+55+40+00"
          "ZZZZZZ"},  // u
    {118, "XXXXXX+00+55+20+00+40+55"
          "ZZZZZZ"},  // v
    {119, "XXXXXX+00+55+12+00+26+40+40+00+52+55"
          "ZZZZZZ"},  // w
    {120, "XXXXXX+00+55+40+00"
          "XXXXXX+00+00+40+55"
          "ZZZZZZ"},  // x
    {121, "XXXXXX+00+55+21+03"
          "XXXXXX+40+55+16-12+11-18+03-20"
          "ZZZZZZ"},  // y
    {122, "XXXXXX+00+55+40+55+00+00+40+00"
          "ZZZZZZ"},  // z
    {126, "XXXXXX+00+32+03+38+10+42+18+40+24+35+30+30+37+29+42+32+45+38"
          "ZZZZZZ"},  // ~
    {128, "XXXXXX+45+66+38+76+30+80+22+78+15+69+10+56+08+40+10+24+15+11+22+02+30+00+38+04+45+14"
          "XXXXXX+00+48+36+48"
          "XXXXXX+00+32+32+32"
          "ZZZZZZ"},  // euro
    {176, "XXXXXX+10+80+03+77+00+70+03+63+10+60+17+63+20+70+17+77+10+80"
          "ZZZZZZ"},  // degree
    {181, "XXXXXX+00+55+00-20"
          "XXXXXX+00+20+02+11+08+04+17+00+26+01+34+05+39+13"
          "XXXXXX+40+55+40+00"
          "ZZZZZZ"},  // micro
    {196, "XXXXXX+00+00+25+80+50+00"
          "XXXXXX+10+30+40+30"
          "XXXXXX+10+89+10+89"
          "XXXXXX+40+89+40+89"
          "ZZZZZZ"},  // A umlaut
    {214, "XXXXXX+50+56+48+67+41+75+31+79+19+79+09+75+02+67+00+56+00+24+02+13+09+05+19+01+31+01+41+05+48+13+50+24+50+56"
          "XXXXXX+10+89+10+89"
          "XXXXXX+40+89+40+89"
          "ZZZZZZ"},  // O umlaut
    {220, "XXXXXX+00+80+00+25+02+15+07+07+15+02+25+00+35+02+43+07+48+15+50+25+50+80"
          "XXXXXX+15+89+15+89"
          "XXXXXX+35+89+35+89"
          "ZZZZZZ"},  // U umlaut
    {223, "XXXXXX+00+00+00+62+00+64+04+74+15+80+27+78+35+69+35+59+27+50+14+46"
          "XXXXXX+20+46+22+46+32+40+39+30+40+17+34+06+24-01+13-01+02+05"
          "ZZZZZZ"},  // sharp s
    {228, "XXXXXX+40+55+40+00"
          "XXXXXX+38+39+33+48+26+54+18+55+10+51+04+44+00+33+00+22+04+11+10+04+18+00+26+01+33+07+38+16"
          "XXXXXX+10+72+10+72"
          "XXXXXX+30+72+30+72"
          "ZZZZZZ"},  // a umlaut
    {246, "XXXXXX+40+28+38+39+32+49+24+54+16+54+08+49+02+39+00+28+02+16+08+06+16+01+24+01+32+06+38+16+40+27"
          "XXXXXX+10+72+10+72"
          "XXXXXX+30+72+30+72"
          "ZZZZZZ"},  // o umlaut
    {252, "XXXXXX+00+55+00+20+02+11+08+04+17+00+26+01+34+05+39+13"
          "XXXXXX+40+55+40+00"
          "XXXXXX+10+72+10+72"
          "XXXXXX+30+72+30+72"
          "ZZZZZZ"},  // u umlaut
};

// Drawn in place of a character that has no row. The table must keep a row for this code: without
// it the fallback would have no points, and missing characters would leave no mark in the text.
constexpr int FullStop = '.';

// The glyph strings read once into points, with the pen-up and end markers
// as GlyphPoint gives them.
struct TParsedFont {
    // Null for a code without a row, which is how GlyphCode tells whether a glyph exists. The
    // literals have static lifetime, so keeping plain pointers is enough.
    std::array<const char*, 256> strings{};
    // Markers and coordinates stay in the sequence of the string, with y already negated.
    std::array<std::vector<TFPoint>, 256> points;
    // In unscaled glyph units; stays 0 for a code without a row.
    std::array<int32_t, 256> widths{};
};

// Three characters of sign and digits.
int GroupValue(const char* p) { return (p[0] == '-' ? -1 : 1) * ((p[1] - '0') * 10 + (p[2] - '0')); }

// Reads six characters at a time up to the end group, which is stored as well. For example
// "XXXXXX+00+80+00+60ZZZZZZ" gives a pen-up marker, (0, -80), (0, -60) and the end marker. A
// coordinate has two digits and so stays within -99..99; it can never be mistaken for the markers
// -100 and -200. Any new format with larger coordinates would have to move the markers too.
std::vector<TFPoint> ParseGlyph(const char* s)
{
    std::vector<TFPoint> out;
    for (const char* p = s;; p += 6) {
        const std::string_view group(p, 6);
        // Both marker groups must be recognised before numbers are read, because GroupValue does
        // not check its characters and would compute a coordinate from the letters.
        if (group == "ZZZZZZ") {
            out.push_back({GlyphEnd, GlyphEnd});
            return out;
        }
        if (group == "XXXXXX")
            out.push_back({GlyphPenUp, GlyphPenUp});
        else
            out.push_back(MakeFPoint(GroupValue(p), -GroupValue(p + 3)));
    }
}

// Builds the parsed font on the first call and returns the same constant object from then on.
// References to its point lists therefore remain usable after the call, which GlyphPoint and
// AddGlyphStrokes rely on.
const TParsedFont& Font()
{
    // A function-local static is initialised once, even when several threads arrive together, and
    // not before somebody asks for a glyph.
    static const TParsedFont font = [] {
        TParsedFont f;
        for (const TGlyphRow& row : GlyphTable) {
            const auto code = static_cast<size_t>(row.code);
            f.strings[code] = row.glyph;
            f.points[code] = ParseGlyph(row.glyph);
            int32_t w = 0;
            for (const TFPoint& p : f.points[code])
                if (p.x != GlyphPenUp && p.x != GlyphEnd && p.x > w)
                    w = static_cast<int32_t>(p.x);
            // The space has no coordinates and would measure 0, so its width is set by hand.
            f.widths[code] = code == ' ' ? 1 : w;
        }
        return f;
    }();
    return font;
}

// The font's row for a character; -1 when it has none.
int GlyphCode(QChar ch)
{
    // A negative code means that the character has no Windows-1252 byte. It has to be ruled out
    // before the cast, which would otherwise turn it into a huge index.
    const int code = pf::cp1252Byte(ch.unicode());
    return code >= 0 && Font().strings[static_cast<size_t>(code)] ? code : -1;
}

// The row a character is drawn with.
int DrawnCode(QChar ch)
{
    // The result can index the font without a further check. The left square bracket, for
    // instance, has code 91 but no row, so it is drawn with row 46.
    const int code = GlyphCode(ch);
    return code >= 0 ? code : FullStop;
}

}  // namespace

// Works without the full-stop fallback, so that a caller can tell a missing character from a real
// full stop. The strings hold ASCII only, which makes the Latin-1 conversion exact.
QString GlyphString(QChar ch)
{
    const int code = GlyphCode(ch);
    return code >= 0 ? QString::fromLatin1(Font().strings[static_cast<size_t>(code)]) : QStringLiteral("UNKNOWN");
}

// Also true for the space, which has a row although it draws nothing.
bool HasGlyph(QChar ch) { return GlyphCode(ch) >= 0; }

// Lets a caller walk through a glyph by counting up from 0 until the end marker arrives, without
// knowing the number of points. For "L", index 0 is the pen-up marker, 1 is (0, -80), 2 is (0, 0),
// 3 is (40, 0), and 4 is the end marker.
TFPoint GlyphPoint(QChar ch, int i)
{
    const std::vector<TFPoint>& points = Font().points[static_cast<size_t>(DrawnCode(ch))];
    // A negative index is answered with the end marker as well, so no index reads outside the
    // vector.
    if (i < 0 || static_cast<size_t>(i) >= points.size())
        return {GlyphEnd, GlyphEnd};
    return points[static_cast<size_t>(i)];
}

// Uses the same fallback as the points, so measuring and drawing agree on a character without a
// glyph. AddGlyphStrokes multiplies x by both scale and styleFactor; an advance in board units
// needs the same two factors.
int32_t GlyphWidth(QChar ch) { return Font().widths[static_cast<size_t>(DrawnCode(ch))]; }

// Each pen-up starts a track and the coordinates after it are added to that track, so "T" starts
// two tracks and the space none. The stored y is negative above the baseline, and subtracting it
// moves the point to a larger board y. With origin (1000, 2000), scale 10 and styleFactor 0.5, the
// stored point (50, -80) lands at (1250, 2800), since 50 * 10 * 0.5 is 250 and 80 * 10 is 800.
void AddGlyphStrokes(TFPoint origin, QChar ch, TObjektList& strokes, double styleFactor, double scale)
{
    // Stays in force for the whole loop, so it covers both the starting of tracks and the adding
    // of points.
    const pf::ScopedValue noUndo(G.NoUndo, 1);
    // Null until the first pen-up. A coordinate before it would have no track to join and is
    // passed over; the table's drawable rows therefore begin with a pen-up group.
    TObjekt* stroke = nullptr;
    for (const TFPoint& p : Font().points[static_cast<size_t>(DrawnCode(ch))]) {
        // The end marker must be caught first, or its -200 would be added to the last stroke as a
        // point. Comparing floats for equality is exact here, because the marker was stored
        // unchanged from the same constant.
        if (p.x == GlyphEnd)
            break;
        // The pen-up marker itself adds no point. A dot, such as the one on "i", is a stroke whose
        // single position is written twice, and both points are passed on like those of a longer
        // line.
        if (p.x == GlyphPenUp)
            stroke = StartNewTrack(strokes);
        else if (stroke)
            AddObjektPoint(*stroke, MakeFPoint(origin.x + p.x * scale * styleFactor, origin.y - p.y * scale));
    }
}

}  // namespace plq
