#pragma once

#include "settings/look/AfterMeetingLook.h"

#include <QWidget>

#include <memory>
#include <optional>

class QLabel;
class QPushButton;

namespace norvex {

class BoundCheckBox;
class ChoiceBox;
class SessionStore;
class SyncedLineEdit;

// Where the notes go after a meeting: e-mail to everyone invited and a Slack channel. Shown only
// while the store holds the account's record. The channel fields are the section's own until Save;
// they are filled from the record when it is built and whenever the record's Slack part (the
// channel set, the servers offered) changes, so other changes never wipe what is being typed.
class AfterMeetingSection : public QWidget {
public:
    explicit AfterMeetingSection(std::shared_ptr<SessionStore> store, QWidget* parent = nullptr);

    // The section comes into view: read the record.
    void appear();
    // Loads the three fields from a record.
    void fill(const std::optional<AfterMeeting>& record);
    const AfterMeetingFields& fields() const { return fields_; }

    BoundCheckBox* emailSwitch() const { return email_; }
    QLabel* hint() const { return hint_; }
    QWidget* slackForm() const { return slackForm_; }
    ChoiceBox* serverPicker() const { return servers_; }
    SyncedLineEdit* channelField() const { return channel_; }
    SyncedLineEdit* nameField() const { return name_; }
    QPushButton* saveButton() const { return save_; }
    QPushButton* removeButton() const { return remove_; }
    QLabel* lastError() const { return lastError_; }

private:
    void follow();
    void content(const AfterMeeting& record);

    std::shared_ptr<SessionStore> store_;
    AfterMeetingFields fields_;
    std::optional<SlackPart> filledFrom_;
    std::optional<AfterMeetingLook> look_;

    BoundCheckBox* email_;
    QLabel* hint_;
    QWidget* slackForm_;
    ChoiceBox* servers_;
    SyncedLineEdit* channel_;
    SyncedLineEdit* name_;
    QPushButton* save_;
    QPushButton* remove_;
    QLabel* lastError_;
};

}  // namespace norvex
