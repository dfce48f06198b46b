#pragma once
// Boards of components built in code for the component list, the export and
// the component dialog.
#include "platiq/model/geometry.h"
#include "platiq/model/objekt.h"
#include "platiq/model/objekt_list.h"
#include "platiq/model/vector_text.h"
#include "platiq/model/view_state.h"

#include <QString>

namespace ct {

struct TPart {
    int16_t Id = 1;
    const char* Name = "R1";  // nullptr: no identifier label
    const char* Value = "10k";  // nullptr: no value label
    double X = 0, Y = 0;  // body centre, units
    bool Bottom = false;
    bool Smd = true;
    bool PickPlace = true;
    double Rotation = 0;
    const char* Package = "0805";
    const char* Comment = "";
    bool Tall = false;  // body 4 x 10 mm instead of 10 x 4 mm
};

inline plq::TObjekt* AddLabel(plq::TObjektList& list, const TPart& p, const char* text, uint8_t flag)
{
    auto t = plq::NewObjekt();
    const uint8_t layer = p.Bottom ? 4 : 2;
    plq::InitText(*t, plq::MakeFPoint(p.X, p.Y + 40000 + flag * 15000), QString::fromUtf8(text), 0, 13000, 1, 1,
                  layer, p.Bottom, false);
    t->Form = flag;
    t->ComponentId = p.Id;
    t->Clearance = 4000;
    if (flag == 1) {
        t->PlaceSet = p.PickPlace ? 1 : 0;
        t->PlaceRotation = p.Rotation;
        t->Package = QString::fromUtf8(p.Package);
        t->Comment = QString::fromUtf8(p.Comment);
    }
    plq::BuildTextStrokes(*t, false);
    return list.Add(std::move(t));
}

// Two pads 1 x 4 mm whose outer edges are 10 mm apart (a body of 10 x 4 mm),
// plus the labels.
inline void AddPart(plq::TObjektList& list, const TPart& p)
{
    const uint8_t copper = p.Bottom ? 3 : 1;
    for (int side : {-1, 1}) {
        auto o = plq::NewObjekt();
        const plq::TFPoint c = p.Tall ? plq::MakeFPoint(p.X, p.Y + side * 45000)
                                      : plq::MakeFPoint(p.X + side * 45000, p.Y);
        if (p.Smd) {
            if (p.Tall)
                plq::InitSmdPad(*o, c, 40000, 10000, copper);
            else
                plq::InitSmdPad(*o, c, 10000, 40000, copper);
        } else {
            plq::InitPad(*o, c, copper, 5000, 2000, plq::PadRound);
        }
        o->ComponentId = p.Id;
        o->Clearance = 4000;
        list.Add(std::move(o));
    }
    if (p.Name)
        AddLabel(list, p, p.Name, 1);
    if (p.Value)
        AddLabel(list, p, p.Value, 2);
}

}  // namespace ct
