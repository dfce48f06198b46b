/*
 * Turns the current board into Gerber files, one fresh TGerberFile per output, and keeps the
 * related offsets and file-name suffixes in the settings file. A fixed table drives everything:
 * its row number selects the option tick, the suffix and the drawing pass. ExportGerber shifts the
 * board to the output origin, then WriteGerberOutput builds each chosen file through an
 * OutputWriter and saves it. The writer walks the global element list and depends on the order of
 * its passes, because Gerber polarity affects only what is drawn afterwards.
 */
#include "platiq/cam/gerber_export.h"

#include "platform/errors.h"
#include "platform/folders.h"
#include "platform/ini_file.h"
#include "platform/language.h"
#include "platform/numeric.h"
#include "platiq/cam/gerber_file.h"
#include "platiq/model/drill_list.h"
#include "platiq/model/objekt_list.h"
#include "platiq/model/outline.h"
#include "platiq/model/view_state.h"

#include <QDir>
#include <QFile>

#include <utility>
#include <vector>

namespace plq {

// The row position is the index used for Outputs, Suffixes and WriteGerberOutput, so reordering
// rows means reordering those too. Layer is a separate number: row 1, copper bottom, reads layer
// 3. Copper, solder mask and SMD mask of one side share a layer and differ only in Pass.
const std::array<TGerberOutput, GerberOutputCount> GerberOutputs = {{
    {1, "COPPER_TOP", 1, "K1", "_copper_top.gbr", GerberPass::Copper},
    {2, "COPPER_BOTTOM", 3, "K2", "_copper_bottom.gbr", GerberPass::Copper},
    {3, "SILK_TOP", 2, "B1", "_silkscreen_top.gbr", GerberPass::Plain},
    {4, "SILK_BOTTOM", 4, "B2", "_silkscreen_bottom.gbr", GerberPass::Plain},
    {5, "COPPER_INNER1", 5, "I1", "_copper_inner1.gbr", GerberPass::Copper},
    {6, "COPPER_INNER2", 6, "I2", "_copper_inner2.gbr", GerberPass::Copper},
    {7, "OUTLINE", 7, "U", "_outline.gbr", GerberPass::Plain},
    {8, "SOLDERMASK_TOP", 1, "LS1", "_soldermask_top.gbr", GerberPass::SolderMask},
    {9, "SOLDERMASK_BOTTOM", 3, "LS2", "_soldermask_bottom.gbr", GerberPass::SolderMask},
    {10, "SMDMASK_TOP", 1, "SMD1", "_smdmask_top.gbr", GerberPass::SmdMask},
    {11, "SMDMASK_BOTTOM", 3, "SMD2", "_smdmask_bottom.gbr", GerberPass::SmdMask},
}};

// --- Settings ---

namespace {

const QString Section = QStringLiteral("Gerber");

// Pairs a settings key with the member it fills, so reading and writing run over the same list and
// cannot disagree about a key.
struct OffsetKey {
    const char* key;
    double TGerberSettings::*value;
};
const OffsetKey OffsetKeys[] = {
    {"LS_Offset_LA", &TGerberSettings::MaskOffsetPads},
    {"LS_Offset_SMD", &TGerberSettings::MaskOffsetSmd},
    {"LS_Offset_Sonstige", &TGerberSettings::MaskOffsetOthers},
    {"SMD_Maske_Offset", &TGerberSettings::SmdMaskOffset},
};

}  // namespace

std::array<QString, GerberOutputCount> TGerberSettings::DefaultSuffixes()
{
    std::array<QString, GerberOutputCount> s;
    for (int i = 0; i < GerberOutputCount; ++i)
        s[size_t(i)] = QString::fromLatin1(GerberOutputs[size_t(i)].DefaultSuffix);
    return s;
}

// A freshly built TGerberSettings supplies the fallback for each offset, so the defaults live only
// in the struct.
TGerberSettings ReadGerberSettings(const pf::IniFile& ini)
{
    TGerberSettings s;
    for (const OffsetKey& k : OffsetKeys) {
        // The file holds whole hundredths of a millimetre: 0.30 gives the default 30, and a stored
        // 30 comes back as 0.30. Dividing by 100.0 rather than 100 keeps the fraction.
        const int def = num::rnd(s.*k.value * 100);
        s.*k.value = ini.ReadInteger(Section, QString::fromLatin1(k.key), def) / 100.0;
    }
    for (int i = 0; i < GerberOutputCount; ++i) {
        const TGerberOutput& o = GerberOutputs[size_t(i)];
        s.Suffixes[size_t(i)] =
            ini.ReadString(Section, QString::fromLatin1(o.SuffixKey), QString::fromLatin1(o.DefaultSuffix));
    }
    return s;
}

void WriteGerberOffsets(pf::IniFile& ini, const TGerberSettings& s)
{
    // Rounding matters here: 0.29 * 100 is slightly below 29 in binary floating point, and
    // truncation would store 28.
    for (const OffsetKey& k : OffsetKeys)
        ini.WriteInteger(Section, QString::fromLatin1(k.key), num::rnd(s.*k.value * 100));
}

void WriteGerberSuffixes(pf::IniFile& ini, const TGerberSettings& s)
{
    for (int i = 0; i < GerberOutputCount; ++i)
        ini.WriteString(Section, QString::fromLatin1(GerberOutputs[size_t(i)].SuffixKey), s.Suffixes[size_t(i)]);
}

// --- Choosing the outputs ---

std::array<bool, GerberOutputCount> AvailableGerberOutputs()
{
    // Sized 8 so that layers 1 to 7 index directly; slot 0 stays unused.
    std::array<bool, 8> onLayer{};  // index = layer
    std::array<bool, 8> masked{};
    std::array<bool, 8> smd{};
    for (const TObjekt* o : G.Objekte) {
        // The search goes on after a hit because one element can lie on several layers, as a
        // through-hole pad does.
        for (int layer = 1; layer <= 7; ++layer) {
            if (!ObjektOnLayer(*o, layer))
                continue;
            onLayer[size_t(layer)] = true;
            masked[size_t(layer)] = masked[size_t(layer)] || o->SolderMask;
            smd[size_t(layer)] = smd[size_t(layer)] || o->Kind == KindSmdPad;
        }
    }
    std::array<bool, GerberOutputCount> a{};
    for (int i = 0; i < GerberOutputCount; ++i) {
        const TGerberOutput& out = GerberOutputs[size_t(i)];
        const size_t layer = size_t(out.Layer);
        switch (out.Pass) {
        case GerberPass::Copper:
        case GerberPass::Plain:
            a[size_t(i)] = onLayer[layer];
            break;
        case GerberPass::SolderMask:
            a[size_t(i)] = masked[layer];
            break;
        case GerberPass::SmdMask:
            a[size_t(i)] = smd[layer];
            break;
        }
    }
    return a;
}

// Nothing is inserted between prefix and suffix; the default suffixes bring their own underscore,
// so prefix "amp" and index 0 give "amp_copper_top.gbr". An index outside the table makes at()
// throw std::out_of_range.
QString GerberFilePath(const TGerberJob& job, int index)
{
    return pf::withTrailingSlash(job.Folder) + job.Prefix + job.Settings.Suffixes.at(size_t(index));
}

// --- The passes ---

namespace {

// Millimetres from a spin edit as board units.
int32_t Units(double mm) { return num::rnd(mm * 10000); }

// Draws one output into a TGerberFile it does not own. It keeps references to the file and to the
// job's options and settings, so it must not outlive either.
class OutputWriter {
public:
    OutputWriter(TGerberFile& g, const TGerberJob& job, int layer, TPoint origin)
        : g_(g), options_(job.Options), settings_(job.Settings), layer_(layer)
    {
        // The board's corners relative to the output origin, as a closed path.
        const double w = G.PlatineWidth, h = G.PlatineHeight;
        const double ox = origin.x, oy = origin.y;
        // These are final file coordinates: MoveTo and LineTo mirror x but do not add OffsetY,
        // which the file adds only to element positions.
        rect_ = {{{num::rnd(-ox), num::rnd(-oy)},
                  {num::rnd(w - ox), num::rnd(-oy)},
                  {num::rnd(w - ox), num::rnd(-h - oy)},
                  {num::rnd(-ox), num::rnd(-h - oy)},
                  {num::rnd(-ox), num::rnd(-oy)}}};
    }

