#pragma once

#include <QObject>

namespace norvex {

// The colour scheme the desktop asks applications to follow.
enum class ColorScheme { none, dark, light };

// The desktop's colour scheme, followed as it changes. Main thread.
class ColorSchemeSettings : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual ColorScheme colorScheme() const = 0;

Q_SIGNALS:
    void colorSchemeChanged(ColorScheme scheme);
};

}  // namespace norvex
