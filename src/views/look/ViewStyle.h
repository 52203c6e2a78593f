#pragma once

#include <QFont>
#include <QLabel>
#include <QString>

#include <string>

class QFrame;
class QHBoxLayout;
class QVBoxLayout;
class QWidget;

namespace norvex {

// The shared text styles of the windows.
namespace ViewStyle {

enum class TextStyle { body, callout, subheadline, caption, caption2, headline };
// Colours of text that follow the palette: the accent ones change with light and dark.
enum class Tone { normal, secondary, red, orange, accent, onAccent };

// `base` in the given text style.
QFont styledFont(QFont base, TextStyle style, bool semibold = false);
// The desktop's font at a fixed size in device-independent pixels.
QFont sizedFont(QFont base, int pixelSize, QFont::Weight weight = QFont::Normal);

// The colour of a tone in `palette`.
QColor toneColor(const QPalette& palette, Tone tone);

// A label that never reads its text as rich text and keeps its tone when the palette changes.
class StyledLabel : public QLabel {
public:
    StyledLabel(const QString& text, TextStyle style, Tone tone, bool semibold, QWidget* parent);
    void setTone(Tone tone);
    Tone tone() const { return tone_; }
    void setToneOpacity(double opacity);

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyTone();
    Tone tone_;
    double opacity_ = 1.0;
};

StyledLabel* plainLabel(const QString& text, TextStyle style = TextStyle::body, Tone tone = Tone::normal,
                        bool semibold = false, QWidget* parent = nullptr);

// The same in medium weight.
StyledLabel* mediumLabel(const QString& text, TextStyle style, Tone tone, QWidget* parent = nullptr);

// A thin line between the parts of a page.
QFrame* divider(QWidget* parent);

// A row or a column without margins in `box` (spacing -1: the style's).
QHBoxLayout* bareRow(QWidget* box, int spacing = 6);
QVBoxLayout* bareStack(QWidget* box, int spacing);

// Lets the person select and copy a label's text.
void makeSelectable(QLabel* label);

// A plain label that wraps its words and whose text can be selected.
QLabel* wrappingLabel(const std::string& text, TextStyle style, Tone tone, bool semibold, QWidget* parent);

QString qs(const std::string& text);

// A site text for a menu entry or button: "&" is shown, not taken as a shortcut mark.
QString actionText(const std::string& text);

// A site text for a tooltip, where Qt would read markup.
QString tooltipText(const std::string& text);

// A label's text, shown only while not empty.
void showText(QLabel* label, const std::string& text);

}  // namespace ViewStyle
}  // namespace norvex
