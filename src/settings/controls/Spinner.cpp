/*
 * Draws a fixed 24 by 24 busy indicator: a faint full ring with a teal arc on top, turned by a
 * looping animation. Each animation step stores the angle and repaints, and the animation runs
 * only while the widget is shown.
 */
#include "settings/controls/Spinner.h"

#include "views/look/Color.h"

#include <QPainter>
#include <QVariantAnimation>

namespace norvex {

Spinner::Spinner(QWidget* parent) : QWidget(parent)
{
    setFixedSize(sizeHint());
    turn_ = new QVariantAnimation(this);
    turn_->setStartValue(0);
    turn_->setEndValue(360);
    turn_->setDuration(900);
    // A loop count of -1 repeats until stop(), which hideEvent calls.
    turn_->setLoopCount(-1);
    connect(turn_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        angle_ = value.toInt();
        update();
    });
}

void Spinner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF ring = QRectF(rect()).adjusted(3, 3, -3, -3);
    painter.setPen(QPen(Color::withOpacity(Color::secondary(palette()), 0.3), 3));
    painter.drawEllipse(ring);
    painter.setPen(QPen(Color::teal(palette()), 3, Qt::SolidLine, Qt::RoundCap));
    // Qt measures arcs in sixteenths of a degree, counterclockwise from three o'clock; starting at
    // 90 minus the angle puts the 100-degree arc at twelve and turns it clockwise as the angle
    // grows.
    painter.drawArc(ring, (90 - angle_) * 16, 100 * 16);
}

void Spinner::showEvent(QShowEvent*)
{
    turn_->start();
}

void Spinner::hideEvent(QHideEvent*)
{
    turn_->stop();
}

}  // namespace norvex
