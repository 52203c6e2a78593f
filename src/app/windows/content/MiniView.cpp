/*
 * Draws the bubble's face from the session store: a teal disc with the mark, the busy dot, and the
 * ring while a session is recording or paused. The store's busy and window signals drive render,
 * which does four things: it shows or hides the dot, reports through onShapeChanged when the ring
 * appears or goes, starts or stops the breathing, and asks for a repaint. The disc and the ring
 * are drawn once into cached images for each device pixel ratio (the ring also for each colour),
 * and paintEvent only blends them. When setOpaque asks for it, paintEvent uses a fully opaque copy
 * of the face instead. The breathing timer runs on the context's main scheduler only while the
 * bubble is visible and recording, and the show and hide events check this again.
 */
#include "app/windows/content/MiniView.h"

#include "app/windows/content/NorvexMark.h"
#include "store/SessionStore.h"
#include "views/look/BusyDot.h"
#include "views/look/Color.h"

#include <QBitmap>
#include <QEasingCurve>
#include <QEvent>
#include <QPainter>
#include <QPointer>

namespace norvex {

namespace {

// With the 52 px side, the disc's 4 px inset leaves it 44 px across; the shape uses this inset
// only when no ring shows.
constexpr double kDiscInset = 4;
constexpr double kMarkSide = 24;
constexpr double kRingInset = 1;
constexpr double kRingWidth = 3;
constexpr int kDotInset = 12;

// The ease-in-out timing curve, one way.
QEasingCurve easeInOut()
{
    // The curve runs from (0,0) to (1,1), and its two control points make it slow at both ends and
    // symmetric about the middle.
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.42, 0), QPointF(0.58, 1), QPointF(1, 1));
    return curve;
}

}  // namespace

MiniView::MiniView(std::shared_ptr<SessionStore> store, const ViewContext& context, QWidget* parent)
    : QWidget(parent), store_(std::move(store)), context_(context)
{
    setFixedSize(kSide, kSide);
    setAttribute(Qt::WA_TranslucentBackground);
    busyDot_ = new BusyDot(ViewStyle::Tone::onAccent, context_.motion.get(), this);
    // The dot's bottom right corner sits 12 px in from the bubble's bottom right corner.
    busyDot_->move(kSide - kDotInset - BusyDot::kDiameter, kSide - kDotInset - BusyDot::kDiameter);
    connect(store_.get(), &SessionStore::busyChanged, this, &MiniView::render);
    connect(store_.get(), &SessionStore::windowChanged, this, &MiniView::render);
    // One render at construction brings the dot, the shape flag and the breathing in line with the
    // store before any signal arrives.
    render();
}

bool MiniView::ringShown() const
{
    // The ring shows for any recording state but ended, and only while there is a session.
    return store_->hasSession() && store_->rec() != SessionStore::Rec::ended;
}

QColor MiniView::ringColor() const
{
    return store_->rec() == SessionStore::Rec::paused ? Color::orange() : Color::red();
}

void MiniView::setRingOpacity(double opacity)
{
    // Skips the repaint when the value has not changed.
    if (opacity == ringOpacity_) return;
    ringOpacity_ = opacity;
    update();
}

MiniView::~MiniView()
{
    // Stops the scheduler's repeating step; any step that still runs later also finds the view
    // gone through its QPointer.
    breath_.cancel();
}

double MiniView::breathOpacity(Millis elapsed)
{
    // Full to dim, then back: a period of two swings.
    static const QEasingCurve curve = easeInOut();
    const auto swing = kBreath.count();
    // Example: 1350 ms gives a phase of 1350 % 1800 = 1350, which is past the swing, so it folds
    // to 450 and a progress of 0.5. The symmetric curve gives 0.5 there, so the opacity is 1 −
    // 0.65 × 0.5 = 0.675. At 0 ms the opacity is 1, and at 900 ms it is 0.35.
    const auto phase = elapsed.count() % (2 * swing);
    const double progress = double(phase < swing ? phase : 2 * swing - phase) / double(swing);
    return 1.0 - (1.0 - kDimRing) * curve.valueForProgress(progress);
}

bool MiniView::breathing() const
{
    return !breath_.isCancelled();
}

void MiniView::breathe()
{
    // The phase comes from the clock, not from counting steps, so a late or missed step does not
    // slow the breathing.
    const auto elapsed = std::chrono::duration_cast<Millis>(context_.clock->monotonicNow() - breathStart_);
    setRingOpacity(breathOpacity(elapsed));
}

void MiniView::render()
{
    busyDot_->setVisible(!store_->busy().empty());
    // shapeHadRing_ starts false, so a first render that already has a ring reports a shape
    // change.
    if (ringShown() != shapeHadRing_) {
        shapeHadRing_ = ringShown();
        onShapeChanged();
    }
    followBreath();
    update();
}

void MiniView::followBreath()
{
    const bool wanted = isVisible() && ringShown() && store_->rec() == SessionStore::Rec::recording;
    if (wanted && !breathing()) {
        // Each new breathing starts at full opacity.
        breathStart_ = context_.clock->monotonicNow();
        QPointer<MiniView> weak(this);
        breath_ = context_.main->every(kBreathStep, kBreathStep, Millis(10), [weak] {
            if (weak) weak->breathe();
        });
    } else if (!wanted && breathing()) {
        breath_.cancel();
        // Returns the ring to full opacity, so a paused ring, or one that shows again later, is
        // never left dim.
        setRingOpacity(1.0);
    }
}

