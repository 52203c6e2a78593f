#pragma once

#include "views/look/ViewStyle.h"

#include <QPointer>
#include <QWidget>

class QAbstractAnimation;

namespace norvex {

class MotionSettings;

// A small dot that pulses while something works; steady when the desktop asks for less motion.
class BusyDot : public QWidget {
    Q_OBJECT
    Q_PROPERTY(double opacity READ opacity WRITE setOpacity)
public:
    static constexpr int kDiameter = 7;

    BusyDot(ViewStyle::Tone tone, const MotionSettings* motion, QWidget* parent = nullptr);

    void setTone(ViewStyle::Tone tone);
    ViewStyle::Tone tone() const { return tone_; }
    QColor color() const;

    // True once the pulse has started since the dot last appeared.
    bool dim() const { return dim_; }
    bool pulsing() const;
    double opacity() const { return opacity_; }
    void setOpacity(double opacity);

    QSize sizeHint() const override { return {kDiameter, kDiameter}; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void startPulse();
    void stopPulse();

    ViewStyle::Tone tone_;
    QPointer<const MotionSettings> motion_;
    QAbstractAnimation* pulse_ = nullptr;
    double opacity_ = 1.0;
    bool dim_ = false;
};

}  // namespace norvex
