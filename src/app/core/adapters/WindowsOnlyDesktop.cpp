/*
 * Implements the desktop interface with only the windows and the screen capture check real. Window
 * calls go straight to SessionWindows and the capture check goes to AppCapture; every other part
 * is logged as missing.
 */
#include "app/core/adapters/WindowsOnlyDesktop.h"

#include "app/core/AppCapture.h"
#include "app/core/adapters/SessionWindows.h"
#include "util/Log.h"

namespace norvex {

WindowsOnlyDesktop::WindowsOnlyDesktop(std::shared_ptr<SessionWindows> windows, std::shared_ptr<AppCapture> capture)
    : windows_(std::move(windows)), capture_(std::move(capture))
{
}

void WindowsOnlyDesktop::skipped(const std::string& part)
{
    // insert reports true only for a new part, so each part is logged once per instance. notify
    // and alert still log every message.
    if (logged_.insert(part).second) log("desktop: no " + part + " in this build");
}

void WindowsOnlyDesktop::notify(const Notification& notification)
{
    skipped("notifications");
    log("notification not shown: " + notification.title);
}

void WindowsOnlyDesktop::alert(const std::string& message)
{
    skipped("alerts");
    log("alert not shown: " + message);
}

bool WindowsOnlyDesktop::mayCaptureScreen()
{
    // Needs the non-null capture given to the constructor.
    return capture_->screenRecordingAllowed();
}

void WindowsOnlyDesktop::openWindow()
{
    windows_->openWindow();
}

bool WindowsOnlyDesktop::hideWindows()
{
    return windows_->hideWindows();
}

void WindowsOnlyDesktop::makeSessionWindow(const std::shared_ptr<AppStore>& store)
{
    windows_->makeSessionWindow(store);
}

void WindowsOnlyDesktop::showSessionWindow()
{
    windows_->showSessionWindow();
}

}  // namespace norvex
