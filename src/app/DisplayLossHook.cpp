#include "app/DisplayLossHook.h"

#include <QtGlobal>

#include <atomic>
#include <utility>

namespace norvex {

namespace {

// A message handler is a plain function: what it needs lives here, set once before any message.
QtMessageHandler qtHandler = nullptr;
std::function<void()> runBeforeExit;
std::atomic<bool> ran{false};

void onMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (qtHandler) qtHandler(type, context, message);
    if (type != QtWarningMsg || !DisplayLossHook::isLossWarning(message)) return;
    if (ran.exchange(true) || !runBeforeExit) return;
    runBeforeExit();
}

}  // namespace

void DisplayLossHook::install(std::function<void()> beforeExit)
{
    runBeforeExit = std::move(beforeExit);
    qtHandler = qInstallMessageHandler(onMessage);
}

bool DisplayLossHook::isLossWarning(const QString& message)
{
    return message.startsWith(QLatin1String("The X11 connection broke"));
}

}  // namespace norvex
