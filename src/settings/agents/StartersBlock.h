#pragma once

#include "settings/look/AgentFormLook.h"

#include <QWidget>

#include <memory>
#include <optional>

class QLabel;

namespace norvex {

class FlowChips;
class SessionStore;

// "Start from": a chip per ready-made and saved agent; a click makes it the draft, whole.
class StartersBlock : public QWidget {
public:
    explicit StartersBlock(std::shared_ptr<SessionStore> store, QWidget* parent = nullptr);

    FlowChips* chips() const { return chips_; }
    QLabel* noneOffered() const { return none_; }
    QLabel* signInToKeep() const { return signIn_; }

private:
    void follow();

    std::shared_ptr<SessionStore> store_;
    std::optional<StartersLook> look_;
    FlowChips* chips_;
    QLabel* none_;
    QLabel* signIn_;
};

}  // namespace norvex
