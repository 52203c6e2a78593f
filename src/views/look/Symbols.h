#pragma once

#include "views/look/ViewStyle.h"

#include <QColor>
#include <QLabel>
#include <QPixmap>
#include <QToolButton>

#include <string>
#include <vector>

namespace norvex {

// The windows' symbols: one table of names, each drawn from a small icon of our own, tinted.
namespace Symbols {

const std::vector<std::string>& names();
bool known(const std::string& name);

// `name` in `color`, `pixelSize` device-independent pixels square; an unknown name draws a dot.
QPixmap pixmap(const std::string& name, const QColor& color, int pixelSize, qreal devicePixelRatio = 1.0);

}  // namespace Symbols

// A symbol in a tone, or a fixed colour, redrawn when the palette changes.
class SymbolLabel : public QLabel {
public:
    SymbolLabel(std::string name, int pixelSize, ViewStyle::Tone tone, QWidget* parent = nullptr);

    void setSymbol(const std::string& name);
    void setTone(ViewStyle::Tone tone);
    void setColor(const QColor& color);  // fixed until the next setTone()
    void setOpacity(double opacity);
    const std::string& symbol() const { return name_; }
    QColor color() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    void redraw();
    std::string name_;
    int pixelSize_;
    ViewStyle::Tone tone_;
    QColor fixed_;
    double opacity_ = 1.0;
};

// A borderless button whose label is a symbol in a tone or a fixed colour.
class SymbolButton : public QToolButton {
public:
    SymbolButton(std::string name, int pixelSize, QWidget* parent = nullptr);

    void setSymbol(const std::string& name);
    void setTone(ViewStyle::Tone tone);
    void setColor(const QColor& color);
    const std::string& symbol() const { return name_; }
    QColor color() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    void redraw();
    std::string name_;
    int pixelSize_;
    ViewStyle::Tone tone_ = ViewStyle::Tone::accent;
    QColor fixed_;
};

}  // namespace norvex
