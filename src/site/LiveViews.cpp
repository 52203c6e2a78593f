#include "site/LiveViews.h"

namespace norvex {

namespace {

template <typename T>
bool replace(T& copy, T fresh)
{
    if (copy == fresh) return false;
    copy = std::move(fresh);
    return true;
}

}  // namespace

LiveViews::Changed LiveViews::update(const SessionModel& model)
{
    Changed changed;
    changed.turns = replace(turns_, model.turns());
    changed.cards = replace(cards_, model.cards());
    changed.summary = replace(summary_, model.summary());
    changed.displays = replace(displays_, model.displays());
    changed.busy = replace(busy_, model.busy());
    changed.aliases = replace(aliases_, model.aliases());
    return changed;
}

}  // namespace norvex
