#pragma once

#include "views/look/Tint.h"

#include <QAbstractButton>

class QHBoxLayout;

namespace norvex {

// A button without the desktop's chrome: a row of widgets on a capsule (or a rounded rectangle)
// with its own fill and outline. The whole shape takes the click.
class PillButton : public QAbstractButton {
public:
    explicit PillButton(QWidget* parent = nullptr);

    // The row that holds the label; add widgets to it. They never take the mouse.
    QHBoxLayout* row() const { return row_; }
    void addToRow(QWidget* widget, int stretch = 0);

    void setFill(const Tint& fill);
    void setOutline(const Tint& outline, double width = 1.0);
    void setRadius(double radius);
    const Tint& fill() const { return fill_; }
    const Tint& outline() const { return outline_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QHBoxLayout* row_;
    Tint fill_;
    Tint outline_;
    double outlineWidth_ = 1.0;
    double radius_ = -1.0;
};

}  // namespace norvex
