#include "engine/DiceSums.h"

#include "common/HugePages.h"

#include <fftw3.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <complex>
#include <cstdlib>
#include <map>
#include <new>
#include <set>
#include <utility>

namespace engine {

namespace {

// What a sum costs, in nanoseconds, as bench_engine's BM_SumOfDice and BM_TransformPlans
// measured it (one core of a loaded two-core virtual machine, optimised as in a release with
// debugging information):
// - a product of two chances while squaring;
// - a transform of length L, with one die's spectrum raised to n dice, per L (log2 L + 2 log2 n
//   + 1), the most of any length (the longest ones leave the processor's caches);
// - a forward and an inverse plan of length L, which FFTW works out in about a millisecond for
//   every doubling of the length from 32, plus per value its sines and the first touch of the
//   fresh memory that the transform and a long sum write (costly on a virtual machine).
constexpr double SquaringProductNs = 0.9;
constexpr double TransformNs = 0.9;
constexpr double PlanNsPerDoubling = 1.2e6;
constexpr double PlanNsPerLength = 100;

// Plans up to this length are kept for the process: at most twice this many doubles for all of
// them together, as lengths are powers of two. Longer ones last as long as one count.
constexpr std::int64_t LongestKept = std::int64_t { 1 } << 17;

std::int64_t sumSize(const Dice& dice, std::int64_t width)
{
    return dice.count * (width - 1) + 1;
}

std::int64_t transformLength(std::int64_t values)
{
    return std::int64_t(std::bit_ceil(std::uint64_t(values)));
}

struct FreeMemory {
    void operator()(void* memory) const { std::free(memory); }
};

struct DestroyPlan {
    void operator()(fftw_plan plan) const { fftw_destroy_plan(plan); }
};
using Plan = std::unique_ptr<std::remove_pointer_t<fftw_plan>, DestroyPlan>;

// A real transform of one length and its inverse, in place in a buffer of its own.
class Transform {
public:
    explicit Transform(std::int64_t length)
        : length(length)
        , bins(std::size_t(length / 2 + 1))
        , buffer(allocate(bins * sizeof(fftw_complex)))
        , spectrum(static_cast<fftw_complex*>(buffer.get()))
        , values(static_cast<double*>(buffer.get()))
        , forward(fftw_plan_dft_r2c_1d(int(length), values, spectrum, FFTW_ESTIMATE))
        , backward(fftw_plan_dft_c2r_1d(int(length), spectrum, values, FFTW_ESTIMATE))
    {
        if (!forward || !backward)
            throw std::bad_alloc();
    }

    // One die's spectrum raised to the number of dice.
    void sumOfDice(const Dice& dice, std::int64_t width, Chances& sum)
    {
        std::fill_n(values, width, 1.0 / double(dice.faces));
        std::fill_n(values + width, 2 * bins - std::size_t(width), 0.0);
        fftw_execute(forward.get());
        auto* spectrumBins = reinterpret_cast<std::complex<double>*>(spectrum);
        for (std::size_t k = 0; k < bins; ++k)
            spectrumBins[k] = power(spectrumBins[k], dice.count);
        fftw_execute(backward.get());
        const auto size = std::size_t(sumSize(dice, width));
        if (sum.capacity() < size)
            sum = freshChances(size);
        sum.resize(size);
        const double scale = 1.0 / double(length);
        for (std::size_t v = 0; v < size; ++v)
            sum[v] = values[v] * scale;
    }

private:
    static void* allocate(std::size_t size)
    {
        // Aligned for the transform's vector instructions, or for huge pages where it is large.
        constexpr std::size_t hugePage = 2 * 1024 * 1024;
        const std::size_t alignment = size >= hugePage ? hugePage : 64;
        void* memory = std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
        if (!memory)
            throw std::bad_alloc();
        common::adviseHugePages(memory, size);
        return memory;
    }

    // Written out: std::complex's product checks for infinities at every step, and the
    // spectrum holds none.
    static std::complex<double> times(std::complex<double> a, std::complex<double> b)
    {
        return { a.real() * b.real() - a.imag() * b.imag(), a.real() * b.imag() + a.imag() * b.real() };
    }

