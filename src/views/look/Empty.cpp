/*
 * Builds a vertical stack of a dimmed symbol above a wrapped, centred sentence in the secondary
 * tone. The setters and getters pass straight through to the two child labels.
 */
#include "views/look/Empty.h"

#include "views/look/Symbols.h"
#include "views/look/ViewStyle.h"

#include <QVBoxLayout>

namespace norvex {

using namespace ViewStyle;

Empty::Empty(const std::string& symbol, const std::string& text, QWidget* parent) : QWidget(parent)
{
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(20, 40, 20, 40);
    stack->setSpacing(8);
    symbol_ = new SymbolLabel(symbol, 22, Tone::secondary, this);
    symbol_->setOpacity(0.7);
    text_ = plainLabel(qs(text), TextStyle::callout, Tone::secondary, false, this);
    text_->setWordWrap(true);
    text_->setAlignment(Qt::AlignHCenter);
    // Only the symbol is centred by the layout; the text spans the full width and centres its own
    // lines, so wrapped lines stay centred.
    stack->addWidget(symbol_, 0, Qt::AlignHCenter);
    stack->addWidget(text_);
    // Expanding horizontally lets the placeholder take its page's whole width.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void Empty::setText(const std::string& text)
{
    text_->setText(qs(text));
}

QString Empty::text() const
{
    return text_->text();
}

const std::string& Empty::symbol() const
{
    return symbol_->symbol();
}

}  // namespace norvex
