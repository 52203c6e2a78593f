/*
 * Takes single pictures on one connection guarded by mutex_, keeping at most one window redirected
 * at a time. The redirected window is stored with the connection generation it was redirected on,
 * so after a reconnect it is forgotten rather than unredirected. Streams do not use this
 * connection: follow hands displayName_ to XcbWindowStream, which opens its own.
 */
#include "platform/x11/linux/XcbWindowPictures.h"

#include "platform/x11/linux/XcbWindowImage.h"
#include "platform/x11/linux/XcbWindowStream.h"

namespace norvex {

// connection_ is built from displayName_ after the move, which works only because displayName_ is
// declared before connection_.
XcbWindowPictures::XcbWindowPictures(std::string displayName, const Clock& clock)
    : displayName_(std::move(displayName)), clock_(clock), connection_(displayName_)
{
}

XcbWindowPictures::~XcbWindowPictures()
{
    std::lock_guard lock(mutex_);
    xcb_connection_t* c = connection_.current();
    if (c && redirected_ && redirectedGeneration_ == connection_.generation()) unredirectWindow(c, *redirected_);
}

std::optional<QImage> XcbWindowPictures::picture(WindowId id, int width, int height)
{
    if (width <= 0 || height <= 0) return std::nullopt;
    std::lock_guard lock(mutex_);
    xcb_connection_t* c = connection_.get();
    if (!c || !connection_.hasComposite()) return std::nullopt;
    // A redirection made on an earlier connection no longer exists on the server, so it is
    // forgotten without a request.
    if (redirectedGeneration_ != connection_.generation()) redirected_.reset();
    if (redirected_ != id) {
        if (redirected_) unredirectWindow(c, *redirected_);
        redirected_.reset();
        if (!redirectWindow(c, id)) {
            // Drops the error of the failed redirect so it does not stay queued.
            connection_.discardEvents();
            return std::nullopt;
        }
        redirected_ = id;
        redirectedGeneration_ = connection_.generation();
    }
    auto image = readRedirectedWindow(c, id);
    connection_.discardEvents();
    if (!image) return std::nullopt;
    if (image->width() == width && image->height() == height) return image;
    // Scaled to exactly the asked size, ignoring the window's aspect ratio.
    return image->scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

WindowStreamStart XcbWindowPictures::follow(WindowId id, Millis interval, Scheduler& queue,
                                            WindowStreamHandlers handlers)
{
    return XcbWindowStream::start(displayName_, clock_, id, interval, queue, std::move(handlers));
}

}  // namespace norvex
