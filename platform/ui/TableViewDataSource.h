#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/IndexPath.h"

namespace platform {

class TableView;
class TableViewCell;

enum class TableViewCellEditingStyle { None, Delete, Insert };

// What a table shows: sections, rows and their cells; optional hooks have default bodies. A
// table offers deleting a row (a swipe's Delete, the delete control while editing) only where
// canEditRowAtIndexPath answers true, as the platform offers it only to a data source that commits
// edits; moving a row only where canMoveRowAtIndexPath answers true.
class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual long numberOfSections(TableView&) { return 1; }
    virtual long numberOfRowsInSection(TableView&, long section) = 0;
    virtual std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView&, const IndexPath&) = 0;
    virtual std::optional<std::string> titleForHeaderInSection(TableView&, long /*section*/) {
        return std::nullopt;
    }
    virtual std::optional<std::string> titleForFooterInSection(TableView&, long /*section*/) {
        return std::nullopt;
    }
    virtual bool canEditRowAtIndexPath(TableView&, const IndexPath&) { return false; }
    virtual bool canMoveRowAtIndexPath(TableView&, const IndexPath&) { return false; }
    virtual void commitEditingStyle(TableView&, TableViewCellEditingStyle, const IndexPath&) {}
    virtual void moveRowAtIndexPath(TableView&, const IndexPath& /*from*/, const IndexPath& /*to*/) {}
    virtual std::vector<std::string> sectionIndexTitles(TableView&) { return {}; }
};

}  // namespace platform
