#pragma once

#include <QScrollArea>

namespace norvex {

// The place of the chosen tab's page between the column's rows. It gives way to them, down to no
// height at all; where it is shorter than its page needs, the page keeps its least height and
// scrolls as a whole. Otherwise the page takes exactly the place, and scrolls its own content.
class PageSlot : public QScrollArea {
public:
    explicit PageSlot(QWidget* parent = nullptr);

    // Puts `page` in the place of the page shown so far, which goes.
    void setPage(QWidget* page);

protected:
    bool viewportEvent(QEvent* event) override;

private:
    void place();
};

}  // namespace norvex
