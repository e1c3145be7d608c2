// Measuring a description of one long run without spaces, wrapped at a phone's width: the time
// should grow in step with the length.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/graphics/TextMeasurer.h"

namespace {

void measureLongRun(benchmark::State& state) {
    const std::string run(static_cast<std::size_t>(state.range(0)), 'x');
    const platform::Font font{"HelveticaNeue", 14};
    for (auto _ : state) {
        benchmark::DoNotOptimize(platform::TextMeasurer::sizeOfText(run, font, 300));
    }
    state.SetComplexityN(state.range(0));
}

}  // namespace

BENCHMARK(measureLongRun)->Arg(4000)->Arg(40000)->Arg(400000)->Unit(benchmark::kMillisecond)->Complexity();

BENCHMARK_MAIN();
