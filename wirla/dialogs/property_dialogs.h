#pragma once
// The property dialogs of the page editor, plugged into the edit commands
// through the dialog registry (element_dialogs.h), and the main-window
// commands built on them.
//
// What the commands get beyond TElementDialog:
// - TextFrame: the frame follows the dialog while it is open; Execute
//   itself puts the frame back as it was when the dialog is cancelled.
// - Contact: the dialog is a TContactDialog (element_dialogs.h, found by
//   dynamic_cast): OnFontClick is the "Schrift..." button (the command
//   assigns its contact-style command), ContactName/ContactText are the
//   fields; Apply writes both.
// - PenWidth: Execute shows the dialog; PenWidthChoice() is what was
//   confirmed (for TEditor::SetSelectionPenWidth); Fill and Apply do nothing.
// - SpecialShape: Execute shows the dialog; OK writes its page and values
//   into SpecialShapeOptions(), which the special-shape tool reads.
#include "wirla/dialogs/pen_width_dialog.h"
#include "wirla/dialogs/special_form_dialog.h"
#include "wirla/page/element_dialogs.h"

#include <QString>

class QMenu;
class QWidget;

namespace wirla {

class TForm1;
class TText;

// The pen-width dialog's values as last confirmed (its defaults before).
TPenWidthChoice PenWidthChoice();

// Registers the dialog factories (parented to `form`, custom colours in its
// data folder) and attaches the commands "Strichstaerkeveraendern1" and
// "Beschriftung1". The line and fill presets are EditLineDefaults and
// EditFillDefaults (line_fill_dialogs.h). The extended text entry lists the
// main window's text constants and user variables; opening the settings
// dialog from it (ExTextServices().Define) is left to the settings dialog.
void RegisterPropertyDialogs(TForm1& form);
// The commands of one window: pen width, label fonts and the line and fill
// presets (the symbol editor's window takes them too).
void AttachPropertyCommands(TForm1& form);
// The text dialog's menu of possible link targets: one submenu per page
// with the texts released as targets (also in groups), the edited one left
// out, sorted in natural order; a text with placeholders shows " | " and its
// expanded text after its own.
void FillLinkTargetMenu(TForm1& form, QMenu* menu, TText* edited, const std::function<void(const QString&)>& pick);
// The text tool's click at `at`: the text dialog (with "Text..." and the text
// defaults for the first text of a page), then with OK one undo step and a
// new selected text there in the dialog's values. `run` shows the dialog
// (tests answer in its place). RegisterPropertyDialogs gives every page this
// and, for a drawn text frame, its dialog (ConnectPageTextTools).
class TTextDlg;
bool PlaceNewText(TEditor& page, TFloatPoint at, bool firstText, const std::function<bool(TTextDlg&)>& run = {});
void ConnectPageTextTools(TEditor& page);
// Tests without a main window: the factories only (no parent widget).
void RegisterPropertyDialogFactories(QWidget* parent);

// "Strichstärke verändern...": the pen-width dialog, then the new width for
// the selection (TEditor::SetSelectionPenWidth). `run` shows the dialog
// (tests answer in its place).
void ChangeSelectionPenWidth(TEditor& page, QWidget* parent,
                             const std::function<bool(TStrichstaerkeDlg&)>& run = {});

}  // namespace wirla
