#include "platiq/model/vector_text.h"

#include "platiq/model/platine.h"

#include "platform/format.h"
#include "platform/numeric.h"
#include "platform/scoped_value.h"
#include "platiq/model/geometry.h"
#include "platiq/model/stroke_font.h"
#include "platiq/model/view_state.h"

#include <algorithm>
#include <unordered_set>

namespace plq {

namespace {

// Classes are stored as singles; anything but 0 and 2 builds as normal.
int32_t ThicknessClass(const TObjekt& obj) { return num::rndClamp(obj.Size2); }

bool IsBlankText(const QString& text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c == u' '; });
}

// The rotation a mirror routine has turned r into, turned back: 360 - r,
// with 360 itself becoming 0.
int32_t UnmirroredRotation(int32_t r)
{
    const int64_t back = 360 - int64_t(r);
    return static_cast<int32_t>(back == 360 ? 0 : back);
}

}  // namespace

double TextStyleFactor(int32_t style)
{
    switch (style) {
    case 0:
        return 0.8;
    case 2:
        return 1.6;
    default:
        return 1.2;
    }
}

double TextStrokeDivisor(int32_t thickness)
{
    switch (thickness) {
    case 0:
        return 1.8;
    case 2:
        return 0.7;
    default:
        return 1.0;
    }
}

int32_t TextLetterGap(int32_t thickness)
{
    switch (thickness) {
    case 0:
        return 16;
    case 2:
        return 28;
    default:
        return 22;
    }
}

void BuildTextStrokes(TObjekt& obj, bool recentre)
{
    // Measuring the outline is costly: only a recentred rebuild needs it.
    const bool keepCentre = recentre && !obj.Strokes.Empty();
    TFPoint was;
    if (keepCentre)
        ObjektCentre(obj, was);
    obj.Strokes.Clear();

    // A text of blanks would leave nothing to see or pick: it shows a dot.
    const QString text = IsBlankText(obj.Text) ? QStringLiteral(".") : obj.Text;
    const double styleFactor = TextStyleFactor(obj.Width);
    const double scale = obj.Size1 / 90.0;
    const int32_t thickness = ThicknessClass(obj);
    {
        // Advances are rounded as doubles: a huge height must not overflow.
        const pf::ScopedValue width(G.TrackWidth, num::rndClamp(scale * 10 / TextStrokeDivisor(thickness)));
        const double gap = num::rndf(TextLetterGap(thickness) * scale);
        TFPoint cursor = obj.Pos;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar ch = text[i];
            // A character outside the 16-bit range is one unknown character.
            if (ch.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
                ++i;
            AddGlyphStrokes(cursor, ch, obj.Strokes, styleFactor, scale);
            cursor.x = static_cast<float>(cursor.x + num::rndf(GlyphWidth(ch) * scale * styleFactor) + gap);
        }
    }

    // The mirror routines flip the flag and the rotation as well; only the
    // strokes are meant to change here.
    const auto mirrorStrokes = [&obj](uint8_t& flag, void (*mirror)(TObjekt&, TFPoint)) {
        if (!flag)
            return;
        const uint8_t set = flag;
        mirror(obj, obj.Pos);
        flag = set;
        obj.Param = UnmirroredRotation(obj.Param);
    };
    mirrorStrokes(obj.AutoHatch, MirrorObjektV);
    mirrorStrokes(obj.Thermal, MirrorObjektH);
    {
        // Rotating adds the angle to the rotation, which starts from 0 here.
        const pf::ScopedValue angle(G.RotationAngle, double(obj.Param));
        obj.Param = 0;
        RotateObjekt(obj, obj.Pos);
    }

    if (keepCentre) {
        TFPoint now = was;
        ObjektCentre(obj, now);
        MoveObjekt(obj, double(was.x) - now.x, double(was.y) - now.y);
    }
}

double TextHeightFieldValue(double mm)
{
    // The field clamps to its limits and shows one decimal; its value is what it shows.
    const double clamped = std::clamp(std::isnan(mm) ? 0.0 : mm, 0.1, 50.0);
    return pf::StrToFloatDef(pf::FloatToStrF(clamped, pf::FloatFormat::Fixed, 15, 1), clamped);
}

