#pragma once
// Gives the main window the commands of the libraries the editor does not
// link: output, import, dialogs, generators and side panels. The program and
// the tests that walk the whole command surface attach through this one
// function, so both see the same window.
#include <memory>

namespace plq {

class TForm1;

class TAttachedCommands {
public:
    virtual ~TAttachedCommands() = default;
};

// Keep the result as long as the window: destroying it takes the
// registrations back.
std::unique_ptr<TAttachedCommands> AttachAll(TForm1& form);

}  // namespace plq
