// A window for capture tests, driven through standard input. Options (named apart from the
// toolkit's own -title and -geometry):
//   --caption TEXT   --place X,Y,WIDTH,HEIGHT (the client area)   --slide N
//   --web-document X,Y,WIDTH,HEIGHT (an element of role web document, inside the window)
//   --record (takes audio input from PulseAudio, like a call application)
//   --tone HZ (plays a sine of HZ to the default output, like the other side of a call)
//   --app-id ID (the application.id the sound server knows the program by)
//   --busy (text and a camera tile in place of a plain colour, for video figures)
// Prints "ready <window id>" once the window is shown and painted; when it never shows, prints what
// the display held and ends with status 3. Commands, one per line, each answered "ok" once the
// display has it: "title TEXT", "next" (next slide), "raise", "resize WIDTH HEIGHT", "unmap"
// (minimized under a window manager, else unmapped), "close". Ends when standard input ends.
#include "support/TestRecording.h"
#include "support/TestWindowDisplay.h"
#include "support/TestWindowLook.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QPainter>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <pulse/pulseaudio.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using norvex::test::describeWindow;
using norvex::test::ExposureWatch;
using norvex::test::mapAgain;
using norvex::test::mapRequestLost;
using norvex::test::pageColour;
using norvex::test::roundTrip;
using norvex::test::slideColour;
using norvex::test::windowManagerRunning;

constexpr const char* WEB_DOCUMENT_NAME = "web-document";
// How long a change the window manager makes may take on a loaded machine.
constexpr int kSettleLimitMs = 30000;
// How long a window may wait for a window manager to take it before it is mapped again.
constexpr int kMapAgainAfterMs = 3000;

QAccessibleInterface* webDocumentAccessible(const QString&, QObject* object)
{
    if (!object || !object->isWidgetType() || object->objectName() != WEB_DOCUMENT_NAME) return nullptr;
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::WebDocument, "page");
}

// A meeting's look for video figures: lines of text that scroll with each slide and a camera
// tile of coarse noise that changes with each slide.
void paintBusySlide(QPainter& painter, const QRect& area, int slide)
{
    painter.fillRect(area, QColor(236, 238, 242));
    painter.setPen(QColor(40, 40, 60));
    QFont font = painter.font();
    font.setPixelSize(std::max(10, area.height() / 40));
    painter.setFont(font);
    const int lineHeight = font.pixelSize() + 6;
    for (int y = lineHeight - (slide * 7) % lineHeight, line = 0; y < area.height(); y += lineHeight, ++line) {
        painter.drawText(20, y,
                         QString("Slide %1, line %2: quarterly figures and the road ahead").arg(slide).arg(line));
    }
    const QRect tile(area.width() * 2 / 3, area.height() / 10, area.width() / 4, area.height() / 4);
    quint32 seed = static_cast<quint32>(slide) * 2654435761u;
    for (int y = tile.top(); y < tile.bottom(); y += 8) {
        for (int x = tile.left(); x < tile.right(); x += 8) {
            seed = seed * 1664525u + 1013904223u;
            painter.fillRect(x, y, 8, 8, QColor::fromRgb(seed >> 8));
        }
    }
}

class SlideWindow final : public QWidget {
public:
    SlideWindow(int slide, bool busy) : slide_(slide), busy_(busy) {}
    void nextSlide() { ++slide_; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        if (busy_) return paintBusySlide(painter, rect(), slide_);
        painter.fillRect(rect(), slideColour(slide_));
        painter.setPen(Qt::white);
        QFont font = painter.font();
        font.setPixelSize(std::max(12, height() / 6));
        painter.setFont(font);
        painter.drawText(rect(), Qt::AlignCenter, QString::number(slide_));
    }

private:
    int slide_;
    bool busy_;
};

class PageArea final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), pageColour()); }
};

// Runs the event loop until `done` holds or `limitMs` has passed. It wakes for events only: what
// the window manager changes arrives as events.
bool settle(const std::function<bool()>& done, int limitMs = kSettleLimitMs)
{
    // The timer's own firing ends the wait: a coarse timer may fire a little early, and a wait for
    // more events after it would never end.
    bool late = false;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, [&late] { late = true; });
    limit.start(limitMs);
    while (!done() && !late) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return done();
}

// Shows the window and waits until the server has exposed it and the toolkit has drawn it for that;
// tells what the display held when it never was. A window manager drops a map request that comes
// while it is still starting up, which leaves the window unmapped for good, so the request is made
// again while no window manager has taken it.
std::optional<std::string> showAndWait(QWidget& window)
{
    const auto id = static_cast<std::uint32_t>(window.winId());
    ExposureWatch watch(id);
    window.show();
    const auto exposed = [&] { return watch.exposed() && window.windowHandle() && window.windowHandle()->isExposed(); };
    for (int waited = kMapAgainAfterMs; !settle(exposed, kMapAgainAfterMs); waited += kMapAgainAfterMs) {
        if (waited >= kSettleLimitMs)
            return "not shown after " + std::to_string(waited / 1000) + " s: " + describeWindow(id);
        if (mapRequestLost(id)) {
            std::cerr << "norvex-test-window: not taken after " << waited / 1000 << " s (" << describeWindow(id)
                      << "); mapping it again" << std::endl;
            mapAgain(id);
        }
    }
    // The toolkit takes in the exposure after the filter has seen it: let it draw for it now, so that
    // the window is still once it says it is ready.
    QCoreApplication::processEvents();
    return std::nullopt;
}

