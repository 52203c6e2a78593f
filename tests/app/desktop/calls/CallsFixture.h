#pragma once

#include "app/core/AppFixture.h"
#include "app/desktop/calls/CallsDesktop.h"
#include "support/FakeNotificationCenter.h"

#include "CallsTestKit.h"

#include <map>
#include <memory>
#include <string>

namespace norvex::test {

inline const DetectedCall kZoom{"Zoom", "us.zoom.xos"};
inline const DetectedCall kTeams{"Teams", "com.microsoft.teams"};

// The app on virtual time with its call parts: the app's own 2 s timer drives the call watch,
// whose scans report what the fake screen capture says; notifications go to a recording center.
class CallsFixture : public AppFixture {
protected:
    CallsFixture()
    {
        calls = std::make_unique<CallsDesktop>(
            *app, CallsDesktop::Parts{center, scanner, [this](const std::string& id) -> std::optional<std::string> {
                                          const auto found = installed.find(id);
                                          if (found == installed.end()) return std::nullopt;
                                          return found->second;
                                      }});
        seam.calls = calls.get();
        desktop->handOver = &seam;
    }
    ~CallsFixture() override
    {
        desktop->handOver = nullptr;
        calls.reset();
    }

    // A call goes on (its application takes audio input), or no call.
    void callGoesOn(const DetectedCall& call)
    {
        capture->now.call = call;
        capture->now.using_ = {call.bundle};
    }
    void callEnds() { capture->now = CallScan{}; }
    void autoRecord(bool on) { defaults->set("autoRecord", on); }

    // Runs virtual time until the call watch's tick at `ms` since launch has been answered.
    void untilTick(int ms) { advance(Millis(ms) - time->elapsed() + Millis(5)); }
    // The same for the `count`-th tick from now.
    void untilTicks(int count) { untilTick(static_cast<int>((time->elapsed().count() / 2000 + count) * 2000)); }

    // The notices showing, by identifier.
    bool showing(const char* identifier) const { return center->showing.count(identifier) > 0; }
    std::vector<HttpRequest> starts() const { return requestsTo("/api/live/start"); }
    std::vector<HttpRequest> discards() const { return requestsTo("/discard"); }
    // An automatic start of `call` by the watch, answered with a session when `answered`.
    void startAutomatically(const DetectedCall& call, bool answered = true)
    {
        if (answered) replyToStart(0, created());
        callGoesOn(call);
        untilTicks(1);
        untilTicks(2);
    }

    std::shared_ptr<FakeNotificationCenter> center = std::make_shared<FakeNotificationCenter>();
    std::shared_ptr<FakeCallScanSource> scanner =
        std::make_shared<FakeCallScanSource>(main, [this] { return capture->now; });
    std::map<std::string, std::string> installed;
    CallsSeam seam;
    std::unique_ptr<CallsDesktop> calls;
};

}  // namespace norvex::test
