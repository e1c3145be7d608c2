#pragma once

#include <map>
#include <optional>
#include <vector>

#include "platform/ui/PickerViewDataSource.h"
#include "platform/ui/PickerViewDelegate.h"
#include "platform/ui/View.h"

namespace platform {

// Wheels (components) of rows; the data source gives the counts, the delegate the titles or
// row views. The tree shows every row, so a person can turn to any of them.
class PickerView : public View {
public:
    explicit PickerView(Rect frame = {});
    static std::shared_ptr<PickerView> create(Rect frame = {});
    std::string typeName() const override { return "PickerView"; }

    void setDataSource(std::weak_ptr<PickerViewDataSource> dataSource);
    void setDelegate(std::weak_ptr<PickerViewDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<PickerViewDataSource> dataSource() const { return dataSource_.lock(); }
    std::shared_ptr<PickerViewDelegate> delegate() const { return delegate_.lock(); }

    void reloadAllComponents();
    long numberOfComponents();
    long numberOfRowsInComponent(long component);
    void selectRow(long row, long component, bool animated = false);
    // -1 when the component has no rows.
    long selectedRowInComponent(long component);
    // The view shown for the row, when the delegate gives row views and the row is shown.
    std::shared_ptr<View> viewForRow(long row, long component);

    void setShowsSelectionIndicator(bool shows) { showsSelectionIndicator_ = shows; }
    const std::optional<Color>& textColor() const { return textColor_; }
    void setTextColor(std::optional<Color> color) { textColor_ = color; }

    // The user turns a wheel to the row: it is selected and the delegate is told.
    bool userSelectRow(long row, long component);
    void snapshot(nlohmann::json& node) override;

private:
    struct Component {
        long rows = 0;
        long selected = 0;
        std::map<long, std::shared_ptr<View>> rowViews;
    };
    void loadIfNeeded();
    void loadComponent(long index);
    nlohmann::json snapshotComponent(long index);

    std::weak_ptr<PickerViewDataSource> dataSource_;
    std::weak_ptr<PickerViewDelegate> delegate_;
    std::vector<Component> components_;
    bool loaded_ = false;
    bool showsSelectionIndicator_ = false;
    std::optional<Color> textColor_;
};

}  // namespace platform
