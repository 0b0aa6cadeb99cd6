#include "engine/KeptDiceCount.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

namespace engine {

namespace {

// Numbers of rolls. The sums below take differences of numbers far larger than any count, so
// they are worked out modulo 2^64 or 2^128, where they wrap around without harm: the final
// counts lie below faces ^ count, which is below the modulus, and so come out exact.
using Narrow = std::uint64_t;
__extension__ using Wide = unsigned __int128;

// What counting costs, in nanoseconds, as bench_engine's BM_KeptDiceByCounting measured it on
// the machine of DiceSums' costs: per count and per pass over the counts (a running sum, n of
// them or n + 1 dropping both, and the making of the chances), and per term laid out; twice
// that with 128-bit counts.
constexpr double RunningSumNs = 0.6;
constexpr double TermNs = 1.0;
constexpr double WideFactor = 2.0;

// faces ^ count, or 0 where it reaches 2^128.
Wide rollsOf(const Dice& dice)
{
    const Wide most = ~Wide { 0 };
    Wide rolls = 1;
    for (std::int64_t die = 0; die < dice.count; ++die) {
        if (rolls > most / Wide(dice.faces))
            return 0;
        rolls *= Wide(dice.faces);
    }
    return rolls;
}

bool fitsNarrow(const Dice& dice)
{
    const Wide rolls = rollsOf(dice);
    return rolls != 0 && rolls <= std::numeric_limits<Narrow>::max();
}

// The totals the kept dice give: the dice kept, or the one die dropped both ways.
std::int64_t keptTotals(const Dice& dice, Dropped dropped)
{
    const std::int64_t kept = dice.count - (dropped == Dropped::Both ? 2 : 1);
    return std::abs(kept) * (dice.faces - 1) + 1;
}

// The terms that Series::addRun lays out within the totals: a run stops at the last total.
double termsOfRun(const Dice& dice, std::int64_t totals, std::int64_t step)
{
    return step == 0 ? 1.0 : double(std::min(dice.faces, totals / std::abs(step) + 1));
}

// A power series in x cut after its first `size` terms: the counts of the totals 0, 1, 2 ...
// Terms past the cut never reach those before it, as every division below only adds lower
// terms to higher ones. The counts are kept in the memory of the chances they become, one or
// two doubles' room each: fresh memory is costly to touch (DiceSums.cpp), and a second buffer
// as large as the totals would double that cost.
template <typename Count> class Series {
public:
    // Fresh chances are all 0.0, whose bits are all zero: so are the counts.
    explicit Series(std::int64_t size)
        : size(size)
        , room(freshChances(std::size_t(size) * Slots))
    {
    }

    // count x^first + count x^(first + step) + ..., runs terms in all; step may be 0 or negative.
    void addRun(Count count, std::int64_t first, std::int64_t step, std::int64_t runs)
    {
        if (step == 0) {
            if (first >= 0 && first < size)
                set(first, get(first) + count * Count(runs));
            return;
        }
        if (step < 0) {
            // The same terms, from the last one up.
            first += step * (runs - 1);
            step = -step;
        }
        const std::int64_t skipped = first >= 0 ? 0 : (-first + step - 1) / step;
        for (std::int64_t at = first + skipped * step, run = skipped; run < runs && at < size;
             at += step, ++run)
            set(at, get(at) + count);
    }

    // Divided by 1 - x^step: each term gains the one step below it, as it stands by then.
    void divideByOneLessPower(std::int64_t step)
    {
        for (std::int64_t at = step; at < size; ++at)
            set(at, get(at) + get(at - step));
    }

    // Each count as a chance among all rolls, in place: the chance of a total takes no more
    // room than its count, and lies at or before it.
    Chances chances(const Dice& dice) &&
    {
        const double rolls = double(rollsOf(dice));
        for (std::int64_t at = 0; at < size; ++at)
            room[std::size_t(at)] = double(get(at)) / rolls;
        room.resize(std::size_t(size));
        return std::move(room);
    }

private:
    static constexpr std::size_t Slots = sizeof(Count) / sizeof(double);
    static_assert(sizeof(Count) % sizeof(double) == 0);

    Count get(std::int64_t at) const
    {
        Count count;
        std::memcpy(&count, room.data() + std::size_t(at) * Slots, sizeof count);
        return count;
    }
    void set(std::int64_t at, Count count)
    {
        std::memcpy(room.data() + std::size_t(at) * Slots, &count, sizeof count);
    }

    std::int64_t size;
    Chances room;
};

// (-1)^i (count choose i) for i from 0 to count: the terms of (1 - y)^count.
template <typename Count> std::vector<Count> alternatingBinomials(std::int64_t count)
{
    std::vector<Count> row { Count { 1 } };
    for (std::int64_t n = 1; n <= count; ++n) {
        row.push_back(Count { 0 });
        for (std::size_t i = row.size() - 1; i > 0; --i)
            row[i] += row[i - 1];
    }
    for (std::size_t i = 1; i < row.size(); i += 2)
        row[i] = Count { 0 } - row[i];
    return row;
}

// Dropping the highest: the sum over the highest face M of x^-M (B_(M+1)^n - B_M^n), times
// (1 - x)^n, is the sum over i of a_i (x^i - 1) (1 + x^(i-1) + x^(2(i-1)) + ... for faces
// terms), a_i the binomials above.
template <typename Count> Chances dropHighest(const Dice& dice)
{
    const std::int64_t n = dice.count, s = dice.faces;
    const std::vector<Count> a = alternatingBinomials<Count>(n);
    Series<Count> totals(keptTotals(dice, Dropped::Highest));
    for (std::int64_t i = 1; i <= n; ++i) {
        totals.addRun(a[std::size_t(i)], i, i - 1, s);
        totals.addRun(Count { 0 } - a[std::size_t(i)], 0, i - 1, s);
    }
    for (std::int64_t division = 0; division < n; ++division)
        totals.divideByOneLessPower(1);
    return std::move(totals).chances(dice);
}

// Dropping both, for three dice or more: the lowest face m and the highest m + d, every die
// between them and at least one on each, is
//     x^(nm) (B_(d+1)^n - (1 + x^n) B_d^n + x^n B_(d-1)^n),
// the last term only for d of 1 or more. Less m + (m + d), the lowest faces m give the same
// term times x^((n-2)m), summed over m as (1 - x^((n-2)(faces-d))) / (1 - x^(n-2)). Times
// (1 - x)^n (1 - x^(n-2)), the sum over i and d is of
//     a_i x^((i-1)d) (1 - x^((n-2)(faces-d))) (x^i - 1 - x^n + x^(n-i)),
// the last of the four again only for d of 1 or more. For i = 0 the four cancel past d = 0.
template <typename Count> Chances dropBoth(const Dice& dice)
{
    const std::int64_t n = dice.count, s = dice.faces, e = n - 2;
    const std::vector<Count> a = alternatingBinomials<Count>(n);
    Series<Count> totals(keptTotals(dice, Dropped::Both));
    for (std::int64_t i = 0; i <= n; ++i) {
        struct Term {
            bool negative;
            std::int64_t power, firstWidth;
        };
        const Term terms[] = { { false, i, 0 }, { true, 0, 0 }, { true, n, 0 }, { false, n - i, 1 } };
        for (const Term& term : terms) {
            const Count count = term.negative ? Count { 0 } - a[std::size_t(i)] : a[std::size_t(i)];
            const std::int64_t d = term.firstWidth;
            const std::int64_t widths = i == 0 ? 1 - d : s - d;
            totals.addRun(count, term.power + (i - 1) * d, i - 1, widths);
            totals.addRun(Count { 0 } - count, term.power + e * s + (i - 1 - e) * d, i - 1 - e, widths);
        }
    }
    totals.divideByOneLessPower(e);
    for (std::int64_t division = 0; division < n; ++division)
        totals.divideByOneLessPower(1);
    return std::move(totals).chances(dice);
}

template <typename Count> Chances count(const Dice& dice, Dropped dropped)
{
    return dropped == Dropped::Highest ? dropHighest<Count>(dice) : dropBoth<Count>(dice);
}

} // namespace

bool keptDiceCountable(const Dice& dice)
{
    // One-sided dice have a single total, and their sums cost nothing.
    return dice.faces >= 2 && rollsOf(dice) != 0;
}

double keptDiceCountNs(const Dice& dice, Dropped dropped)
{
    if (!keptDiceCountable(dice))
        return std::numeric_limits<double>::infinity();
    const std::int64_t n = dice.count, totals = keptTotals(dice, dropped);
    double runningSums = double(n), terms = 0;
    if (dropped == Dropped::Highest) {
        for (std::int64_t i = 1; i <= n; ++i)
            terms += 2 * termsOfRun(dice, totals, i - 1);
    } else if (n > 2) {
        runningSums += 1;
        for (std::int64_t i = 0; i <= n; ++i)
            terms += 4 * (termsOfRun(dice, totals, i - 1) + termsOfRun(dice, totals, i - n + 1));
    }
    const double ns = RunningSumNs * (runningSums + 1) * double(totals) + TermNs * terms;
    return fitsNarrow(dice) ? ns : ns * WideFactor;
}

Chances keptDiceByCounting(const Dice& dice, Dropped dropped)
{
    if (dropped == Dropped::Both && dice.count <= 2) {
        // Two dice keep nothing; a single die is both dropped, minus its face each way.
        if (dice.count == 2)
            return { 1.0 };
        return Chances(std::size_t(dice.faces), 1.0 / double(dice.faces));
    }
    return fitsNarrow(dice) ? count<Narrow>(dice, dropped) : count<Wide>(dice, dropped);
}

} // namespace engine
