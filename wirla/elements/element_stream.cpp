// The element factory and the element stream; a group's children travel in
// the stream too, so TGruppe's two stream members are defined here.
#include "wirla/elements/element_stream.h"

#include "platform/numeric.h"
#include "wirla/elements/bauteil.h"
#include "wirla/elements/bemassung.h"
#include "wirla/elements/bezier.h"
#include "wirla/elements/gruppe.h"
#include "wirla/elements/kreis.h"
#include "wirla/elements/pixel_bitmap.h"
#include "wirla/elements/polyline.h"
#include "wirla/elements/rechteck.h"
#include "wirla/elements/text_rect.h"

namespace wirla {

namespace {
// Nesting deeper than this is taken for a damaged file (each level costs a
// stack frame; real documents nest a few levels).
constexpr int kMaxNesting = 200;
// Counts the ReadElements calls now open on this thread; each thread has its own count, so
// parallel loads do not add up.
thread_local int g_nesting = 0;

struct NestingGuard {
    NestingGuard(const pf::BinaryReader& r)
    {
        if (++g_nesting > kMaxNesting) {
            // A constructor that throws gets no destructor call, so the count is taken back by
            // hand. Level 200 is accepted, level 201 throws.
            --g_nesting;
            throw pf::FormatError(QStringLiteral("damaged file: groups nested too deeply"), r.pos(), r.fileName());
        }
    }
    ~NestingGuard() { --g_nesting; }
};

// Tells which elements readEntries drops for having no points. The casts rely on Kind matching the
// object's real class.
bool isEmptyKind(const TElement& e)
{
    switch (e.Kind) {
    case kKreis: return static_cast<const TKreis&>(e).Points.empty();
    case kPolyline:
    case kPolygon:
    case kBezier: return static_cast<const TPointElement&>(e).Points.empty();
    default: return false;
    }
}

void readEntries(pf::BinaryReader& r, TElementList& list, const TElementCallbacks& callbacks,
                 const std::function<void(TElement&)>& afterChild);
}  // namespace

std::unique_ptr<TElement> NewElement(uint8_t code)
{
    // The top bit of the code is ignored: 0x85 gives a polygon just as 5 does.
    switch (code & 0x7F) {
    case kLinie: return std::make_unique<TLinie>();
    case kKreis: return std::make_unique<TKreis>();
    case kRechteck: return std::make_unique<TRechteck>();
    case kPolyline: return std::make_unique<TPolyline>();
    case kPolygon: return std::make_unique<TPolygon>();
    case kGruppe: return std::make_unique<TGruppe>();
    case kLPunkt: return std::make_unique<TLPunkt>();
    case kBezier: return std::make_unique<TBezier>();
    case kPixelBitmap: return std::make_unique<TPixelBitmap>();
    case kBemassung: return std::make_unique<TBemassung>();
    case kText: return std::make_unique<TText>();
    case kTextRect: return std::make_unique<TTextRect>();
    case kKontakt: return std::make_unique<TKontakt>();
    case kBauteil: return std::make_unique<TBauteil>();
    default: return nullptr;
    }
}

void ReadElements(pf::BinaryReader& r, TElementList& list, const TElementCallbacks& callbacks,
                  const std::function<void(TElement&)>& afterChild)
{
    // Groups come back into this function through TGruppe::LoadFromStream, so the guard counts one
    // level for each group inside another and releases it on every way out.
    const NestingGuard nesting(r);
    // A damaged stream adds nothing: what was appended is taken back.
    const size_t before = list.size();
    try {
        readEntries(r, list, callbacks, afterChild);
    } catch (...) {
        // Elements that were in the list before the call stay. Calls already made to afterChild
        // are not undone.
        list.erase(list.begin() + std::ptrdiff_t(before), list.end());
        throw;
    }
}

namespace {
void readEntries(pf::BinaryReader& r, TElementList& list, const TElementCallbacks& callbacks,
                 const std::function<void(TElement&)>& afterChild)
{
    // Each entry takes at least its kind byte and a four-byte record.
    const qint64 n = ReadCount(r, 5);
    for (qint64 i = 0; i < n; ++i) {
        const qint64 at = r.pos();
        const uint8_t code = r.u8();
        std::unique_ptr<TElement> e = NewElement(code);
        if (!e) {
            const int kind = code & 0x7F;
            const bool known = kind <= kBemassung && kind != 13;
            throw pf::FormatError(known ? QStringLiteral("element kind %1 is not supported here").arg(kind)
                                        : QStringLiteral("damaged file: unknown element kind %1").arg(kind),
                                  at, r.fileName());
        }
        // The callbacks must be in place before loading, because a group hands its own on to its
        // children while it reads them.
        callbacks.Wire(*e);
        e->LoadFromStream(r);
        // The replacement comes before the test for empty elements, so that test sees a polyline
        // and its points, never a line. Assigning to e frees the old line.
        if (e->Kind == kLinie) {
            std::unique_ptr<TPolyline> p = LineToPolyline(static_cast<const TLinie&>(*e));
            p->OnGetScale = nullptr;
            e = std::move(p);
        }
        // Taken after a line has been replaced, and still valid once the pointer has moved into
        // the list, since only ownership moves and not the object.
        TElement& ref = *e;
        if (isEmptyKind(ref)) {
            // A dropped element is still reported, then freed at the end of this pass, so
            // afterChild must not keep the reference.
            if (afterChild)
                afterChild(ref);
            continue;
        }
        list.push_back(std::move(e));
        if (afterChild)
            afterChild(ref);
    }
}
}  // namespace

void WriteElements(pf::BinaryWriter& w, const TElementList& list)
{
    w.i32(int32_t(list.size()) - 1);
    for (const auto& e : list) {
        w.u8(e->Kind);
        e->SaveToStream(w);
    }
}

// A group's record is just its child stream, with no base record; pen, fill and form-sheet fields
// of the group itself are not stored.
void TGruppe::SaveToStream(pf::BinaryWriter& w) { WriteElements(w, Children); }

void TGruppe::LoadFromStream(pf::BinaryReader& r)
{
    // With no flag in its own record, the group takes the form-sheet setting from its children.
    // The setter runs once per child read, dropped ones included, so the last child's value comes
    // last; a group without children gets no call.
    ReadElements(r, Children, {OnRestoreMapping, OnTextChanged, OnGetScale},
                 [this](TElement& child) { SetFormSheet(child.FormSheet); });
}

}  // namespace wirla
