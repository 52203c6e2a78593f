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
}

ToastOverlay::ToastOverlay(std::shared_ptr<SessionStore> store, int topOffset, QWidget* parent)
    : CapsuleBox(parent), store_(std::move(store)), topOffset_(topOffset)
{
    setFill(Tint::of(Tone::accent));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 5, 10, 5);
    label_ = plainLabel({}, TextStyle::caption, Tone::onAccent, false, this);
    QFont medium = label_->font();
    medium.setWeight(QFont::Medium);
    label_->setFont(medium);
    row->addWidget(label_);
    setAttribute(Qt::WA_TransparentForMouseEvents);

    opacity_ = new QGraphicsOpacityEffect(this);
    opacity_->setOpacity(0);
    setGraphicsEffect(opacity_);
    fade_ = new QPropertyAnimation(opacity_, "opacity", this);
    fade_->setDuration(kFadeMs);
    fade_->setEasingCurve(QEasingCurve::OutCubic);
    connect(fade_, &QPropertyAnimation::finished, this, [this] {
        if (shown_.empty()) hide();
    });

    parent->installEventFilter(this);
    hide();
    connect(store_.get(), &SessionStore::windowChanged, this, [this] { follow(); });
    follow();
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
        adjustSize();
        place();
        show();
        raise();
    }
    fade_->stop();
    fade_->setStartValue(opacity_->opacity());
    fade_->setEndValue(toast.empty() ? 0.0 : 1.0);
    fade_->start();
}

void ToastOverlay::place()
{
    const QSize size = sizeHint();
    const int width = std::min(size.width(), parentWidget()->width() - 16);
    setGeometry((parentWidget()->width() - width) / 2, topOffset_, width, size.height());
}

bool ToastOverlay::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) place();
    return false;
}

}  // namespace norvex
