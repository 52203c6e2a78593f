#pragma once

#include <QTextDocument>
#include <QWidget>

#include <functional>
#include <map>

namespace norvex {

// Rich text that wraps to its width: a light stand-in for a word-wrapped QLabel where dozens are
// laid out at once. Its height is laid out once per width and remembered. Never interactive: a
// click calls `onClick`.
class RichText : public QWidget {
public:
    explicit RichText(QWidget* parent = nullptr);

    // `html` must already be escaped wherever it holds outside text.
    void setHtml(const QString& html);
    const QString& html() const { return html_; }
    QString plainText() const { return document_.toPlainText(); }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    std::function<void()> onClick = [] {};

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void forgetHeights();

    QString html_;
    mutable QTextDocument document_;
    mutable std::map<int, int> heights_;
};

}  // namespace norvex