    // Emits just the path. The caller decides what it means: a filled area inside a region, or a
    // line once a pen is selected.
    void BoardRectangle()
    {
        g_.MoveTo(rect_[0].x, rect_[0].y);
        for (size_t k = 1; k < rect_.size(); ++k)
            g_.LineTo(rect_[k].x, rect_[k].y);
    }

    // The whole board dark; what follows is cut out of it.
    void DarkBoard()
    {
        g_.BeginRegion();
        BoardRectangle();
        g_.EndRegion();
        // Polarity stays clear on return. A caller that wants to add dark shapes afterwards must
        // switch back itself, as Copper does.
        g_.ClearPolarity();
    }

    // The elements of the output's layer, in list order.
    template <typename F>
    void ForEach(F f)
    {
        // Elements are passed as non-const because WriteObjekt may grow one in place for a moment
        // before restoring it.
        for (TObjekt* o : G.Objekte)
            if (ObjektOnLayer(*o, layer_))
                f(*o);
    }

    void ElementPass()
    {
        ForEach([this](TObjekt& o) {
            // With false as the last argument bare holes are left out and thermal zones are
            // hatched; the clearance pass gets both as solid shapes.
            if (!o.KeepOut && !IsMaskOnlyZone(o))
                g_.WriteObjekt(o, 0, false);
        });
    }

