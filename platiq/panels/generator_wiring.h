#pragma once
// Attaches the generators and the board dialogs to the main window: tiling
// ("Kacheln1", "Kacheln2"), the footprint wizard ("BauteilAssistent1"), the
// component command ("Bauteil1"), naming ("Benennen1"), the template dialog ("Vorlage1", "TB_Vorlage" and the
// status-bar button) with its painter, the rotation-angle popup of
// "TB_Rotieren", and the special shapes and pad patterns as the generator
// service. The program keeps the returned object as long as the window.
#include <memory>

namespace plq {

class TForm1;

class TGeneratorWiring {
public:
    virtual ~TGeneratorWiring() = default;
};

std::unique_ptr<TGeneratorWiring> AttachGenerators(TForm1& form);

}  // namespace plq
