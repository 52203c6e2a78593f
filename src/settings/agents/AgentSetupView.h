#pragma once

#include "settings/look/AgentPageLook.h"

#include <QWidget>

#include <memory>
#include <optional>

class QPushButton;
class QStackedWidget;

namespace norvex {

class AgentForm;
class AgentGate;
class SessionStore;

// The page that adds agents to the running session: a header with Back and Done, then the gate,
// a spinner, the switched-off notice or the form, the first that applies. Each is built the first
// time it shows and kept.
class AgentSetupView : public QWidget {
public:
    explicit AgentSetupView(std::shared_ptr<SessionStore> store, QWidget* parent = nullptr);

    // Back, Done and Cancel: the session column again, without the error; the draft stays.
    static void leave(SessionStore& store);

    AgentPageContent content() const { return content_; }
    QPushButton* backButton() const { return back_; }
    QPushButton* doneButton() const { return done_; }
    QWidget* minimizeButton() const { return minimize_; }
    // Each is null until it first shows.
    AgentGate* gate() const { return gate_; }
    QWidget* spinner() const { return spinner_; }
    QWidget* switchedOff() const { return switchedOff_; }
    AgentForm* form() const { return form_; }

private:
    void render();
    QWidget* page(AgentPageContent content);

    std::shared_ptr<SessionStore> store_;
    std::optional<AgentPageContent> shown_;
    AgentPageContent content_ = AgentPageContent::form;
    QPushButton* back_;
    QPushButton* done_;
    QWidget* minimize_;
    QStackedWidget* stack_;
    AgentGate* gate_ = nullptr;
    QWidget* spinner_ = nullptr;
    QWidget* switchedOff_ = nullptr;
    AgentForm* form_ = nullptr;
};

}  // namespace norvex
