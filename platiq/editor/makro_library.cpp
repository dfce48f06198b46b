/*
 * Keeps one macro in a shared preview list, G.MakroObjekte, and moves it between files, the
 * preview and the board. A folder scan yields a sorted name tree, and node names are joined back
 * into a path. Loading saves an edited preview, replaces the list and turns it to the chosen side.
 * Side changes and rotation edit the list and bring the grip point back to the origin, so that a
 * drop can shift copies by the target point. MakroFile and MakroModified decide whether a
 * write-back happens, so renaming, deleting and loading keep both in step with the list.
 */
#include "platiq/editor/makro_library.h"

#include "platform/language.h"
#include "platform/scoped_value.h"
#include "platiq/model/geometry.h"
#include "platiq/model/groups.h"
#include "platiq/model/makro_file.h"
#include "platiq/model/objekt_list.h"
#include "platiq/model/undo.h"
#include "platiq/model/view_state.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace plq {

namespace {

const QString MakroSuffix = QStringLiteral(".qmx");

// A run of digits as a signed 64-bit number; a run that does not fit counts as 0.
qint64 DigitRun(const QString& s, int& i)
{
    const int start = i;
    while (i < s.size() && s[i].isDigit() && s[i].unicode() < 128)
        ++i;
    bool ok = false;
    const qint64 v = s.mid(start, i - start).toLongLong(&ok);
    return ok ? v : 0;
}

bool AsciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// Each level is sorted on its own and children move with their parent. The stable sort matters for
// names that compare equal, such as M2 and M02, which keep the order the scan gave them.
void SortNodes(std::vector<TMakroNode>& nodes)
{
    std::stable_sort(nodes.begin(), nodes.end(),
                     [](const TMakroNode& a, const TMakroNode& b) { return MakroNameCompare(a.Name, b.Name) < 0; });
    for (TMakroNode& n : nodes)
        SortNodes(n.Children);
}

void ScanInto(const QString& folder, bool withFiles, std::vector<TMakroNode>& into, int depth)
{
    // Links may loop; a library is never this deep.
    if (depth > 64)
        return;
    const QDir dir(folder);
    const QFileInfoList entries = dir.entryInfoList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot, QDir::NoSort);
    for (const QFileInfo& e : entries) {
        if (e.fileName().startsWith(QLatin1Char('.')))
            continue;
        if (e.isDir()) {
            TMakroNode node;
            node.Name = e.fileName();
            node.Folder = true;
            ScanInto(e.filePath(), withFiles, node.Children, depth + 1);
            into.push_back(std::move(node));
        } else if (withFiles && e.suffix().compare(QLatin1String("qmx"), Qt::CaseInsensitive) == 0) {
            TMakroNode node;
            node.Name = e.completeBaseName();
            into.push_back(std::move(node));
        }
    }
}

bool IsUnder(const QString& path, const QString& folder)
{
    // The slash at the end keeps siblings apart: /m/SMD2/a.qmx starts with /m/SMD but not with
    // /m/SMD/. A folder does not count as under itself either.
    const QString f = QDir::cleanPath(folder) + QLatin1Char('/');
    return QDir::cleanPath(path).startsWith(f, Qt::CaseSensitive);
}

// Turns a component label that would read upside down after a rotation.
void FlipUpsideDownLabel(TObjekt& o)
{
    int r = o.Param;
    if (r >= 360)
        r -= 360;
    // The two flags count as mirrorings: equal flags cancel out, unequal ones shift the range of
    // angles that read upside down. At 90 degrees with equal flags the label turns to 270; with
    // unequal flags 90 stays and 270 turns to 90.
    const bool evenlyMirrored = o.Thermal == o.AutoHatch;
    const bool upsideDown = evenlyMirrored ? (r >= 46 && r <= 224) : (r >= 135 && r <= 314);
    if (upsideDown) {
        r = (r + 180) % 360;
        o.Param = r;
        BuildTextStrokes(o, false);
    } else if (r != o.Param) {
        o.Param = r;
    }
}

void MoveAllBy(TObjektList& list, TFPoint d)
{
    for (TObjekt* o : list)
        MoveObjekt(*o, d.x, d.y);
}

}  // namespace

