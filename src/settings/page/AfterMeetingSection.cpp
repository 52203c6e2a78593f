/*
 * Builds the after-meeting section and keeps it in step with the store's record. The e-mail switch
 * reads and writes the store directly. The Slack fields instead edit a local AfterMeetingFields
 * copy, which only Save sends. Every field edit, server choice and accountSettingsChanged signal
 * runs follow(), which refills the fields only when the record's Slack part differs from the one
 * last filled from. follow() then shows the section only while a record exists and passes record
 * and fields to afterMeetingLook; content() touches widgets only when that look differs from the
 * last one. appear() and an account change both ask the store to load the record again.
 */
#include "settings/page/AfterMeetingSection.h"

#include "settings/controls/BoundCheckBox.h"
#include "settings/controls/ChoiceBox.h"
#include "settings/controls/PageParts.h"
#include "settings/controls/SyncedText.h"
#include "settings/page/SettingsBlocks.h"
#include "store/SessionStore.h"
#include "views/look/TextButton.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace norvex {

using namespace ViewStyle;

AfterMeetingSection::AfterMeetingSection(std::shared_ptr<SessionStore> store, QWidget* parent)
    : QWidget(parent), store_(std::move(store))
{
    auto* column = PageParts::column(this, 7);
    column->addWidget(PageParts::blockTitle("AFTER EACH MEETING", this));
    // The switch's callbacks capture the raw store pointer; store_ keeps the store alive while
    // this section, the switch's parent, exists.
    SessionStore* held = store_.get();
    email_ = new BoundCheckBox(
        QStringLiteral("Email the notes to everyone invited"),
        [held] { return held->afterMeeting() && held->afterMeeting()->emailGuests; },
        [held](bool on) { held->saveAfterMeeting(emailGuestsBody(on)); }, this);
    column->addWidget(email_);
    hint_ = PageParts::explanation("Connect Slack on your account page to post the notes to a channel.", this);
    column->addWidget(hint_);

    slackForm_ = new QWidget(this);
    auto* form = PageParts::column(slackForm_, 7);
    servers_ = new ChoiceBox();
    // The row indexes the servers of the last look shown, so a choice made before any look exists
    // or outside that list is ignored; follow() then recomputes the look with the new server.
    servers_->onChosen = [this](int row) {
        if (!look_ || row < 0 || row >= int(look_->servers.size())) return;
        fields_.server = look_->servers[size_t(row)].value;
        follow();
    };
    form->addWidget(pickerRow("Slack", servers_, slackForm_));
    channel_ = new SyncedLineEdit(QStringLiteral("Channel ID (C0123…)"), slackForm_);
    // Typing changes only the local fields; follow() re-derives the look so, for example, Save's
    // enabled state tracks the text.
    channel_->onEdited = [this](const QString& text) {
        fields_.channel = text.toStdString();
        follow();
    };
    form->addWidget(channel_);
    name_ = new SyncedLineEdit(QStringLiteral("Channel name (optional)"), slackForm_);
    name_->onEdited = [this](const QString& text) {
        fields_.name = text.toStdString();
        follow();
    };
    form->addWidget(name_);
    auto* buttons = new QWidget(slackForm_);
    auto* row = PageParts::row(buttons);
    save_ = new TextButton(QStringLiteral("Save"), TextButton::Kind::standard, buttons);
    // Save sends the fields as they stand; the section changes only once follow() sees the store's
    // record.
    connect(save_, &QPushButton::clicked, this, [this] { store_->saveAfterMeeting(slackSaveBody(fields_)); });
    row->addWidget(save_);
    remove_ = new TextButton(QStringLiteral("Remove"), TextButton::Kind::standard, buttons);
    // Remove sends a body built without the fields, so what is typed plays no part.
    connect(remove_, &QPushButton::clicked, this, [this] { store_->saveAfterMeeting(slackRemoveBody()); });
    row->addWidget(remove_);
    row->addStretch(1);
    form->addWidget(buttons);
    lastError_ = PageParts::explanation({}, slackForm_);
    form->addWidget(lastError_);
    column->addWidget(slackForm_);

    // A record the store already holds fills the fields at once.
    fill(store_->afterMeeting());
    // Any account settings change re-reads the record, which may refill the fields or just restyle
    // them.
    connect(store_.get(), &SessionStore::accountSettingsChanged, this, [this] { follow(); });
    reloadOnAccountChange(this, store_, [this] { store_->loadAfterMeeting(); });
    // look_ starts empty, so this first call applies every part of the look when a record is
    // already held.
    follow();
}

void AfterMeetingSection::appear()
{
    store_->loadAfterMeeting();
}

void AfterMeetingSection::fill(const std::optional<AfterMeeting>& record)
{
    // Remembering the Slack part filled from lets follow() tell a real change of channel or
    // servers from any other change of the record.
    filledFrom_ = SlackPart::of(record);
    fields_ = AfterMeetingFields::from(record);
    channel_->showText(qs(fields_.channel));
    name_->showText(qs(fields_.name));
}

void AfterMeetingSection::follow()
{
    const std::optional<AfterMeeting>& record = store_->afterMeeting();
    // Example: a record change that only flips emailGuests leaves the Slack part equal, so the
    // channel text being typed survives.
    if (SlackPart::of(record) != filledFrom_) fill(record);
    setVisible(record.has_value());
    // The switch re-reads the store through its getter, so it is refreshed on every follow, not
    // only when the look changes.
    email_->refresh();
    if (record) content(*record);
}

void AfterMeetingSection::content(const AfterMeeting& record)
{
    AfterMeetingLook look = afterMeetingLook(record, fields_);
    // An equal look leaves every widget alone, which keeps the picker and buttons from being reset
    // on each keystroke.
    if (look_ == look) return;
    look_ = std::move(look);
    hint_->setVisible(!look_->slackForm);
    slackForm_->setVisible(look_->slackForm);
    // Labels are set before the selection so the index refers to the new list.
    servers_->setLabels(choiceLabels(look_->servers));
    servers_->setSelected(look_->serverIndex);
    save_->setEnabled(look_->saveEnabled);
    remove_->setVisible(look_->removeShown);
    // No error line shows an empty text.
    showText(lastError_, look_->lastErrorLine.value_or(""));
}

}  // namespace norvex
