#pragma once

#include "platform/desktop/ImageFileChooser.h"

namespace norvex {

// The desktop's file dialog.
class QtImageFileChooser final : public ImageFileChooser {
public:
    std::optional<QString> choose() override;
};

}  // namespace norvex
