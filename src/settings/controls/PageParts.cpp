/*
 * Supplies the helpers the settings pages share: label makers built on ViewStyle's plainLabel, a
 * one-pixel divider, flush column and row layouts, and FramedEditor. FramedEditor puts a plain
 * text editor inside a rounded field that it paints itself. explanation is wrapped with caption 2
 * in the secondary tone.
 */
#include "settings/controls/PageParts.h"

#include "views/look/Color.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPainter>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace norvex {

using namespace ViewStyle;

namespace PageParts {

StyledLabel* blockTitle(const std::string& text, QWidget* parent)
{
    auto* title = plainLabel(qs(text), TextStyle::caption2, Tone::secondary, true, parent);
    // The font is set after plainLabel, so the title is exactly 10 pt semibold whatever size
    // caption 2 has.
    title->setFont(sizedFont(title->font(), 10, QFont::DemiBold));
    return title;
}

StyledLabel* wrapped(const std::string& text, TextStyle style, Tone tone, QWidget* parent)
{
    auto* label = plainLabel(qs(text), style, tone, false, parent);
    label->setWordWrap(true);
    return label;
}

StyledLabel* explanation(const std::string& text, QWidget* parent)
{
    return wrapped(text, TextStyle::caption2, Tone::secondary, parent);
}

QWidget* divider(QWidget* parent)
{
    QFrame* line = ViewStyle::divider(parent);
    line->setFixedHeight(1);
    return line;
}

QVBoxLayout* column(QWidget* owner, int spacing)
{
    return bareStack(owner, spacing);
}

QHBoxLayout* row(QWidget* owner, int spacing)
{
    return bareRow(owner, spacing);
}

}  // namespace PageParts

FramedEditor::FramedEditor(QPlainTextEdit* editor, int minimumHeight, QWidget* parent) : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(4, 4, 4, 4);
    editor->setParent(this);
    editor->setFrameShape(QFrame::NoFrame);
    // The field draws the background; the editor's own stays clear.
    editor->viewport()->setAutoFillBackground(false);
    editor->setBackgroundVisible(false);
    // Base is made transparent too, so the editor's own palette does not paint over the field.
    QPalette clear = editor->palette();
    clear.setColor(QPalette::Base, Qt::transparent);
    editor->setPalette(clear);
    column->addWidget(editor);
    setMinimumHeight(minimumHeight);
}

void FramedEditor::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the 1 px outline on whole pixels instead of cutting it at the
    // widget's edge.
    const QRectF shape = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setBrush(palette().color(QPalette::Base));
    painter.setPen(QPen(Color::withOpacity(Color::secondary(palette()), 0.3), 1));
    painter.drawRoundedRect(shape, 6, 6);
}

}  // namespace norvex
