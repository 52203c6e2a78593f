#pragma once

#include "app/windows/demo/DemoOptions.h"
#include "site/Display.h"
#include "site/DisplayMeta.h"
#include "store/Prefs.h"
#include "store/SessionInfo.h"
#include "store/records/AgentDraft.h"

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace norvex {

// The demo's built-in values: placeholders in the forms the real ones take.
namespace DemoContent {

inline constexpr const char* kToken = "demosessiontokenabcd";
inline constexpr const char* kClaim = "democlaimkeyabcdefghijklmnopqrst";
inline constexpr const char* kEmail = "alex@example.com";
inline constexpr const char* kSpeaker = "Maya";
inline constexpr const char* kServerId = "aaaaaaaaaaaaaaaa";
inline constexpr const char* kDisplayAgent = "Skeptic";

// The session on the first origin, started 61 s before `now`.
SessionInfo session(const DemoOptions& options, std::chrono::system_clock::time_point now);
// Signed in with the sample address, connected to the browser only (""), or signed out.
std::optional<std::string> account(const DemoOptions& options);
Prefs prefs(const DemoOptions& options);
AgentDraft draft();

// The events the demo feeds the store: the busy markers and one line of a flood.
std::string busyPatch(const std::vector<std::string>& names);
std::string floodLine(std::int64_t k);

// The display demo's document and its listing.
Display displayDocument();
DisplayMeta displayMeta(const std::string& id);

}  // namespace DemoContent
}  // namespace norvex
