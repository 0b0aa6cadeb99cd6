// Speed of dice expressions: the exact odds of the rolls tables play, counted by the engine
// alone (no process start, no output), and a repetition of a roll without its dice listed.
#include "engine/RollEngine.h"
#include "engine/notation/ExpressionOdds.h"
#include "engine/notation/ExpressionParser.h"
#include "engine/notation/ExpressionRoller.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

const char* const CountedRolls[] = { "4d6kh3", "2d20kh1+5", "1d20+1d4+3", "12d6t5", "8d10t8!", "10d6!",
    "2d6ro<=2", "100d10kh50", "40d6!" };

void BM_ExpressionOdds(benchmark::State& state, const char* text)
{
    const engine::DiceExpression expression = engine::ParseDiceExpression(text);
    for (auto _ : state)
        benchmark::DoNotOptimize(engine::DistributionOfExpression(expression).Chance.data());
}

void BM_ExpressionRoll(benchmark::State& state, const char* text)
{
    engine::Seeded = true;
    const engine::DiceExpression expression = engine::ParseDiceExpression(text);
    const engine::RollOptions totalsAlone { false, true, false };
    for (auto _ : state) {
        engine::RollExpressionLines(
            expression, totalsAlone, [](std::string&& line) { benchmark::DoNotOptimize(line.data()); });
    }
    state.SetItemsProcessed(state.iterations() * expression.times);
}

const int Registered = [] {
    for (const char* text : CountedRolls)
        benchmark::RegisterBenchmark(
            (std::string("BM_ExpressionOdds/") + text).c_str(), BM_ExpressionOdds, text)
            ->Unit(benchmark::kMicrosecond);
    for (const char* text : { "1000x 4d6kh3", "1000x 12d6t5" })
        benchmark::RegisterBenchmark(
            (std::string("BM_ExpressionRoll/") + text).c_str(), BM_ExpressionRoll, text)
            ->Unit(benchmark::kMicrosecond);
    return 0;
}();

} // namespace

BENCHMARK_MAIN();
