/*
 * Checks the look helpers. Colours are derived from a name or from the palette, and every symbol
 * file must have a name that draws in the colour asked for. The busy dot's pulse must follow the
 * motion setting. Tones must follow palette changes, and text must be cut or kept plain as asked.
 * darkLookPalette and lightPalette give two fixed palettes, and rgb turns a colour into a string
 * for exact comparison.
 */
#include "support/FakeMotionSettings.h"
#include "support/Screenshots.h"
#include "views/look/BusyDot.h"
#include "views/look/Color.h"
#include "views/look/ElidedLabel.h"
#include "views/look/PillButton.h"
#include "views/look/Symbols.h"
#include "views/look/ViewStyle.h"

#include <QApplication>
#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

using namespace norvex;

namespace {

QPalette darkLookPalette()
{
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(40, 40, 42));
    palette.setColor(QPalette::WindowText, QColor(230, 230, 230));
    palette.setColor(QPalette::Base, QColor(30, 30, 32));
    palette.setColor(QPalette::Text, QColor(230, 230, 230));
    return palette;
}

QPalette lightPalette()
{
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(239, 239, 239));
    palette.setColor(QPalette::WindowText, Qt::black);
    return palette;
}

std::string rgb(const QColor& color)
{
    // Rounds each channel fraction to three places, so expected colours compare as exact strings.
    return QString::asprintf("%.3f %.3f %.3f", color.redF(), color.greenF(), color.blueF()).toStdString();
}

}  // namespace

TEST(Color, SpeakerHueOverUnicodeScalars)
{
    const struct {
        std::string name;
        int hue;
    } cases[] = {
        {"", 341},
        {"A", 158},
        {"Speaker A", 129},
        {"Speaker B", 130},
        {"\xC3\xA9", 326},   // é as one scalar
        {"e\xCC\x81", 331},  // e and a combining acute accent
        {"Speaker " + std::string(20, 'Z'), 168},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Color::speakerHue(c.name), c.hue);
        const QColor color = Color::speaker(c.name);
        // Qt's hue fraction is the hue in degrees divided by 360; saturation and value are fixed
        // for every name.
        EXPECT_NEAR(color.hsvHueF(), c.hue / 360.0, 1e-3);
        EXPECT_NEAR(color.hsvSaturationF(), 0.5, 1e-3);
        EXPECT_NEAR(color.valueF(), 0.72, 1e-3);
    }
}

TEST(Color, AccentPairFollowsThePalette)
{
    EXPECT_EQ(rgb(Color::teal(lightPalette())), "0.114 0.416 0.392");
    EXPECT_EQ(rgb(Color::onTeal(lightPalette())), "1.000 1.000 1.000");
    EXPECT_EQ(rgb(Color::teal(darkLookPalette())), "0.384 0.722 0.682");
    EXPECT_EQ(rgb(Color::onTeal(darkLookPalette())), "0.050 0.078 0.070");
    // A view's own text colour does not turn the decision.
    QPalette tinted = lightPalette();
    tinted.setColor(QPalette::WindowText, Qt::white);
    EXPECT_EQ(Color::teal(tinted), Color::teal(lightPalette()));
}

TEST(Color, SecondaryTextStaysDimmerThanText)
{
    QPalette own = lightPalette();
    own.setColor(QPalette::Text, Qt::black);
    own.setColor(QPalette::PlaceholderText, QColor(120, 120, 120));
    EXPECT_EQ(Color::secondary(own), QColor(120, 120, 120)) << "the palette's own placeholder tone";
    // Some desktop styles give the placeholder the text's very colour.
    own.setColor(QPalette::PlaceholderText, Qt::black);
    // When the placeholder has the same colour as the text, secondary falls back to the text
    // colour at half opacity.
    EXPECT_EQ(Color::secondary(own), Color::withOpacity(Qt::black, 0.5));
}

TEST(Symbols, EveryNameHasItsOwnIconAndEveryIconAName)
{
    // The resource file names without .svg, sorted, must equal names(), so an icon without a name,
    // or a name without an icon, fails.
    QStringList files = QDir(":/symbols").entryList({"*.svg"});
    std::vector<std::string> named;
    for (const QString& file : files) named.push_back(file.chopped(4).toStdString());
    std::sort(named.begin(), named.end());
    EXPECT_EQ(named, Symbols::names());

    for (const std::string& name : Symbols::names()) {
        SCOPED_TRACE(name);
        const QImage image = Symbols::pixmap(name, QColor(200, 0, 0), 16).toImage();
        int inked = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                // Pixels at least half opaque count as ink. Each must be the red asked for, within
                // rounding, with almost no green or blue.
                if (pixel.alpha() < 128) continue;
                ++inked;
                EXPECT_NEAR(pixel.red(), 200, 4);
                EXPECT_LE(pixel.green() + pixel.blue(), 4);
            }
        // More than 8 and fewer than 256 inked pixels: the icon draws something, and it does not
        // fill the whole 16x16 square.
        EXPECT_GT(inked, 8);
        EXPECT_LT(inked, 16 * 16);
    }
    EXPECT_FALSE(Symbols::known("nothing.like.this"));
    // An unknown name is not known, yet it still gives a non-null pixmap.
    EXPECT_FALSE(Symbols::pixmap("nothing.like.this", Qt::black, 16).isNull());
}

