/*
 * Decides which icon each exercise row shows and runs background decodings for custom icon texts,
 * keeping the results by exercise name. showIconInCell picks the source, and a miss starts a
 * generator keyed by the row's index path. The generator's completion moves to the main queue and
 * reaches generatorDidFinish only while the cache is still alive. That step records the icon or
 * the failure, trims the cache and pushes the result into both tables. The cache has to be owned
 * by a shared_ptr (create), because weak_from_this is empty otherwise and finished decodings would
 * then be dropped.
 */
#include "exercises/KVExerciseIconCache.h"

#include "core/KVStyle.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

KVExerciseIconCache::KVExerciseIconCache(std::weak_ptr<platform::TableView> table,
                                         ExerciseNameAtIndexPath exerciseNameAtIndexPath)
    : tables_{ShownIn{std::move(table), std::move(exerciseNameAtIndexPath)}, ShownIn{}} {}

std::shared_ptr<KVExerciseIconCache> KVExerciseIconCache::create(
    std::weak_ptr<platform::TableView> table, ExerciseNameAtIndexPath exerciseNameAtIndexPath) {
    return std::make_shared<KVExerciseIconCache>(std::move(table), std::move(exerciseNameAtIndexPath));
}

void KVExerciseIconCache::showAlsoIn(std::weak_ptr<platform::TableView> table,
                                     ExerciseNameAtIndexPath exerciseNameAtIndexPath) {
    // Replaces the second slot outright, so a previous overlay table stops receiving icons.
    tables_[1] = {std::move(table), std::move(exerciseNameAtIndexPath)};
}

bool KVExerciseIconCache::isIconText(const std::string& text) {
    return !text.empty() && text != "icon" && text != "image" && text != "(null)";
}

std::optional<platform::Image> KVExerciseIconCache::iconForExerciseName(const std::string& name) const {
    auto found = cacheForExerciseIcons.find(name);
    if (found == cacheForExerciseIcons.end()) {
        return std::nullopt;
    }
    return found->second;
}

void KVExerciseIconCache::showIconInCell(platform::TableViewCell& cell, const std::string& exerciseName,
                                         const std::string& icon, const std::string& image,
                                         const platform::IndexPath& indexPath) {
    auto imageView = cell.imageView();
    imageView->setRenderingMode(platform::ImageRenderingMode::Automatic);
    // The text "icon" marks a custom exercise: its picture comes from the image column and is
    // decoded right here, and no background decoding is started.
    if (icon == "icon") {
        if (image == "image" || image == "(null)") {
            showPlaceholder(*imageView);
        } else {
            imageView->setImage(KVExerciseIconGenerator::imageFromBase64String(image));
        }
        return;
    }
    // Any other real icon text is first tried as a bundled image name; only when no such image
    // exists is it treated as base64 to decode.
    if (auto named = isIconText(icon) ? platform::Image::named(icon) : std::nullopt) {
        imageView->setImage(named);
        return;
    }
    // A hit here skips decoding; entries last until removeAllIcons or the trimming in
    // dropIconsScrolledAway.
    if (auto cached = iconForExerciseName(exerciseName)) {
        imageView->setImage(cached);
        return;
    }
    // A reused cell shows no other exercise's icon while this one's is decoded, or when it has none.
    showPlaceholder(*imageView);
    // A fresh condition for each request carries the result back, since the generator writes
    // exerciseIconImage into this shared object.
    auto condition = std::make_shared<KVExerciseIconGeneratorCondition>();
    condition->exerciseName = exerciseName;
    condition->exerciseIconString = icon;
    startExerciseIconGeneratorWithCondition(condition, indexPath);
}

void KVExerciseIconCache::showPlaceholder(platform::ImageView& imageView) {
    imageView.setImage(platform::Image::named("icon"));
    imageView.setRenderingMode(platform::ImageRenderingMode::AlwaysTemplate);
    imageView.setTintColor(KVStyle::cellExersiseImageColor());
}

