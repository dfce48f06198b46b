#pragma once
// TExportDlg: the options of the graphics export (format, resolution, colour,
// area) with the size the file will have; TClipboardDlg: resolution and area
// of the picture copied to the clipboard.
#include "wirla/output/graphics_export.h"

#include <QDialog>

#include <functional>

class QGroupBox;
class QLabel;
class QRadioButton;
class QSlider;

namespace wirla {

class TExportDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int HelpTopic = 5900;

    explicit TExportDlg(int language, QWidget* parent = nullptr);

    // Filled by the export command.
    TFloatRect PageRect;
    TFloatRect ElementBounds;
    TFloatRect SelectionBounds;
    // The chosen area in mm and the output size (pixels, or 0.1 mm for EMF and SVG).
    double AreaWidth = 0;
    double AreaHeight = 0;
    int OutputWidth = 0;
    int OutputHeight = 0;

    void UpdateSizes();
    TExportFormat Format() const;
    void SetFormat(TExportFormat f);
    TExportArea Area() const;
    int Dpi() const;
    bool BlackWhite() const;

    std::function<void(int topic)> OnHelpRequest;

    QGroupBox* GB_Format;
    QRadioButton* RB_GIF;
    QRadioButton* RB_JPG;
    QRadioButton* RB_BMP;
    QRadioButton* RB_EMF;
    QRadioButton* RB_SVG;
    QGroupBox* GB_Aufloesung;
    QSlider* TrackBar;
    QLabel* L_Original;
    QLabel* L_dpi;
    QLabel* L_Pixel;
    QLabel* L_OriginalCaption;
    QLabel* L_dpiCaption;
    QLabel* L_PixelCaption;
    QGroupBox* GB_Farbe;
    QRadioButton* RB_SW;
    QRadioButton* RB_Farbe;
    QGroupBox* GB_Auswahl;
    QRadioButton* RB_Seite;
    QRadioButton* RB_Elemente;
    QRadioButton* RB_Markierung;

private:
    void formatChanged();
    int language_;
};

class TClipboardDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int HelpTopic = 3450;

    // "Markierung" is offered only when something is selected.
    TClipboardDlg(int language, bool hasSelection, QWidget* parent = nullptr);

    int Dpi() const;
    bool SelectionOnly() const;

    std::function<void(int topic)> OnHelpRequest;

    QRadioButton* RB_75;
    QRadioButton* RB_150;
    QRadioButton* RB_300;
    QRadioButton* RB_Alles;
    QRadioButton* RB_Markierung;
};

}  // namespace wirla
