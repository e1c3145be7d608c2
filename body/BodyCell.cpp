/*
 * Builds or reuses the body screens' value-style cells and sets their icons, shrinking any image
 * larger than the icon square.
 */
#include "body/BodyCell.h"

#include <algorithm>

#include "core/KVStyle.h"
#include "platform/graphics/Device.h"
#include "platform/graphics/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

std::shared_ptr<platform::TableViewCell> BodyCell::dequeue(platform::TableView& table, bool disclosure) {
    auto cell = table.dequeueReusableCell(kIdentifier);
    // Style, accessory and fonts are set only when a cell is created; a reused cell keeps the
    // disclosure setting it was made with, whatever the caller passes now.
    if (!cell) {
        cell = platform::TableViewCell::create(platform::TableViewCellStyle::Value1, kIdentifier);
        cell->setSelectionStyle(platform::TableViewCellSelectionStyle::Gray);
        cell->setAccessoryType(disclosure ? platform::TableViewCellAccessoryType::DisclosureIndicator
                                          : platform::TableViewCellAccessoryType::None);
        cell->textLabel()->setFont(
            KVStyle::fontFollowingContentSize(KVStyle::regularFontWithSize(17, false)));
        cell->detailTextLabel()->setFont(
            KVStyle::fontFollowingContentSize(KVStyle::regularFontWithSize(18, false)));
    }
    // Colours are set on every dequeue, for new and reused cells alike, so a theme change reaches
    // reused cells.
    cell->setBackgroundColor(KVStyle::cellBackgroundColor());
    cell->textLabel()->setTextColor(KVStyle::cellTextColor());
    cell->detailTextLabel()->setTextColor(KVStyle::cellTextColor());
    return cell;
}

void BodyCell::setIcon(platform::TableViewCell& cell, const std::string& imageName, bool templateImage) {
    auto imageView = cell.imageView();
    imageView->setContentMode(platform::ContentMode::ScaleAspectFit);
    imageView->setRenderingMode(templateImage ? platform::ImageRenderingMode::AlwaysTemplate
                                              : platform::ImageRenderingMode::AlwaysOriginal);
    imageView->setTintColor(templateImage ? std::optional(KVStyle::cellImageColor()) : std::nullopt);
    auto image = platform::Image::named(imageName);
    // Only images larger than the square on either side are resized, and smaller ones stay as they
    // are. For a 50 by 30 image the factor is 25 / 50 = 0.5, which gives 25 by 15 and keeps the
    // aspect ratio.
    if (image && (image->size().width > kIconSide || image->size().height > kIconSide)) {
        const double shrink = kIconSide / std::max(image->size().width, image->size().height);
        // The image is redrawn at the device's screen scale.
        image = image->resized({image->size().width * shrink, image->size().height * shrink},
                               platform::Device::current().scale);
    }
    imageView->setImage(image);
}
