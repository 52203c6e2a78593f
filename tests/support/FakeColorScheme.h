#pragma once

#include "platform/desktop/ColorSchemeSettings.h"

namespace norvex::test {

// The desktop's colour scheme, set by the test.
class FakeColorScheme final : public ColorSchemeSettings {
public:
    ColorScheme colorScheme() const override { return scheme_; }
    void set(ColorScheme scheme)
    {
        if (scheme == scheme_) return;
        scheme_ = scheme;
        Q_EMIT colorSchemeChanged(scheme);
    }

private:
    ColorScheme scheme_ = ColorScheme::none;
};

}  // namespace norvex::test
