/*
 * Holds one swipe button of a table row: its style, title, optional background colour and the
 * handler run when it is chosen. create() makes it as a shared pointer. perform() passes the
 * action itself and the row's index path to the handler, so the handler can read or change the
 * action's title.
 */
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/graphics/Color.h"
#include "platform/ui/IndexPath.h"

namespace platform {

enum class TableViewRowActionStyle { Default, Destructive, Normal };

// A button revealed by swiping a table row.
class TableViewRowAction {
public:
    using Handler = std::function<void(TableViewRowAction&, const IndexPath&)>;

    TableViewRowAction(TableViewRowActionStyle style, std::string title, Handler handler)
        : style_(style), title_(std::move(title)), handler_(std::move(handler)) {}
    static std::shared_ptr<TableViewRowAction> create(TableViewRowActionStyle style, std::string title,
                                                      Handler handler) {
        return std::make_shared<TableViewRowAction>(style, std::move(title), std::move(handler));
    }

    TableViewRowActionStyle style() const { return style_; }
    const std::string& title() const { return title_; }
    void setTitle(std::string title) { title_ = std::move(title); }
    const std::optional<Color>& backgroundColor() const { return backgroundColor_; }
    // nullopt clears any colour set before.
    void setBackgroundColor(std::optional<Color> color) { backgroundColor_ = color; }
    void perform(const IndexPath& indexPath) {
        // An empty handler makes perform do nothing instead of throwing std::bad_function_call.
        if (handler_) {
            handler_(*this, indexPath);
        }
    }

private:
    TableViewRowActionStyle style_;
    std::string title_;
    std::optional<Color> backgroundColor_;
    Handler handler_;
};

}  // namespace platform
