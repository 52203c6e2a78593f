#pragma once

#include "site/MeetingInfo.h"

#include <QWidget>

class QLabel;

namespace norvex {

class ElidedLabel;

// The calendar meeting that the site matched to the session: title, time and attendees.
class MeetingRow : public QWidget {
public:
    explicit MeetingRow(const MeetingInfo& meeting, QWidget* parent = nullptr);

    // The attendees on one line, the organiser marked.
    static std::string people(const MeetingInfo& meeting);

    const MeetingInfo& meeting() const { return meeting_; }
    ElidedLabel* title() const { return title_; }
    QLabel* when() const { return when_; }
    QLabel* attendees() const { return people_; }

private:
    MeetingInfo meeting_;
    ElidedLabel* title_;
    QLabel* when_;
    QLabel* people_;
};

}  // namespace norvex
