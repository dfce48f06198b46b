// A block offered under our clipboard type may come from any program: the
// clipboard reader takes it completely or not at all, and pasting it onto a
// page either appends exactly what was read or leaves the page as it was.
#include "fuzz/fuzz_app.h"
#include "platform/ui/message_box.h"
#include "wirla/page/editor.h"
#include "wirla/page/element_clipboard.h"

#include <QClipboard>
#include <QMimeData>

#include <cstdint>
#include <cstdlib>

using namespace wirla;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::ensureApp();
    const QByteArray block(reinterpret_cast<const char*>(data), qsizetype(size));
    TElementList list;
    const bool ok = ParseClipboardBlock(block, list, {});
    if (!ok && !list.empty())
        std::abort();
    if (!G.LoadedComponents.empty())
        std::abort();

    TEditor page;
    auto* mime = new QMimeData;
    mime->setData(ElementMimeType(), block);
    QGuiApplication::clipboard()->setMimeData(mime);
    pf::ui::ScopedMsgResponder box;
    page.Paste();
    if (page.Elements().size() != list.size())
        std::abort();
    for (const auto& e : page.Elements())
        (void)e->GetBounds(nullptr);
    G.LoadedComponents.clear();
    return 0;
}
