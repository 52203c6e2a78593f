#pragma once

#include "store/records/SessionAgent.h"
#include "views/look/KeyedWidgets.h"

#include <QWidget>

#include <memory>
#include <string>

class QAbstractButton;
class QLabel;
class QVBoxLayout;

namespace norvex {

class SessionStore;

// The session's agents, the assistant's included, each with a button that removes it; shown only
// while the session has agents.
class InSessionBlock : public QWidget {
public:
    explicit InSessionBlock(std::shared_ptr<SessionStore> store, QWidget* parent = nullptr);

    QLabel* title() const { return title_; }
    // The row of the agent with `id`, and its remove button; null when there is none.
    QWidget* row(const std::string& id) const { return rows_.widget(id); }
    QAbstractButton* removeButton(const std::string& id) const;

private:
    void follow();
    QWidget* makeRow(const SessionAgent& agent);

    std::shared_ptr<SessionStore> store_;
    QLabel* title_;
    QVBoxLayout* column_;
    KeyedWidgets<SessionAgent> rows_;
};

}  // namespace norvex
