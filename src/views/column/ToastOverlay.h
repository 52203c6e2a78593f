#pragma once

#include "views/look/CapsuleBox.h"

#include <memory>

class QGraphicsOpacityEffect;
class QLabel;
class QPropertyAnimation;

namespace norvex {

class SessionStore;

// The store's toast over the top of a page: a capsule in the accent colour `topOffset` below the
// page's top edge, fading in and out, its text wrapped where the page is too narrow for one line.
// It lays itself over its parent and takes no room there.
class ToastOverlay : public CapsuleBox {
public:
    ToastOverlay(std::shared_ptr<SessionStore> store, int topOffset, QWidget* parent);

    // Counts `topOffset` from the top edge of `anchor`, a child of the same parent, wherever the
    // rows above it put it.
    void setAnchor(QWidget* anchor);

    // What the toast shows; empty while there is none.
    QString text() const;
    QLabel* label() const { return label_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void follow();
    void place();

    std::shared_ptr<SessionStore> store_;
    int topOffset_;
    QWidget* anchor_ = nullptr;
    QLabel* label_;
    QGraphicsOpacityEffect* opacity_;
    QPropertyAnimation* fade_;
    std::string shown_;
};

}  // namespace norvex
