#pragma once

#include <QPalette>
#include <QString>

#include <memory>

class QWidget;

namespace norvex::test {

// The application under another Qt style with that style's own palette, as a desktop sets it
// (QT_STYLE_OVERRIDE); the style and palette before come back at the end. A style that is not
// installed is reported as a missing service.
class StyleScope {
public:
    explicit StyleScope(const QString& styleName);
    ~StyleScope();
    StyleScope(const StyleScope&) = delete;
    StyleScope& operator=(const StyleScope&) = delete;

    bool loaded() const { return loaded_; }

private:
    QString previousStyle_;
    QPalette previousPalette_;
    bool loaded_ = false;
};

// A small window of the test's own that takes the keyboard focus, so that the others show as a
// person sees a window in the background.
class FocusThief {
public:
    FocusThief();
    ~FocusThief();

    // Takes the focus from `window`; false when the window stays active.
    bool takeFrom(QWidget* window);

private:
    std::unique_ptr<QWidget> thief_;
};

}  // namespace norvex::test
