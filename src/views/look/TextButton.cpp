#include "views/look/TextButton.h"

#include "views/look/Color.h"
#include "views/look/ViewStyle.h"

#include <QEvent>

namespace norvex {

TextButton::TextButton(const QString& text, Kind kind, QWidget* parent) : QPushButton(text, parent), kind_(kind)
{
    setFont(ViewStyle::styledFont(font(), ViewStyle::TextStyle::caption, kind == Kind::prominent));
    setAutoDefault(false);
    if (kind == Kind::link) {
        setFlat(true);
        setCursor(Qt::PointingHandCursor);
    }
    applyKind();
}

QSize TextButton::sizeHint() const
{
    const QSize standard = QPushButton::sizeHint();
    int width = fontMetrics().horizontalAdvance(text()) + 2 * (kind_ == Kind::link ? 4 : 10);
    if (!icon().isNull()) width += iconSize().width() + 4;
    return {std::min(standard.width(), width), standard.height()};
}

void TextButton::changeEvent(QEvent* event)
{
    QPushButton::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) applyKind();
}

void TextButton::applyKind()
{
    if (kind_ == Kind::standard) return;
    QPalette own = palette();
    if (kind_ == Kind::prominent) {
        own.setColor(QPalette::Button, Color::teal(own));
        own.setColor(QPalette::ButtonText, Color::onTeal(own));
    } else {
        own.setColor(QPalette::ButtonText, Color::teal(own));
    }
    setPalette(own);
}

}  // namespace norvex
