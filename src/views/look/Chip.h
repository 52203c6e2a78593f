#pragma once

#include "views/look/Tint.h"

#include <QWidget>

#include <string>

namespace norvex {

// A small label on a capsule tinted in its own colour: the text in the colour, the capsule in it
// at low opacity.
class Chip : public QWidget {
public:
    static constexpr double kFillOpacity = 0.18;

    Chip(const std::string& text, const Tint& color, QWidget* parent = nullptr);

    void setText(const std::string& text);
    void setColor(const Tint& color);
    QString text() const { return text_; }
    const Tint& color() const { return color_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QString text_;
    Tint color_;
};

}  // namespace norvex
