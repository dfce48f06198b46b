/*
 * Keeps one table of registered panels and hands it out as references, with idle objects standing
 * in for missing entries.
 */
#include "platiq/model/panel_services.h"

namespace plq {

namespace {

TPanelServices Registered;

template <typename T>
T& OrIdle(T* p)
{
    // One idle object exists per panel type and lives on, so values callers write to its fields
    // persist between calls.
    static T idle;
    return p ? *p : idle;
}

}  // namespace

void TPanelAccess::SelectionChanged() const
{
    if (Registered.SelectionChanged)
        Registered.SelectionChanged();
}

TPanelAccess Panels()
{
    const TPanelServices& s = Registered;
    return TPanelAccess{OrIdle(s.Properties), OrIdle(s.Selector),   OrIdle(s.ComponentList),
                        OrIdle(s.ComponentDialog), OrIdle(s.Drc),   OrIdle(s.Templates),
                        OrIdle(s.AutoRouter), OrIdle(s.Progress),   OrIdle(s.ValueEntry),
                        OrIdle(s.NewBoard),   OrIdle(s.Generators)};
}

void SetPanelServices(const TPanelServices& services) { Registered = services; }

const TPanelServices& GetPanelServices() { return Registered; }

}  // namespace plq