void MiniView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Visibility has changed, so whether the breathing should run is checked again.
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
    if (event->type() == QEvent::PaletteChange) {
        // The disc's colours come from the palette, so the cached face is dropped. The cut face
        // depends on the face's cache key, so it is rebuilt too.
        face_ = QImage();
        update();
    }
}

const QImage& MiniView::face()
{
    const double ratio = devicePixelRatioF();
    // A ratio change, for example after moving to another screen, redraws the image at the new
    // resolution.
    if (!face_.isNull() && face_.devicePixelRatio() == ratio) return face_;
    // The size is in device pixels: at a ratio of 2 the image is 104 × 104.
    face_ = QImage(QSize(kSide, kSide) * ratio, QImage::Format_ARGB32_Premultiplied);
    face_.setDevicePixelRatio(ratio);
    face_.fill(Qt::transparent);
    QPainter painter(&face_);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame(0, 0, kSide, kSide);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Color::teal(palette()));
    painter.drawEllipse(frame.adjusted(kDiscInset, kDiscInset, -kDiscInset, -kDiscInset));
    // (52 − 24) / 2 = 14, which centres the 24 pt mark.
    const double markInset = (kSide - kMarkSide) / 2;
    drawNorvexMark(painter, frame.adjusted(markInset, markInset, -markInset, -markInset), Color::onTeal(palette()));
    return face_;
}

const QImage& MiniView::ring()
{
    const double ratio = devicePixelRatioF();
    const QColor color = ringColor();
    // Keyed on the colour as well, so switching between recording and paused redraws the ring in
    // the other colour.
    if (!ring_.isNull() && ring_.devicePixelRatio() == ratio && ringDrawn_ == color) return ring_;
    ringDrawn_ = color;
    ring_ = QImage(QSize(kSide, kSide) * ratio, QImage::Format_ARGB32_Premultiplied);
    ring_.setDevicePixelRatio(ratio);
    ring_.fill(Qt::transparent);
    QPainter painter(&ring_);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(color, kRingWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // The stroke lies inside the circle inset 1 pt: its centre line half the width further in.
    const double centre = kRingInset + kRingWidth / 2;
    // centre = 1 + 1.5 = 2.5. The stroke then covers from 1 pt to 4 pt inside the edge, which
    // reaches exactly the disc's rim.
    painter.drawEllipse(QRectF(0, 0, kSide, kSide).adjusted(centre, centre, -centre, -centre));
    return ring_;
}

void MiniView::setOpaque(bool opaque)
{
    if (opaque == opaque_) return;
    opaque_ = opaque;
    update();
}

QRegion MiniView::shape() const
{
    const QRectF frame(0, 0, kSide, kSide);
    const double inset = ringShown() ? kRingInset : kDiscInset;
    // Drawn at the logical size without a ratio, because the region is in widget coordinates.
    QImage cover(kSide, kSide, QImage::Format_ARGB32_Premultiplied);
    cover.fill(Qt::transparent);
    QPainter painter(&cover);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawEllipse(frame.adjusted(inset, inset, -inset, -inset));
    painter.end();
    // The threshold dither keeps a pixel in the region only where at least half of it is covered.
    return QRegion(QBitmap::fromImage(cover.createAlphaMask(Qt::ThresholdAlphaDither)));
}

const QImage& MiniView::cutFace()
{
    const QImage& disc = face();
    // A redrawn face has a new cache key, so a palette or ratio change rebuilds this image as
    // well.
    if (!cutFace_.isNull() && cutFaceOf_ == disc.cacheKey()) return cutFace_;
    // Cut windows cannot show what lies behind: the disc's colour reaches under the ring, and an
    // edge pixel takes its colour at full cover, since one blended with the window's own background
    // would show as a grey rim. The window's shape cuts it.
    QImage image = disc.copy();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Color::teal(palette()));
    // DestinationOver paints only beneath what is already there, so the teal fills the ring's band
    // between 1 pt and 4 pt and leaves the disc and the mark untouched.
    painter.setCompositionMode(QPainter::CompositionMode_DestinationOver);
    painter.drawEllipse(QRectF(0, 0, kSide, kSide).adjusted(kRingInset, kRingInset, -kRingInset, -kRingInset));
    painter.end();
    // Without premultiplication, forcing alpha to full keeps each pixel's own colour, so an
    // antialiased edge is not darkened. The corners become opaque but lie outside the shape.
    image = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) line[x] |= 0xFF000000u;
    }
    cutFace_ = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    cutFaceOf_ = disc.cacheKey();
    return cutFace_;
}

void MiniView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (opaque_) {
        // Source replaces the window's pixels instead of blending with them. SourceOver is
        // restored afterwards so the ring still blends over the face.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(QPointF(0, 0), cutFace());
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    } else {
        painter.drawImage(QPointF(0, 0), face());
    }
    if (ringShown()) {
        const bool paused = store_->rec() == SessionStore::Rec::paused;
        // A paused ring ignores the breathing and draws at full opacity.
        painter.setOpacity(paused ? 1.0 : ringOpacity_);
        painter.drawImage(QPointF(0, 0), ring());
    }
}

}  // namespace norvex
