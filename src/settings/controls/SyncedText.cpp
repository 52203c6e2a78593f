/*
 * Two text fields keep held_ as the last text they reported or were shown. Each edit by a person
 * is passed through limitEdit against that held text before it goes out through onEdited. When the
 * limit trims an edit, the field is rewritten with the trimmed text and the cursor that limitEdit
 * returns. showText rewrites the field only when the text differs, and clamps the old cursor to
 * the new length.
 */
#include "settings/controls/SyncedText.h"

#include "settings/look/TextLimit.h"
#include "views/look/ViewStyle.h"

#include <algorithm>

namespace norvex {

SyncedLineEdit::SyncedLineEdit(const QString& placeholder, QWidget* parent) : QLineEdit(parent)
{
    setPlaceholderText(placeholder);
    setFont(ViewStyle::styledFont(font(), ViewStyle::TextStyle::caption));
    // textEdited fires only for typing, not for setText, so the rewrite below does not come back
    // into this handler.
    connect(this, &QLineEdit::textEdited, this, [this](const QString& typed) {
        const LimitedEdit edit = limitEdit(held_, typed, cursorPosition(), limit_);
        if (edit.changed) {
            setText(edit.text);
            setCursorPosition(edit.cursor);
        }
        // The held text is updated even when nothing was trimmed, so the next edit is measured
        // against it.
        held_ = edit.text;
        onEdited(edit.text);
    });
}

void SyncedLineEdit::showText(const QString& text)
{
    held_ = text;
    if (this->text() == text) return;
    const int cursor = cursorPosition();
    setText(text);
    setCursorPosition(std::min(cursor, int(text.size())));
}

SyncedTextEdit::SyncedTextEdit(QWidget* parent) : QPlainTextEdit(parent)
{
    setTabChangesFocus(true);
    // textChanged also fires for setPlainText, so setting_ marks those writes and keeps them from
    // being taken as edits.
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (!setting_) edited();
    });
}

void SyncedTextEdit::edited()
{
    const QString typed = toPlainText();
    // A text equal to what is already held has nothing new to report.
    if (typed == held_) return;
    const LimitedEdit edit = limitEdit(held_, typed, textCursor().position(), limit_);
    if (edit.changed) {
        setting_ = true;
        setPlainText(edit.text);
        setting_ = false;
        QTextCursor cursor = textCursor();
        // The position is clamped so that a cursor past the end of the trimmed text cannot be set.
        cursor.setPosition(std::min(edit.cursor, int(edit.text.size())));
        setTextCursor(cursor);
    }
    held_ = edit.text;
    onEdited(edit.text);
}

void SyncedTextEdit::showText(const QString& text)
{
    held_ = text;
    if (toPlainText() == text) return;
    const int position = textCursor().position();
    setting_ = true;
    setPlainText(text);
    setting_ = false;
    QTextCursor cursor = textCursor();
    cursor.setPosition(std::min(position, int(text.size())));
    setTextCursor(cursor);
}

}  // namespace norvex
