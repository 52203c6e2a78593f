#pragma once

#include "settings/look/SettingsLook.h"
#include "settings/page/PrefBinding.h"

#include <QWidget>

#include <initializer_list>
#include <memory>
#include <optional>
#include <string>

class QPushButton;
class QScrollArea;

namespace norvex {

class AboutBlock;
class AccountBlock;
class AfterMeetingSection;
class KeepBlock;
class RecordingBlock;
class RouterSection;
class SettingsRow;
class StartBlock;
class TavikSection;
class ThisAppBlock;
class ToastOverlay;

// The settings page: the idle window's only page and the session window's second. Everything it
// shows comes from the store, everything it does is a store operation or one of its callbacks.
// The page's blocks each change only when their part of the look changed, so a toast or a
// keystroke elsewhere rebuilds nothing.
class SettingsView : public QWidget {
public:
    static constexpr int kToastOffset = 44;

    // `cancelWindowSeconds`: the time an automatic recording can be cancelled in, as the switch names it.
    SettingsView(std::shared_ptr<SessionStore> store, int cancelWindowSeconds, QWidget* parent = nullptr);

    // One switch over the store's prefs.
    static PrefBinding on(std::shared_ptr<SessionStore> store, Pref pref);
    // One titled block of the page; its widgets become the block's.
    static QWidget* section(const std::string& title, std::initializer_list<QWidget*> content);
    // One line of symbol, title and control.
    static SettingsRow* row(const std::string& title, const std::string& symbol, QWidget* control);

    QPushButton* backButton() const { return back_; }
    QWidget* backSpacer() const { return backSpacer_; }
    QWidget* minimizeButton() const { return minimize_; }
    QScrollArea* scrollArea() const { return scroll_; }
    StartBlock* startBlock() const { return start_; }
    AccountBlock* accountBlock() const { return account_; }
    KeepBlock* keepBlock() const { return keep_; }
    AfterMeetingSection* afterMeeting() const { return afterMeeting_; }
    TavikSection* tavik() const { return tavik_; }
    RouterSection* router() const { return router_; }
    RecordingBlock* recordingBlock() const { return recording_; }
    ThisAppBlock* thisAppBlock() const { return thisApp_; }
    AboutBlock* aboutBlock() const { return about_; }
    ToastOverlay* toast() const { return toast_; }

protected:
    // The account sections read their records each time the page comes into view.
    void showEvent(QShowEvent* event) override;

private:
    void render();

    std::shared_ptr<SessionStore> store_;
    int cancelWindowSeconds_;
    std::optional<SettingsInputs> shown_;

    QPushButton* back_;
    QWidget* backSpacer_;
    QWidget* minimize_;
    QScrollArea* scroll_;
    StartBlock* start_;
    AccountBlock* account_;
    KeepBlock* keep_;
    AfterMeetingSection* afterMeeting_;
    TavikSection* tavik_;
    RouterSection* router_;
    RecordingBlock* recording_;
    ThisAppBlock* thisApp_;
    AboutBlock* about_;
    ToastOverlay* toast_;
};

}  // namespace norvex
