// Browser windows cut down to the web page before they are judged and sent.
#include "capture/KeyScreens.h"
#include "capture/PageArea.h"
#include "capture/PageCrop.h"
#include "platform/desktop/AccessibilityTree.h"
#include "util/Log.h"

namespace norvex {

namespace {
const std::string kOwnFrame = "the page's own frame (AT-SPI)";
const std::string kFixedInsets = "fixed insets";
const std::string kUntrusted = " (AT-SPI accessibility is off: tabs and address bar are cut by fixed sizes)";
}  // namespace

std::optional<QImage> KeyScreens::pageOnly(std::optional<QImage> picture, const PageWindow& window)
{
    if (!picture) return std::nullopt;
    // Anything that is not a browser by the inset table is returned whole.
    if (!PageCrop::topInset(window.bundle)) return picture;
    const int width = picture->width();
    const int height = picture->height();
    const bool trusted = deps_.accessibility->trusted();
    std::optional<PixelRect> rect;
    std::string method;
    // The accessibility page frame is tried only when accessibility is trusted; otherwise, or when
    // no usable frame comes back, the fixed insets are used.
    if (trusted) {
        const std::optional<ScreenRect> area =
            PageArea::frame(*deps_.accessibility, *deps_.clock, window.pid, window.frame);
        if (area) rect = PageCrop::pixelRect(*area, window.frame, width, height);
        if (rect) method = kOwnFrame;
    }
    if (!rect) {
        // A full-screen browser shows no bars of its own.
        for (const ScreenRect& screen : deps_.windows->screens()) {
            // Only width and height are compared, so a window of any screen's size counts as full
            // screen wherever it sits.
            if (screen.width == window.frame.width && screen.height == window.frame.height) return picture;
        }
        const std::optional<ScreenRect> content = PageCrop::fixedInsetContent(window.bundle, window.frame);
        if (content) rect = PageCrop::pixelRect(*content, window.frame, width, height);
        if (!rect) return picture;
        method = kFixedInsets;
    }
    QImage crop = picture->copy(rect->x, rect->y, rect->width, rect->height);
    // An empty copy leaves the picture uncropped.
    if (crop.isNull()) return picture;
    // Logged only when the method differs from the last crop's, so each switch between the two
    // methods writes one line.
    if (cropped_ != method) {
        cropped_ = method;
        log("key screens: browser window cut to the page by " + method + (trusted ? "" : kUntrusted));
    }
    return crop;
}

}  // namespace norvex
