/*
 * Reads a window's pixels through Composite. redirectWindow has the server keep the window's
 * content off screen and confirms this with a round trip. readRedirectedWindow names that content
 * as a pixmap, copies the client area with GetImage and wraps the reply in a QImage without
 * copying it. Only depths stored as 32-bit words with 32-bit row padding are accepted, so the
 * bytes fit QImage::Format_RGB32.
 */
#include "platform/x11/linux/XcbWindowImage.h"

#include <xcb/composite.h>

namespace norvex {

namespace {

// Whether pixels of this depth come as 32-bit words of 8-bit colours, the only layout read here.
bool thirtyTwoBitPixels(xcb_connection_t* connection, std::uint8_t depth)
{
    // The first pixmap format listed for the depth decides: depth 24 stored at 32 bits per pixel
    // passes, depth 24 at 24 bits does not.
    if (depth != 24 && depth != 32) return false;
    const xcb_setup_t* setup = xcb_get_setup(connection);
    for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem; xcb_format_next(&it)) {
        if (it.data->depth == depth) return it.data->bits_per_pixel == 32 && it.data->scanline_pad == 32;
    }
    return false;
}

}  // namespace

bool redirectWindow(xcb_connection_t* connection, xcb_window_t window)
{
    // The checked request and request_check wait for the server, so a failure is known before
    // returning.
    const auto cookie = xcb_composite_redirect_window_checked(connection, window, XCB_COMPOSITE_REDIRECT_AUTOMATIC);
    xcb_generic_error_t* error = xcb_request_check(connection, cookie);
    if (!error) return true;
    std::free(error);
    return false;
}

void unredirectWindow(xcb_connection_t* connection, xcb_window_t window)
{
    // Nothing waits for a reply here, so the flush is what sends the request.
    xcb_composite_unredirect_window(connection, window, XCB_COMPOSITE_REDIRECT_AUTOMATIC);
    xcb_flush(connection);
}

std::optional<QImage> readRedirectedWindow(xcb_connection_t* connection, xcb_window_t window)
{
    XcbReply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr));
    if (!geometry || geometry->width == 0 || geometry->height == 0) return std::nullopt;
    if (!thirtyTwoBitPixels(connection, geometry->depth)) return std::nullopt;

    // The pixmap holds the border too; the client area starts inside it.
    const xcb_pixmap_t pixmap = xcb_generate_id(connection);
    xcb_composite_name_window_pixmap(connection, window, pixmap);
    // The client area sits one border width inside the pixmap: with a border of 2, a 100x50 client
    // is read at (2,2) from a 104x54 pixmap.
    const auto border = static_cast<std::int16_t>(geometry->border_width);
    XcbReply<xcb_get_image_reply_t> image(
        xcb_get_image_reply(connection,
                            xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, border, border,
                                          geometry->width, geometry->height, ~0u),
                            nullptr));
    // GetImage has already returned its own copy of the pixels, so the pixmap can go at once; the
    // flush sends the free without waiting.
    xcb_free_pixmap(connection, pixmap);
    xcb_flush(connection);
    if (!image) return std::nullopt;

    const int width = geometry->width;
    const int height = geometry->height;
    const qsizetype bytesPerLine = static_cast<qsizetype>(width) * 4;
    // With 32-bit pixels and 32-bit padding, each row is exactly width*4 bytes, so a 100x50 window
    // needs 20000 bytes.
    if (xcb_get_image_data_length(image.get()) < bytesPerLine * height) return std::nullopt;
    uchar* data = xcb_get_image_data(image.get());
    // The picture uses the reply's memory and frees it with the last copy of the picture.
    void* reply = image.release();
    return QImage(
        data, width, height, bytesPerLine, QImage::Format_RGB32, [](void* info) { std::free(info); }, reply);
}

}  // namespace norvex
