#pragma once

#include "settings/look/SettingsLook.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace norvex {

class BoundCheckBox;
class ElidedLabel;
class SessionStore;
class SymbolLabel;

// Makes `block` a titled section of the page: the title in capitals over a column with 7 pt between
// its rows; returns the column.
QVBoxLayout* makeSection(QWidget* block, const std::string& title);

// Calls `load` whenever the store's account changes, as long as `owner` lives: the account
// sections read their record again for the new account.
void reloadOnAccountChange(QWidget* owner, const std::shared_ptr<SessionStore>& store, std::function<void()> load);

// A picker with its title before it, as the account sections show them; the picker takes the rest of
// the line, or a line of its own where its value would not fit beside the title.
QWidget* pickerRow(const std::string& title, QWidget* picker, QWidget* parent);

// One line of the settings page: a symbol in the accent, a title cut in the middle when too long,
// and a control at the end.
class SettingsRow : public QWidget {
public:
    SettingsRow(const std::string& title, const std::string& symbol, QWidget* control, QWidget* parent = nullptr);
    void setTitle(const std::string& title);
    void setSymbol(const std::string& symbol);
    QString title() const;
    const std::string& symbol() const;

private:
    SymbolLabel* symbol_;
    ElidedLabel* title_;
};

// The blocks of the settings page that read the store's prefs. Each shows its part of the page's
// look and changes its widgets only when that part changed.

// The recording block at the top: a start button, or the recording's state with pause and stop.
class StartBlock : public QWidget {
public:
    explicit StartBlock(const std::shared_ptr<SessionStore>& store, QWidget* parent = nullptr);
    void apply(const StartBlockLook& look);

    QPushButton* startButton() const { return start_; }
    QWidget* statusRow() const { return statusRow_; }
    SymbolLabel* dot() const { return dot_; }
    QLabel* status() const { return status_; }
    QPushButton* pauseButton() const { return pause_; }
    QPushButton* stopButton() const { return stop_; }
    QLabel* note() const { return note_; }

private:
    StartBlockLook look_;
    QPushButton* start_;
    QWidget* statusRow_;
    SymbolLabel* dot_;
    QLabel* status_;
    QPushButton* pause_;
    QPushButton* stop_;
    QLabel* note_;
};

class AccountBlock : public QWidget {
public:
    explicit AccountBlock(const std::shared_ptr<SessionStore>& store, QWidget* parent = nullptr);
    void apply(const AccountLook& look);

    SettingsRow* accountRow() const { return accountRow_; }
    QPushButton* signInButton() const { return signIn_; }
    QPushButton* signOutButton() const { return signOut_; }
    SettingsRow* notesBotRow() const { return notesBotRow_; }
    QPushButton* notesBotButton() const { return notesBot_; }
    QLabel* explanation() const { return explanation_; }

private:
    AccountLook look_;
    SettingsRow* accountRow_;
    QPushButton* signIn_;
    QPushButton* signOut_;
    SettingsRow* notesBotRow_;
    QPushButton* notesBot_;
    QLabel* explanation_;
};

class KeepBlock : public QWidget {
public:
    explicit KeepBlock(const std::shared_ptr<SessionStore>& store, QWidget* parent = nullptr);
    void apply(const KeepLook& look);

    BoundCheckBox* audio() const { return audio_; }
    BoundCheckBox* video() const { return video_; }

private:
    BoundCheckBox* audio_;
    BoundCheckBox* video_;
};

class RecordingBlock : public QWidget {
public:
    explicit RecordingBlock(const std::shared_ptr<SessionStore>& store, QWidget* parent = nullptr);
    void apply(const RecordingLook& look);

    BoundCheckBox* autoRecord() const { return autoRecord_; }
    BoundCheckBox* keyScreens() const { return keyScreens_; }
    QPushButton* screenButton() const { return screen_; }
    QPushButton* accessibilityButton() const { return accessibility_; }
    QLabel* accessibilityExplanation() const { return accessibilityNote_; }

private:
    RecordingLook look_;
    BoundCheckBox* autoRecord_;
    BoundCheckBox* keyScreens_;
    QPushButton* screen_;
    QPushButton* accessibility_;
    QLabel* accessibilityNote_;
};

class ThisAppBlock : public QWidget {
public:
    explicit ThisAppBlock(const std::shared_ptr<SessionStore>& store, QWidget* parent = nullptr);
    void apply(const ThisAppLook& look);

    BoundCheckBox* showWindow() const { return showWindow_; }
    BoundCheckBox* login() const { return login_; }

private:
    BoundCheckBox* showWindow_;
    BoundCheckBox* login_;
};

class AboutBlock : public QWidget {
public:
    explicit AboutBlock(const std::shared_ptr<SessionStore>& store, QWidget* parent = nullptr);
    void apply(const AboutLook& look);

    SettingsRow* siteRow() const { return siteRow_; }
    QPushButton* openSiteButton() const { return openSite_; }
    QPushButton* latestButton() const { return latest_; }
    QPushButton* aboutButton() const { return about_; }
    QLabel* version() const { return version_; }

private:
    AboutLook look_;
    SettingsRow* siteRow_;
    QPushButton* openSite_;
    QPushButton* latest_;
    QPushButton* about_;
    QLabel* version_;
};

}  // namespace norvex
