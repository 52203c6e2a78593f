/*
 * Builds the footer row for the meeting bot's camera tile: a thumbnail with status and busy
 * indicator, a wrapping line of controls, and an error line. The buttons send requests to a tile
 * session, or open the card and video pop-up forms. Each `changed` signal from the session, and
 * each palette change, re-renders the row from a computed look, rebuilding the preset menu only
 * when the preset list differs. The row also accepts dropped local files or picture data, drawing
 * a highlight frame while a drag hovers over it.
 */
#include "views/assistant/TileRow.h"

#include "assistant/TileSession.h"
#include "views/assistant/TileForms.h"
#include "views/assistant/TileRowLook.h"
#include "views/look/AccentCheckBox.h"
#include "views/look/Color.h"
#include "views/look/FlowLayout.h"
#include "views/look/PopupPlacement.h"
#include "views/look/Symbols.h"
#include "views/look/TextButton.h"
#include "views/look/ViewStyle.h"

#include <QBuffer>
#include <QCheckBox>
#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QUrl>

namespace norvex {

using namespace ViewStyle;

namespace {

constexpr QSize kThumbnailSize(64, 36);

// The first picture format the drop carries, as raw bytes.
std::optional<std::string> droppedPictureBytes(const QMimeData& mime)
{
    // Formats are tried in the order the drop lists them, and the first `image/` format with
    // non-empty data wins, unconverted.
    for (const QString& format : mime.formats()) {
        if (!format.startsWith(QStringLiteral("image/"))) continue;
        const QByteArray bytes = mime.data(format);
        if (!bytes.isEmpty()) return bytes.toStdString();
    }
    // A picture handed over only as an image object.
    const QImage image = qvariant_cast<QImage>(mime.imageData());
    // Returns nothing when the drop carries no picture data, or when PNG encoding fails.
    if (image.isNull()) return std::nullopt;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) return std::nullopt;
    return png.toStdString();
}

}  // namespace

TileRow::TileRow(TileSession* tile, QWidget* parent) : QWidget(parent), tile_(tile)
{
    setAcceptDrops(true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(4, 4, 4, 4);
    column->setSpacing(4);

    auto* info = new QHBoxLayout;
    info->setSpacing(8);
    thumbnail = new QLabel(this);
    thumbnail->setFixedSize(kThumbnailSize);
    thumbnail->setAlignment(Qt::AlignCenter);
    thumbnail->setAutoFillBackground(true);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    texts->addWidget(plainLabel(QStringLiteral("Tile"), TextStyle::caption, Tone::normal, true, this));
    statusLine = plainLabel({}, TextStyle::caption2, Tone::secondary, false, this);
    texts->addWidget(statusLine);
    busyIndicator = new QProgressBar(this);
    // A 0–0 range makes Qt show an indeterminate busy animation instead of a percentage.
    busyIndicator->setRange(0, 0);
    busyIndicator->setTextVisible(false);
    busyIndicator->setFixedSize(48, 8);
    info->addWidget(thumbnail);
    info->addLayout(texts);
    info->addStretch(1);
    info->addSpacing(4);
    info->addWidget(busyIndicator);
    column->addLayout(info);

    // The controls wrap onto a further line where the window is too narrow for all of them; the
    // share box and "Clear" keep to the line's end.
    controls = new QWidget(this);
    auto* line = new FlowLayout(6, controls);
    imageButton = new TextButton(QStringLiteral("Image…"), TextButton::Kind::standard, controls);
    pasteButton = new TextButton(QStringLiteral("Paste"), TextButton::Kind::standard, controls);
    // A button like its neighbours, with the menu's arrow beside its title.
    presetButton = new TextButton(QStringLiteral("Preset"), TextButton::Kind::standard, controls);
    presetMenu = new QMenu(presetButton);
    presetButton->setMenu(presetMenu);
    cardButton = new TextButton(QStringLiteral("Card…"), TextButton::Kind::standard, controls);
    videoButton = new TextButton(QStringLiteral("Video…"), TextButton::Kind::standard, controls);
    for (QWidget* control :
         std::initializer_list<QWidget*>{imageButton, pasteButton, presetButton, cardButton, videoButton})
        line->addWidget(control, 0, Qt::AlignVCenter);
    // This end group is added with stretch 1 and starts with its own stretch, so the share box and
    // "Clear" are pushed to the right.
    auto* tileEnd = new QWidget(controls);
    auto* end = new QHBoxLayout(tileEnd);
    end->setContentsMargins(0, 0, 0, 0);
    end->setSpacing(6);
    end->addStretch(1);
    shareBox = new AccentCheckBox(QStringLiteral("Share as screen"), tileEnd);
    shareBox->setToolTip(
        QStringLiteral("The bot also shares the tile's picture as its screen, full size.").toHtmlEscaped());
    end->addWidget(shareBox);
    clearButton = new TextButton(QStringLiteral("Clear"), TextButton::Kind::standard, tileEnd);
    end->addWidget(clearButton);
    line->addWidget(tileEnd, 1, Qt::AlignVCenter);
    column->addWidget(controls);

    errorLine = plainLabel({}, TextStyle::caption2, Tone::red, false, this);
    errorLine->setWordWrap(true);
    column->addWidget(errorLine);

    // The forms get this row as parent, but their Popup flag makes them separate windows.
    cardForm = new TileCardForm(tile, this);
    videoForm = new TileVideoForm(tile, this);

    connect(imageButton, &QPushButton::clicked, this, [this] {
        if (tile_) tile_->openPanel();
    });
    connect(pasteButton, &QPushButton::clicked, this, [this] {
        if (tile_) tile_->pasteImage();
    });
    connect(cardButton, &QPushButton::clicked, this, [this] { popUp(cardForm, cardButton); });
    connect(videoButton, &QPushButton::clicked, this, [this] { popUp(videoForm, videoButton); });
    connect(shareBox, &QCheckBox::clicked, this, [this](bool on) {
        if (!tile_) return;
        // The box follows the site: it changes when a refresh reports the new state.
        shareBox->setChecked(tile_->presenting());
        tile_->show(presentRequest(on));
    });
    connect(clearButton, &QPushButton::clicked, this, [this] {
        if (tile_) tile_->show(clearRequest());
    });
    connect(tile, &TileSession::changed, this, [this] { render(); });
    render();
}

void TileRow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The thumbnail's faint background and placeholder symbol are derived from the palette, so a
    // theme change must recolour them.
    if (event->type() == QEvent::PaletteChange) render();
}

