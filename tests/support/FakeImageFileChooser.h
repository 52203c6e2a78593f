/*
 * An image chooser that counts each choose() call and returns the path the test set, or nothing.
 */
#pragma once

#include "platform/desktop/ImageFileChooser.h"

namespace norvex::test {

class FakeImageFileChooser final : public ImageFileChooser {
public:
    std::optional<QString> path;
    int asked = 0;
    std::optional<QString> choose() override
    {
        ++asked;
        return path;
    }
};

}  // namespace norvex::test
