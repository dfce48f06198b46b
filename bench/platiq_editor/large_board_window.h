#pragma once
// The main window with a full-HD board view holding the 10,000-element
// board, zoomed to the board: the stage of the editor benchmarks.
#include "platiq/editor/form1.h"
#include "platiq/model/project_file.h"
#include "shared/scroll_box_ex.h"
#include "tools/plq_fixtures.h"

#include <QApplication>

#include <memory>

namespace bench_editor {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

inline std::unique_ptr<plq::TForm1> LargeBoardWindow()
{
    auto form = std::make_unique<plq::TForm1>(nullptr, 1);
    form->setWindowState(Qt::WindowNoState);
    form->resize(kWidth + 300, kHeight + 300);
    form->show();
    QApplication::processEvents();
    const QSize client(form->ScrollBoxEx1->ClientWidth(), form->ScrollBoxEx1->ClientHeight());
    form->resize(form->size() + QSize(kWidth, kHeight) - client);
    QApplication::processEvents();
    plq::InstallProject(plq_fixtures::LargeProject(10000), false);
    form->ZoomToBoard();
    return form;
}

}  // namespace bench_editor
