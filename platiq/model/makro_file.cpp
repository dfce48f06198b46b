/*
 * Decodes macro files into element lists and encodes lists back, with the failures caught here
 * returned as a result holding a message. On loading, ReadMakroFile fetches the bytes, ParseMakro
 * decodes them by version and repairs the list, and old TrueType texts are converted last. On
 * saving, SaveMakro has WriteMakroImage build the whole image in memory before the atomic save
 * starts.
 */
#include "platiq/model/makro_file.h"

#include "platform/binary_io.h"
#include "platform/errors.h"
#include "platform/language.h"
#include "platform/read_file.h"
#include "platform/save_file.h"
#include "platiq/model/old_project_file.h"
#include "platiq/model/project_file_io.h"

#include <QFileInfo>

namespace plq {

using namespace fileio;

namespace {

// Macros of versions before 5 kept the inner layers' numbers for other layers.
void MapOldMakroLayers(TObjektList& list)
{
    for (TObjekt* o : list) {
        if (o->Layer == 5)
            o->Layer = 3;
        else if (o->Layer == 6)
            o->Layer = 2;
    }
}

TMakroLoadResult LoadFailed(const QString& detail)
{
    TMakroLoadResult result;
    result.Caption = QStringLiteral("Platiq");
    result.Message = MakroLoadFailedMessage();
    result.Detail = detail;
    return result;
}

}  // namespace

bool IsMakroFile(const QString& path)
{
    // A directory named "x.qmx" fails isFile. The suffix is the part after the last dot, so
    // "a.b.QMX" passes.
    const QFileInfo info(path);
    return info.isFile() && info.suffix().compare(QLatin1String("qmx"), Qt::CaseInsensitive) == 0;
}

std::unique_ptr<TMakro> ParseMakro(QByteArrayView bytes, const QString& fileName)
{
    pf::BinaryReader r(bytes, fileName);
    // The first number carries both file mark and version (the writer stores FileMagic +
    // MaxFileVersion), so a foreign or newer file is refused before any element is read.
    const THeaderCheck check = CheckProjectHeader(r.u32());
    if (check.Verdict == THeaderVerdict::Foreign)
        FailAt(r, 0, QStringLiteral("not a macro file"));
    if (check.Verdict == THeaderVerdict::Newer)
        FailAt(r, 0, QStringLiteral("made by a newer version (%1)").arg(check.Version));
    auto makro = std::make_unique<TMakro>();
    makro->Version = check.Version;
    if (check.Version == MaxFileVersion)
        ReadObjektListV6(r, makro->Objekte);
    else
        ReadOldObjektList(r, check.Version, makro->Objekte);
    // Runs before FixPadLayers, which must see current layer numbers. Version 5 files already use
    // these.
    if (check.Version < 5)
        MapOldMakroLayers(makro->Objekte);
    // The lines follow the element list in the file, so they can only be read after it. Before
    // version 4 both stay empty.
    if (check.Version >= 4) {
        makro->Text1 = ReadShortString(r, MakroTextLength);
        makro->Text2 = ReadShortString(r, MakroTextLength);
    }
    FixPadLayers(makro->Objekte);
    CleanObjektList(makro->Objekte);
    return makro;
}

TMakroLoadResult ReadMakroFile(const QString& path, TTextProps& dialog, double pixelsPerInch)
{
    QByteArray bytes;
    QString why;
    if (!pf::readWholeFile(path, bytes, why))
        return LoadFailed(why);
    TMakroLoadResult result;
    try {
        result.Makro = ParseMakro(bytes, path);
    } catch (const pf::FormatError& e) {
        return LoadFailed(e.message());
    }
    // Last, so that a macro that cannot be read leaves the dialog alone.
    ConvertTrueTypeTexts(result.Makro->Objekte, dialog, pixelsPerInch);
    result.Ok = true;
    return result;
}

QByteArray WriteMakroImage(const TObjektList& list, const QString& text1, const QString& text2, bool selectedOnly)
{
    // Checked before the first byte is written, so a refused list yields no partial image.
    CheckListForWriting(list, QStringLiteral("the macro"), selectedOnly);
    pf::BinaryWriter w;
    w.u32(FileMagic + MaxFileVersion);
    WriteObjektListV6(w, list, selectedOnly);
    WriteShortString(w, text1, MakroTextLength);
    WriteShortString(w, text2, MakroTextLength);
    return w.data();
}

TFileResult SaveMakro(const QString& path, const QString& text1, const TObjektList& list, const QString& text2)
{
    try {
        // The image is complete before the save is called, so an element that is refused never
        // touches the file.
        pf::saveFileAtomically(path, WriteMakroImage(list, text1, text2, G.SelectedOnly != 0));
    } catch (const pf::Error& e) {
        return SaveFailed(path, e);
    }
    TFileResult ok;
    ok.Ok = true;
    return ok;
}

QString MakroLoadFailedMessage()
{
    return pf::Tr3(G.Language, "Das Makro kann nicht geladen werden.", "The macro can not be loaded.",
                   "La macro ne peut pas être chargée.");
}

}  // namespace plq
