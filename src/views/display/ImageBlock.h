#pragma once

#include "site/Display.h"

#include <QImage>
#include <QUrl>
#include <QWidget>

class QLabel;
class QProgressBar;

namespace norvex {

class DisplayPictures;
class SymbolLabel;

// A picture that fills the width it is given, keeping its aspect ratio, with rounded corners.
class PictureView : public QWidget {
public:
    explicit PictureView(QImage picture, QWidget* parent = nullptr);
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    const QImage& picture() const { return picture_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage picture_;
};

// An image block's picture: loading, shown, or its failure label; then the credit line.
class ImageBlock : public QWidget {
public:
    enum class Phase { loading, loaded, failed };

    ImageBlock(const Display::Image& image, const QUrl& address, DisplayPictures& pictures, QWidget* parent = nullptr);

    Phase phase() const { return phase_; }
    QWidget* loadingIndicator() const;
    PictureView* pictureView() const { return picture_; }
    QWidget* failureLabel() const { return failure_; }
    QLabel* creditLine() const { return credit_; }

private:
    void show(const QImage& picture);

    Display::Image image_;
    Phase phase_ = Phase::loading;
    QWidget* loading_ = nullptr;
    PictureView* picture_ = nullptr;
    QWidget* failure_ = nullptr;
    QLabel* credit_ = nullptr;
};

}  // namespace norvex
