#pragma once

#include <QWidget>

#include <string>

namespace norvex {

class SymbolLabel;
namespace ViewStyle {
class StyledLabel;
}

// The centred placeholder of a page with nothing to show: a symbol over a sentence.
class Empty : public QWidget {
public:
    Empty(const std::string& symbol, const std::string& text, QWidget* parent = nullptr);

    void setText(const std::string& text);
    QString text() const;
    const std::string& symbol() const;

private:
    SymbolLabel* symbol_;
    ViewStyle::StyledLabel* text_;
};

}  // namespace norvex
