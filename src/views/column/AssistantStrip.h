#pragma once

#include "views/ViewContext.h"

#include <QWidget>

#include <memory>

class QLabel;
class QPushButton;

namespace norvex {

class SessionStore;

// The strip under the mode row while the assistant speaks or works, with the means to stop it.
class AssistantStrip : public QWidget {
public:
    AssistantStrip(std::shared_ptr<SessionStore> store, const ViewContext& context, QWidget* parent = nullptr);

    void setText(const std::string& text);
    QLabel* text() const { return text_; }
    QPushButton* stopButton() const { return stop_; }

private:
    QLabel* text_;
    QPushButton* stop_;
};

}  // namespace norvex
