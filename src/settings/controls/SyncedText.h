#pragma once

#include <QLineEdit>
#include <QPlainTextEdit>

#include <cstdint>
#include <functional>

namespace norvex {

// Text fields over a text held elsewhere. Each edit goes out at once through `onEdited`; the held
// text comes back through showText(), which changes the field only when it differs, with the
// cursor where it was. With a limit (characters as a person sees them; below zero, none), an edit
// that would pass it keeps only what fits of what it inserted.

class SyncedLineEdit : public QLineEdit {
public:
    explicit SyncedLineEdit(const QString& placeholder, QWidget* parent = nullptr);

    void showText(const QString& text);
    void setLimit(std::int64_t limit) { limit_ = limit; }

    std::function<void(const QString& text)> onEdited = [](const QString&) {};

private:
    QString held_;
    std::int64_t limit_ = -1;
};

class SyncedTextEdit : public QPlainTextEdit {
public:
    explicit SyncedTextEdit(QWidget* parent = nullptr);

    void showText(const QString& text);
    void setLimit(std::int64_t limit) { limit_ = limit; }
    QString text() const { return held_; }

    std::function<void(const QString& text)> onEdited = [](const QString&) {};

private:
    void edited();

    QString held_;
    std::int64_t limit_ = -1;
    bool setting_ = false;
};

}  // namespace norvex
