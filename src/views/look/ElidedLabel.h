#pragma once

#include "views/look/ViewStyle.h"

#include <QWidget>

namespace norvex {

// One line of plain text that is cut with an ellipsis, at its end or in its middle, when the
// room is too small.
class ElidedLabel : public QWidget {
public:
    ElidedLabel(ViewStyle::TextStyle style, ViewStyle::Tone tone, Qt::TextElideMode mode = Qt::ElideRight,
                QWidget* parent = nullptr);

    void setText(const QString& text);
    // `lead` always shows whole; only `text` after it is cut when the room is too small.
    void setText(const QString& lead, const QString& text);
    void setTone(ViewStyle::Tone tone);
    void setSemibold(bool semibold);
    QString text() const { return lead_ + text_; }
    // What fits the current width.
    QString shownText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QString lead_;
    QString text_;
    ViewStyle::TextStyle style_;
    ViewStyle::Tone tone_;
    Qt::TextElideMode mode_;
};

}  // namespace norvex
