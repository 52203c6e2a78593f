#include "support/StyleScope.h"
#include "views/look/AccentTint.h"
#include "views/look/Color.h"

#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

using namespace norvex;

namespace {

QColor placeholderOf(const QWidget& widget, QPalette::ColorGroup group)
{
    return widget.palette().color(group, QPalette::PlaceholderText);
}

}  // namespace

// Styles that give placeholders the text's own colour have them drawn dimmer, also after the desktop
// turns dark; a style's own placeholder colour stays.
TEST(AccentTint, PlaceholdersAreDrawnDimmerThanText)
{
    const struct {
        const char* style;
        QColor placeholder;  // invalid: half the text's colour
    } cases[] = {{"Adwaita", {}}, {"Adwaita-Dark", {}}, {"Fusion", QColor(0, 0, 0, 128)}};
    QWidget window;
    QWidget* page = new QWidget(&window);
    tintWithAccent(&window);
    tintWithAccent(page);
    window.show();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.style);
        test::StyleScope style(QString::fromLatin1(c.style));
        ASSERT_TRUE(style.loaded());
        QApplication::processEvents();  // the new palette reaches the windows
        const QColor text = QApplication::palette().color(QPalette::Text);
        const QColor expected = c.placeholder.isValid() ? c.placeholder : Color::withOpacity(text, 0.5);
        for (const QWidget* tinted : {&window, page}) {
            EXPECT_EQ(placeholderOf(*tinted, QPalette::Active), expected);
            EXPECT_EQ(placeholderOf(*tinted, QPalette::Inactive), expected);
        }
    }
}
