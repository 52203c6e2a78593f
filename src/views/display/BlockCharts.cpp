/*
 * Builds two Qt Charts views for display blocks. One is a horizontal bar chart whose per-bar value
 * annotations are drawn in the view's foreground. The other is a line chart whose series share one
 * category axis. Both start from a bare chart with no backgrounds, margins, legend or animation,
 * in a view with no fill and no scroll bars, at a fixed height. Both recolour from the palette on
 * construction and on each palette change. Site text is HTML-escaped and repeated labels are made
 * distinct before they reach a category axis.
 */
#include "views/display/BlockCharts.h"

#include "views/display/BlockLook.h"
#include "views/look/Color.h"
#include "views/look/ViewStyle.h"

#include <QEvent>
#include <QGraphicsLayout>
#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBarSet>
#include <QtCharts/QCategoryAxis>
#include <QtCharts/QHorizontalBarSeries>
#include <QtCharts/QLegendMarker>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>

#include <algorithm>
#include <map>

namespace norvex {

using namespace ViewStyle;

namespace {

// Qt Charts reads axis labels and legend names as HTML: site text goes in escaped, or a label
// such as <img src=...> would load a local file.
QString chartText(const std::string& siteText)
{
    return QString::fromStdString(siteText).toHtmlEscaped();
}

// Category axes need distinct, non-empty names; invisible marks tell repeated labels apart.
QStringList distinctLabels(const std::vector<QString>& labels)
{
    QStringList out;
    std::map<QString, int> seen;
    for (const QString& label : labels) {
        const int repeat = seen[label]++;
        // Example: "A", "A", "" become "A", "A" plus one zero-width space, and "" plus one. A
        // second empty label would get two.
        out << label + QString(repeat + (label.isEmpty() ? 1 : 0), QChar(0x200B));
    }
    return out;
}

QChart* bareChart()
{
    auto* chart = new QChart();
    chart->setBackgroundVisible(false);
    chart->setPlotAreaBackgroundVisible(false);
    chart->setMargins(QMargins(0, 0, 0, 0));
    // Chart margins and layout margins are both zeroed so the plot reaches the view's edges.
    chart->layout()->setContentsMargins(0, 0, 0, 0);
    chart->setBackgroundRoundness(0);
    chart->legend()->setVisible(false);
    chart->setAnimationOptions(QChart::NoAnimation);
    return chart;
}

void prepareView(QChartView* view)
{
    view->setRenderHint(QPainter::Antialiasing);
    view->setFrameShape(QFrame::NoFrame);
    // The window shows through: no fill of the view's own.
    view->setBackgroundBrush(Qt::NoBrush);
    view->viewport()->setAutoFillBackground(false);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The height is fixed because each chart sets it with setFixedHeight.
    view->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void colourAxis(QAbstractAxis* axis, const QPalette& palette, const QFont& font)
{
    axis->setLabelsBrush(palette.color(QPalette::Text));
    axis->setLabelsFont(font);
    // Axis lines use the secondary colour at half opacity and grid lines at a fifth.
    axis->setLinePenColor(Color::withOpacity(Color::secondary(palette), 0.5));
    axis->setGridLineColor(Color::withOpacity(Color::secondary(palette), 0.2));
}

}  // namespace

QColor lineSeriesColor(const QPalette& palette, size_t index)
{
    // The first three series get distinct colours, and only teal follows the palette. Every series
    // from index 3 on is gray.
    switch (index) {
        case 0:
            return Color::teal(palette);
        case 1:
            return Color::orange();
        case 2:
            return Color::purple();
        default:
            return Color::gray();
    }
}

BarsChart::BarsChart(std::vector<Display::Bar> bars, std::string unit, QWidget* parent)
    : QChartView(parent), bars_(std::move(bars)), unit_(std::move(unit))
{
    prepareView(this);
    QChart* chart = bareChart();
    auto* series = new QHorizontalBarSeries(chart);
    auto* set = new QBarSet(QStringLiteral("Value"), series);
    // Category 0 is drawn at the bottom, so the bars go in from the last.
    std::vector<QString> labels;
    // Example: bars A, B, C go in as C, B, A, so A is category 2 and is drawn at the top.
    for (auto bar = bars_.rbegin(); bar != bars_.rend(); ++bar) {
        *set << bar->value;
        labels.push_back(chartText(bar->label));
    }
    series->append(set);
    series->setBarWidth(0.7);
    chart->addSeries(series);

    auto* categories = new QBarCategoryAxis(chart);
    categories->append(distinctLabels(labels));
    categories->setTruncateLabels(false);
    categories->setGridLineVisible(false);
    chart->addAxis(categories, Qt::AlignLeft);
    series->attachAxis(categories);

    auto* values = new QValueAxis(chart);
    // The value axis is hidden; fitRange sets its range.
    values->setVisible(false);
    chart->addAxis(values, Qt::AlignBottom);
    series->attachAxis(values);

    setChart(chart);
    setFixedHeight(BlockLook::barsChartHeight(bars_.size()));
    // The range depends on the plot width, so it is refitted whenever the plot area changes.
    connect(chart, &QChart::plotAreaChanged, this, [this] { fitRange(); });
    recolour();
    fitRange();
}

void BarsChart::fitRange()
{
    auto axes = chart()->axes(Qt::Horizontal);
    if (axes.isEmpty()) return;
    auto* values = static_cast<QValueAxis*>(axes.first());
    double low = 0;
    double high = 0;
    for (const auto& bar : bars_) {
        low = std::min(low, bar.value);
        high = std::max(high, bar.value);
    }
    // The range always includes zero. All-zero bars give 0..1 rather than an empty range.
    if (high <= low) high = low + 1;
    // Leaves room after the longest bar for its annotation.
    const double width = chart()->plotArea().width();
    const double room = BlockLook::kBarAnnotationRoom;
    // Example: values 0..50 with plot width w = 3r, where r is the annotation room. high becomes
    // 50·3r/2r = 75, so the longest bar ends r pixels short of the edge. Below 1.5r of width no
    // room is made.
    if (width > room * 1.5) high = low + (high - low) * width / (width - room);
    // The range is set only on a change, so repeated plot-area signals leave an equal range alone.
    if (values->min() != low || values->max() != high) values->setRange(low, high);
}

QString BarsChart::annotation(size_t index) const
{
    // at() throws for an index past the bars.
    return QString::fromStdString(BlockLook::barAnnotation(bars_.at(index).value, unit_));
}

QRectF BarsChart::annotationRect(size_t index) const
{
    // An out-of-range index or a chart without series gives an empty rectangle.
    if (index >= bars_.size() || chart()->series().isEmpty()) return {};
    QAbstractSeries* series = chart()->series().first();
    // Reversed like the insertion: bar 0 sits at the highest category.
    const double row = double(bars_.size() - 1 - index);
    // A negative bar's annotation starts at zero rather than at the bar's end.
    const QPointF end = chart()->mapToPosition(QPointF(std::max(0.0, bars_[index].value), row), series);
    const QFontMetricsF metrics(styledFont(font(), TextStyle::caption2));
    // drawForeground paints with its transform reset, so the point goes from chart to scene to
    // view coordinates.
    const QPointF inView = mapFromScene(chart()->mapToScene(end));
    // The text starts 4 px after the bar's end, centred on it vertically.
    return QRectF(inView.x() + 4, inView.y() - metrics.height() / 2, metrics.horizontalAdvance(annotation(index)) + 1,
                  metrics.height());
}

void BarsChart::drawForeground(QPainter* painter, const QRectF&)
{
    painter->save();
    painter->resetTransform();
    QFont font = styledFont(this->font(), TextStyle::caption2);
    font.setStyleHint(QFont::Monospace);
    painter->setFont(font);
    painter->setPen(Color::secondary(palette()));
    for (size_t i = 0; i < bars_.size(); ++i) {
        painter->drawText(annotationRect(i), Qt::AlignLeft | Qt::AlignVCenter, annotation(i));
    }
    painter->restore();
}

void BarsChart::recolour()
{
    for (QAbstractSeries* series : chart()->series()) {
        // The cast holds because the constructor adds only one series, a horizontal bar series.
        for (QBarSet* set : static_cast<QHorizontalBarSeries*>(series)->barSets()) {
            set->setColor(Color::teal(palette()));
            set->setBorderColor(Qt::transparent);
        }
    }
    for (QAbstractAxis* axis : chart()->axes()) colourAxis(axis, palette(), styledFont(font(), TextStyle::caption));
}

void BarsChart::changeEvent(QEvent* event)
{
    QChartView::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) recolour();
}

LineChart::LineChart(const std::vector<Display::Series>& series, QWidget* parent) : QChartView(parent)
{
    prepareView(this);
    QChart* chart = bareChart();
    const std::vector<std::string> categories = BlockLook::lineCategories(series);
    std::map<std::string, size_t> position;
    // Maps each category name to its x index, shared by every series.
    for (size_t i = 0; i < categories.size(); ++i) position[categories[i]] = i;

    auto* xAxis = new QCategoryAxis(chart);
    xAxis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    xAxis->setTruncateLabels(false);
    std::vector<QString> labels;
    // Only the indices chosen by labelledCategories get axis labels, each placed on its category's
    // value.
    const auto labelled = BlockLook::labelledCategories(categories.size());
    for (size_t index : labelled) labels.push_back(chartText(categories[index]));
    const QStringList names = distinctLabels(labels);
    for (size_t i = 0; i < labelled.size(); ++i) xAxis->append(names[int(i)], double(labelled[i]));
    // The range is at least 0..1, so a single category still gives a non-degenerate axis.
    xAxis->setRange(0, std::max<double>(1, double(categories.size()) - 1));
    chart->addAxis(xAxis, Qt::AlignBottom);

    auto* yAxis = new QValueAxis(chart);
    double low = 0;
    double high = 0;
    // The first point seeds both bounds; without it, low and high would stay pinned to zero.
    bool any = false;
    for (const auto& one : series)
        for (const auto& point : one.points) {
            low = any ? std::min(low, point.y) : point.y;
            high = any ? std::max(high, point.y) : point.y;
            any = true;
        }
    // All points equal, or no points, widens the range by 1 each way: all y = 5 gives 4..6, and no
    // points give −1..1.
    if (high <= low) {
        low -= 1;
        high += 1;
    }
    yAxis->setRange(low, high);
    // Rounds the range outward to tidy tick values.
    yAxis->applyNiceNumbers();
    yAxis->setLabelFormat(QStringLiteral("%g"));
    // In the chart's fixed height the value labels stand close together; Qt Charts would cut each to "…".
    yAxis->setTruncateLabels(false);
    chart->addAxis(yAxis, Qt::AlignLeft);

    for (const auto& one : series) {
        auto* line = new QLineSeries(chart);
        line->setName(chartText(one.name));
        for (const auto& point : one.points) line->append(double(position[point.x]), point.y);
        chart->addSeries(line);
        line->attachAxis(xAxis);
        line->attachAxis(yAxis);
    }
    // Room for the last category's label, which stands centred on the plot's edge.
    chart->setMargins(QMargins(0, 0, 14, 0));
    chart->legend()->setVisible(BlockLook::lineLegendVisible(series));
    chart->legend()->setAlignment(Qt::AlignBottom);
    setChart(chart);
    setFixedHeight(BlockLook::kLineChartHeight);
    recolour();
}

void LineChart::recolour()
{
    const auto all = chart()->series();
    for (int i = 0; i < all.size(); ++i) {
        auto* line = static_cast<QLineSeries*>(all[i]);
        // Series colours follow insertion order, each pen 2 px wide.
        QPen pen(lineSeriesColor(palette(), size_t(i)), 2);
        line->setPen(pen);
    }
    for (QAbstractAxis* axis : chart()->axes()) colourAxis(axis, palette(), styledFont(font(), TextStyle::caption2));
    chart()->legend()->setLabelColor(palette().color(QPalette::Text));
    chart()->legend()->setFont(styledFont(font(), TextStyle::caption));
}

void LineChart::changeEvent(QEvent* event)
{
    QChartView::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) recolour();
}

}  // namespace norvex
