/*
 * Renders HTML in a QTextDocument and reports a height for each width, so layouts can wrap it.
 * heightForWidth lays the document out at the width it is asked for and caches the height in
 * heights_. setHtml and font changes clear that cache through forgetHeights, which also asks for
 * new geometry and a repaint.
 */
#include "settings/controls/RichText.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace norvex {

namespace {
// What the text asks for before a layout gives it a width, and the least it can do with.
constexpr int kPreferredWidth = 320;
constexpr int kMinimumWidth = 60;
}  // namespace

RichText::RichText(QWidget* parent) : QWidget(parent)
{
    document_.setDocumentMargin(0);
    document_.setDefaultFont(font());
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void RichText::setHtml(const QString& html)
{
    if (html == html_) return;
    html_ = html;
    document_.setHtml(html);
    forgetHeights();
}

int RichText::heightForWidth(int width) const
{
    // Widths of zero or below are laid out as 1 and share one cache entry.
    width = std::max(width, 1);
    const auto known = heights_.find(width);
    if (known != heights_.end()) return known->second;
    // This changes the text width of the shared document, which is why it is mutable; paintEvent
    // sets the real width again before it draws.
    document_.setTextWidth(width);
    const int height = int(std::ceil(document_.size().height()));
    heights_.emplace(width, height);
    return height;
}

QSize RichText::sizeHint() const
{
    return {kPreferredWidth, heightForWidth(kPreferredWidth)};
}

QSize RichText::minimumSizeHint() const
{
    // Before the widget has a width, the minimum height is taken at the preferred width of 320.
    return {kMinimumWidth, heightForWidth(width() > 0 ? width() : kPreferredWidth)};
}

void RichText::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    document_.setTextWidth(width());
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette = palette();
    // The document draws its text with Text. Mapping Text to WindowText makes it match the
    // window's labels rather than an editor's text.
    context.palette.setColor(QPalette::Text, palette().color(QPalette::WindowText));
    document_.documentLayout()->draw(&painter, context);
}

void RichText::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) onClick();
}

void RichText::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        document_.setDefaultFont(font());
        forgetHeights();
    }
    // A palette change needs only a repaint, since colours do not change any height.
    if (event->type() == QEvent::PaletteChange) update();
}

void RichText::forgetHeights()
{
    heights_.clear();
    updateGeometry();
    update();
}

}  // namespace norvex