int MakroNameCompare(const QString& a0, const QString& b0)
{
    const QString a = a0.toLower(), b = b0.toLower();
    if (a == b)
        return 0;
    int i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (AsciiDigit(a[i]) && AsciiDigit(b[j])) {
            const qint64 x = DigitRun(a, i), y = DigitRun(b, j);
            if (x != y)
                return x < y ? -1 : 1;
            continue;
        }
        if (a[i] != b[j])
            return a[i].unicode() < b[j].unicode() ? -1 : 1;
        ++i;
        ++j;
    }
    const int ra = int(a.size()) - i, rb = int(b.size()) - j;
    return ra == rb ? 0 : (ra < rb ? -1 : 1);
}

std::vector<TMakroNode> ScanMakroFolder(const QString& folder, bool withFiles)
{
    std::vector<TMakroNode> nodes;
    if (!folder.isEmpty())
        ScanInto(folder, withFiles, nodes, 0);
    SortNodes(nodes);
    return nodes;
}

QString MakroNodePath(const QString& makroDir, const QStringList& names)
{
    // No node gives an empty path, not makroDir itself, so a missing selection cannot be taken for
    // the library's top folder.
    if (names.isEmpty())
        return {};
    QString path = makroDir;
    for (const QString& n : names)
        path += QLatin1Char('/') + n;
    if (QFileInfo(path + MakroSuffix).isFile())
        path += MakroSuffix;
    return path;
}

bool TMakroLibrary::WriteBack(QString* message)
{
    if (!MakroModified || MakroFile.isEmpty() || !QFileInfo::exists(MakroFile))
        return true;
    // The labels are kept in the file whether the preview shows them or not.
    SetMakroLabelsDrawn(true);
    TFileResult r;
    {
        const pf::ScopedValue<uint8_t> all(G.SelectedOnly, 0);
        r = SaveMakro(MakroFile, Text1, G.MakroObjekte, Text2);
    }
    SetMakroLabelsDrawn(AsComponent);
    if (!r.Ok) {
        if (message)
            *message = r.Message.isEmpty() ? r.Detail : r.Message;
        return false;
    }
    MakroModified = false;
    return true;
}

void TMakroLibrary::ClearPreview()
{
    ClearObjektList(G.MakroObjekte);
    MakroFile.clear();
    MakroModified = false;
}

bool TMakroLibrary::LoadMakro(const QString& path, QString* message)
{
    if (!IsMakroFile(path))
        return false;
    // Must come before the list is cleared, because it saves G.MakroObjekte with Text1 and Text2
    // to the old file.
    WriteBack();
    TTextProps fallback;
    TMakroLoadResult r = ReadMakroFile(path, TextProps ? *TextProps : fallback, PixelsPerInch);
    ClearObjektList(G.MakroObjekte);
    if (!r.Makro) {
        // Nothing of the failed file is remembered, so that no later step
        // writes an empty preview over it.
        MakroFile.clear();
        MakroModified = false;
        if (message)
            *message = r.Message;
        return false;
    }
    MakroFile = path;
    G.MakroObjekte = std::move(r.Makro->Objekte);
    Text1 = r.Makro->Text1;
    Text2 = r.Makro->Text2;
    ApplyMakroSide();
    SetMakroLabelsDrawn(AsComponent);
    MakroModified = false;
    return true;
}

// Mirrors the elements about x = 0, then shifts everything by the negative grip point, which puts
// the grip back at the origin. The placing offset of an id text is negated separately: (2, 1)
// becomes (-2, 1).
void TMakroLibrary::MirrorMakro()
{
    for (TObjekt* o : G.MakroObjekte)
        MirrorObjektH(*o, TFPoint{0, 0});
    const TFPoint g = GripPoint(G.MakroObjekte);
    MoveAllBy(G.MakroObjekte, TFPoint{-g.x, -g.y});
    for (TObjekt* o : G.MakroObjekte)
        if (IsComponentIdText(*o))
            o->PlaceOffset.x = -o->PlaceOffset.x;
}

void TMakroLibrary::SwapMakroLayers()
{
    // Exchanges 1 with 3 and 2 with 4 and leaves 0, 5, 6 and 7; applied twice it gives the old
    // layers back. Layers from 8 up would read past the table and are skipped. Strokes carry a
    // layer of their own that has to follow.
    static constexpr uint8_t swap[8] = {0, 3, 4, 1, 2, 5, 6, 7};
    for (TObjekt* o : G.MakroObjekte)
        if (o->Layer < 8) {
            o->Layer = swap[o->Layer];
            for (TObjekt* s : o->Strokes)
                if (s->Layer < 8)
                    s->Layer = swap[s->Layer];
        }
}

