#pragma once
// Gives a control its form name (the name tests and accessible names use).
#include <QLatin1String>

namespace plq {

template <typename W>
W* Named(W* w, const char* name)
{
    w->setObjectName(QLatin1String(name));
    return w;
}

}  // namespace plq
