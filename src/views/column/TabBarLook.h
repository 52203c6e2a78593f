/*
 * Declares value types for the tab bar: a snapshot of the store fields it reads, and the look of
 * one pill. Both use defaulted equality, so whole looks compare member by member.
 */
#pragma once

#include "store/SessionStore.h"

#include <optional>
#include <string>
#include <vector>

namespace norvex {

// The store fields the tab bar reads.
struct TabBarInputs {
    SessionStore::Tab tab = SessionStore::Tab::transcript;
    std::int64_t cardCount = 0;
    std::int64_t seenCards = 0;
    bool busy = false;
    // Defaults: the Transcript tab, no cards, not busy, and with a session.
    bool hasSession = true;

    static TabBarInputs of(const SessionStore& store);
    bool operator==(const TabBarInputs&) const = default;
};

// An empty badge means no badge capsule; working drives the pill's busy dot.
struct TabPillLook {
    std::string label;
    SessionStore::Tab tab = SessionStore::Tab::transcript;
    bool selected = false;
    std::optional<std::int64_t> badge;
    bool working = false;
    bool operator==(const TabPillLook&) const = default;
};

std::vector<TabPillLook> tabBarLook(const TabBarInputs& inputs);

}  // namespace norvex