void TMakroLibrary::ApplyMakroSide()
{
    // The elements tell which side they are on, so a preview that already matches MakroTopSide is
    // left alone. Mirroring and layer swap go together; one alone would not give the part as it
    // looks from the other side.
    if (G.MakroObjekte.Empty() || ComponentOnTopSide(G.MakroObjekte) == MakroTopSide)
        return;
    MirrorMakro();
    SwapMakroLayers();
}

void TMakroLibrary::ToggleSide()
{
    MakroTopSide = !MakroTopSide;
    ApplyMakroSide();
}

void TMakroLibrary::SetMakroLabelsDrawn(bool drawn)
{
    for (TObjekt* o : G.MakroObjekte)
        if (IsComponentLabelText(*o))
            o->Drawn = drawn ? 1 : 0;
}

TObjekt* TMakroLibrary::FirstMakroIdText() const
{
    for (TObjekt* o : G.MakroObjekte)
        if (IsComponentIdText(*o))
            return o;
    return nullptr;
}

void TMakroLibrary::RotateMakro()
{
    if (G.MakroObjekte.Empty())
        return;
    // Asked before anything turns, since the rotation can move the labels away from their standard
    // places; the answer decides at the end whether they are put back.
    const bool aligned = AlignTexts && AlignTexts(false);
    {
        const pf::ScopedValue<double> angle(G.RotationAngle, 90.0);
        for (TObjekt* o : G.MakroObjekte) {
            RotateObjekt(*o, TFPoint{0, 0});
            if (G.BezWertFlip && IsComponentLabelText(*o))
                FlipUpsideDownLabel(*o);
        }
    }
    const TFPoint g = GripPoint(G.MakroObjekte);
    MoveAllBy(G.MakroObjekte, TFPoint{-g.x, -g.y});
    if (TObjekt* id = FirstMakroIdText()) {
        // fmod keeps the sign, so a negative angle needs the extra turn: on the top side 0 - 90 =
        // -90 becomes 270, on the other 270 + 90 = 360 becomes 0.
        double r = id->PlaceRotation + (MakroTopSide ? -90.0 : 90.0);
        r = std::fmod(r, 360.0);
        if (r < 0)
            r += 360.0;
        id->PlaceRotation = r;
    }
    if (aligned && AlignTexts)
        AlignTexts(true);
    MakroModified = true;
}

TMakroRenameResult TMakroLibrary::Rename(const QString& oldPath, const QString& newName)
{
    TMakroRenameResult result;
    const QFileInfo old(oldPath);
    const bool file = old.isFile();
    // The old suffix is kept, so the new name comes without one: R1.qmx renamed to R2 gives
    // R2.qmx. A folder gets none.
    const QString ext = file ? QStringLiteral(".") + old.suffix() : QString();
    const QString newPath = old.path() + QLatin1Char('/') + newName + ext;
    if (newName.isEmpty() || newName.contains(QLatin1Char('/')) || newName == QLatin1String(".") ||
        newName == QLatin1String("..")) {
        result.Message = pf::Tr3(G.Language, "Fehler beim Umbenennen.", "Cannot rename file.", "Cannot rename file.");
        return result;
    }
    if (QFileInfo::exists(newPath) && QDir::cleanPath(newPath) != QDir::cleanPath(oldPath)) {
        const QString quoted = QStringLiteral("Name \"%1\" ").arg(newName);
        result.Message = quoted + pf::Tr3(G.Language, "existiert schon.", "already exists.", "already exists.");
        return result;
    }
    // An edited preview inside what moves is saved under its old name first.
    if (MakroFile == oldPath || (!file && IsUnder(MakroFile, oldPath)))
        WriteBack();
    const bool moved = file ? QFile::rename(oldPath, newPath) : QDir().rename(oldPath, newPath);
    if (!moved) {
        result.Message = pf::Tr3(G.Language, "Fehler beim Umbenennen.", "Cannot rename file.", "Cannot rename file.");
        return result;
    }
    if (!MakroFile.isEmpty()) {
        // The preview's path follows the move. For a folder only the front is exchanged: with
        // /m/SMD renamed to /m/THT, /m/SMD/R1.qmx keeps its tail /R1.qmx and becomes
        // /m/THT/R1.qmx.
        if (QDir::cleanPath(MakroFile) == QDir::cleanPath(oldPath))
            MakroFile = newPath;
        else if (!file && IsUnder(MakroFile, oldPath))
            MakroFile = QDir::cleanPath(newPath) + QDir::cleanPath(MakroFile).mid(QDir::cleanPath(oldPath).size());
    }
    result.Ok = true;
    result.NewPath = newPath;
    return result;
}