    // By squaring: a few products, each as exact as one product can be.
    static std::complex<double> power(std::complex<double> base, std::int64_t exponent)
    {
        std::complex<double> result = 1.0;
        for (; exponent > 0; exponent /= 2) {
            if (exponent % 2)
                result = times(result, base);
            base = times(base, base);
        }
        return result;
    }

    std::int64_t length;
    std::size_t bins;
    std::unique_ptr<void, FreeMemory> buffer;
    fftw_complex* spectrum;
    double* values;
    Plan forward, backward;
};

using TransformsByLength = std::map<std::int64_t, Transform>;

// The transforms kept for the process.
TransformsByLength& keptTransforms()
{
    static TransformsByLength kept;
    return kept;
}

// The transform of the given length: kept for the process if it is short enough, else among
// those of this count.
Transform& transformOf(std::int64_t length, TransformsByLength& forThisCount)
{
    auto& transforms = length <= LongestKept ? keptTransforms() : forThisCount;
    return transforms.try_emplace(length, length).first->second;
}

// The shortest length of a transform at hand for a sum of the given size, or 0.
std::int64_t lengthAtHand(std::int64_t size, const TransformsByLength& forThisCount)
{
    for (const TransformsByLength* transforms : { &std::as_const(keptTransforms()), &forThisCount }) {
        const auto found = transforms->lower_bound(size);
        if (found != transforms->end())
            return found->first;
    }
    return 0;
}

// a times b into product. Both read the same backwards, and so does their product: only its
// first half is multiplied out, the rest mirrored.
void multiplyPalindromes(const Chances& a, const Chances& b, Chances& product)
{
    const Chances& shorter = a.size() <= b.size() ? a : b;
    const Chances& longer = a.size() <= b.size() ? b : a;
    const std::size_t size = a.size() + b.size() - 1, half = (size + 1) / 2;
    product.assign(size, 0.0);
    for (std::size_t i = 0; i < shorter.size() && i < half; ++i) {
        const double chance = shorter[i];
        const std::size_t products = std::min(longer.size(), half - i);
        double* into = product.data() + i;
        for (std::size_t j = 0; j < products; ++j)
            into[j] += chance * longer[j];
    }
    std::copy_n(product.begin(), size - half, product.rbegin());
}

// The die's chances raised to the number of dice, by squaring from the highest bit down. The
// chances are never negative, so no term cancels another and the smallest keep their digits.
// die and product are room kept from one sum to the next.
void sumBySquaring(const Dice& dice, std::int64_t width, Chances& sum, Chances& die, Chances& product)
{
    die.assign(std::size_t(width), 1.0 / double(dice.faces));
    sum.assign(die.begin(), die.end());
    for (int bit = std::bit_width(std::uint64_t(dice.count)) - 2; bit >= 0; --bit) {
        multiplyPalindromes(sum, sum, product);
        sum.swap(product);
        if ((dice.count >> bit) & 1) {
            multiplyPalindromes(sum, die, product);
            sum.swap(product);
        }
    }
}

// The products that sumBySquaring makes: about half of each pair of chances multiplied.
double squaringProducts(const Dice& dice, std::int64_t width)
{
    double products = 0, size = double(width);
    for (int bit = std::bit_width(std::uint64_t(dice.count)) - 2; bit >= 0; --bit) {
        products += size * size / 2;
        size = 2 * size - 1;
        if ((dice.count >> bit) & 1) {
            products += size * double(width) / 2;
            size += double(width) - 1;
        }
    }
    return products;
}

double squaringNs(const Dice& dice, std::int64_t width)
{
    return SquaringProductNs * (squaringProducts(dice, width) + double(sumSize(dice, width)));
}

double transformNs(const Dice& dice, std::int64_t length)
{
    const double l = double(length);
    return TransformNs * l * (std::log2(l) + 2 * std::log2(double(dice.count)) + 1);
}

double planNs(std::int64_t length)
{
    const double l = double(length);
    return PlanNsPerDoubling * std::max(1.0, std::log2(l / 32)) + PlanNsPerLength * l;
}

// How a sum is made: by squaring (length 0) or by a transform of the given length, and what
// it costs, its plan included when there is none yet.
struct Way {
    std::int64_t length;
    double ns;
};

// The quickest way to the sum of the given width, where lengthAtHand is the shortest length
// of a plan already made that fits the sum (0 for none): a transform may be longer than the
// sum needs, the values past its end are 0.
Way quickestWay(const Dice& dice, std::int64_t width, std::int64_t lengthAtHand)
{
    const std::int64_t shortest = transformLength(sumSize(dice, width));
    Way way { 0, squaringNs(dice, width) };
    const auto consider = [&](std::int64_t length, double ns) {
        if (ns < way.ns)
            way = { length, ns };
    };
    if (lengthAtHand)
        consider(lengthAtHand, transformNs(dice, lengthAtHand));
    if (lengthAtHand != shortest)
        consider(shortest, transformNs(dice, shortest) + planNs(shortest));
    return way;
}

// Whether a count that asks for the sums of every width from narrowest to widest does better
// with the widest one's plan made first: a transform of that length then serves each sum that
// it makes quicker than squaring.
bool widestPlanPays(const Dice& dice, std::int64_t narrowest, std::int64_t widest)
{
    const std::int64_t length = transformLength(sumSize(dice, widest));
    const double transform = transformNs(dice, length);
    double squaring = 0, planned = planNs(length);
    for (std::int64_t width = narrowest; width <= widest && planned >= squaring; ++width) {
        const double ns = squaringNs(dice, width);
        squaring += ns;
        planned += std::min(ns, transform);
    }
    return planned < squaring;
}

} // namespace

Chances freshChances(std::size_t size)
{
    Chances chances;
    chances.reserve(size);
    common::adviseHugePages(chances.data(), size * sizeof(double));
    chances.resize(size);
    return chances;
}

class DiceSums::LongTransforms {
public:
    TransformsByLength byLength;
};

DiceSums::DiceSums(const Dice& dice, std::int64_t narrowest, std::int64_t widest)
    : dice(dice)
    , longTransforms(std::make_unique<LongTransforms>())
{
    // The widest sum's plan first, where it pays over the whole count; otherwise the sums are
    // mostly squared, in room for the widest, so that rising widths do not each take fresh
    // memory.
    if (widestPlanPays(dice, narrowest, widest)) {
        transformOf(transformLength(sumSize(dice, widest)), longTransforms->byLength);
    } else {
        squaringDie.reserve(std::size_t(widest));
        squaringProduct.reserve(std::size_t(sumSize(dice, widest)));
    }
}

DiceSums::~DiceSums() = default;

void DiceSums::sumOf(std::int64_t width, Chances& sum, SumMethod method)
{
    const std::int64_t size = sumSize(dice, width);
    std::int64_t length = transformLength(size);
    if (method == SumMethod::Quickest)
        length = quickestWay(dice, width, lengthAtHand(size, longTransforms->byLength)).length;
    if (method == SumMethod::Squaring || length == 0)
        sumBySquaring(dice, width, sum, squaringDie, squaringProduct);
    else
        transformOf(length, longTransforms->byLength).sumOfDice(dice, width, sum);
}

double secondsOfSums(const Dice& dice, std::int64_t widthsFrom, std::int64_t widthsTo, double budget)
{
    // As DiceSums makes them from no plans.
    std::set<std::int64_t> planned;
    double ns = 0;
    if (widestPlanPays(dice, widthsFrom, widthsTo)) {
        const std::int64_t length = transformLength(sumSize(dice, widthsTo));
        planned.insert(length);
        ns += planNs(length);
    }
    for (std::int64_t width = widthsFrom; width <= widthsTo && ns <= budget * 1e9; ++width) {
        const auto found = planned.lower_bound(sumSize(dice, width));
        const Way way = quickestWay(dice, width, found == planned.end() ? 0 : *found);
        ns += way.ns;
        if (way.length)
            planned.insert(way.length);
    }
    return ns / 1e9;
}

} // namespace engine
