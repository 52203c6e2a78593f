/*
 * Shows one picture block. ImageBlock starts with a busy bar above the optional credit and asks
 * DisplayPictures for the picture. On the answer it swaps the bar for a PictureView or a failure
 * row, moving phase_ from loading to loaded or failed. PictureView draws the image at its full
 * width with rounded corners, its height kept to the picture's aspect.
 */
#include "views/display/ImageBlock.h"

#include "views/display/BlockLook.h"
#include "views/display/DisplayPictures.h"
#include "views/look/Symbols.h"
#include "views/look/ViewStyle.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QProgressBar>

namespace norvex {

using namespace ViewStyle;

PictureView::PictureView(QImage picture, QWidget* parent) : QWidget(parent), picture_(std::move(picture))
{
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Height-for-width lets the layout give the picture the height that matches its width.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int PictureView::heightForWidth(int width) const
{
    if (picture_.width() <= 0) return 0;
    // An 800 x 600 picture at width 400 gets height 300, and the +0.5 rounds. A null picture has
    // width 0 and takes no height.
    return static_cast<int>(double(width) * picture_.height() / picture_.width() + 0.5);
}

QSize PictureView::sizeHint() const
{
    // Asks for the picture's natural width, capped at 400 pixels.
    const int width = std::min(picture_.width(), 400);
    return {width, heightForWidth(width)};
}

void PictureView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    // The target's height comes from the width, not from the widget's height, so extra height
    // stays blank instead of stretching the picture.
    const QRectF target(0, 0, width(), heightForWidth(width()));
    QPainterPath rounded;
    rounded.addRoundedRect(target, 6, 6);
    painter.setClipPath(rounded);
    painter.drawImage(target, picture_);
}

ImageBlock::ImageBlock(const Display::Image& image, const QUrl& address, DisplayPictures& pictures, QWidget* parent)
    : QWidget(parent), image_(image)
{
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(3);

    auto* indicator = new QWidget(this);
    indicator->setMinimumHeight(60);
    auto* centred = new QHBoxLayout(indicator);
    auto* bar = new QProgressBar(indicator);
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setFixedSize(60, 6);
    centred->addWidget(bar, 0, Qt::AlignCenter);
    loading_ = indicator;
    stack->addWidget(indicator);

    credit_ = plainLabel(qs(image.credit), TextStyle::caption2, Tone::secondary, false, this);
    credit_->setWordWrap(true);
    makeSelectable(credit_);
    credit_->setVisible(!image.credit.empty());
    stack->addWidget(credit_);
    setAccessibleName(qs(image.alt));

    // The block may be gone before its picture comes.
    QPointer<ImageBlock> self(this);
    // fetch may answer at once from the cache, so show can run inside this constructor; the layout
    // it needs already exists by then.
    pictures.fetch(address, [self](const QImage& picture) {
        if (self) self->show(picture);
    });
}

QWidget* ImageBlock::loadingIndicator() const
{
    return phase_ == Phase::loading ? loading_ : nullptr;
}

void ImageBlock::show(const QImage& picture)
{
    // The cast holds because the constructor installed a QVBoxLayout.
    auto* stack = static_cast<QVBoxLayout*>(layout());
    // Deleting the bar also takes it out of the layout.
    delete loading_;
    loading_ = nullptr;
    if (picture.isNull()) {
        phase_ = Phase::failed;
        auto* row = new QWidget(this);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(4);
        line->addWidget(new SymbolLabel("photo", 12, Tone::secondary, row));
        line->addWidget(
            plainLabel(qs(BlockLook::imageFailureText(image_)), TextStyle::caption, Tone::secondary, false, row));
        line->addStretch(1);
        failure_ = row;
        // Index 0 puts the row where the bar was, above the credit.
        stack->insertWidget(0, row);
    } else {
        phase_ = Phase::loaded;
        picture_ = new PictureView(picture, this);
        picture_->setAccessibleName(qs(image_.alt));
        // The picture also goes to index 0, above the credit, and carries the alt text as its
        // accessible name.
        stack->insertWidget(0, picture_);
    }
}

}  // namespace norvex