TEST(BusyDot, PulsesUnlessTheDesktopAsksForLessMotion)
{
    test::FakeMotionSettings motion;
    QWidget window;
    auto* dot = new BusyDot(ViewStyle::Tone::accent, &motion, &window);
    // Before the window shows, the dot is not dimmed.
    EXPECT_FALSE(dot->dim());
    window.show();
    // Showing starts the pulse, which dims the dot.
    EXPECT_TRUE(dot->pulsing());
    EXPECT_TRUE(dot->dim());

    // A new colour keeps the pulse going.
    dot->setTone(ViewStyle::Tone::onAccent);
    EXPECT_TRUE(dot->pulsing());

    // Asking for less motion stops the pulse and restores full opacity.
    motion.set(true);
    EXPECT_FALSE(dot->pulsing());
    EXPECT_EQ(dot->opacity(), 1.0);

    // Leaving and coming back starts again from full opacity; with less motion it stays steady.
    window.hide();
    window.show();
    EXPECT_FALSE(dot->pulsing());
    EXPECT_FALSE(dot->dim());
    motion.set(false);
    EXPECT_TRUE(dot->pulsing());
    // Hiding stops the pulse and leaves the dot at full opacity.
    window.hide();
    EXPECT_FALSE(dot->pulsing());
    EXPECT_EQ(dot->opacity(), 1.0);
}

TEST(ViewStyle, TonesFollowAPaletteChange)
{
    QWidget window;
    window.setPalette(lightPalette());
    auto* label = ViewStyle::plainLabel("x", ViewStyle::TextStyle::caption, ViewStyle::Tone::accent, false, &window);
    auto* symbol = new SymbolLabel("calendar", 12, ViewStyle::Tone::accent, &window);
    EXPECT_EQ(label->palette().color(QPalette::WindowText), Color::teal(lightPalette()));
    // Changing the window's palette recolours both the label and the symbol to the new accent.
    window.setPalette(darkLookPalette());
    EXPECT_EQ(label->palette().color(QPalette::WindowText), Color::teal(darkLookPalette()));
    EXPECT_EQ(symbol->color(), Color::teal(darkLookPalette()));
}

TEST(PillButton, ALabelInItKeepsItsOwnTone)
{
    QWidget window;
    window.setPalette(lightPalette());
    auto* chip = new PillButton(&window);
    auto* label = ViewStyle::plainLabel("Fact checker", ViewStyle::TextStyle::caption, ViewStyle::Tone::accent);
    chip->addToRow(label);
    chip->adjustSize();
    window.resize(chip->width() + 8, chip->height() + 8);
    window.show();
    // Converted to RGB32, so pixel colours compare without alpha.
    const QImage drawn = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect title(label->mapTo(&window, QPoint(0, 0)), label->size());
    // Some pixel inside the label is within 24 of the accent, and none is within 40 of black.
    EXPECT_TRUE(test::containsColour(drawn, title, Color::teal(lightPalette()), 24)) << "the title in the accent";
    EXPECT_FALSE(test::containsColour(drawn, title, Qt::black, 40)) << "not in the button's text colour";
}

TEST(ElidedLabel, CutsAtItsEndOrMiddle)
{
    ElidedLabel end(ViewStyle::TextStyle::caption, ViewStyle::Tone::normal, Qt::ElideRight);
    ElidedLabel middle(ViewStyle::TextStyle::caption, ViewStyle::Tone::normal, Qt::ElideMiddle);
    const QString text = "someone.with.a.long.address@example.org";
    // At its size hint the whole text shows. Then the label's width is halved, so the text must be
    // cut.
    for (ElidedLabel* label : {&end, &middle}) {
        label->setText(text);
        label->resize(label->sizeHint());
        EXPECT_EQ(label->shownText(), text);
        label->resize(label->sizeHint().width() / 2, label->height());
    }
    // ElideRight ends in the ellipsis U+2026, while ElideMiddle keeps both the start and the end.
    EXPECT_TRUE(end.shownText().endsWith(QChar(0x2026)));
    EXPECT_TRUE(middle.shownText().startsWith("some"));
    EXPECT_TRUE(middle.shownText().endsWith(".org"));
    EXPECT_TRUE(middle.shownText().contains(QChar(0x2026)));
}

TEST(ElidedLabel, KeepsItsLeadWhole)
{
    ElidedLabel label(ViewStyle::TextStyle::caption, ViewStyle::Tone::normal, Qt::ElideMiddle);
    const QString lead = "Notes will be emailed to ";
    // text() joins the lead and the tail, while eliding cuts only the tail.
    label.setText(lead, "someone.with.a.long.address@example.org");
    EXPECT_EQ(label.text(), lead + "someone.with.a.long.address@example.org");
    // The width fits the lead plus part of the address, so only the address can be cut.
    label.resize(label.fontMetrics().horizontalAdvance(lead + "someone.with"), label.sizeHint().height());
    EXPECT_TRUE(label.shownText().startsWith(lead)) << label.shownText().toStdString();
    EXPECT_TRUE(label.shownText().endsWith(".org")) << "the address is cut in its middle";
    EXPECT_TRUE(label.shownText().contains(QChar(0x2026)));
    // The minimum size hint never goes below the lead's width, so the lead can always show whole.
    EXPECT_GE(label.minimumSizeHint().width(), label.fontMetrics().horizontalAdvance(lead));
}

TEST(ViewStyle, SiteTextStaysPlain)
{
    // Markup in a tooltip shows as typed; an ampersand in a button is no shortcut mark.
    EXPECT_EQ(ViewStyle::tooltipText("<b>Fares</b> & more"), "<qt>&lt;b&gt;Fares&lt;/b&gt; &amp; more</qt>");
    // Empty text stays empty, with no <qt> wrapper.
    EXPECT_EQ(ViewStyle::tooltipText(""), "");
    // A doubled ampersand shows as a single ampersand in an action, instead of marking a shortcut
    // key.
    EXPECT_EQ(ViewStyle::actionText("Q&A"), "Q&&A");
    auto* label = ViewStyle::plainLabel("<i>x</i>");
    // The label has no parent, so the test deletes it itself.
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    delete label;
}
