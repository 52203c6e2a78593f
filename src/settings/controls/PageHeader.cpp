/*
 * Builds a page header as one horizontal bar: a medium-weight back link with a left chevron, then
 * the title between two equal stretches, then any trailing widgets that addTrailing appends.
 */
#include "settings/controls/PageHeader.h"

#include "settings/controls/PageParts.h"

#include <QHBoxLayout>

namespace norvex {

using namespace ViewStyle;

PageHeader::PageHeader(const QString& back, const QString& title, QWidget* parent) : QWidget(parent)
{
    bar_ = new QHBoxLayout(this);
    bar_->setContentsMargins(14, 10, 14, 10);
    auto* link = new TextButton(back, TextButton::Kind::link, this);
    QFont medium = styledFont(link->font(), TextStyle::caption);
    medium.setWeight(QFont::Medium);
    link->setFont(medium);
    link->setSymbol("chevron.left");
    back_ = link;
    bar_->addWidget(back_, 0, Qt::AlignVCenter);
    // With equal stretches on both sides, the title sits midway between the back link and whatever
    // trails it.
    bar_->addStretch(1);
    bar_->addWidget(plainLabel(title, TextStyle::headline, Tone::normal, false, this), 0, Qt::AlignVCenter);
    bar_->addStretch(1);
}

void PageHeader::addTrailing(QWidget* widget)
{
    widget->setParent(this);
    // Added after the second stretch, so trailing widgets line up at the right end in the order
    // they are added.
    bar_->addWidget(widget, 0, Qt::AlignVCenter);
}

}  // namespace norvex
