/*
 * Declares the language menu. TranslateBarLook is the plain state the menu shows, translateBarLook
 * derives it from the store's values, and TranslateBar keeps the last look it rendered so
 * unchanged updates are skipped.
 */
#pragma once

#include "site/Translation.h"

#include <QWidget>

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QComboBox;
class QLabel;

namespace norvex {

class SessionStore;

// The language menu at the head of the transcript.
struct TranslateBarLook {
    struct Entry {
        std::string tag;
        std::string title;
        bool operator==(const Entry&) const = default;
    };
    std::vector<Entry> entries;  // "Off" first
    int selected = -1;           // none when the language in effect is not offered
    bool pausedNote = false;
    // Defaulted equality compares every field and entry, which is what lets render detect any
    // change with a single comparison.
    bool operator==(const TranslateBarLook&) const = default;
};

TranslateBarLook translateBarLook(const std::vector<TranslateLanguage>& options, const std::string& choice,
                                  const std::optional<std::string>& serverDefault, bool paused);

class TranslateBar : public QWidget {
public:
    explicit TranslateBar(std::shared_ptr<SessionStore> store, QWidget* parent = nullptr);

    const TranslateBarLook& look() const { return look_; }
    QComboBox* picker() const { return picker_; }
    QLabel* pausedNote() const { return paused_; }

private:
    void render();

    std::shared_ptr<SessionStore> store_;
    TranslateBarLook look_;
    QComboBox* picker_;
    QLabel* paused_;
};

}  // namespace norvex
