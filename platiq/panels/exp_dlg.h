#pragma once
// TExportDlg ("Bitmap-Export (alle sichtbaren Layer)"): the options of the
// bitmap export of all visible layers (BMP, GIF or JPG): resolution, black
// and white or colour, and an estimate of the bitmap's size and memory with
// a question before a very large bitmap is made.
#include "platiq/editor/settings_file.h"

#include <QDialog>

#include <cstdint>
#include <functional>

class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSlider;

namespace plq {

class TExportDlg : public QDialog {
    Q_OBJECT
public:
    // Memory estimates above this many kB ask before the export.
    static constexpr int32_t MemoryWarningKB = 25000;

    // Takes the language of G.Language.
    explicit TExportDlg(QWidget* parent = nullptr);

    // Recomputes and shows size, resolution, pixels and memory.
    void UpdateEstimate();
    // The memory question of OK; true when the dialog may close.
    bool FormCloseQuery();
    void accept() override;
    // 41 BMP, 42 GIF, 43 JPG.
    int HelpTopic() const { return 41 + ExportKind; }
    // Sets the caption of the kind (0 BMP, 1 GIF, 2 JPG) and remembers the kind.
    void SetExportKind(int32_t kind);

    float WidthMM = 0;
    float HeightMM = 0;
    int32_t PixelWidth = 0;
    int32_t PixelHeight = 0;
    int32_t MemoryKB = 0;
    int32_t ExportKind = 0;
    std::function<void(int topic)> OnHelpRequest;

    QGroupBox* GroupBox1;
    QSlider* TrackBar;
    QLabel* L_Gering;
    QLabel* L_Hoch;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QLabel* L_Original;
    QLabel* L_dpi;
    QLabel* L_Pixel;
    QLabel* L_Speicher;
    QGroupBox* GroupBox2;
    QRadioButton* RB_SW;
    QRadioButton* RB_Farbe;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;

private:
    void Localise();
};

// What the export after OK needs.
struct TBitmapExportChoice {
    bool Ok = false;
    int32_t PixelWidth = 0;
    int32_t PixelHeight = 0;
    int32_t Dpi = 0;
    bool Colour = true;
};

// The export command's dialog: preset from the settings keys
// "ExportBitmapDPI" and "ExportBitmapFarbe" of the settings file, sized from
// the current board, captioned for the kind (0 BMP, 1 GIF, 2 JPG) and shown
// modally; the two keys get the dialog's choice back (after OK too, so the
// next export starts from it). The bitmap itself is the caller's.
TBitmapExportChoice ShowBitmapExportOptions(QWidget* parent, int32_t kind,
                                            std::function<void(int topic)> help = {});

}  // namespace plq
