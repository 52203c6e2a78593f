#pragma once

#include "settings/look/TavikLook.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QPushButton;

namespace norvex {

class BoundCheckBox;
class ChoiceBox;
class SessionStore;
class SyncedLineEdit;

// The assistant's settings on the account: three switches and, for each field the site sent, a
// picker. Every change is written into the store's copy first, so the control shows it at once,
// then saved; the store reads the settings again after each save, so a refused one springs back.
class TavikSection : public QWidget {
public:
    explicit TavikSection(std::shared_ptr<SessionStore> store, QWidget* parent = nullptr);

    // The section comes into view: read the settings (also while it still shows nothing).
    void appear();

    BoundCheckBox* listensSwitch() const { return listens_; }
    BoundCheckBox* voiceSwitch() const { return voice_; }
    BoundCheckBox* liveSwitch() const { return live_; }
    QLabel* sameCallLine() const { return sameCall_; }
    QWidget* toolsGroup() const { return toolsGroup_; }
    ChoiceBox* toolsPicker() const { return tools_.box; }
    QWidget* namesRow() const { return namesRow_; }
    SyncedLineEdit* namesField() const { return names_; }
    QPushButton* saveNamesButton() const { return saveNames_; }
    ChoiceBox* stopPicker() const { return stop_.box; }
    ChoiceBox* quietPicker() const { return quiet_.box; }
    ChoiceBox* leavePicker() const { return leave_.box; }
    ChoiceBox* cameraPicker() const { return camera_.box; }
    QWidget* cameraGroup() const { return cameraGroup_; }

private:
    // A picker over one optional field of the settings.
    struct Picker {
        QWidget* row = nullptr;
        ChoiceBox* box = nullptr;
    };
    Picker picker(const std::string& title, const std::vector<Choice<std::string>>& entries,
                  std::optional<std::string> TavikPrefs::*field, std::function<void(const std::string&)> save,
                  QWidget* parent);
    void showPicker(const Picker& picker, const std::optional<TavikPickerLook>& look, QWidget* group);
    // Writes one field into the store's copy, when there is one.
    void write(const std::function<void(TavikPrefs&)>& change);
    void follow();

    std::shared_ptr<SessionStore> store_;
    std::optional<TavikLook> look_;

    BoundCheckBox* listens_;
    BoundCheckBox* voice_;
    BoundCheckBox* live_;
    QLabel* sameCall_;
    QWidget* toolsGroup_;
    Picker tools_;
    QWidget* namesRow_;
    SyncedLineEdit* names_;
    QPushButton* saveNames_;
    Picker stop_;
    Picker quiet_;
    Picker leave_;
    Picker camera_;
    QWidget* cameraGroup_;
};

}  // namespace norvex
