#include "views/look/AccentTint.h"

#include "views/look/Color.h"

#include <QEvent>
#include <QWidget>

namespace norvex {

namespace {

void apply(QWidget* root)
{
    QPalette palette = root->palette();
    const QColor accent = Color::teal(palette);
    if (palette.color(QPalette::Highlight) == accent && palette.isBrushSet(QPalette::Active, QPalette::Highlight)) {
        return;
    }
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Highlight, accent);
        palette.setColor(group, QPalette::HighlightedText, Color::onTeal(palette));
    }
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
