// Sharing the picture of a 2,000-row table, as the workout and log screens do: the table's whole
// content drawn at the phone's scale, then the share sheet's chosen activity writing the text,
// the picture and the address under Outbox/Shared. Measured whole, and each half on its own.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/foundation/FileLocations.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Device.h"
#include "platform/services/ActivityItem.h"
#include "platform/services/ActivityType.h"
#include "platform/services/ActivityViewController.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/ViewRenderer.h"

namespace {

namespace fs = std::filesystem;

// Returned as the row count for every section asked about.
constexpr long kRows = 2000;

class NumberedRows : public platform::TableViewDataSource {
public:
    long numberOfRowsInSection(platform::TableView&, long) override { return kRows; }
    // Reuses a cell with identifier "Row" when the table has one, or else creates one in subtitle
    // style; titles are numbered from 1.
    std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView& table,
                                                                   const platform::IndexPath& path) override {
        auto cell = table.dequeueReusableCell("Row");
        if (!cell) {
            cell = platform::TableViewCell::create(platform::TableViewCellStyle::Subtitle, "Row");
        }
        cell->textLabel()->setText("Bench press " + std::to_string(path.row + 1));
        cell->detailTextLabel()->setText("3 x 10 reps, 80 kg");
        return cell;
    }
};

struct Installation {
    // Empties the temporary data folder, chooses the phone so its scale is used for drawing, and
    // lays the table out once before any drawing.
    Installation() {
        const fs::path root = fs::temp_directory_path() / "kelvaro-share-bench";
        fs::remove_all(root);
        platform::FileLocations::setDataDirectory(root);
        platform::Device::setCurrent(platform::Device::phone());
        platform::RunLoop::main().adoptCurrentThread();
        table->setDataSource(rows);
        table->layoutIfNeeded();
    }
    std::shared_ptr<NumberedRows> rows = std::make_shared<NumberedRows>();
    // The table starts at y = 64 and is 375 × 554.
    std::shared_ptr<platform::TableView> table =
        platform::TableView::create(platform::Rect::make(0, 64, 375, 554));
};

// Built on the first call and shared by all three benchmarks, so the data folder is emptied only
// then and not between benchmarks.
Installation& installation() {
    static Installation shared;
    return shared;
}

// Draws the table's whole content at the current device's scale.
platform::Image tablePicture() {
    return platform::ViewRenderer::contentImage(*installation().table, platform::Device::current().scale,
                                                true);
}

// Offers the text, the picture and an address, excludes two activity types and runs the mail
// activity; a refusal throws out of the running benchmark.
void share(const platform::Image& picture) {
    auto sheet = platform::ActivityViewController::create(
        {platform::ActivityItem::withText("Here is my workout \"Bench\"."),
         platform::ActivityItem::withImage(picture), platform::ActivityItem::withURL("https://kelvaro.app")});
    sheet->setExcludedActivityTypes(
        {platform::ActivityType::assignToContact, platform::ActivityType::copyToPasteboard});
    if (!sheet->performActivity(platform::ActivityType::mail)) {
        throw std::runtime_error("the share was refused");
    }
}

// Drawing and sharing together in every iteration.
void BM_ShareOfA2000RowTablePicture(benchmark::State& state) {
    for (auto _ : state) {
        share(tablePicture());
    }
}
BENCHMARK(BM_ShareOfA2000RowTablePicture)->Unit(benchmark::kMillisecond);

// Drawing only; DoNotOptimize keeps the image from being discarded as unused.
void BM_PictureOfA2000RowTable(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(tablePicture());
    }
}
BENCHMARK(BM_PictureOfA2000RowTable)->Unit(benchmark::kMillisecond);

// The picture is drawn once before the loop, so only the share is measured.
void BM_ShareSheetWritingA2000RowTablePicture(benchmark::State& state) {
    const platform::Image picture = tablePicture();
    for (auto _ : state) {
        share(picture);
    }
}
BENCHMARK(BM_ShareSheetWritingA2000RowTablePicture)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
