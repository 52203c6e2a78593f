#pragma once

class QAbstractScrollArea;

namespace norvex {

// A page's vertical scroll view: no frame, no sideways scrolling, and its scroll bar always shown,
// so the content's width never changes with its length (which would lay every row out twice).
void makePageScroll(QAbstractScrollArea* area);

}  // namespace norvex
