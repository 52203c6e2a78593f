#include "RealWindowsFixture.h"

#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>

namespace norvex::test {

void RealWindows::settle()
{
    // A round trip on the application's own connection: whatever the server sends in answer to
    // earlier requests is queued before its reply.
    if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()) {
        xcb_connection_t* connection = x11->connection();
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    }
    runEventsUntil([] { return false; }, std::chrono::milliseconds(100));
}

bool RealWindows::frameBecomes(const QWidget* window, const QRect& frame)
{
    return runEventsUntil([&] { return window->frameGeometry() == frame; }, std::chrono::milliseconds(5000));
}

}  // namespace norvex::test
