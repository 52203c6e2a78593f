#pragma once

#include <QComboBox>

#include <functional>
#include <string>
#include <vector>

namespace norvex {

// A menu picker over a value held elsewhere. Its rows are refilled only when they change, so an
// open menu is never pulled away; it always shows the held value, so a choice that the holder has
// not taken yet springs back; -1 shows no selection. The wheel scrolls the page, not the value. It
// would like room for the whole value; a value wider than the box ends in an ellipsis.
class ChoiceBox : public QComboBox {
public:
    struct Row {
        std::string label;
        bool heading = false;  // a section title that cannot be chosen
        bool operator==(const Row&) const = default;
    };

    explicit ChoiceBox(QWidget* parent = nullptr);

    void setRows(const std::vector<Row>& rows);
    void setLabels(const std::vector<std::string>& labels);
    void setSelected(int row);
    const std::vector<Row>& rows() const { return rows_; }
    int selected() const { return selected_; }
    // How often the rows were filled in, for the check that nothing refills them needlessly.
    int fillCount() const { return fills_; }
    // The value as the box shows it, cut to its width.
    QString shownText() const;

    QSize sizeHint() const override;

    // Called with the row the person chose; the box then shows the held value again.
    std::function<void(int row)> onChosen = [](int) {};

protected:
    void wheelEvent(QWheelEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<Row> rows_;
    int selected_ = -1;
    int fills_ = 0;
};

}  // namespace norvex
