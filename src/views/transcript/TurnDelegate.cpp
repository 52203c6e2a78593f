/*
 * Measures and paints the transcript's rows. sizeHint answers by row kind: the menu and
 * placeholder rows take their widgets' heights, and line rows take an exact height or, while
 * estimating and away from the end, a cheap guess. Exact heights are looked up first on the line
 * itself, then in the shared TurnHeights cache, and are only measured with QTextLayout when both
 * miss, after which they are written back to both. paint repeats the same fonts, insets and
 * wrapping, so what is drawn fits the measured height. The editor hooks give a read-only text box
 * for selecting a line's text.
 */
#include "views/transcript/TurnDelegate.h"

#include "site/ElapsedClock.h"
#include "views/look/Color.h"
#include "views/look/Symbols.h"
#include "views/look/ViewStyle.h"
#include "views/transcript/TurnHeights.h"

#include <QListView>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextLayout>

#include <cmath>

namespace norvex {

using namespace ViewStyle;

namespace {

// Padding inside a typed line's box on every side: it is taken off the text width, added twice to
// the height, and inset by paint.
constexpr int kTypedPadding = 7;
constexpr int kRowSpacing = 2;
constexpr int kHeaderSpacing = 6;
constexpr int kSymbolSize = 10;

// Width left for wrapped text after the side insets and, for typed lines, the box padding, never
// below 20. Example: a 300 px typed row gives 300 - 24 - 14 = 262.
int textWidth(int rowWidth, bool typed)
{
    return std::max(20, rowWidth - 2 * TurnDelegate::kInset - (typed ? 2 * kTypedPadding : 0));
}

}  // namespace

TurnDelegate::TurnDelegate(const TurnListModel& model, std::shared_ptr<TurnHeights> heights, QListView* view)
    : QStyledItemDelegate(view), model_(model), heights_(std::move(heights)), view_(view)
{
}

void TurnDelegate::setLeadingWidgets(QWidget* menu, QWidget* placeholder)
{
    menu_ = menu;
    placeholder_ = placeholder;
}

const TurnDelegate::Fonts& TurnDelegate::fonts() const
{
    const QFont base = view_->font();
    // The cached set is reused only when it was built for this same base font and its text font
    // has a positive size; otherwise all five fonts are derived again.
    if (base == fontsFor_ && fonts_.text.pointSizeF() > 0) return fonts_;
    fontsFor_ = base;
    fonts_.speaker = styledFont(base, TextStyle::caption, true);
    fonts_.time = styledFont(base, TextStyle::caption2);
    fonts_.text = styledFont(base, TextStyle::callout);
    fonts_.italicText = fonts_.text;
    fonts_.italicText.setItalic(true);
    fonts_.translation = styledFont(base, TextStyle::caption);
    return fonts_;
}

int TurnDelegate::layoutWidth() const
{
    return view_->viewport()->width();
}

int TurnDelegate::headerHeight() const
{
    const Fonts& f = fonts();
    return std::max({QFontMetrics(f.speaker).height(), QFontMetrics(f.time).height(), kSymbolSize});
}

int TurnDelegate::layOut(QTextLayout& layout, int width)
{
    QTextOption wrap;
    // Long words with no break point are split anywhere, so no line exceeds the width.
    wrap.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(wrap);
    layout.beginLayout();
    double y = 0;
    // Lines are stacked top to bottom at the given width until the text runs out, and y ends as
    // their summed height.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    // Rounded up so a fractional total never clips the last line.
    return int(std::ceil(y));
}

bool TurnDelegate::hasExactHeight(const TurnListModel::Line& line, int width) const
{
    // Either the line's own note or a cache entry for this exact text, translation and width
    // counts.
    if (line.measuredWidth == width) return true;
    return heights_->find(line.row.id, line.row.text, line.translation, width).has_value();
}

int TurnDelegate::exactHeight(const TurnListModel::Line& line, int width) const
{
    // Every row is asked again whenever the list lays out; the line's own note answers without
    // comparing its text.
    if (line.measuredWidth == width) return line.measuredHeight;
    // A cache hit is also noted on the line, so the next call at this width returns early.
    if (auto known = heights_->find(line.row.id, line.row.text, line.translation, width)) {
        line.measuredWidth = width;
        line.measuredHeight = *known;
        return *known;
    }
    const Fonts& f = fonts();
    const bool typed = line.row.typed;
    const int inner = textWidth(width, typed);
    // Partial and typed lines use the italic font, as in paint, so measuring and drawing wrap the
    // same way.
    QTextLayout text(QString::fromStdString(line.row.text), line.row.partial || typed ? f.italicText : f.text);
    // Example: a 16 px header, 2 px spacing and two 18 px text lines make 54, before translation,
    // padding and gap.
    int height = headerHeight() + kRowSpacing + layOut(text, inner);
    if (line.translation) {
        QTextLayout translation(QString::fromStdString(*line.translation), f.translation);
        height += kRowSpacing + layOut(translation, inner);
    }
    if (typed) height += 2 * kTypedPadding;
    // The gap is part of the row's height; paint leaves it empty by taking kGap off its box.
    height += kGap;
    // Kept with the exact text, translation and width, so a change to any of them misses in find
    // and the line is measured again.
    heights_->store(line.row.id, line.row.text, line.translation, width, height);
    line.measuredWidth = width;
    line.measuredHeight = height;
    return height;
}

int TurnDelegate::estimatedHeight(const TurnListModel::Line& line, int width) const
{
    // Close enough for rows out of sight, and cheap: the average character width, no shaping.
    const Fonts& f = fonts();
    const bool typed = line.row.typed;
    const int inner = textWidth(width, typed);
    // Line count is characters times average width over the inner width, rounded up and at least
    // one. Example: 120 characters at 7 px over 262 px is 840 / 262, so 4 lines.
    auto lines = [inner](const QFont& font, const std::string& text) {
        const QFontMetrics metrics(font);
        const double advance = double(text.size()) * metrics.averageCharWidth();
        return std::max(1, int(std::ceil(advance / inner))) * metrics.lineSpacing();
    };
    int height = headerHeight() + kRowSpacing + lines(line.row.partial || typed ? f.italicText : f.text, line.row.text);
    if (line.translation) height += kRowSpacing + lines(f.translation, *line.translation);
    if (typed) height += 2 * kTypedPadding;
    return height + kGap;
}

QSize TurnDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const
{
    const int width = layoutWidth();
    // Only the first row carries the top padding; paint and the editor geometry apply the same
    // test.
    const int top = index.row() == 0 ? kTop : 0;
    switch (model_.kind(index.row())) {
        case TurnListModel::Kind::menu:
            // The menu row takes the menu widget's preferred height, or only the gap before a
            // widget is set.
            return {width, top + (menu_ ? menu_->sizeHint().height() : 0) + kGap};
        case TurnListModel::Kind::placeholder: {
            const int inner = width - 2 * kInset;
            int height = 0;
            if (placeholder_) {
                // Sized for the width inside the insets when the placeholder supports
                // height-for-width, so wrapped text gets its real height.
                height = placeholder_->hasHeightForWidth() ? placeholder_->heightForWidth(inner)
                                                           : placeholder_->sizeHint().height();
            }
            return {width, top + height + kGap};
        }
        case TurnListModel::Kind::line:
            break;
    }
    const TurnListModel::Line* line = model_.line(index.row());
    // A row without a line gets zero height.
    if (!line) return {width, 0};
    // The newest lines are where a following list shows: those are always exact.
    const bool nearEnd = index.row() >= model_.rowCount() - kExactTail;
    // Guesses are used only while estimating, outside the last kExactTail rows, and for lines
    // without an exact height at this width.
    if (estimating_ && !nearEnd && !hasExactHeight(*line, width)) return {width, top + estimatedHeight(*line, width)};
    return {width, top + exactHeight(*line, width)};
}

void TurnDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const TurnListModel::Line* line = model_.line(index.row());
    if (!line) return;
    const Fonts& f = fonts();
    const QPalette& palette = view_->palette();
    const TurnRow& row = line->row;
    const int top = index.row() == 0 ? kTop : 0;
    // The box drops the side insets, the first row's padding and the bottom gap, matching what
    // sizeHint added.
    QRect box = option.rect.adjusted(kInset, top, -kInset, -kGap);

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // The selection tint begins below the first row's padding and covers the gap.
    if (option.state & QStyle::State_Selected) {
        painter->fillRect(option.rect.adjusted(0, top, 0, 0),
                          Color::withOpacity(palette.color(QPalette::Highlight), 0.18));
    }
    if (row.typed) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(Color::withOpacity(Color::teal(palette), 0.12));
        painter->drawRoundedRect(QRectF(box), 7, 7);
        // The text then sits inside the padding, at the same reduced width that textWidth
        // measured.
        box.adjust(kTypedPadding, kTypedPadding, -kTypedPadding, -kTypedPadding);
    }

    // The header: chat symbol, speaker, time.
    const int header = headerHeight();
    int x = box.left();
    if (row.typed) {
        const QPixmap symbol =
            Symbols::pixmap("text.bubble", Color::teal(palette), kSymbolSize, painter->device()->devicePixelRatioF());
        painter->drawPixmap(x, box.top() + (header - kSymbolSize) / 2, symbol);
        x += kSymbolSize + kHeaderSpacing;
    }
    const QString speaker = QString::fromStdString(row.speaker);
    painter->setFont(f.speaker);
    painter->setPen(Color::speaker(row.speaker));
    const QFontMetrics speakerMetrics(f.speaker);
    // The speaker name is cut with an ellipsis to the room left on the header line.
    const QString shownSpeaker = speakerMetrics.elidedText(speaker, Qt::ElideRight, box.right() - x);
    painter->drawText(QRect(x, box.top(), box.right() - x, header), Qt::AlignLeft | Qt::AlignVCenter, shownSpeaker);
    x += speakerMetrics.horizontalAdvance(shownSpeaker) + kHeaderSpacing;
    // Partial lines show no time, and the time is drawn only if the speaker left room for it.
    if (!row.partial && x < box.right()) {
        painter->setFont(f.time);
        painter->setPen(Color::secondary(palette));
        painter->drawText(QRect(x, box.top(), box.right() - x, header), Qt::AlignLeft | Qt::AlignVCenter,
                          QString::fromStdString(clock(row.start)));
    }

    // The line and its translation, wrapped.
    const int inner = box.width();
    double y = box.top() + header + kRowSpacing;
    QTextLayout text(QString::fromStdString(row.text), row.partial || row.typed ? f.italicText : f.text);
    const int textHeight = layOut(text, inner);
    painter->setPen(row.partial ? Color::secondary(palette) : palette.color(QPalette::Text));
    text.draw(painter, QPointF(box.left(), y));
    y += textHeight;
    if (line->translation) {
        y += kRowSpacing;
        QTextLayout translation(QString::fromStdString(*line->translation), f.translation);
        // The layout must run before drawing; its height is unused because nothing follows the
        // translation.
        layOut(translation, inner);
        painter->setPen(Color::secondary(palette));
        translation.draw(painter, QPointF(box.left(), y));
    }
    painter->restore();
}

QWidget* TurnDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const
{
    // Menu and placeholder rows get no editor.
    if (!model_.line(index.row())) return nullptr;
    auto* editor = new QPlainTextEdit(parent);
    editor->setReadOnly(true);
    editor->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    editor->setFont(fonts().text);
    return editor;
}

void TurnDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    const TurnListModel::Line* line = model_.line(index.row());
    if (!line) return;
    std::string text = line->row.text;
    // The translation goes on its own line so the line and its translation can be selected
    // together.
    if (line->translation) text += "\n" + *line->translation;
    static_cast<QPlainTextEdit*>(editor)->setPlainText(QString::fromStdString(text));
}

void TurnDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) const
{
    const int top = index.row() == 0 ? kTop : 0;
    if (!model_.line(index.row())) {
        // The language menu and the placeholder fill their rows, inside the list's padding.
        editor->setGeometry(option.rect.adjusted(kInset, top, -kInset, -kGap));
        return;
    }
    // Line editors extend 4 px past the painted box on each side and 2 px into the gap.
    editor->setGeometry(option.rect.adjusted(kInset - 4, top, -kInset + 4, -kGap + 2));
}

}  // namespace norvex