    // Cuts the gaps around elements out of the dark plane. A round pad with Size1 8000 and
    // Clearance 3000 clears a circle of radius 11000; ElementPass later puts the 8000 back,
    // leaving a ring 3000 wide. An element with zero clearance cuts nothing and so joins the
    // plane.
    void ClearancePass()
    {
        ForEach([this](TObjekt& o) {
            if (IsMaskOnlyZone(o))
                return;
            // A keep-out area is cut at its own size, whatever its clearance, and no later pass of
            // elements fills it again.
            if (o.KeepOut)
                g_.WriteObjekt(o, 0, true);
            else if (o.Clearance > 0)
                g_.WriteObjekt(o, o.Clearance, true);
        });
    }

    // Spokes bridge the gaps cut by ClearancePass, so they need dark polarity and must follow it;
    // drawn earlier, they would be cut away again.
    void ThermalPass()
    {
        ForEach([this](TObjekt& o) {
            if (!o.Thermal)
                return;
            if (o.Kind == KindPad)
                g_.WritePadThermals(o, layer_);
            else if (o.Kind == KindSmdPad)
                g_.WriteSmdThermals(o);
        });
    }

    // Must come last in a copper file: BeginPunchLayer sets clear polarity and nothing sets it
    // back, so copper drawn afterwards would erase instead of add.
    void PunchPass()
    {
        g_.BeginPunchLayer();
        ForEach([this](TObjekt& o) {
            if (o.Kind != KindPad)
                return;
            const TPadData d = GetPadData(o);
            // Flash writes no coordinates and exposes at the current point, so the move has to
            // come first. The board height is added here because MoveTo does not do it.
            g_.MoveTo(num::rnd(d.X), num::rnd(double(G.PlatineHeight) + d.Y));
            // 1500 is a radius in board units of 0.0001 mm, giving a mark of 3000 units or 0.3 mm,
            // whatever the real drill size.
            const double drill = options_.CentrePunch ? 1500 : d.DrillRadius;
            g_.SetPenwidth(num::rnd(2 * drill));
            g_.Flash();
        });
    }

