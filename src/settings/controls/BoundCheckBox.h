#pragma once

#include "views/look/AccentCheckBox.h"

#include <functional>

namespace norvex {

// A check box that always shows a value held elsewhere: a click hands the new value to `write`,
// then the box shows `read()` again, whether or not the write changed it.
class BoundCheckBox : public AccentCheckBox {
public:
    BoundCheckBox(const QString& title, std::function<bool()> read, std::function<void(bool)> write,
                  QWidget* parent = nullptr);

    // Shows read() without reporting it as a click.
    void refresh();

private:
    std::function<bool()> read_;
    std::function<void(bool)> write_;
};

}  // namespace norvex
