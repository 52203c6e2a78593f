#include "settings/controls/ChoiceBox.h"

#include "views/look/ViewStyle.h"

#include <QStandardItemModel>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QWheelEvent>

namespace norvex {

namespace {

// The styles draw the value a pixel in from each side of the field.
constexpr int kValueInset = 1;

}  // namespace

ChoiceBox::ChoiceBox(QWidget* parent) : QComboBox(parent)
{
    setFont(ViewStyle::styledFont(font(), ViewStyle::TextStyle::caption));
    // Narrow windows: the box takes the room its row leaves and elides a longer entry.
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(6);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setCurrentIndex(-1);
    connect(this, &QComboBox::activated, this, [this](int row) {
        onChosen(row);
        const QSignalBlocker quiet(this);
        setCurrentIndex(selected_);
    });
}

void ChoiceBox::setRows(const std::vector<Row>& rows)
{
    if (rows == rows_) return;
    rows_ = rows;
    ++fills_;
    const QSignalBlocker quiet(this);
    clear();
    auto* items = qobject_cast<QStandardItemModel*>(model());
    for (size_t i = 0; i < rows.size(); ++i) {
        addItem(QString::fromStdString(rows[i].label));
        if (rows[i].heading && items) {
            QStandardItem* item = items->item(int(i));
            item->setFlags(Qt::NoItemFlags);
            QFont bold = item->font();
            bold.setWeight(QFont::DemiBold);
            item->setFont(bold);
        }
    }
    setCurrentIndex(selected_ < int(rows.size()) ? selected_ : -1);
    updateGeometry();
}

void ChoiceBox::setLabels(const std::vector<std::string>& labels)
{
    std::vector<Row> rows;
    rows.reserve(labels.size());
    for (const std::string& label : labels) rows.push_back({label, false});
    setRows(rows);
}

void ChoiceBox::setSelected(int row)
{
    selected_ = row >= 0 && row < int(rows_.size()) ? row : -1;
    if (currentIndex() == selected_) return;
    const QSignalBlocker quiet(this);
    setCurrentIndex(selected_);
    updateGeometry();
}

QString ChoiceBox::shownText() const
{
    QStyleOptionComboBox option;
    initStyleOption(&option);
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    return fontMetrics().elidedText(option.currentText, Qt::ElideRight, field.width() - 2 * kValueInset);
}

QSize ChoiceBox::sizeHint() const
{
    const QSize least = QComboBox::sizeHint();
    QStyleOptionComboBox option;
    initStyleOption(&option);
    const QSize value(fontMetrics().horizontalAdvance(option.currentText) + 2 * kValueInset, least.height());
    const QSize whole = style()->sizeFromContents(QStyle::CT_ComboBox, &option, value, this);
    return {std::max(least.width(), whole.width()), least.height()};
}

void ChoiceBox::paintEvent(QPaintEvent*)
{
    // As the box draws itself, with the value cut to fit: the styles clip it without a mark.
    QStylePainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    QStyleOptionComboBox option;
    initStyleOption(&option);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    option.currentText = shownText();
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

void ChoiceBox::wheelEvent(QWheelEvent* event)
{
    // Saves go out on every choice: scrolling past a picker must not make one.
    event->ignore();
}

}  // namespace norvex
