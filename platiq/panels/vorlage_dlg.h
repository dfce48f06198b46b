#pragma once
// TVorlageDlg ("Vorlage"): a scanned picture per board side traced in the
// background of the board view: side 1 (top) and side 2 (bottom), each a BMP
// or JPEG file with its resolution, offsets and, for two-colour pictures, a
// colour. The dialog owns the two pictures; the board switch reads and
// writes its values through the template service.
#include "platiq/model/panel_services.h"

#include <QDialog>
#include <QImage>

#include <array>
#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTabWidget;

namespace pf {
class Canvas;
}

namespace plq {

class TVorlageDlg : public QDialog, public TTemplateDialog {
    Q_OBJECT
public:
    static constexpr int HelpTopic = 33;

    // Takes the language of G.Language.
    explicit TVorlageDlg(QWidget* parent = nullptr);

    // TTemplateDialog
    void DateiLaden(int side, const QString& path) override;
    void RemoveTemplate(int side) override;
    void UpdateControls() override;
    bool GetSide(int side, TTemplateSide& out) const override;
    void SetSide(int side, const TTemplateSide& values) override;
    QImage Bitmap(int side) const override;

    // The pictures and files of side 1 and side 2 (index 0 and 1).
    std::array<QImage, 2> Bitmaps;
    std::array<QString, 2> FileNames;
    QString LastFolder;

    // The load button of the visible page.
    void B_LadenClick();
    // The colour panel of a side.
    void P_FarbeClick(int side);
    // Asks for a board-view repaint when the active layer belongs to the
    // visible page's side.
    void RequestRepaint();

    // Replaceable for tests: the picture chooser (empty when cancelled),
    // the colour chooser (false when cancelled) and the repaint.
    std::function<QString(QWidget* parent, const QString& folder)> ChooseFile;
    std::function<bool(QWidget* parent, QColor& colour)> ChooseColor;
    std::function<void()> OnRepaint;
    std::function<void(int topic)> OnHelpRequest;

    struct TSideControls {
        QWidget* Page;
        QPushButton* B_Laden;
        QPushButton* B_Entfernen;
        QLabel* L_Datei;
        QCheckBox* CB_Vorlage;
        QLabel* L_DPI;
        QSpinBox* SE_DPI;
        QLabel* L_XOffset;
        QSpinBox* SE_XOffset;
        QLabel* L_YOffset;
        QSpinBox* SE_YOffset;
        QLabel* L_Farbe;
        QLabel* P_Farbe;
        QLabel* P_Seite;
        std::vector<QWidget*> Units;
        uint32_t Colour = 0x00FF00;  // 0x00BBGGRR
    };
    std::array<TSideControls, 2> Sides;
    QTabWidget* PageControl1;
    QPushButton* OKBtn;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TSideControls MakeSide(int side);
    void ShowColour(int side);
    bool updating_ = false;
};

// Paints the template of the active layer's side under the board, as the
// board view shows it: the canvas is the visible area's (its device size)
// with the board mapping set.
void PaintTemplate(pf::Canvas& canvas, const TTemplateDialog& templates);

}  // namespace plq
