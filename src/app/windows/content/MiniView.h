#pragma once

#include <QColor>
#include <QWidget>

#include <memory>

class QAbstractAnimation;

namespace norvex {

class BusyDot;
class MotionSettings;
class SessionStore;

// The bubble's face: a teal disc with the mark, the busy dot while agents work and, while a
// session records or is paused, a ring around the disc. A recording's red ring breathes.
class MiniView : public QWidget {
    Q_OBJECT
    Q_PROPERTY(double ringOpacity READ ringOpacity WRITE setRingOpacity)
public:
    static constexpr int kSide = 52;
    static constexpr double kDimRing = 0.35;
    static constexpr int kBreathMs = 900;

    MiniView(std::shared_ptr<SessionStore> store, const MotionSettings* motion, QWidget* parent = nullptr);

    // Whether the ring shows, and in which colour.
    bool ringShown() const;
    QColor ringColor() const;
    double ringOpacity() const { return ringOpacity_; }
    void setRingOpacity(double opacity);
    bool breathing() const;
    BusyDot* busyDot() const { return busyDot_; }

    QSize sizeHint() const override { return {kSide, kSide}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void render();
    // The breathing runs only while it can be seen.
    void followBreath();

    std::shared_ptr<SessionStore> store_;
    BusyDot* busyDot_;
    QAbstractAnimation* breath_;
    double ringOpacity_ = 1.0;
};

}  // namespace norvex
