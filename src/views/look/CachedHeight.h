#pragma once

#include <QWidget>

#include <map>

namespace norvex {

// Holds one widget whose height follows its width (wrapped text) and remembers that height per
// width. A long list of such widgets in a scroll view is asked for the same heights over and over
// while it grows; this answers them without laying the text out again.
class CachedHeight : public QWidget {
public:
    explicit CachedHeight(QWidget* content, QWidget* parent = nullptr);

    QWidget* content() const { return content_; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* content_;
    mutable std::map<int, int> heights_;
};

}  // namespace norvex
