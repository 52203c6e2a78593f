#pragma once

#include "util/Json.h"

#include <QDateTime>
#include <QLocale>
#include <QTimeZone>

#include <optional>
#include <string>
#include <vector>

namespace norvex {

// The calendar meeting that the site matched to the session.
struct MeetingInfo {
    struct Attendee {
        std::string label;  // the name, else the e-mail address; never empty
        bool organizer = false;
        bool operator==(const Attendee&) const = default;
    };

    std::string title;  // never empty
    std::optional<QDateTime> start;
    std::optional<QDateTime> end;
    std::vector<Attendee> attendees;

    // Nothing when the title is empty.
    static std::optional<MeetingInfo> fromJson(const Json::Value& meeting);

    // "Fri 16 Oct, 14:03–15:00" in the person's locale and time zone; empty without a start.
    std::string when() const;
    std::string when(const QLocale& locale, const QTimeZone& zone) const;

    bool operator==(const MeetingInfo&) const = default;
};

// An internet date and time with seconds and a zone, optionally with fractional seconds.
std::optional<QDateTime> parseInternetDate(const Json::Value* value);

}  // namespace norvex
