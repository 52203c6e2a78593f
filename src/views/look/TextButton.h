#pragma once

#include <QPushButton>

#include <string>

namespace norvex {

// A push button in the small control size: standard (the desktop's own, also with a menu and its
// arrow), filled with the accent (prominent), or link text in the accent without a bezel. The
// prominent and link kinds are drawn here, not by the desktop's style, so they look the same under
// every style, light or dark, in an active window or not.
class TextButton : public QPushButton {
public:
    enum class Kind { standard, prominent, link };

    TextButton(const QString& text, Kind kind = Kind::standard, QWidget* parent = nullptr);
    Kind kind() const { return kind_; }

    // A symbol before the text in the text's colour; 0 px: as tall as the text.
    void setSymbol(const std::string& name, int pixelSize = 0);
    // The colour the text and the symbol are drawn in.
    QColor labelColor() const;

    // As small as the text: the desktop's minimum button width would crowd a narrow window.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void drawSymbol();
    void paintLabel(QPainter& painter, const QColor& colour);
    Kind kind_;
    std::string symbol_;
    int symbolPx_ = 0;
};

}  // namespace norvex
