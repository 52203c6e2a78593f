/*
 * Lists each offered pace as an entry such as "30 seconds", and selects the entry equal to the
 * current pace, or none.
 */
#include "settings/look/RouterLook.h"

#include <string>

namespace norvex {

RouterLook routerLook(const RouterPace& pace)
{
    RouterLook look;
    for (const std::int64_t sec : pace.choices()) look.entries.push_back({std::to_string(sec) + " seconds", sec});
    look.selected = choiceIndex(look.entries, pace.sec);
    return look;
}

}  // namespace norvex