void KVExerciseIconCache::startExerciseIconGeneratorWithCondition(
    const std::shared_ptr<KVExerciseIconGeneratorCondition>& condition,
    const platform::IndexPath& forIndexPath) {
    // The busy check is keyed by position while the failure memory is keyed by name and text. So
    // if exercise A is still decoding for row 3, a request for B at row 3 returns at once; B's row
    // is then reloaded by showIconIn when A finishes.
    if (!condition || !isIconText(condition->exerciseIconString) ||
        cacheForExerciseIconGeneratorsInProgress.contains(forIndexPath) ||
        failedIcons_.contains({condition->exerciseName, condition->exerciseIconString})) {
        return;
    }
    auto generator = std::make_shared<KVExerciseIconGenerator>();
    generator->condition = condition;
    // The completion runs on the background queue and only posts to the main queue, where the maps
    // are touched; the weak reference lets a destroyed cache drop the result.
    generator->completionBlock = [weak = weak_from_this(), condition, forIndexPath] {
        platform::DispatchQueue::main([weak, condition, forIndexPath] {
            if (auto self = weak.lock()) {
                self->generatorDidFinish(*condition, forIndexPath);
            }
        });
    };
    // The entry marks the index path as busy until generatorDidFinish erases it.
    cacheForExerciseIconGeneratorsInProgress[forIndexPath] = generator;
    generator->startGenerator();
}

void KVExerciseIconCache::removeAllIcons() {
    cacheForExerciseIcons.clear();
}

void KVExerciseIconCache::generatorDidFinish(const KVExerciseIconGeneratorCondition& condition,
                                             const platform::IndexPath& indexPath) {
    // Erased first, so that the row may ask again when it is rebuilt.
    cacheForExerciseIconGeneratorsInProgress.erase(indexPath);
    if (condition.exerciseIconImage) {
        cacheForExerciseIcons.insert_or_assign(condition.exerciseName, *condition.exerciseIconImage);
        dropIconsScrolledAway();
    } else {
        // A failure is keyed by name and icon text, so the same exercise at another row is not
        // retried, while a changed icon text is.
        failedIcons_.insert({condition.exerciseName, condition.exerciseIconString});
    }
    // Also runs after a failure, so a row that now shows another exercise still gets reloaded.
    showIcon(condition, indexPath);
}

void KVExerciseIconCache::showIcon(const KVExerciseIconGeneratorCondition& condition,
                                   const platform::IndexPath& indexPath) {
    for (const auto& shown : tables_) {
        showIconIn(shown, condition, indexPath);
    }
}

// The row asked for may show another exercise by now (the list was read again, or the request came
// from the other table, whose row then asked in vain while this one decoded): that row is built
// again, so that it asks for its own icon.
void KVExerciseIconCache::showIconIn(const ShownIn& shown, const KVExerciseIconGeneratorCondition& condition,
                                     const platform::IndexPath& indexPath) {
    auto table = shown.table.lock();
    if (!table || !shown.exerciseNameAtIndexPath) {
        return;
    }
    // Only a row that is on screen is checked; a missing name (no exercise there) triggers no
    // reload.
    if (table->cellForRowAtIndexPath(indexPath)) {
        const auto name = shown.exerciseNameAtIndexPath(indexPath);
        if (name && *name != condition.exerciseName) {
            table->reloadRowsAtIndexPaths({indexPath}, platform::TableViewRowAnimation::None);
        }
    }
    if (!condition.exerciseIconImage) {
        return;
    }
    // Every visible row of the same exercise gets the icon, not just the row that asked; the
    // optional compares equal only when it holds that name.
    for (const auto& visible : table->indexPathsForVisibleRows()) {
        auto cell = table->cellForRowAtIndexPath(visible);
        if (cell && shown.exerciseNameAtIndexPath(visible) == condition.exerciseName) {
            cell->imageView()->setRenderingMode(platform::ImageRenderingMode::Automatic);
            cell->imageView()->setImage(condition.exerciseIconImage);
            cell->setNeedsLayout();
        }
    }
}

void KVExerciseIconCache::dropIconsScrolledAway() {
    // Nothing is trimmed until more than kKeptIcons entries are stored; then every entry not on
    // screen in either table goes at once, so 65 entries with 12 names visible leave at most 12.
    if (cacheForExerciseIcons.size() <= kKeptIcons) {
        return;
    }
    std::set<std::string> shownNames;
    for (const auto& shown : tables_) {
        auto table = shown.table.lock();
        if (!table || !shown.exerciseNameAtIndexPath) {
            continue;
        }
        for (const auto& indexPath : table->indexPathsForVisibleRows()) {
            if (auto name = shown.exerciseNameAtIndexPath(indexPath)) {
                shownNames.insert(*std::move(name));
            }
        }
    }
    std::erase_if(cacheForExerciseIcons,
                  [&shownNames](const auto& entry) { return !shownNames.contains(entry.first); });
}
