#pragma once

#include <QWidget>

#include <functional>
#include <string>
#include <vector>

class QAbstractButton;
class QButtonGroup;

namespace norvex {

// A segmented picker: an exclusive group of buttons over a value held elsewhere. It shows the held
// value only (-1: no segment on), so a choice the holder refuses springs back.
class SegmentedChoice : public QWidget {
public:
    explicit SegmentedChoice(const std::vector<std::string>& labels, QWidget* parent = nullptr);

    void setSelected(int index);
    int selected() const { return selected_; }
    QAbstractButton* segment(int index) const;

    std::function<void(int index)> onChosen = [](int) {};

private:
    void show(int index);

    QButtonGroup* group_;
    int selected_ = -1;
};

}  // namespace norvex
