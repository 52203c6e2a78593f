#pragma once

#include "views/look/Color.h"
#include "views/look/Tint.h"
#include "views/look/ViewStyle.h"

#include <QColor>
#include <QEvent>
#include <QIcon>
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

// A widget that shows a symbol in a tint, redrawn when the palette changes or the widget is
// turned off (then faded).
template <typename Widget>
class SymbolWidget : public Widget {
public:
    const std::string& symbol() const { return name_; }
    void setSymbol(const std::string& name)
    {
        if (name == name_) return;
        name_ = name;
        redraw();
    }
    void setTone(ViewStyle::Tone tone) { setTint(Tint::of(tone, tint_.opacity)); }
    void setColor(const QColor& color) { setTint(Tint::color(color, tint_.opacity)); }
    void setOpacity(double opacity)
    {
        Tint next = tint_;
        next.opacity = opacity;
        setTint(next);
    }
    QColor color() const { return tint_.resolve(this->palette()); }

protected:
    SymbolWidget(std::string name, int pixelSize, ViewStyle::Tone tone, QWidget* parent)
        : Widget(parent), name_(std::move(name)), pixelSize_(pixelSize), tint_(Tint::of(tone))
    {
    }
    // Puts the drawn symbol where the widget shows it.
    virtual void present(const QPixmap& symbol) = 0;
    int pixelSize() const { return pixelSize_; }

    void redraw()
    {
        QColor shown = color();
        if (!this->isEnabled()) shown = Color::withOpacity(shown, shown.alphaF() * 0.35);
        present(Symbols::pixmap(name_, shown, pixelSize_, this->devicePixelRatioF()));
    }
    void changeEvent(QEvent* event) override
    {
        Widget::changeEvent(event);
        if (event->type() == QEvent::PaletteChange || event->type() == QEvent::EnabledChange) redraw();
    }

private:
    void setTint(const Tint& tint)
    {
        if (tint == tint_) return;
        tint_ = tint;
        redraw();
    }

    std::string name_;
    int pixelSize_;
    Tint tint_;
};

// A symbol on its own, `pixelSize` square.
class SymbolLabel : public SymbolWidget<QLabel> {
public:
    SymbolLabel(std::string name, int pixelSize, ViewStyle::Tone tone, QWidget* parent = nullptr);

protected:
    void present(const QPixmap& symbol) override { setPixmap(symbol); }
};

// A borderless button whose label is a symbol, in the accent unless told otherwise.
class SymbolButton : public SymbolWidget<QToolButton> {
public:
    SymbolButton(std::string name, int pixelSize, QWidget* parent = nullptr);

protected:
    void present(const QPixmap& symbol) override { setIcon(QIcon(symbol)); }
};

}  // namespace norvex