    void Copper()
    {
        // AutoMasse counts from 0 and layers from 1, so bottom copper, layer 3, reads entry 2.
        // Without a ground plane the elements are simply drawn dark on an empty file.
        if (G.AutoMasse.at(size_t(layer_ - 1))) {
            DarkBoard();
            ClearancePass();
            g_.DarkPolarity();
            ThermalPass();
        }
        ElementPass();
        if (options_.PunchHoles)
            PunchPass();
    }

    // Openings are drawn with the polarity in force: dark by default, or clear on a dark board
    // when inverted. The element code is the same for both.
    void SolderMask()
    {
        if (options_.MaskInverted)
            DarkBoard();
        // 0.30 mm becomes 3000 board units, added on every side of the element.
        const int32_t pads = Units(settings_.MaskOffsetPads);
        const int32_t smd = Units(settings_.MaskOffsetSmd);
        const int32_t others = Units(settings_.MaskOffsetOthers);
        ForEach([&](TObjekt& o) {
            // Tested before the mask flag and the option ticks, so such a zone is output
            // regardless of them, at its drawn size and without an offset.
            if (IsMaskOnlyZone(o)) {
                g_.WriteRegion(o);
                return;
            }
            if (!o.SolderMask || o.KeepOut)
                return;
            if (o.Kind == KindPad) {
                if (options_.MaskPads)
                    g_.WriteObjekt(o, pads, false);
            } else if (o.Kind == KindSmdPad) {
                if (options_.MaskSmdPads)
                    g_.WriteObjekt(o, smd, false);
            } else if (options_.MaskOthers) {
                g_.WriteObjekt(o, others, false);
            }
        });
    }

    // Takes SMD pads by kind alone; the SolderMask flag plays no part here.
    void SmdMask()
    {
        if (options_.SmdMaskInverted)
            DarkBoard();
        const int32_t offset = Units(settings_.SmdMaskOffset);
        ForEach([&](TObjekt& o) {
            if (o.Kind != KindSmdPad || o.KeepOut)
                return;
            g_.WriteObjekt(o, SmdMaskOffset(o, offset), false);
        });
    }

    // A negative offset leaves no side narrower than 0.05 mm.
    static int32_t SmdMaskOffset(const TObjekt& pad, int32_t a)
    {
        if (a >= 0)
            return a;
        // WriteObjekt grows a side by twice the offset, hence 2a. With sides 3000 and 6000 and a =
        // -1500, the first would shrink to 0, so a is raised to -1250, leaving 500 and 3500. The
        // second side is tested against the raised value, and a can only rise. For a side already
        // below 500 the result turns positive: 400 gives +50.
        for (const double side : {double(pad.Size1), double(pad.Size2)})
            if (2.0 * a + side <= 500)
                a = -num::rnd((side - 500) / 2);
        return a;
    }

