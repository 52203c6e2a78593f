#include "views/look/AccentTint.h"

#include "views/look/Color.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace norvex {

namespace {

// The window's colours as they should be: the accent as the highlight, the inactive group the
// same as the active one, and `placeholder` for the fields' placeholders. Some desktop styles grey
// every text of a window in the background, which would leave our own fixed colours (captions,
// accents) bright beside grey labels.
QPalette tinted(QPalette palette, const QColor& placeholder)
{
    const QColor accent = Color::teal(palette);
    const QColor onAccent = Color::onTeal(palette);
    for (int role = 0; role < QPalette::NColorRoles; ++role) {
        const auto colourRole = QPalette::ColorRole(role);
        if (colourRole == QPalette::NoRole) continue;
        palette.setBrush(QPalette::Inactive, colourRole, palette.brush(QPalette::Active, colourRole));
    }
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Highlight, accent);
        palette.setColor(group, QPalette::HighlightedText, onAccent);
        palette.setColor(group, QPalette::PlaceholderText, placeholder);
    }
    return palette;
}

void apply(QWidget* root)
{
    // Some styles give placeholders the text's own colour: they are drawn as secondary text. Taken
    // from the palette the root inherits, as its own holds the placeholder set for an earlier one.
    const QPalette inherited = root->parentWidget() ? root->parentWidget()->palette() : QApplication::palette(root);
    const QPalette palette = tinted(root->palette(), Color::secondary(inherited));
    // Setting an equal palette sends no change, so following changes settles after one round.
    root->setPalette(palette);
}

class AccentFollower final : public QObject {
public:
    explicit AccentFollower(QWidget* root) : QObject(root) { root->installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::PaletteChange) apply(static_cast<QWidget*>(watched));
        return false;
    }
};

}  // namespace

void tintWithAccent(QWidget* root)
{
    apply(root);
    new AccentFollower(root);
}

}  // namespace norvex
