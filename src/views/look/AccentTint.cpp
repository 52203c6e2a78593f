#include "views/look/AccentTint.h"

#include "views/look/Color.h"

#include <QEvent>
#include <QWidget>

namespace norvex {

namespace {

// The window's colours as they should be: the accent as the highlight, and the inactive group the
// same as the active one. Some desktop styles grey every text of a window in the background,
// which would leave our own fixed colours (captions, accents) bright beside grey labels.
QPalette tinted(QPalette palette)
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
    }
    return palette;
}

void apply(QWidget* root)
{
    const QPalette palette = tinted(root->palette());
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
