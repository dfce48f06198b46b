#pragma once
// The main window's manufacturing commands: the Gerber export
// ("GerberFormat1"), the drill data ("BohrDatenExcellon1") and the drill list
// ("BohrungenAuflisten1") and the isolation-milling export ("UmrissHPGLplt1")
// with the milling panel over the board (remove the paths, hairline or tool
// width). The dialogs live as long as the window and store their settings
// when it writes its own.
#include "platiq/editor/file_chooser.h"

#include <QObject>

#include <functional>

class QAction;
class QDialog;
class QToolBar;

namespace pf {
class Canvas;
}

namespace plq {

class TForm1;
class TGerberDlg;
class TLochDlg;
class TUmrissDlg;
class TF_VAnzeige;

class TCamCommands : public QObject {
public:
    explicit TCamCommands(TForm1& form);
    ~TCamCommands() override;

    TGerberDlg* GerberDlg;
    TLochDlg* LochDlg;
    TUmrissDlg* UmrissDlg;
    TF_VAnzeige* F_VAnzeige;
    // The milling panel and its buttons.
    QToolBar* P_Umriss;
    QAction* SB_UmrisseEntfernen;
    QAction* SB_UmrissHaarlinie;
    bool Hairline = true;
    // Asks for the drill file's name; tests answer in place of the dialog.
    TFileChooser* Chooser;
    // Shows a dialog modally; tests look at it and close it instead.
    std::function<int(QDialog&)> RunModal;

    void Gerber274Xerzeugen1Click();
    void Bohrdaten1Click();
    void BohrungenAuflisten1Click();
    void UmrissHPGLplt1Click();
    void SB_UmrisseEntfernenClick();
    void SB_UmrissHaarlinieClick();
    // The paths over the board: one pixel or the tool's width, edges
    // alternately red and white.
    void DrawMillingPaths(pf::Canvas& canvas) const;
    void SaveSettings();

private:
    void WarnDrillsOnSilkscreen();
    QString AskHpglFileName();
    void RememberPltFolder(const QString& path);

    TForm1& form_;
    TDialogFileChooser dialogChooser_;
};

TCamCommands* AttachCamCommands(TForm1& form);

}  // namespace plq
