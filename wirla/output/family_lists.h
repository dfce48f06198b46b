#pragma once
// The list windows of the component menu: the contact list and the link list
// (grids whose rows go to the clipboard as TAB-separated lines) and the
// parent/child tree.
#include "wirla/elements/families.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QTableWidget;
class QTreeWidget;

namespace wirla {

// A grid list: rows selected whole, movable and sizable columns, the last
// column taking the rest of the width.
class TGridListDlg : public QDialog {
    Q_OBJECT
public:
    TGridListDlg(const QString& objectName, const QString& caption, const QStringList& headers,
                 const QString& copiedMessage, int language, QWidget* parent = nullptr);

    void SetRows(const std::vector<QStringList>& rows);
    QString ClipboardText() const;
    // "&Zwischenablage...": the rows as lines, then the message.
    void CopyToClipboard();

    QTableWidget* SG1 = nullptr;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void fitLastColumn();
    QString copiedMessage_;
};

// Contact list lines (page TAB identifier TAB contact TAB name): the first
// three TABs cut the cells.
TGridListDlg* NewKontaktListeDlg(int language, QWidget* parent);
std::vector<QStringList> ContactRows(const QStringList& lines);
TGridListDlg* NewLinkListeDlg(int language, QWidget* parent);

class TChildlisteDlg : public QDialog {
    Q_OBJECT
public:
    explicit TChildlisteDlg(int language, QWidget* parent = nullptr);

    std::function<void(TChildlisteDlg&)> OnRebuild;
    void SetTree(const std::vector<TTreeNode>& tree);
    const std::vector<TTreeNode>& Tree() const { return tree_; }
    void CopyToClipboard();

    QCheckBox* CB_CurrentPage = nullptr;
    QCheckBox* CB_Contacts = nullptr;
    QCheckBox* CB_Expand = nullptr;
    QTreeWidget* TreeView1 = nullptr;

private:
    void applyExpand();
    int language_;
    std::vector<TTreeNode> tree_;
};

}  // namespace wirla
