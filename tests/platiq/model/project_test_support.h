#pragma once
// Set-up of the project tests: a fresh program state and an empty project,
// no window hooks, and helpers to build file images.
#include "model_test_support.h"
#include "platiq/model/panel_services.h"
#include "platiq/model/platine.h"
#include "platiq/model/project_file.h"

#include <QByteArray>

class ProjectTest : public ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        plq::ResetProject();
        plq::SetBoardWindow(nullptr);
        plq::SetPanelServices({});
        plq::SetRepaintArea({});
    }
    void TearDown() override
    {
        plq::ResetProject();
        plq::SetBoardWindow(nullptr);
        plq::SetPanelServices({});
        plq::SetRepaintArea({});
        ModelTest::TearDown();
    }
};

namespace mt {

// A one-board project holding the given elements.
inline std::unique_ptr<plq::TProjectData> OneBoard(plq::TObjektList elements)
{
    auto data = std::make_unique<plq::TProjectData>();
    plq::TBoard& b = data->Boards.emplace_back();
    b.Name = "B";
    b.Platine.PlatineWidth = 1600000;
    b.Platine.PlatineHeight = 1000000;
    b.Platine.ObjektList = std::move(elements);
    return data;
}

// Little-endian integer written into a file image.
inline void PutI32(QByteArray& image, qsizetype at, int32_t v)
{
    for (int i = 0; i < 4; ++i)
        image[at + i] = static_cast<char>(static_cast<uint32_t>(v) >> (8 * i));
}

inline int32_t GetI32(const QByteArray& image, qsizetype at)
{
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= uint32_t(static_cast<unsigned char>(image[at + i])) << (8 * i);
    return static_cast<int32_t>(v);
}

// Offsets in the image of a one-board project.
constexpr qsizetype BoardRecordAt = 4 + 4 + 31;
constexpr qsizetype FirstListAt = BoardRecordAt + 499;  // element count
constexpr qsizetype FirstElementAt = FirstListAt + 4;

}  // namespace mt
