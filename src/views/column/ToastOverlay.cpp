/*
 * Follows the store's toast string. When it changes to non-empty, the overlay sets the text,
 * places itself, shows on top and fades opacity to 1. When it becomes empty, it fades to 0 and
 * hides once the fade finishes. Event filters on the parent and on the anchor re-place it on
 * resize and move. Mouse events pass through it.
 */
#include "views/column/ToastOverlay.h"

#include "store/SessionStore.h"
#include "views/look/ViewStyle.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPropertyAnimation>

namespace norvex {

using namespace ViewStyle;

namespace {
constexpr int kFadeMs = 150;
constexpr int kSideRoomPx = 8;
// A toast on two lines or more is a rounded box: a capsule's ends would cut into its text.
constexpr double kWrappedRadius = 10.0;
}  // namespace

ToastOverlay::ToastOverlay(std::shared_ptr<SessionStore> store, int topOffset, QWidget* parent)
    : CapsuleBox(parent), store_(std::move(store)), topOffset_(topOffset)
{
    setFill(Tint::of(Tone::accent));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 5, 10, 5);
    label_ = mediumLabel({}, TextStyle::caption, Tone::onAccent, this);
    label_->setWordWrap(true);
    row->addWidget(label_);
    // Clicks reach the page under the toast.
    setAttribute(Qt::WA_TransparentForMouseEvents);

    opacity_ = new QGraphicsOpacityEffect(this);
    opacity_->setOpacity(0);
    setGraphicsEffect(opacity_);
    fade_ = new QPropertyAnimation(opacity_, "opacity", this);
    fade_->setDuration(kFadeMs);
    fade_->setEasingCurve(QEasingCurve::OutCubic);
    connect(fade_, &QPropertyAnimation::finished, this, [this] {
        // The overlay hides only if no toast arrived during the fade-out; a new toast keeps it
        // shown.
        if (shown_.empty()) hide();
    });

    parent->installEventFilter(this);
    hide();
    connect(store_.get(), &SessionStore::windowChanged, this, [this] { follow(); });
    follow();
}

void ToastOverlay::setAnchor(QWidget* anchor)
{
    anchor_ = anchor;
    anchor_->installEventFilter(this);
    place();
}

QString ToastOverlay::text() const
{
    return qs(shown_);
}

void ToastOverlay::follow()
{
    const std::string& toast = store_->toast();
    if (toast == shown_) return;
    shown_ = toast;
    if (!toast.empty()) {
        label_->setText(qs(toast));
        place();
        show();
        raise();
    }
    fade_->stop();
    // The fade starts from the current opacity, so a fade reversed midway continues without a
    // jump.
    fade_->setStartValue(opacity_->opacity());
    fade_->setEndValue(toast.empty() ? 0.0 : 1.0);
    fade_->start();
}

void ToastOverlay::place()
{
    // One line where it fits, else wrapped within the page.
    const QMargins margins = layout()->contentsMargins();
    const int oneLine = label_->fontMetrics().horizontalAdvance(label_->text()) + 1 + margins.left() + margins.right();
    const int room = std::max(0, parentWidget()->width() - 2 * kSideRoomPx);
    const int width = std::min(oneLine, room);
    // Example: parent 300 wide gives room 284. A text advance of 200 plus margins 20 and 1 makes
    // 221, which fits on one line. An advance of 300 makes 321, so the width is capped at 284 and
    // the corners get the wrapped radius.
    setRadius(oneLine <= room ? -1.0 : kWrappedRadius);
    // Counting from the anchor's y makes the toast follow whatever the rows above the anchor do.
    const int top = (anchor_ ? anchor_->y() : 0) + topOffset_;
    // Centred horizontally; the layout's height for that width gives a wrapped text all its lines.
    setGeometry((parentWidget()->width() - width) / 2, top, width, layout()->totalHeightForWidth(width));
}

bool ToastOverlay::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) place();
    if (watched == anchor_ && event->type() == QEvent::Move) place();
    // Returning false lets the parent and the anchor still receive their events.
    return false;
}

}  // namespace norvex
