#pragma once

#include <QWidget>

#include <functional>
#include <string>

class QButtonGroup;
class QLabel;
class QToolButton;

namespace norvex {

// Shows and changes the assistant's mode in the call; says "text only" instead while the meeting
// bot speaks. Knows nothing of the store: its fields come in, the choice goes out through `set`.
class TavikModeRow : public QWidget {
public:
    using Set = std::function<void(const std::string& mode)>;

    TavikModeRow(std::string mode, bool whyBot, bool call, Set set, QWidget* parent = nullptr);
    // New field values, as the column hands them down.
    void setFields(std::string mode, bool whyBot, bool call);

    QLabel* label() const { return label_; }
    QLabel* textOnly() const { return textOnly_; }
    QWidget* picker() const { return picker_; }
    QToolButton* choice(const std::string& mode) const;

private:
    void render();

    std::string mode_;
    bool whyBot_;
    bool call_;
    Set set_;
    QLabel* label_;
    QLabel* textOnly_;
    QWidget* picker_;
    QButtonGroup* choices_;
};

}  // namespace norvex
