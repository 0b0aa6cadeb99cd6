// Speed of the dice engine: the draw against a bare multiply-add loop, one roll of 1001 dice,
// the largest roll the form accepts, and the sums of dice that the exact odds are made of, by
// each way of working them out, with the plans of the Fourier transforms they need, and the
// ways of dropping dice from them.
#include "engine/DiceSums.h"
#include "engine/KeptDiceCount.h"
#include "engine/RollEngine.h"
#include "engine/RollNotation.h"

#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <array>
#include <cstdint>
#include <string>

namespace {

constexpr int Dice = 1001;
constexpr std::int32_t None = -32000;

// The least any roll must do per die: one generator step scaled to a face, stored.
void BM_BareMultiplyAdd(benchmark::State& state)
{
    std::array<std::int32_t, Dice> faces;
    std::uint32_t generator = 1;
    for (auto _ : state) {
        for (int i = 0; i < Dice; ++i) {
            generator = generator * 134775813u + 1;
            faces[i] = std::int32_t((std::uint64_t { 6 } * generator) >> 32) + 1;
        }
        benchmark::DoNotOptimize(faces.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * Dice);
}
BENCHMARK(BM_BareMultiplyAdd);

// The public draw, one call per die through the process-wide state.
void BM_DrawBelow(benchmark::State& state)
{
    engine::Seeded = true;
    for (auto _ : state) {
        for (int i = 0; i < Dice; ++i)
            benchmark::DoNotOptimize(engine::DrawBelow(6));
    }
    state.SetItemsProcessed(state.iterations() * Dice);
}
BENCHMARK(BM_DrawBelow);

// Arguments: sides (0 for fudge dice), show each die.
void BM_RollDice(benchmark::State& state)
{
    engine::Seeded = true;
    const auto sides = std::int32_t(state.range(0));
    const bool showEach = state.range(1) != 0;
    std::string text;
    for (auto _ : state) {
        engine::RollDice(Dice, sides, 0, None, true, true, showEach, text);
        benchmark::DoNotOptimize(text.data());
    }
    state.SetItemsProcessed(state.iterations() * Dice);
}
BENCHMARK(BM_RollDice)
    ->ArgNames({ "sides", "each" })
    ->Args({ 6, 1 })
    ->Args({ 6, 0 })
    ->Args({ 0, 1 })
    ->Args({ 1000000, 1 })
    ->Args({ -1, 1 });

// Arguments: dice, repetitions; every die shown, one line per repetition.
void BM_ComposeRoll(benchmark::State& state)
{
    engine::Seeded = true;
    const engine::RollRequest request { std::to_string(state.range(0)), "6", "+0",
        std::to_string(state.range(1)), "None" };
    const engine::RollOptions options { true, state.range(2) != 0, true };
    for (auto _ : state)
        benchmark::DoNotOptimize(engine::ComposeRoll(request, options));
    state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(1));
}
BENCHMARK(BM_ComposeRoll)
    ->ArgNames({ "dice", "times", "multiline" })
    ->Args({ 1000000, 1, 1 })
    ->Args({ 1000, 1000, 1 })
    ->Args({ 1000, 1000, 0 })
    ->Unit(benchmark::kMillisecond);

// Arguments: dice, faces, method (0 squaring, 1 transform with its plan at hand). The costs
// that engine/DiceSums.cpp weighs the two by come from here.
void BM_SumOfDice(benchmark::State& state)
{
    const engine::Dice dice { state.range(0), state.range(1) };
    const auto method = state.range(2) ? engine::SumMethod::Transform : engine::SumMethod::Squaring;
    engine::DiceSums sums(dice, dice.faces, dice.faces);
    engine::Chances sum;
    sums.sumOf(dice.faces, sum, method);
    for (auto _ : state) {
        sums.sumOf(dice.faces, sum, method);
        benchmark::DoNotOptimize(sum.data());
    }
    state.counters["totals"] = double(sum.size());
}
BENCHMARK(BM_SumOfDice)
    ->ArgNames({ "dice", "faces", "transform" })
    ->ArgsProduct({ { 10, 100, 1000 }, { 6, 20, 100 }, { 0, 1 } })
    ->Args({ 3, 6, 0 })
    ->Args({ 3, 6, 1 })
    ->Args({ 10000, 100, 1 })
    ->Args({ 1000, 1000, 1 })
    ->Args({ 4194, 1001, 1 })
    ->Unit(benchmark::kMicrosecond);

// Arguments: dice, faces, both (0 the highest dropped, 1 both). The costs that
// engine/KeptDiceCount.cpp weighs counting by come from here; beside it, the count in one go
// in the frequency domain, which the same dice took before.
void BM_KeptDiceByCounting(benchmark::State& state)
{
    const engine::Dice dice { state.range(0), state.range(1) };
    const auto dropped = state.range(2) ? engine::Dropped::Both : engine::Dropped::Highest;
    for (auto _ : state)
        benchmark::DoNotOptimize(engine::keptDiceByCounting(dice, dropped));
    state.counters["estimate_us"] = engine::keptDiceCountNs(dice, dropped) / 1e3;
}
BENCHMARK(BM_KeptDiceByCounting)
    ->ArgNames({ "dice", "faces", "both" })
    ->ArgsProduct({ { 4 }, { 1000, 10000 }, { 0, 1 } })
    ->Args({ 2, 10000, 0 })
    ->Args({ 3, 100000, 0 })
    ->Args({ 8, 300, 0 })
    ->Args({ 8, 300, 1 })
    ->Args({ 20, 40, 0 })
    ->Args({ 100, 2, 1 })
    ->Unit(benchmark::kMicrosecond);

void BM_DropsInOneGo(benchmark::State& state)
{
    const engine::Dice dice { state.range(0), state.range(1) };
    const auto dropped = state.range(2) ? engine::Dropped::Both : engine::Dropped::Highest;
    for (auto _ : state)
        benchmark::DoNotOptimize(engine::dropsInOneGo(dice, dropped));
}
BENCHMARK(BM_DropsInOneGo)
    ->ArgNames({ "dice", "faces", "both" })
    ->Args({ 4, 1000, 0 })
    ->Args({ 8, 300, 1 })
    ->Args({ 100, 2, 1 })
    ->Unit(benchmark::kMicrosecond);

// Argument: length. A plan of a forward and an inverse real transform as the engine makes them,
// made afresh: FFTW remembers what it planned before, which is forgotten first.
void BM_TransformPlans(benchmark::State& state)
{
    const auto length = int(state.range(0));
    double* buffer = fftw_alloc_real(std::size_t(length + 2));
    auto* spectrum = reinterpret_cast<fftw_complex*>(buffer);
    for (auto _ : state) {
        fftw_forget_wisdom();
        fftw_plan forward = fftw_plan_dft_r2c_1d(length, buffer, spectrum, FFTW_ESTIMATE);
        fftw_plan backward = fftw_plan_dft_c2r_1d(length, spectrum, buffer, FFTW_ESTIMATE);
        fftw_destroy_plan(forward);
        fftw_destroy_plan(backward);
    }
    fftw_free(buffer);
}
BENCHMARK(BM_TransformPlans)->RangeMultiplier(8)->Range(64, 1 << 21)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
