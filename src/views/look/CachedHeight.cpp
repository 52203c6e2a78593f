/*
 * Wraps one content widget, fills itself with it, and memoizes the content's height for each width
 * asked. Repeated height-for-width queries then cost a lookup. The cache empties whenever the
 * content posts a layout request.
 */
#include "views/look/CachedHeight.h"

#include <QEvent>

namespace norvex {

CachedHeight::CachedHeight(QWidget* content, QWidget* parent) : QWidget(parent), content_(content)
{
    content_->setParent(this);
    content_->installEventFilter(this);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int CachedHeight::heightForWidth(int width) const
{
    auto known = heights_.find(width);
    if (known != heights_.end()) return known->second;
    // Content without height-for-width gets its size hint's height at every width.
    const int height = content_->hasHeightForWidth() ? content_->heightForWidth(width) : content_->sizeHint().height();
    heights_.emplace(width, height);
    return height;
}

QSize CachedHeight::sizeHint() const
{
    return content_->sizeHint();
}

QSize CachedHeight::minimumSizeHint() const
{
    return content_->minimumSizeHint();
}

void CachedHeight::resizeEvent(QResizeEvent*)
{
    content_->setGeometry(rect());
}

bool CachedHeight::eventFilter(QObject* watched, QEvent* event)
{
    // The content changed its mind about its size.
    if (watched == content_ && event->type() == QEvent::LayoutRequest) {
        heights_.clear();
        // updateGeometry makes the enclosing layout ask again, which refills the cache.
        updateGeometry();
    }
    return false;
}

}  // namespace norvex
