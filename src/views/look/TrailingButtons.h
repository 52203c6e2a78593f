#pragma once

#include <QWidget>

class QBoxLayout;

namespace norvex {

class FlowLayout;

// Buttons at the trailing edge of a line they share with a leading part while both fit whole;
// where the window is narrower they go on a line of their own under it, and wrap at its trailing
// edge where even that line is too narrow. They never make the window wider.
class TrailingButtons : public QWidget {
public:
    explicit TrailingButtons(QWidget* parent);

    // The next button, after those added before.
    void addButton(QWidget* button);
    // `line` holds the leading part, `leadingWidth` wide when whole, then these buttons: it runs
    // left to right when both fit in `room`, else top to bottom.
    void placeIn(QBoxLayout* line, int leadingWidth, int room) const;

private:
    // All the shown buttons on one line.
    int oneLineWidth() const;

    FlowLayout* row_;
};

}  // namespace norvex
