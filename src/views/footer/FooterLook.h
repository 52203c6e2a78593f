/*
 * Declares the footer's inputs and the look computed from them. Both compare by value through
 * defaulted ==, which lets FooterView skip a render when nothing it reads has changed.
 */
#pragma once

#include "store/MicState.h"
#include "store/SessionStore.h"

#include <optional>
#include <string>

namespace norvex {

// The store fields the footer reads.
struct FooterInputs {
    bool owned = false;
    bool claimed = false;  // the computer holds the session's claim key
    std::optional<std::string> account;
    bool saving = false;
    SessionStore::Rec rec = SessionStore::Rec::recording;
    MicState mic;
    bool voiceEnabled = false;
    bool tileCan = false;

    static FooterInputs of(const SessionStore& store);
    bool operator==(const FooterInputs&) const = default;
};

// Everything the footer shows, held without widgets. subline is empty for an owned session without
// a non-empty account, and micSymbol and micOrange are set only when micLine is.
struct FooterLook {
    enum class LastButton { none, openInBrowser, signIn };

    std::string symbol;
    bool symbolAccent = false;
    std::string headline;
    std::optional<std::string> subline;
    bool accountButtons = false;  // "Whiteboard" and "Document"
    LastButton lastButton = LastButton::none;
    bool emailRow = false;
    bool voiceRow = false;
    bool tileRow = false;
    std::optional<std::string> micLine;
    std::string micSymbol;
    bool micOrange = false;
    bool operator==(const FooterLook&) const = default;
};

FooterLook footerLook(const FooterInputs& inputs);

}  // namespace norvex
