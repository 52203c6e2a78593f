#include "app/windows/content/MiniView.h"

#include "app/windows/content/NorvexMark.h"
#include "store/SessionStore.h"
#include "views/look/BusyDot.h"
#include "views/look/Color.h"

#include <QEasingCurve>
#include <QEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QSequentialAnimationGroup>

namespace norvex {

namespace {

constexpr double kDiscInset = 4;
constexpr double kMarkSide = 24;
constexpr double kRingInset = 1;
constexpr double kRingWidth = 3;
constexpr int kDotInset = 12;

// The ease-in-out timing curve, one way.
QEasingCurve easeInOut()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.42, 0), QPointF(0.58, 1), QPointF(1, 1));
    return curve;
}

}  // namespace

MiniView::MiniView(std::shared_ptr<SessionStore> store, const MotionSettings* motion, QWidget* parent)
    : QWidget(parent), store_(std::move(store))
{
    setFixedSize(kSide, kSide);
    setAttribute(Qt::WA_TranslucentBackground);
    busyDot_ = new BusyDot(ViewStyle::Tone::onAccent, motion, this);
    busyDot_->move(kSide - kDotInset - BusyDot::kDiameter, kSide - kDotInset - BusyDot::kDiameter);

    // Full, dim, full again: 0.9 s each way, for as long as it runs.
    auto* breath = new QSequentialAnimationGroup(this);
    for (const auto& [from, to] : {std::pair{1.0, kDimRing}, std::pair{kDimRing, 1.0}}) {
        auto* half = new QPropertyAnimation(this, "ringOpacity", breath);
        half->setDuration(kBreathMs);
        half->setStartValue(from);
        half->setEndValue(to);
        half->setEasingCurve(easeInOut());
        breath->addAnimation(half);
    }
    breath->setLoopCount(-1);
    breath_ = breath;

    connect(store_.get(), &SessionStore::busyChanged, this, &MiniView::render);
    connect(store_.get(), &SessionStore::windowChanged, this, &MiniView::render);
    render();
}

bool MiniView::ringShown() const
{
    return store_->hasSession() && store_->rec() != SessionStore::Rec::ended;
}

QColor MiniView::ringColor() const
{
    return store_->rec() == SessionStore::Rec::paused ? Color::orange() : Color::red();
}

void MiniView::setRingOpacity(double opacity)
{
    if (opacity == ringOpacity_) return;
    ringOpacity_ = opacity;
    update();
}

bool MiniView::breathing() const
{
    return breath_->state() == QAbstractAnimation::Running;
}

void MiniView::render()
{
    busyDot_->setVisible(!store_->busy().empty());
    followBreath();
    update();
}

void MiniView::followBreath()
{
    const bool wanted = isVisible() && ringShown() && store_->rec() == SessionStore::Rec::recording;
    if (wanted && !breathing()) {
        breath_->start();
    } else if (!wanted && breathing()) {
        breath_->stop();
    }
}

void MiniView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    followBreath();
}

void MiniView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    followBreath();
}

void MiniView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) update();
}

void MiniView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame(0, 0, kSide, kSide);

    painter.setPen(Qt::NoPen);
    painter.setBrush(Color::teal(palette()));
    painter.drawEllipse(frame.adjusted(kDiscInset, kDiscInset, -kDiscInset, -kDiscInset));

    const double markInset = (kSide - kMarkSide) / 2;
    drawNorvexMark(painter, frame.adjusted(markInset, markInset, -markInset, -markInset), Color::onTeal(palette()));

    if (ringShown()) {
        const bool paused = store_->rec() == SessionStore::Rec::paused;
        QPen pen(ringColor(), kRingWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
        pen.setMiterLimit(10);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.setOpacity(paused ? 1.0 : ringOpacity_);
        // The stroke lies inside the circle inset 1 pt: its centre line half the width further in.
        const double centre = kRingInset + kRingWidth / 2;
        painter.drawEllipse(frame.adjusted(centre, centre, -centre, -centre));
    }
}

}  // namespace norvex
