#pragma once

#include <QString>

#include <optional>

namespace norvex {

// Lets the person pick one PNG or JPEG file. Main thread; modal.
class ImageFileChooser {
public:
    virtual ~ImageFileChooser() = default;
    // The chosen file's path, or nothing when the person cancels.
    virtual std::optional<QString> choose() = 0;
};

}  // namespace norvex