    void Frame()
    {
        g_.SetPenwidth(20);
        BoardRectangle();
    }

private:
    TGerberFile& g_;
    const TGerberOptions& options_;
    const TGerberSettings& settings_;
    // The element layer from the table, not the output index.
    int layer_;
    std::array<TPoint, 5> rect_;
};

}  // namespace

void WriteGerberOutput(int index, const QString& path, const TGerberJob& job, TPoint origin)
{
    const TGerberOutput& out = GerberOutputs.at(size_t(index));
    TGerberFile g;
    g.OutputPath = path;
    g.Mirror = job.Options.Mirror;
    // The file writes x as MirrorWidth - x. On a board 1000000 wide, 200000 becomes 800000; with
    // CamNullpunkt set the width is 0 and it becomes -200000, mirrored about the origin itself.
    g.MirrorWidth = G.CamNullpunkt ? 0 : G.PlatineWidth;
    g.OffsetY = G.PlatineHeight;
    // Has to precede any drawing: it sets the first aperture number and starts the body with dark
    // polarity.
    g.BeginLayer(out.LayerName);
    try {
        // The board's corners relative to the origin are range-checked too.
        OutputWriter w(g, job, out.Layer, origin);
        // The frame goes first, while polarity is still dark. Inverted masks and punched copper
        // end with clear polarity, where the line would erase instead of draw.
        if (job.Options.Frame)
            w.Frame();
        switch (out.Pass) {
        case GerberPass::Copper:
            w.Copper();
            break;
        case GerberPass::Plain:
            w.ElementPass();
            break;
        case GerberPass::SolderMask:
            w.SolderMask();
            break;
        case GerberPass::SmdMask:
            w.SmdMask();
            break;
        }
    } catch (const num::RangeError&) {
        throw pf::Error(QStringLiteral("%1 could not be written: an element lies too far outside the board "
                                       "for Gerber coordinates.")
                            .arg(QDir::toNativeSeparators(path)));
    }
    // The content is built in memory, so a coordinate out of range throws before the disk is
    // touched. Errors from saving lie outside the try block and pass on unchanged.
    g.SaveFile();
}

int ExportGerber(const TGerberJob& job, const TGerberCallbacks& callbacks)
{
    // Held for the whole function so that its destructor ends the shift on return and on an
    // exception alike. It must exist before the first element is written.
    const CamOriginShift shift;
    const TPoint origin = CamOrigin();
    int count = 0;
    for (int i = 0; i < GerberOutputCount; ++i) {
        if (!job.Options.Outputs[size_t(i)])
            continue;
        const QString path = GerberFilePath(job, i);
        // Without a callback an existing file is replaced. A refusal skips just this output, which
        // is then neither counted nor reported through FileWritten.
        if (QFile::exists(path) && callbacks.ConfirmOverwrite && !callbacks.ConfirmOverwrite(path))
            continue;
        WriteGerberOutput(i, path, job, origin);
        ++count;
        if (callbacks.FileWritten)
            callbacks.FileWritten(path);
    }
    return count;
}

// --- Texts ---

QString GerberFolderMissingText(int language, const QString& folder)
{
    // The path stands in the middle of the sentence, so each language supplies a part before and a
    // part after it; the spaces around the quotes belong to those parts.
    const QString q = QStringLiteral("\"") + QDir::toNativeSeparators(folder) + QStringLiteral("\"");
    return pf::Tr3(language, "Das Verzeichnis: ", "The directory: ", "Le répertoire: ") + q +
           pf::Tr3(language, " existiert nicht.", " does not exist.", " n’existe pas.") + QStringLiteral("\n\n") +
           pf::Tr3(language, "Bitte ändern Sie das Ausgabeverzeichnis.", "Please select a new output folder.",
                   "Sélectionnez s’il vous plait un autre répertoire de sortie.");
}

QString GerberOverwriteText(int language, const QString& path)
{
    const QString q = QStringLiteral("\"") + QDir::toNativeSeparators(path) + QStringLiteral("\"");
    return pf::Tr3(language, "Die Datei ", "The file ", "Le fichier ") + q +
           pf::Tr3(language, " existiert bereits.", " already exists.", " existe déja.") + QStringLiteral("\n\n") +
           pf::Tr3(language, "Soll die Datei überschrieben werden?", "Overwrite?", "Doit on écrire par dessus ?");
}

QString GerberCreatedFilesTitle(int language)
{
    return pf::Tr3(language, "Erstellte Dateien:", "Created files:", "Fichiers créés:");
}

QString GerberFilesCreatedText(int language, int count)
{
    return QString::number(count) +
           pf::Tr3(language, " Dateien erstellt.", " files created.", " fichiers créés.");
}

}  // namespace plq
