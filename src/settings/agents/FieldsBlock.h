#pragma once

#include "settings/look/AgentFormLook.h"

#include <QWidget>

#include <memory>
#include <optional>

class QLabel;

namespace norvex {

class BoundCheckBox;
class ChoiceBox;
class SegmentedChoice;
class SessionStore;
class SyncedLineEdit;
class SyncedTextEdit;

// The draft's name, instructions (with a counter), pace, model and web access. Every edit goes to
// the store's draft at once. The name and the instructions are held to the site's limits: an edit
// past one keeps what fits, and a draft that arrives too long (a chip, a designed agent) is cut.
class FieldsBlock : public QWidget {
public:
    explicit FieldsBlock(std::shared_ptr<SessionStore> store, QWidget* parent = nullptr);

    SyncedLineEdit* nameField() const { return name_; }
    SyncedTextEdit* instructionsEditor() const { return instructions_; }
    QLabel* counter() const { return counter_; }
    SegmentedChoice* pacePicker() const { return pace_; }
    ChoiceBox* modelPicker() const { return model_; }
    BoundCheckBox* webSwitch() const { return web_; }

private:
    void follow();
    // Writes one field of the draft.
    void edit(const std::function<void(AgentDraft&)>& change);

    std::shared_ptr<SessionStore> store_;
    std::optional<ModelPickerLook> modelLook_;
    SyncedLineEdit* name_;
    SyncedTextEdit* instructions_;
    QLabel* counter_;
    SegmentedChoice* pace_;
    ChoiceBox* model_;
    BoundCheckBox* web_;
};

}  // namespace norvex
