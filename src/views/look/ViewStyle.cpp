/*
 * Implements the shared look helpers. Fonts are scaled from the desktop font by text style, and
 * tone colours are read from the palette. StyledLabel writes its tone into its own palette and
 * rewrites it after each palette change. Label and layout factories and string helpers for Qt
 * widgets build on these. A label made selectable only switches selection on at its first press,
 * through a one-shot event filter.
 */
#include "views/look/ViewStyle.h"

#include "views/look/Color.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace norvex::ViewStyle {

QFont styledFont(QFont font, TextStyle style, bool semibold)
{
    // A font set in pixels has no point size (-1), so 10 pt is used as the base; caption then
    // becomes 9 pt.
    const double base = font.pointSizeF() > 0 ? font.pointSizeF() : 10.0;
    switch (style) {
        case TextStyle::caption:
            font.setPointSizeF(base * 0.9);
            break;
        case TextStyle::caption2:
            font.setPointSizeF(base * 0.82);
            break;
        case TextStyle::subheadline:
            font.setPointSizeF(base * 0.95);
            break;
        case TextStyle::headline:
            font.setPointSizeF(base * 1.1);
            font.setWeight(QFont::DemiBold);
            break;
        case TextStyle::callout:
            font.setWeight(QFont::Medium);
            break;
        case TextStyle::body:
            break;
    }
    // Semibold overrides the style's own weight, so a semibold callout is DemiBold, not Medium.
    if (semibold) font.setWeight(QFont::DemiBold);
    return font;
}

QFont sizedFont(QFont font, int pixelSize, QFont::Weight weight)
{
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

QColor toneColor(const QPalette& palette, Tone tone)
{
    switch (tone) {
        case Tone::secondary:
            return Color::secondary(palette);
        case Tone::red:
            return Color::red();
        case Tone::orange:
            return Color::orange();
        case Tone::accent:
            return Color::teal(palette);
        case Tone::onAccent:
            return Color::onTeal(palette);
        case Tone::normal:
            break;
    }
    // Normal uses the palette's text colour.
    return palette.color(QPalette::Text);
}

StyledLabel::StyledLabel(const QString& text, TextStyle style, Tone tone, bool semibold, QWidget* parent)
    : QLabel(parent), tone_(tone)
{
    // Plain text, so markup in the string shows as typed; no interaction, so the label stays cheap
    // until makeSelectable() is used.
    setTextFormat(Qt::PlainText);
    setTextInteractionFlags(Qt::NoTextInteraction);
    setText(text);
    setFont(styledFont(font(), style, semibold));
    applyTone();
}

void StyledLabel::setTone(Tone tone)
{
    if (tone == tone_) return;
    tone_ = tone;
    applyTone();
}

void StyledLabel::setToneOpacity(double opacity)
{
    opacity_ = opacity;
    applyTone();
}

void StyledLabel::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    // Setting the same colour again changes nothing, so this settles after one round.
    if (event->type() == QEvent::PaletteChange) applyTone();
}

void StyledLabel::applyTone()
{
    QPalette own = palette();
    const QColor colour = toneColor(own, tone_);
    // The tone's colour keeps its own alpha scaled by the opacity: an alpha of 0.6 at opacity 0.5
    // gives 0.3.
    own.setColor(QPalette::WindowText, Color::withOpacity(colour, colour.alphaF() * opacity_));
    setPalette(own);
}

StyledLabel* plainLabel(const QString& text, TextStyle style, Tone tone, bool semibold, QWidget* parent)
{
    return new StyledLabel(text, style, tone, semibold, parent);
}

StyledLabel* mediumLabel(const QString& text, TextStyle style, Tone tone, QWidget* parent)
{
    StyledLabel* label = plainLabel(text, style, tone, false, parent);
    // Medium is set after construction, so it overrides any weight the text style chose, such as
    // headline's DemiBold.
    QFont medium = label->font();
    medium.setWeight(QFont::Medium);
    label->setFont(medium);
    return label;
}

QFrame* divider(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    // Drawn in the palette's Mid colour, so it follows light and dark.
    line->setForegroundRole(QPalette::Mid);
    return line;
}

QHBoxLayout* bareRow(QWidget* box, int spacing)
{
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);
    return row;
}

QVBoxLayout* bareStack(QWidget* box, int spacing)
{
    auto* stack = new QVBoxLayout(box);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(spacing);
    return stack;
}

namespace {

// Turns selection on at the first press: a selectable label lays its text out as a document, which
// costs far more than a plain one, and a long page holds many labels nobody selects from.
class SelectOnPress final : public QObject {
public:
    // Parented to the label, so the filter goes with it if no press ever comes.
    explicit SelectOnPress(QLabel* label) : QObject(label) { label->installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
            auto* label = static_cast<QLabel*>(watched);
            // Returning false hands this same press on to the label, which is selectable by then,
            // so the first press already starts a selection.
            label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
            label->removeEventFilter(this);
            // deleteLater rather than delete, because this object is still inside its own
            // eventFilter call.
            deleteLater();
        }
        return false;
    }
};

}  // namespace

void makeSelectable(QLabel* label)
{
    label->setCursor(Qt::IBeamCursor);
    new SelectOnPress(label);
}

QLabel* wrappingLabel(const std::string& text, TextStyle style, Tone tone, bool semibold, QWidget* parent)
{
    QLabel* label = plainLabel(qs(text), style, tone, semibold, parent);
    label->setWordWrap(true);
    makeSelectable(label);
    return label;
}

QString qs(const std::string& text)
{
    return QString::fromStdString(text);
}

QString actionText(const std::string& text)
{
    // Each & is doubled, so "A & B" shows its ampersand and gets no shortcut.
    return qs(text).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

QString tooltipText(const std::string& text)
{
    // Empty stays empty, which leaves the widget with no tooltip.
    if (text.empty()) return {};
    // Marked as rich text, so the escaped text shows exactly as typed.
    return QStringLiteral("<qt>") + qs(text).toHtmlEscaped() + QStringLiteral("</qt>");
}

void showText(QLabel* label, const std::string& text)
{
    label->setText(qs(text));
    // Hidden while empty, so an empty label takes no room in its layout.
    label->setVisible(!text.empty());
}

}  // namespace norvex::ViewStyle
