#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "exercises/KVExerciseIconGenerator.h"
#include "platform/graphics/Image.h"
#include "platform/ui/IndexPath.h"

namespace platform {
class ImageView;
class TableView;
class TableViewCell;
}  // namespace platform

// The icon bookkeeping of a list screen: decoded custom icons by exercise name, and the
// generator working for each index path of the screen's main table, so that an icon is decoded
// once while its row stays in sight and at most one decoding runs per index path at a time. A
// decoded icon shows at once in every row on screen of that exercise, in the main table and in a
// table over it (the search results).
// Beyond kKeptIcons decoded icons, those of exercises no longer on screen are dropped. A decoding
// that failed is remembered for its exercise and icon text, never for the table position.
class KVExerciseIconCache : public std::enable_shared_from_this<KVExerciseIconCache> {
public:
    // The name of the exercise the main table shows at an index path, if any.
    using ExerciseNameAtIndexPath = std::function<std::optional<std::string>(const platform::IndexPath&)>;

    KVExerciseIconCache(std::weak_ptr<platform::TableView> table,
                        ExerciseNameAtIndexPath exerciseNameAtIndexPath);
    static constexpr std::size_t kKeptIcons = 64;

    static std::shared_ptr<KVExerciseIconCache> create(std::weak_ptr<platform::TableView> table,
                                                       ExerciseNameAtIndexPath exerciseNameAtIndexPath);

    // The table over the main one whose cells this cache also fills (a later one takes its place).
    void showAlsoIn(std::weak_ptr<platform::TableView> table,
                    ExerciseNameAtIndexPath exerciseNameAtIndexPath);

    // False for the texts that stand for "no icon" ("icon", "image", "(null)", empty).
    static bool isIconText(const std::string& text);

    std::optional<platform::Image> iconForExerciseName(const std::string& name) const;
    // Starts decoding the condition's icon text for the row, unless a decoding already runs for
    // the index path, the text is a placeholder, or it failed before for that exercise.
    void startExerciseIconGeneratorWithCondition(
        const std::shared_ptr<KVExerciseIconGeneratorCondition>& condition,
        const platform::IndexPath& forIndexPath);
    // Shows an exercise's icon in its cell: for the icon text "icon" the custom picture (or the
    // tinted placeholder when there is none), a bundled icon by name, a decoded icon; otherwise the
    // placeholder, while it starts decoding the icon text for the row and the cell shows the icon
    // when that has finished.
    void showIconInCell(platform::TableViewCell& cell, const std::string& exerciseName,
                        const std::string& icon, const std::string& image,
                        const platform::IndexPath& indexPath);
    // Forgets the decoded icons (a custom exercise's picture changed).
    void removeAllIcons();

    std::map<std::string, platform::Image> cacheForExerciseIcons;
    std::map<platform::IndexPath, std::shared_ptr<KVExerciseIconGenerator>>
        cacheForExerciseIconGeneratorsInProgress;

private:
    void generatorDidFinish(const KVExerciseIconGeneratorCondition& condition,
                            const platform::IndexPath& indexPath);
    void showIcon(const KVExerciseIconGeneratorCondition& condition, const platform::IndexPath& indexPath);
    void dropIconsScrolledAway();
    static void showPlaceholder(platform::ImageView& imageView);

    // A table the cache fills and the exercise each of its rows shows.
    struct ShownIn {
        std::weak_ptr<platform::TableView> table;
        ExerciseNameAtIndexPath exerciseNameAtIndexPath;
    };
    void showIconIn(const ShownIn& shown, const KVExerciseIconGeneratorCondition& condition,
                    const platform::IndexPath& indexPath);

    // The main table first.
    std::array<ShownIn, 2> tables_;
    std::set<std::pair<std::string, std::string>> failedIcons_;
};
