#pragma once

#include "util/Scheduler.h"
#include "views/ViewContext.h"

#include <QColor>
#include <QImage>
#include <QWidget>

#include <QRegion>

#include <chrono>
#include <functional>
#include <memory>

namespace norvex {

class BusyDot;
class SessionStore;

// The bubble's face: a teal disc with the mark, the busy dot while agents work and, while a
// session records or is paused, a ring around the disc. A recording's red ring breathes between
// full and dim, 0.9 s each way with ease-in-out timing, stepped on the views' scheduler.
class MiniView : public QWidget {
public:
    static constexpr int kSide = 52;
    static constexpr double kDimRing = 0.35;
    static constexpr Millis kBreath{900};
    // A few steps a second are smooth enough for a slow glow and keep the bubble nearly free.
    static constexpr Millis kBreathStep{80};

    MiniView(std::shared_ptr<SessionStore> store, const ViewContext& context, QWidget* parent = nullptr);
    ~MiniView() override;

    // The ring's opacity `elapsed` after the breathing began.
    static double breathOpacity(Millis elapsed);

    // Whether the ring shows, and in which colour.
    bool ringShown() const;
    QColor ringColor() const;
    double ringOpacity() const { return ringOpacity_; }
    void setRingOpacity(double opacity);
    bool breathing() const;
    BusyDot* busyDot() const { return busyDot_; }

    // For a window without a compositor, which can only be cut: every pixel the bubble shows is
    // drawn opaque (the ring's dim phase over the disc's colour) and `shape` is where it shows.
    void setOpaque(bool opaque);
    bool opaque() const { return opaque_; }
    // The pixels at least half covered by the disc and, while it shows, the ring.
    QRegion shape() const;
    // Called when `shape` changes.
    std::function<void()> onShapeChanged = [] {};

    QSize sizeHint() const override { return {kSide, kSide}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void render();
    // The disc with its mark, and the ring in its colour, drawn once per look; each frame of the
    // breathing only blends them, which keeps the painting off the span fillers' thread pool.
    const QImage& face();
    const QImage& ring();
    // The breathing runs only while it can be seen.
    void followBreath();
    void breathe();
    // The face for a cut window: opaque wherever the window's shape may show it.
    const QImage& cutFace();

    std::shared_ptr<SessionStore> store_;
    ViewContext context_;
    BusyDot* busyDot_;
    TimerHandle breath_;
    std::chrono::steady_clock::time_point breathStart_;
    double ringOpacity_ = 1.0;
    QImage face_;
    QImage ring_;
    QImage cutFace_;
    qint64 cutFaceOf_ = 0;
    QColor ringDrawn_;
    bool opaque_ = false;
    bool shapeHadRing_ = false;
};

}  // namespace norvex
