#pragma once

#include "settings/look/RouterLook.h"

#include <QWidget>

#include <memory>
#include <optional>

namespace norvex {

class ChoiceBox;
class SessionStore;

// How often the agents check the talk: the account's pace as a picker, shown only while the store
// holds it. The picker shows the store's pace, so a choice shows once the site has answered.
class RouterSection : public QWidget {
public:
    explicit RouterSection(std::shared_ptr<SessionStore> store, QWidget* parent = nullptr);

    // The section comes into view: read the pace.
    void appear();
    ChoiceBox* picker() const { return picker_; }

private:
    void follow();

    std::shared_ptr<SessionStore> store_;
    std::optional<RouterLook> look_;
    ChoiceBox* picker_;
};

}  // namespace norvex