void answer(const std::string& line)
{
    std::cout << line << std::endl;
}

// Plays a quiet sine of `hz` until the process ends, on a thread of libpulse's own.
bool startTone(double hz)
{
    static double toneHz = 0;
    static double phase = 0;
    toneHz = hz;
    pa_threaded_mainloop* loop = pa_threaded_mainloop_new();
    pa_context* context = pa_context_new(pa_threaded_mainloop_get_api(loop), "test tone");
    pa_context_set_state_callback(
        context,
        [](pa_context* c, void*) {
            if (pa_context_get_state(c) != PA_CONTEXT_READY) return;
            const pa_sample_spec spec{PA_SAMPLE_FLOAT32NE, 48000, 1};
            pa_stream* stream = pa_stream_new(c, "test tone", &spec, nullptr);
            pa_stream_set_write_callback(
                stream,
                [](pa_stream* st, std::size_t bytes, void*) {
                    std::vector<float> samples(bytes / sizeof(float));
                    for (float& sample : samples) {
                        sample = 0.05f * static_cast<float>(std::sin(phase));
                        phase = std::fmod(phase + 2 * M_PI * toneHz / 48000, 2 * M_PI);
                    }
                    pa_stream_write(st, samples.data(), samples.size() * sizeof(float), nullptr, 0, PA_SEEK_RELATIVE);
                },
                nullptr);
            pa_stream_connect_playback(stream, nullptr, nullptr, PA_STREAM_NOFLAGS, nullptr, nullptr);
        },
        nullptr);
    if (pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) return false;
    return pa_threaded_mainloop_start(loop) == 0;
}

QRect rectOption(const QString& text)
{
    const auto parts = text.split(',');
    if (parts.size() != 4) return {};
    return {parts[0].toInt(), parts[1].toInt(), parts[2].toInt(), parts[3].toInt()};
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication application(argc, argv);
    // Factories installed later are asked first, so this one goes after the application's own.
    QAccessible::installFactory(webDocumentAccessible);
    QString title = "Test window";
    QRect geometry(100, 100, 800, 600);
    QRect page;
    int slide = 1;
    bool record = false;
    bool busy = false;
    double toneHz = 0;
    const QStringList arguments = application.arguments();
    for (int i = 1; i < arguments.size(); ++i) {
        const QString& option = arguments[i];
        const QString value = i + 1 < arguments.size() ? arguments[i + 1] : QString();
        if (option == "--caption")
            title = value, ++i;
        else if (option == "--place")
            geometry = rectOption(value), ++i;
        else if (option == "--slide")
            slide = value.toInt(), ++i;
        else if (option == "--web-document")
            page = rectOption(value), ++i;
        else if (option == "--record")
            record = true;
        else if (option == "--tone")
            toneHz = value.toDouble(), ++i;
        else if (option == "--app-id")
            // libpulse adds PULSE_PROP_* to every connection's properties.
            qputenv("PULSE_PROP_application.id", value.toUtf8()), ++i;
    }
    if (record && !norvex::test::startRecording(false)) return 2;
    if (toneHz > 0 && !startTone(toneHz)) return 2;

    auto window = std::make_unique<SlideWindow>(slide, busy);
    window->setWindowTitle(title);
    window->setGeometry(geometry);
    if (!page.isEmpty()) {
        auto* area = new PageArea(window.get());
        area->setObjectName(WEB_DOCUMENT_NAME);
        area->setGeometry(page);
    }
    if (const auto unseen = showAndWait(*window)) {
        answer(*unseen);
        return 3;
    }
    window->repaint();
    roundTrip();
    answer("ready " + std::to_string(window->winId()));

    const auto run = [&](const std::string& line) {
        if (!window) {
            answer("no window");
            return;
        }
        const auto space = line.find(' ');
        const std::string command = line.substr(0, space);
        const std::string rest = space == std::string::npos ? std::string() : line.substr(space + 1);
        if (command == "title") {
            window->setWindowTitle(QString::fromStdString(rest));
        } else if (command == "next") {
            window->nextSlide();
            window->repaint();
        } else if (command == "raise") {
            window->raise();
            window->activateWindow();
        } else if (command == "resize") {
            const QStringList size = QString::fromStdString(rest).split(' ');
            const QSize wanted(size.value(0).toInt(), size.value(1).toInt());
            window->resize(wanted);
            settle([&] { return window->size() == wanted; });
            window->repaint();
        } else if (command == "unmap") {
            if (windowManagerRunning()) {
                window->showMinimized();
                settle([&] { return !window->windowHandle()->isExposed(); });
            } else {
                window->hide();
            }
        } else if (command == "close") {
            window.reset();
        } else {
            answer("unknown " + command);
            return;
        }
        roundTrip();
        answer("ok");
    };

    std::string pending;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &application, [&] {
        char buffer[4096];
        const ssize_t count = read(STDIN_FILENO, buffer, sizeof buffer);
        if (count <= 0) {
            input.setEnabled(false);
            QCoreApplication::quit();
            return;
        }
        pending.append(buffer, static_cast<std::size_t>(count));
        for (auto end = pending.find('\n'); end != std::string::npos; end = pending.find('\n')) {
            const std::string line = pending.substr(0, end);
            pending.erase(0, end + 1);
            run(line);
        }
    });
    return application.exec();
}
