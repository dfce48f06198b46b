// The project reader must refuse damaged bytes with a format error and
// nothing worse; what it accepts writes back and reads again to the same
// bytes, and never makes the geometry, the copy or the undo code throw.
#include "platform/errors.h"
#include "platiq/model/geometry.h"
#include "platiq/model/objekt_outline.h"
#include "platiq/model/project_file.h"
#include "platiq/model/undo.h"

#include <cstdint>
#include <cstdlib>

using namespace plq;

namespace {

void Measure(const TObjektList& list)
{
    for (TObjekt* o : list) {
        ObjektRect(*o);
        ObjektOutlineBounds(*o);
        TFPoint c;
        ObjektCentre(*o, c);
        TPoint s;
        ObjektSeedPoint(*o, s);
    }
    ListBounds(list);
    GripPoint(list);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    std::unique_ptr<TProjectData> project;
    try {
        project = ParseProject(bytes, QStringLiteral("fuzz.plq6"));
    } catch (const pf::FormatError&) {
        return 0;
    }
    const QByteArray first = WriteProjectData(*project);
    const QByteArray second = WriteProjectData(*ParseProject(first));
    if (first != second)
        std::abort();
    for (const TBoard& b : project->Boards)
        Measure(b.Platine.ObjektList);

    // Through the program's own hands: install, snapshot, undo, redo, save.
    ResetState();
    InstallProject(std::move(project), false);
    Measure(G.Objekte);
    PushUndo();
    if (!G.Objekte.Empty())
        G.Objekte.Delete(0);
    UndoStep();
    RedoStep();
    CopyPlatine();
    if (ParseProject(WriteCurrentProject())->Boards.size() != Project.Platinen.size())
        std::abort();
    ResetProject();
    ResetState();
    return 0;
}