void TileRow::render()
{
    // Done before the tile check, so the thumbnail still follows the theme after the tile is gone.
    QPalette faint = thumbnail->palette();
    faint.setColor(QPalette::Window, Color::withOpacity(Color::secondary(palette()), 0.12));
    thumbnail->setPalette(faint);

    if (!tile_) return;
    const TileRowLook look = tileRowLook(*tile_);
    statusLine->setText(qs(look.status));
    busyIndicator->setVisible(look.busyVisible);
    controls->setEnabled(look.controlsEnabled);
    presetButton->setVisible(look.presetMenuVisible);
    shareBox->setChecked(look.shareChecked);
    clearButton->setEnabled(look.clearEnabled);
    showText(errorLine, look.error);

    // The menu is rebuilt only when the preset list differs, so an open menu isn't cleared on
    // every unrelated change.
    if (shownPresets_ != tile_->presets()) {
        shownPresets_ = tile_->presets();
        presetMenu->clear();
        for (const TilePreset& preset : shownPresets_) {
            // Each action captures its preset's id by value, so it stays valid after
            // `shownPresets_` is replaced.
            presetMenu->addAction(actionText(preset.name), this, [this, id = preset.id] {
                if (tile_) tile_->show(presetRequest(id));
            });
        }
    }

    if (tile_->preview().isNull()) {
        thumbnail->setPixmap(Symbols::pixmap("photo", Color::secondary(palette()), 20, devicePixelRatioF()));
    } else {
        thumbnail->setPixmap(
            QPixmap::fromImage(tile_->preview().scaled(kThumbnailSize, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    }
}

bool TileRow::acceptsDrop(const QMimeData& mime)
{
    // This is only a cheap check made during the drag; `takeDrop` later decides whether the
    // contents can actually be used.
    if (mime.hasUrls() || mime.hasImage()) return true;
    const QStringList formats = mime.formats();
    return std::any_of(formats.begin(), formats.end(),
                       [](const QString& format) { return format.startsWith(QStringLiteral("image/")); });
}

void TileRow::takeDrop(const QMimeData& mime)
{
    if (!tile_) return;
    const QList<QUrl> urls = mime.urls();
    // A local file as the first address wins over any picture data. Any other first address falls
    // through to the picture bytes, and nothing is shown if there are none.
    if (!urls.isEmpty() && urls.first().isLocalFile()) return tile_->showFile(urls.first().toLocalFile());
    if (auto bytes = droppedPictureBytes(mime)) tile_->showPicture(*bytes);
}

void TileRow::setTargeted(bool targeted)
{
    // Repaints only on a real change, as drag events arrive repeatedly.
    if (targeted_ == targeted) return;
    targeted_ = targeted;
    update();
}

void TileRow::dragEnterEvent(QDragEnterEvent* event)
{
    // An unaccepted enter event leaves the drag refused, so no highlight and no drop follow.
    if (!event->mimeData() || !acceptsDrop(*event->mimeData())) return;
    event->acceptProposedAction();
    setTargeted(true);
}

void TileRow::dragLeaveEvent(QDragLeaveEvent*)
{
    setTargeted(false);
}

void TileRow::dropEvent(QDropEvent* event)
{
    // The highlight is cleared first, so it goes even when the drop is then refused.
    setTargeted(false);
    if (!event->mimeData() || !acceptsDrop(*event->mimeData())) return;
    event->acceptProposedAction();
    takeDrop(*event->mimeData());
}

void TileRow::paintEvent(QPaintEvent*)
{
    if (!targeted_) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Color::teal(palette()), 2));
    // The 1-pixel inset keeps the 2-pixel stroke inside the widget's bounds.
    painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 4, 4);
}

}  // namespace norvex
