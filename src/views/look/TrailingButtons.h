#pragma once

#include <QWidget>

class QBoxLayout;
class QHBoxLayout;

namespace norvex {

// Buttons at the trailing edge of a line they share with a leading part while both fit whole;
// where the window is narrower they go on a line of their own under it. They never make the
// window wider.
class TrailingButtons : public QWidget {
public:
    explicit TrailingButtons(QWidget* parent);

    // Where the buttons go, after a stretch.
    QHBoxLayout* row() const { return row_; }
    // `line` holds the leading part, `leadingWidth` wide when whole, then these buttons: it runs
    // left to right when both fit in `room`, else top to bottom.
    void placeIn(QBoxLayout* line, int leadingWidth, int room) const;

    QSize minimumSizeHint() const override;

private:
    QHBoxLayout* row_;
};

}  // namespace norvex