void StoreTextProps(const TTextProps& props, TObjekt& obj)
{
    obj.Text = props.Text;
    obj.Size1 = static_cast<float>(num::rndClamp(props.Height * 10000));
    obj.Size2 = static_cast<float>(props.Thickness);
    obj.Width = props.Style;
    obj.Thermal = props.MirrorH ? 1 : 0;
    obj.AutoHatch = props.MirrorV ? 1 : 0;
    obj.Param = props.Rotation;
}

TTextProps TextPropsOf(const TObjekt& obj)
{
    TTextProps props;
    props.Text = obj.Text;
    props.Height = obj.Size1 / 10000.0;
    props.Thickness = ThicknessClass(obj);
    props.Style = obj.Width;
    props.Rotation = obj.Param;
    props.MirrorH = obj.Thermal != 0;
    props.MirrorV = obj.AutoHatch != 0;
    return props;
}

std::unique_ptr<TObjekt> NewTextFromProps(const TTextProps& props, TFPoint pos)
{
    auto text = NewObjekt();
    InitText(*text, pos, props.Text, props.Rotation, num::rndClamp(props.Height * 10000), props.Thickness,
             props.Style, G.ActiveLayer, props.MirrorH, props.MirrorV);
    BuildTextStrokes(*text, false);
    text->Clearance = G.DefaultClearance;
    return text;
}

int ConvertTrueTypeTexts(TObjektList& list, TTextProps& dialog, double pixelsPerInch)
{
    if (!(pixelsPerInch > 0))
        pixelsPerInch = 96;
    int converted = 0;
    for (int i = 0; i < list.Count();) {
        const TObjekt& old = *list[i];
        if (old.Kind != KindTrueTypeText) {
            ++i;
            continue;
        }
        // The font height was in pixels of the window that made the text.
        dialog.Height = TextHeightFieldValue(-double(old.Width) / pixelsPerInch * 72 / 10000 * 0.9);
        dialog.Text = old.Text;
        dialog.Thickness = 2;
        dialog.Style = 1;
        if (old.Spokes == 0 || old.Spokes == 90 || old.Spokes == 180 || old.Spokes == 270)
            dialog.Rotation = old.Spokes;
        dialog.MirrorH = false;
        dialog.MirrorV = false;

        auto text = NewTextFromProps(dialog, old.Pos);
        // The old position was the corner the text hung from, turned with it.
        const TRect r = ObjektRect(*text);
        const double x = old.Pos.x, y = old.Pos.y;
        switch (dialog.Rotation) {
        case 0:
            MoveObjekt(*text, x - r.Left, y - r.Bottom);
            break;
        case 90:
            MoveObjekt(*text, x - r.Right, y - r.Bottom);
            break;
        case 180:
            MoveObjekt(*text, x - r.Right, y - r.Top);
            break;
        case 270:
            MoveObjekt(*text, x - r.Left, y - r.Top);
            break;
        default:
            break;
        }
        text->Groups = old.Groups;
        text->Layer = old.Layer;
        const bool empty = IsEmptyVectorText(*text);
        list.Delete(i);
        if (!empty)
            list.Add(std::move(text));
        ++converted;
    }
    return converted;
}

int ReleaseOrphanLabels(TObjektList& list)
{
    std::unordered_set<int16_t> withBody;
    for (const TObjekt* o : list)
        if (o->ComponentId != 0 && !IsComponentLabelText(*o))
            withBody.insert(o->ComponentId);
    int deleted = 0;
    for (int i = 0; i < list.Count();) {
        TObjekt& t = *list[i];
        if (IsComponentLabelText(t) && (t.ComponentId == 0 || !withBody.contains(t.ComponentId))) {
            if (IsHiddenComponentText(t)) {
                list.Delete(i);
                ++deleted;
                continue;
            }
            t.Form = 0;
        }
        ++i;
    }
    return deleted;
}

void ConvertTextsInList(TObjektList& list, TTextProps& dialog, double pixelsPerInch)
{
    ConvertTrueTypeTexts(list, dialog, pixelsPerInch);
    ReleaseOrphanLabels(list);
}

void ConvertTextsAllBoards(TTextProps& dialog, double pixelsPerInch)
{
    const int current = Project.CurrentPlatine;
    if (current < 0)
        return;
    for (int i = 0; i < static_cast<int>(Project.Platinen.size()); ++i) {
        SwitchPlatine(i);
        ConvertTextsInList(G.Objekte, dialog, pixelsPerInch);
    }
    SwitchPlatine(current);
}

}  // namespace plq
