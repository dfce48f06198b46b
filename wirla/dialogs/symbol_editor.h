#pragma once
// TBauteilEditor: the document window configured as the editor of one
// symbol. The body of a component is edited as an ordinary page (page 0)
// with two locked placeholder texts standing for the identifier and value
// labels, an origin marker for the component's reference point and a tool
// that adds contacts; OK stores the page back into the component.
//
// The placeholders are known by a marker in their record's padding bytes,
// not by their text: the marker travels through the undo snapshots, so
// after undo and redo exactly these two texts are locked again, and a body
// text that merely reads "[Wert]" stays an ordinary text.
#include "wirla/page/overlays.h"
#include "wirla/window/form1.h"

#include <QByteArray>

#include <optional>

class QEventLoop;
class QToolBar;

namespace wirla {

class TBauteil;
class TText;

// The symbol editor's window is created by the same routine as the main
// window, which sets the program-wide start values; this keeps a copy made
// before that routine runs, so that the editor can put the running program's
// values back.
struct TProgramStateCopy {
    TWirlaState Saved = G;
};

enum class TPlaceholder : uint8_t { Identifier = 1, Value = 2 };

// The placeholder a text is (by its marker), or none.
std::optional<TPlaceholder> PlaceholderOf(const TElement& e);

class TBauteilEditor : private TProgramStateCopy, public TForm1 {
public:
    explicit TBauteilEditor(int language, const QString& dataFolder = {});
    ~TBauteilEditor() override;

    TEditor* SymbolPage = nullptr;
    // The body as it was when the editor opened.
    QByteArray BodyStream;
    // The offset by which the component lies shifted on the editing page (0.1 mm).
    TFloatPoint Shift{};
    TOriginMarker OriginMarker;
    // The component is the library panel's marked symbol (no placeholder
    // expansion while its body is read).
    bool LibrarySymbol = false;

    void LoadComponent(TBauteil& c, bool librarySymbol);
    void StoreComponent(TBauteil& c);
    void RestoreComponent(TBauteil& c);
    // Removes the two placeholders from the page.
    void RemoveLockedTexts();
    // Locks the placeholders again (undo and redo bring them back unlocked)
    // and frames the contacts, which lose their frame in the page stream.
    void RelockPlaceholders();
    TText* Placeholder(TPlaceholder which) const;
    // The contact tool: a new contact "K"/"C" + n with the text n hangs at
    // the cursor until it is placed.
    void AddContact();
    void UndoCommand();
    void RedoCommand();

    // Shows the window modally; true when it closed with OK (or Cancel
    // answered with "save").
    bool Execute();
    // TB_OK and "Save and close"; TB_Cancel and "Cancel".
    void CloseWithOk();
    void CloseWithCancel();
    // The question on closing without OK; tests replace it.
    std::function<bool()> AskSaveChanges;

    QToolBar* ToolBar_Bauteil = nullptr;
    QAction* TB_OK = nullptr;
    QAction* TB_Cancel = nullptr;
    QAction* TB_Kontakt = nullptr;
    QMenu* Bauteileditor1 = nullptr;
    QAction* SpeichernundBeenden1 = nullptr;
    QAction* Abbrechen1 = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QString tr3(const char* de, const char* en, const char* fr) const;
    void buildEditorControls();
    // Hides the parts of the main window that concern documents, pages and
    // the library.
    void hideDocumentControls();
    void wireOriginMarker();
    TText* addPlaceholder(const TText& label, TPlaceholder which);

    bool accepted_ = false;
    // The origin marker is being dragged from this view point.
    bool marking_ = false;
    QPoint markPress_;
    QEventLoop* loop_ = nullptr;
};

}  // namespace wirla
