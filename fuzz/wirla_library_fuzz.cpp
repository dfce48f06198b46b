// A library file may come from anyone: its name is read for the listing
// and the file itself either loads or is refused with a message. What loads
// the library panel lists, lays out and draws; each symbol is marked (its
// child parts lined up and shown in the pop-up), dropped onto a page and
// copied, moved and deleted in the library.
#include "fuzz/fuzz_app.h"
#include "platform/errors.h"
#include "platform/ui/message_box.h"
#include "wirla/elements/geometry.h"
#include "wirla/elements/state.h"
#include "wirla/library/bibo.h"
#include "wirla/library/library_files.h"
#include "wirla/library/symbol_drop.h"
#include "wirla/page/editor.h"

#include <QImage>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

using namespace wirla;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::ensureApp();
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString name = QStringLiteral("fuzz.LIB");
    try {
        (void)ReadLibraryName(bytes, name);
    } catch (const pf::FormatError&) {
    }
    std::unique_ptr<TPage> page;
    try {
        page = ReadLibraryData(bytes, name);
    } catch (const pf::Error&) {
        if (!G.LoadedComponents.empty())
            std::abort();
        return 0;
    }
    if (!page || !G.LoadedComponents.empty())
        std::abort();

    pf::ui::ScopedMsgResponder box;
    TBibo bibo;
    bibo.Page().PageName = page->PageName;
    for (auto& e : page->Elements)
        bibo.Elements().push_back(std::move(e));
    bibo.RebuildSymbolList();
    QImage image(190, 400, QImage::Format_RGB32);
    image.fill(Qt::white);
    pf::Canvas canvas(image);
    bibo.AdjustHeight(canvas);
    bibo.Paint(canvas);

    QImage popup(300, 60, QImage::Format_RGB32);
    pf::Canvas popupCanvas(popup);
    // A few symbols tell as much as all of them, at a fraction of the time.
    const int n = std::min<int>(int(bibo.Symbols.size()), 6);
    for (int i = 0; i < n; ++i) {
        bibo.SelectSymbol(i);
        (void)bibo.SymbolAt(10, 10);
        bibo.PaintChildPopup(popupCanvas, 300, 60);
        const QByteArray stream = bibo.WriteMarked();
        TEditor target;
        // The panel's own stream: dropping it never fails.
        if (!stream.isEmpty() && !DropSymbol(target, stream, {1000, 800}))
            std::abort();
    }
    if (n > 0) {
        bibo.SelectSymbol(0);
        bibo.AppendStream(bibo.WriteMarked());
        bibo.MoveSymbol(0, int(bibo.Symbols.size()) - 1);
        bibo.DeleteMarked();
        bibo.AdjustHeight(canvas);
        bibo.Paint(canvas);
    }
    G.LoadedComponents.clear();
    return 0;
}
