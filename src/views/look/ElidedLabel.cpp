/*
 * Draws one line of text in a tone and cuts only the part after an uncut lead with an ellipsis to
 * fit the width. The setters store the text with its line breaks flattened. shownText does the
 * fitting at each paint, and the size hints come from font metrics alone.
 */
#include "views/look/ElidedLabel.h"

#include <QEvent>
#include <QPainter>

namespace norvex {

ElidedLabel::ElidedLabel(ViewStyle::TextStyle style, ViewStyle::Tone tone, Qt::TextElideMode mode, QWidget* parent)
    : QWidget(parent), style_(style), tone_(tone), mode_(mode)
{
    setFont(ViewStyle::styledFont(font(), style));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void ElidedLabel::setText(const QString& text)
{
    setText({}, text);
}

void ElidedLabel::setText(const QString& lead, const QString& text)
{
    // One line: line breaks in site text would otherwise vanish silently.
    QString flat = text;
    flat.replace(QLatin1Char('\n'), QLatin1Char(' '));
    // The comparison runs after flattening, so text that differs only by a newline versus a space
    // causes no relayout.
    if (lead == lead_ && flat == text_) return;
    lead_ = lead;
    text_ = flat;
    updateGeometry();
    update();
}

void ElidedLabel::setTone(ViewStyle::Tone tone)
{
    if (tone == tone_) return;
    tone_ = tone;
    update();
}

void ElidedLabel::setSemibold(bool semibold)
{
    // There is no equality check here. setFont raises a FontChange, which changeEvent turns into
    // updateGeometry.
    setFont(ViewStyle::styledFont(QWidget::font(), style_, semibold));
}

QString ElidedLabel::shownText() const
{
    // The text gets the width minus the lead's advance. For example, a 200 px wide label with a 50
    // px lead elides its text into 150 px.
    return lead_ + fontMetrics().elidedText(text_, mode_, width() - fontMetrics().horizontalAdvance(lead_));
}

QSize ElidedLabel::sizeHint() const
{
    // The ideal width is the whole unelided text, lead included.
    return {fontMetrics().horizontalAdvance(text()) + 1, fontMetrics().height()};
}

QSize ElidedLabel::minimumSizeHint() const
{
    // The lead always stays whole, so the minimum reserves its width plus two ellipsis widths for
    // the cut text.
    return {fontMetrics().horizontalAdvance(lead_) + fontMetrics().horizontalAdvance(QStringLiteral("…")) * 2,
            fontMetrics().height()};
}

void ElidedLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(ViewStyle::toneColor(palette(), tone_));
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shownText());
}

void ElidedLabel::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) update();
    // A font change alters both size hints and the text's fit.
    if (event->type() == QEvent::FontChange) updateGeometry();
}

}  // namespace norvex
