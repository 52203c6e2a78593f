#include "capture/KeyScreenPicker.h"

#include <cstdlib>

namespace norvex {

namespace {
constexpr int kCellTolerance = 10;
constexpr double kSettledShare = 0.06;
constexpr double kChangedShare = 0.25;
constexpr double kMinGapSeconds = 8;
}  // namespace

double KeyScreenPicker::share(const Grid& a, const Grid& b)
{
    if (a.empty() || a.size() != b.size()) return 1.0;
    size_t moved = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::abs(int(a[i]) - int(b[i])) > kCellTolerance) ++moved;
    }
    return double(moved) / double(a.size());
}

bool KeyScreenPicker::offer(const Grid& grid, double atSeconds)
{
    const bool settled = previous && share(*previous, grid) <= kSettledShare;
    const bool changed = !kept || (atSeconds - keptAt >= kMinGapSeconds && share(*kept, grid) >= kChangedShare);
    const bool keep = settled && changed;
    if (keep) {
        kept = grid;
        keptAt = atSeconds;
    }
    previous = grid;
    return keep;
}

}  // namespace norvex