QString TMakroLibrary::Delete(const QString& path)
{
    const QFileInfo info(path);
    // Worked out before the removal, while the path can still be recognised as a folder.
    const bool previewGoes = !MakroFile.isEmpty() &&
                             (QDir::cleanPath(MakroFile) == QDir::cleanPath(path) || (info.isDir() && IsUnder(MakroFile, path)));
    const bool ok = info.isDir() ? QDir(path).removeRecursively() : QFile::remove(path);
    if (!ok)
        return pf::Tr3(G.Language, "Die Datei kann nicht gelöscht werden.", "Cannot delete the file.",
                       "Impossible d'effacer le fichier.");
    if (previewGoes)
        ClearPreview();
    return {};
}

int TMakroLibrary::DropMakro(TFPoint at, bool padsAsVias)
{
    // Both offsets are taken before a copy joins the board. The copies share one shift, so
    // elements that had a group in common still do: with gid 10, groups 1 and 2 become 11 and 12.
    const int32_t gid = NextFreeId(false);
    const int32_t cid = NextFreeId(true);
    const int first = G.Objekte.Count();
    for (int i = 0; i < G.Objekte.Count(); ++i)
        G.Objekte[i]->Selected = 0;
    for (TObjekt* o : G.MakroObjekte)
        o->Copied = 0;
    for (TObjekt* src : G.MakroObjekte) {
        if (IsComponentLabelText(*src) && !src->Drawn)
            continue;
        TObjekt* copy = G.Objekte.Add(NewObjekt());
        CopyObjekt(*src, *copy);
        copy->OldIndex = src->OldIndex;
        MoveObjekt(*copy, at.x, at.y);
        copy->Drawn = 1;
        copy->Selected = 1;
        for (int32_t& g : copy->Groups)
            g += gid;
        // An id of 0 is not shifted. The sum is clamped because it is stored in 16 bits: 3 with
        // cid 4 gives 7, while a sum of 40000 ends at 32767.
        if (!AsComponent)
            copy->ComponentId = 0;
        else if (copy->ComponentId != 0)
            copy->ComponentId = int16_t(std::clamp<int32_t>(copy->ComponentId + cid, INT16_MIN, INT16_MAX));
        if (padsAsVias && copy->Kind == KindPad &&
            (copy->Layer == 1 || copy->Layer == 3 || copy->Layer == 5 || copy->Layer == 6))
            copy->Via = 1;
        InvalidateObjekt(*copy);
    }
    // The copies' links point into the preview, which is replaced by the next
    // load: point them at the copies.
    RelinkPadLinks(G.MakroObjekte, G.Objekte, first);
    RelinkTrackEnds(G.MakroObjekte, G.Objekte, first);
    // The board's other elements were deselected above, so the group made here holds just the
    // copies. When nothing was copied, the returned index equals the count and names no element.
    if (G.Objekte.Count() > first)
        GroupSelection();
    return first;
}

QString TMakroLibrary::SaveBoardAsMakro(const QString& path)
{
    // Comes first because saving over the preview's own file would otherwise be undone: a preview
    // still marked as edited would be written over the new macro at the next load.
    WriteBack();
    bool any = false;
    for (TObjekt* o : G.Objekte)
        if (o->Selected) {
            any = true;
            break;
        }
    const pf::ScopedValue<uint8_t> selected(G.SelectedOnly, any ? 1 : 0);
    const TFileResult r = SaveMakro(path, QString(), G.Objekte, QString());
    return r.Ok ? QString() : (r.Message.isEmpty() ? r.Detail : r.Message);
}

}  // namespace plq
