#pragma once

#include <QObject>

namespace norvex {

// Whether the desktop asks applications to keep animation to a minimum. Main thread.
class MotionSettings : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual bool reduceMotion() const = 0;

Q_SIGNALS:
    void reduceMotionChanged(bool reduce);
};

}  // namespace norvex
