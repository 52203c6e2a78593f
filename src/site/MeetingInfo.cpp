/*
 * Reads the calendar meeting that the site sent, keeping only strictly shaped internet dates and
 * attendees with a name or an e-mail address, and formats its time span in a given locale and
 * zone.
 */
#include "site/MeetingInfo.h"

#include <QRegularExpression>

namespace norvex {

std::optional<QDateTime> parseInternetDate(const Json::Value* value)
{
    if (!value || !value->is_string()) return std::nullopt;
    const QString text = QString::fromStdString(value->get_ref<const std::string&>());
    // Qt's own ISO reader also takes dates without a time or a zone; those are not meeting times.
    static const QRegularExpression shape(
        QStringLiteral(R"(^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}(\.\d+)?(Z|[+-]\d{2}:\d{2})$)"));
    // The pattern requires a "T", seconds, and either "Z" or a ±hh:mm offset.
    if (!shape.match(text).hasMatch()) return std::nullopt;
    // ISODateWithMs also takes the optional fraction that the pattern allows.
    const QDateTime parsed = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!parsed.isValid()) return std::nullopt;
    return parsed;
}

std::optional<MeetingInfo> MeetingInfo::fromJson(const Json::Value& meeting)
{
    MeetingInfo info;
    info.title = Json::str(Json::at(meeting, "title"));
    // A meeting without a title is dropped whole, whatever else it holds.
    if (info.title.empty()) return std::nullopt;
    info.start = parseInternetDate(Json::at(meeting, "start"));
    info.end = parseInternetDate(Json::at(meeting, "end"));
    for (const Json::Value* attendee : Json::objects(Json::at(meeting, "attendees"))) {
        std::string label = Json::str(Json::at(attendee, "name"));
        // The e-mail address stands in only when the name is missing or empty; with neither, the
        // attendee is skipped.
        if (label.empty()) label = Json::str(Json::at(attendee, "email"));
        if (label.empty()) continue;
        info.attendees.push_back({std::move(label), Json::isTrue(Json::at(attendee, "organizer"))});
    }
    return info;
}

std::string MeetingInfo::when() const
{
    // Uses the default locale and the system time zone.
    return when(QLocale(), QTimeZone::systemTimeZone());
}

std::string MeetingInfo::when(const QLocale& locale, const QTimeZone& zone) const
{
    if (!start) return {};
    // Both ends are converted to the same zone. The end shows only its time, after an en dash.
    const QDateTime from = start->toTimeZone(zone);
    QString text =
        locale.toString(from, QStringLiteral("ddd d MMM, ")) + locale.toString(from, QStringLiteral("HH:mm"));
    if (end) text += QChar(0x2013) + locale.toString(end->toTimeZone(zone), QStringLiteral("HH:mm"));
    return text.toStdString();
}

}  // namespace norvex
