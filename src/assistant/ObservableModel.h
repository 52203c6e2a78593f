#pragma once

#include <QObject>

#include <utility>

namespace norvex {

// Base of the observable models: lives on the main thread and says `changed()` whenever one of
// its observable fields takes a new value.
class ObservableModel : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

Q_SIGNALS:
    void changed();

protected:
    // Sets an observable field; only a real change is published.
    template <typename T, typename V>
    void update(T& field, V&& value)
    {
        if (field == value) return;
        field = std::forward<V>(value);
        Q_EMIT changed();
    }
};

}  // namespace norvex
