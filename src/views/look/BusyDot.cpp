/*
 * Draws a filled circle in its tone's palette colour at the current opacity and pulses it by
 * animating its opacity property, 800 ms down to 0.3 and 800 ms back, in a loop. The pulse starts
 * when the dot is shown and stops when it is hidden. A reduce-motion change while visible restarts
 * it, or leaves the dot steady.
 */
#include "views/look/BusyDot.h"

#include "platform/desktop/MotionSettings.h"

#include <QEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QSequentialAnimationGroup>

namespace norvex {

namespace {
constexpr int kHalfSwingMs = 800;
constexpr double kDimOpacity = 0.3;
}  // namespace

BusyDot::BusyDot(ViewStyle::Tone tone, const MotionSettings* motion, QWidget* parent)
    : QWidget(parent), tone_(tone), motion_(motion)
{
    setFixedSize(kDiameter, kDiameter);
    setAttribute(Qt::WA_TranslucentBackground);
    if (motion) {
        // Stopping and starting again lets startPulse read the new setting and either begin a
        // fresh pulse or leave the dot at full opacity.
        connect(motion, &MotionSettings::reduceMotionChanged, this, [this] {
            if (!isVisible()) return;
            stopPulse();
            startPulse();
        });
    }
}

void BusyDot::setTone(ViewStyle::Tone tone)
{
    if (tone == tone_) return;
    tone_ = tone;
    update();
}

QColor BusyDot::color() const
{
    return ViewStyle::toneColor(palette(), tone_);
}

bool BusyDot::pulsing() const
{
    return pulse_ && pulse_->state() == QAbstractAnimation::Running;
}

void BusyDot::setOpacity(double opacity)
{
    opacity_ = opacity;
    update();
}

void BusyDot::startPulse()
{
    // When less motion is asked for, no animation is made, so pulse_ stays null and dim stays
    // false.
    if (motion_ && motion_->reduceMotion()) return;
    auto* group = new QSequentialAnimationGroup(this);
    for (const auto& [from, to] : {std::pair{1.0, kDimOpacity}, std::pair{kDimOpacity, 1.0}}) {
        // The "opacity" property writes through setOpacity, which repaints on every frame.
        auto* swing = new QPropertyAnimation(this, "opacity", group);
        swing->setDuration(kHalfSwingMs);
        swing->setStartValue(from);
        swing->setEndValue(to);
        swing->setEasingCurve(QEasingCurve::InOutQuad);
        group->addAnimation(swing);
    }
    // A loop count of -1 repeats until stopped; DeleteWhenStopped then frees the group.
    group->setLoopCount(-1);
    pulse_ = group;
    dim_ = true;
    group->start(QAbstractAnimation::DeleteWhenStopped);
}

void BusyDot::stopPulse()
{
    if (pulse_) {
        pulse_->stop();
        pulse_ = nullptr;
    }
    dim_ = false;
    setOpacity(1.0);
}

void BusyDot::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!pulse_) startPulse();
}

void BusyDot::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Back from full opacity when it appears again.
    stopPulse();
}

void BusyDot::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setOpacity(opacity_);
    painter.setBrush(color());
    painter.drawEllipse(QRectF(0, 0, kDiameter, kDiameter));
}

void BusyDot::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) update();
}

}  // namespace norvex
