#pragma once

#include "store/MicState.h"
#include "store/SessionStore.h"

#include <optional>
#include <string>

namespace norvex {

// The store fields that decide which rows the main column holds.
struct ColumnInputs {
    MicState mic;
    bool micDismissed = false;
    bool hasMeeting = false;
    SessionStore::Rec rec = SessionStore::Rec::recording;
    std::optional<std::string> tavikMode;
    bool owned = false;
    bool tavikSpeaking = false;
    bool tavikWorking = false;

    static ColumnInputs of(const SessionStore& store);
    bool operator==(const ColumnInputs&) const = default;
};

struct ColumnLook {
    bool micBanner = false;
    bool meetingRow = false;
    bool sameCallBanner = false;
    bool modeRow = false;
    std::optional<std::string> strip;  // the assistant strip's text, while it shows
    bool operator==(const ColumnLook&) const = default;
};

ColumnLook columnLook(const ColumnInputs& inputs);

// While the session is being deleted and once it is: the sentence that stands under the header in
// place of everything of the session.
std::optional<std::string> deletionSentence(SessionStore::Deletion deletion);

// The silent-microphone banner's sentence and whether it offers "Fix".
struct MicBannerLook {
    std::string text;
    bool fix = false;
    bool operator==(const MicBannerLook&) const = default;
};

MicBannerLook micBannerLook(const MicState& mic);

}  // namespace norvex
