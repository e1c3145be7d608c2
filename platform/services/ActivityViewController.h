#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/Color.h"
#include "platform/services/ActivityItem.h"
#include "platform/ui/TableViewController.h"

namespace platform {

// The share sheet: the activities that can take the items (less the excluded ones) and Cancel.
// Choosing an activity writes the items under Outbox/Shared (SharedItemsOutbox), closes the
// sheet and tells the completion handler the activity and whether it completed; Cancel tells
// it no activity and false. Facebook and Twitter are never offered: no such applications are
// installed here.
class ActivityViewController : public TableViewController {
public:
    // activityType (none on Cancel), completed, the error of a share that could not be written.
    using CompletionHandler = std::function<void(const std::optional<std::string>& activityType,
                                                 bool completed, const std::optional<std::string>& error)>;

    // Colours of sheets loaded from now on, where the application gives them; the platform's own
    // otherwise.
    struct Appearance {
        std::optional<Color> backgroundColor;
        std::optional<Color> rowColor;
        std::optional<Color> textColor;
    };
    static Appearance& appearance();

    struct Activity {
        std::string type;
        std::string title;
    };

    // applicationActivities: this program offers none of its own.
    explicit ActivityViewController(std::vector<ActivityItem> activityItems);
    static std::shared_ptr<ActivityViewController> create(std::vector<ActivityItem> activityItems);
    std::string className() const override { return "ActivityViewController"; }

    const std::vector<ActivityItem>& activityItems() const { return items_; }
    void setExcludedActivityTypes(std::vector<std::string> types);
    void setCompletionWithItemsHandler(CompletionHandler handler) { completion_ = std::move(handler); }

    // The activities the sheet lists, in order.
    std::vector<Activity> activities() const;
    // What a tap on an activity's row or on Cancel does; an activity that is not listed is
    // refused (false).
    bool performActivity(const std::string& activityType);
    void cancel();

    void viewDidLoad() override;
    long numberOfSections(TableView&) override { return 2; }
    long numberOfRowsInSection(TableView&, long section) override;
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView&, const IndexPath&) override;
    void didSelectRowAtIndexPath(TableView&, const IndexPath&) override;

private:
    void finish(const std::optional<std::string>& activityType, bool completed,
                const std::optional<std::string>& error);

    std::vector<ActivityItem> items_;
    std::vector<std::string> excluded_;
    CompletionHandler completion_;
    bool finished_ = false;
};

}  // namespace platform
