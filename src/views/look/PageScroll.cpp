/*
 * Sets a scroll area to have no frame, no horizontal scrolling and a permanently shown vertical
 * bar.
 */
#include "views/look/PageScroll.h"

#include <QAbstractScrollArea>

namespace norvex {

void makePageScroll(QAbstractScrollArea* area)
{
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

}  // namespace norvex
