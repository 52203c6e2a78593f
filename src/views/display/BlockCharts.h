#pragma once

#include "site/Display.h"

#include <QtCharts/QChartView>

namespace norvex {

// A horizontal bar chart: the first bar on top, each with its value at its end.
class BarsChart : public QChartView {
public:
    BarsChart(std::vector<Display::Bar> bars, std::string unit, QWidget* parent = nullptr);

    // Where the annotation of bar `index` (in the block's order) is drawn, in this view.
    QRectF annotationRect(size_t index) const;
    QString annotation(size_t index) const;

protected:
    void drawForeground(QPainter* painter, const QRectF& rect) override;
    void changeEvent(QEvent* event) override;

private:
    void fitRange();
    void recolour();

    std::vector<Display::Bar> bars_;
    std::string unit_;
};

// A line chart over categories in first-appearance order, one colour per series.
class LineChart : public QChartView {
public:
    LineChart(const std::vector<Display::Series>& series, QWidget* parent = nullptr);

protected:
    void changeEvent(QEvent* event) override;

private:
    void recolour();
};

// The colour of line series `index`: the accent, then orange, purple and gray.
QColor lineSeriesColor(const QPalette& palette, size_t index);

}  // namespace norvex
