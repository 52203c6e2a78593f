#pragma once

#include "views/look/Tint.h"

#include <QWidget>

namespace norvex {

// A container drawn on a capsule (or a rounded rectangle of a given radius), filled and outlined
// in tints.
class CapsuleBox : public QWidget {
public:
    explicit CapsuleBox(QWidget* parent = nullptr);

    void setFill(const Tint& fill);
    void setOutline(const Tint& outline, double width = 1.0);
    // A fixed corner radius; below 0 (the default) the corners are half the height.
    void setRadius(double radius);
    const Tint& fill() const { return fill_; }
    const Tint& outline() const { return outline_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Tint fill_;
    Tint outline_;
    double outlineWidth_ = 1.0;
    double radius_ = -1.0;
};

}  // namespace norvex
