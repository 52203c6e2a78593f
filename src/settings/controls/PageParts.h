#pragma once

#include "views/look/TextButton.h"
#include "views/look/ViewStyle.h"

#include <QWidget>

#include <string>

class QHBoxLayout;
class QPlainTextEdit;
class QVBoxLayout;

namespace norvex {

// The pieces the settings and agent pages share.
namespace PageParts {

// A block's title: 10 pt semibold in the secondary colour, the text as given.
ViewStyle::StyledLabel* blockTitle(const std::string& text, QWidget* parent = nullptr);
// An explanation under a control: caption 2, secondary, wrapping.
ViewStyle::StyledLabel* explanation(const std::string& text, QWidget* parent = nullptr);
// A wrapping plain text in a style and tone.
ViewStyle::StyledLabel* wrapped(const std::string& text, ViewStyle::TextStyle style, ViewStyle::Tone tone,
                                QWidget* parent = nullptr);
// The thin line under a page's header.
QWidget* divider(QWidget* parent = nullptr);
// A column or a row of `owner`'s widgets, flush with its edges, `spacing` apart (-1: the style's).
QVBoxLayout* column(QWidget* owner, int spacing);
QHBoxLayout* row(QWidget* owner, int spacing = -1);

}  // namespace PageParts

// A multi-line editor on a rounded field: the text background, outlined in the secondary colour.
class FramedEditor : public QWidget {
public:
    FramedEditor(QPlainTextEdit* editor, int minimumHeight, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace norvex
