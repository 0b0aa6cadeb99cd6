#include "engine/DiceSums.h"

#include "common/HugePages.h"

#include <fftw3.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <complex>
#include <cstdlib>
#include <limits>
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

using Complex = std::complex<double>;

// Written out: std::complex's product checks for infinities at every step, and the spectra
// hold none.
inline Complex times(Complex a, Complex b)
{
    return { a.real() * b.real() - a.imag() * b.imag(), a.real() * b.imag() + a.imag() * b.real() };
}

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
        auto* spectrumBins = reinterpret_cast<Complex*>(spectrum);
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

    // By squaring: a few products, each as exact as one product can be.
    static Complex power(Complex base, std::int64_t exponent)
    {
        Complex result = 1.0;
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

// The count of a roll that drops dice in one go (dropsInOneGo): per bin of the spectrum and
// width of faces, a product of two complex numbers (about 0.65 ns measured on 100d100 dropping
// both, on the machine of the costs above; taken higher, so that the one go is chosen only
// where it clearly pays), the steps of the inverse transform per value and level, and a table
// of sines per value.
constexpr double SpectrumProductNs = 1.1;
constexpr double InverseStepNs = 1.5;
constexpr double SineNs = 3;

// Tables of sines up to this length are kept for the process, as plans are.
constexpr std::int64_t LongestKeptSines = LongestKept;
// Past this length, the plain sums and FFTW's transforms stay the quicker way.
constexpr std::int64_t LongestInOneGo = std::int64_t { 1 } << 20;

// e^(-2 pi i j / length) for j from 0 up to length - 1 (a power of two, 8 or more), each as
// exact as sin and cos give it, the other seven eighths of the circle taken from the first by
// symmetry.
class Sines {
public:
    explicit Sines(std::int64_t length)
        : table(std::size_t(length))
    {
        const double turn = 2 * std::acos(-1.0);
        const std::int64_t quarter = length / 4;
        for (std::int64_t j = 0; j <= length / 8; ++j) {
            const double angle = turn * double(j) / double(length);
            const double c = std::cos(angle), s = std::sin(angle);
            set(j, c, -s);
            set(quarter - j, s, -c);
            set(quarter + j, -s, -c);
            set(2 * quarter - j, -c, -s);
            set(2 * quarter + j, -c, s);
            set(3 * quarter - j, -s, c);
            set(3 * quarter + j, s, c);
            set(length - j, c, s);
        }
    }

    // e^(-2 pi i j / length) for j from 0 to length - 1.
    const Complex& operator[](std::int64_t j) const { return table[std::size_t(j)]; }

private:
    void set(std::int64_t j, double re, double im)
    {
        if (j < std::int64_t(table.size()))
            table[std::size_t(j)] = { re, im };
    }

    std::vector<Complex> table;
};

const Sines& sinesOf(std::int64_t length, std::unique_ptr<Sines>& forThisCount)
{
    if (length > LongestKeptSines) {
        forThisCount = std::make_unique<Sines>(length);
        return *forThisCount;
    }
    static std::map<std::int64_t, Sines> kept;
    return kept.try_emplace(length, length).first->second;
}

// The real values of length length (a power of two, 4 or more) whose spectrum's first
// length / 2 + 1 bins are given, times length; bins is left overwritten. As a complex inverse
// transform of half the length: the even values are the real parts, the odd ones the imaginary.
void inverseRealTransform(std::vector<Complex>& bins, const Sines& sines, std::int64_t length, double* values)
{
    const std::int64_t half = length / 2;
    // Each bin with its mirror, into the bins of the even and the odd values.
    std::vector<Complex> z(static_cast<std::size_t>(half));
    for (std::int64_t k = 0; k < half; ++k) {
        const Complex a = bins[std::size_t(k)], b = std::conj(bins[std::size_t(half - k)]);
        const Complex turned = times(std::conj(sines[k]), a - b);
        z[std::size_t(k)] = (a + b) + Complex(-turned.imag(), turned.real());
    }
    // In bit-reversed order, then butterflies of rising size.
    for (std::int64_t i = 1, j = 0; i < half; ++i) {
        std::int64_t bit = half >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j |= bit;
        if (i < j)
            std::swap(z[std::size_t(i)], z[std::size_t(j)]);
    }
    for (std::int64_t size = 2; size <= half; size *= 2) {
        const std::int64_t stride = length / size;
        for (std::int64_t j = 0; j < size / 2; ++j) {
            const Complex turn = std::conj(sines[j * stride]);
            for (std::int64_t start = j; start < half; start += size) {
                Complex& low = z[std::size_t(start)];
                Complex& high = z[std::size_t(start + size / 2)];
                const Complex t = times(turn, high);
                high = low - t;
                low += t;
            }
        }
    }
    for (std::int64_t m = 0; m < half; ++m) {
        values[2 * m] = z[std::size_t(m)].real();
        values[2 * m + 1] = z[std::size_t(m)].imag();
    }
}

// The products of raising a number to the number of dice, by squaring.
int productsOfPower(std::int64_t count)
{
    return std::bit_width(std::uint64_t(count)) - 1 + std::popcount(std::uint64_t(count));
}

double inOneGoNs(const Dice& dice, std::int64_t length)
{
    const double l = double(length);
    const double bins = l / 2 + 1;
    return SpectrumProductNs * double(dice.faces) * bins * (productsOfPower(dice.count) + 4)
        + InverseStepNs * l / 2 * std::log2(l) + (length > LongestKeptSines ? SineNs * l / 4 : 0);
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

namespace {

// What the sums of widths from widthsFrom to widthsTo cost, made once each in rising order from
// no plans, as DiceSums makes them: nanoseconds (counted only until they pass budgetNs), and
// whether any of them takes a transform.
struct CostOfSums {
    double ns = 0;
    bool transforms = false;
};

CostOfSums costOfSums(const Dice& dice, std::int64_t widthsFrom, std::int64_t widthsTo, double budgetNs)
{
    std::set<std::int64_t> planned;
    double ns = 0;
    if (widestPlanPays(dice, widthsFrom, widthsTo)) {
        const std::int64_t length = transformLength(sumSize(dice, widthsTo));
        planned.insert(length);
        ns += planNs(length);
    }
    for (std::int64_t width = widthsFrom; width <= widthsTo && ns <= budgetNs; ++width) {
        const auto found = planned.lower_bound(sumSize(dice, width));
        const Way way = quickestWay(dice, width, found == planned.end() ? 0 : *found);
        ns += way.ns;
        if (way.length)
            planned.insert(way.length);
    }
    return { ns, !planned.empty() };
}

} // namespace

double secondsOfSums(const Dice& dice, std::int64_t widthsFrom, std::int64_t widthsTo, double budget)
{
    return costOfSums(dice, widthsFrom, widthsTo, budget * 1e9).ns / 1e9;
}

bool dropsInOneGoPay(const Dice& dice)
{
    const std::int64_t length = transformLength((dice.count + 1) * (dice.faces - 1) + 1);
    if (dice.count < 2 || length < 8 || length > LongestInOneGo)
        return false;
    const CostOfSums sums = costOfSums(dice, 1, dice.faces, std::numeric_limits<double>::infinity());
    return sums.transforms && inOneGoNs(dice, length) < sums.ns;
}

namespace {

// A block of bins' complex numbers, their parts apart, so that each step over the block is one
// loop the compiler can run in vector registers.
constexpr std::int64_t Block = 64;
struct Lane {
    double re[Block], im[Block];
};

// In lane b: to = to * by + (plusRe + i plusIm).
inline void multiplyAdd(Lane& to, const Lane& by, std::int64_t b, double plusRe, double plusIm)
{
    const double re = to.re[b] * by.re[b] - to.im[b] * by.im[b] + plusRe;
    const double im = to.re[b] * by.im[b] + to.im[b] * by.re[b] + plusIm;
    to.re[b] = re;
    to.im[b] = im;
}

} // namespace

Chances dropsInOneGo(const Dice& dice, Dropped dropped)
{
    const std::int64_t n = dice.count, s = dice.faces;
    const std::int64_t room = (n + 1) * (s - 1) + 1;
    const std::int64_t length = std::max<std::int64_t>(transformLength(room), 8);
    const std::int64_t bins = length / 2 + 1, mask = length - 1;
    std::unique_ptr<Sines> sinesForThisCount;
    const Sines& u = sinesOf(length, sinesForThisCount);
    const double chanceOfFace = 1.0 / double(s);

    // Per bin k, with u = e^(-2 pi i k / length) standing for a shift of one total: the die of
    // width w is D = (u^0 + ... + u^(w-1)) / faces, the dice in it S(w) = D^n.
    // Dropping the highest: the sum over w of (S(w) - S(w-1)) u^(faces - w), by Horner's rule.
    // Dropping both: the terms P(w) = S(w) - S(w-1) (1 + u^n) + S(w-2) u^n, each shifted by
    // u^(faces - w) and spread over the pairs of lowest and highest faces by
    // 1 + r + ... + r^(faces - w), r = u^(n-2); summed by width as R(j) = sum of P(w) u^(j-w)
    // over w up to j, and the total as the sum of (r u)^(faces - j) R(j), both by Horner's rule.
    // The bins are taken a block at a time, each step over the block alike.
    Lane die, power, dice1, dice2, sum, total, shift, spreadShift, pair, product;
    std::vector<Complex> spectrum(static_cast<std::size_t>(bins));
    for (std::int64_t first = 0; first < bins; first += Block) {
        const std::int64_t lanes = std::min(Block, bins - first);
        for (std::int64_t b = 0; b < lanes; ++b) {
            const std::int64_t k = first + b;
            die.re[b] = die.im[b] = dice1.re[b] = dice1.im[b] = dice2.re[b] = dice2.im[b] = 0;
            sum.re[b] = sum.im[b] = total.re[b] = total.im[b] = 0;
            shift.re[b] = u[k].real();
            shift.im[b] = u[k].imag();
            const Complex spreadOne = u[(k * (n - 1)) & mask], pairShift = u[(k * n) & mask];
            spreadShift.re[b] = spreadOne.real();
            spreadShift.im[b] = spreadOne.imag();
            pair.re[b] = pairShift.real();
            pair.im[b] = pairShift.imag();
        }
        for (std::int64_t w = 1; w <= s; ++w) {
            for (std::int64_t b = 0; b < lanes; ++b) {
                const Complex face = u[((first + b) * (w - 1)) & mask];
                die.re[b] += face.real() * chanceOfFace;
                die.im[b] += face.imag() * chanceOfFace;
                power.re[b] = die.re[b];
                power.im[b] = die.im[b];
                product.re[b] = 1;
                product.im[b] = 0;
            }
            // power^n into product, the same steps for every lane.
            for (std::int64_t exponent = n; exponent > 0; exponent /= 2) {
                if (exponent % 2)
                    for (std::int64_t b = 0; b < lanes; ++b) {
                        const double re = product.re[b] * power.re[b] - product.im[b] * power.im[b];
                        const double im = product.re[b] * power.im[b] + product.im[b] * power.re[b];
                        product.re[b] = re;
                        product.im[b] = im;
                    }
                if (exponent > 1)
                    for (std::int64_t b = 0; b < lanes; ++b) {
                        const double re = power.re[b] * power.re[b] - power.im[b] * power.im[b];
                        const double im = 2 * power.re[b] * power.im[b];
                        power.re[b] = re;
                        power.im[b] = im;
                    }
            }
            if (dropped == Dropped::Highest) {
                for (std::int64_t b = 0; b < lanes; ++b) {
                    multiplyAdd(total, shift, b, product.re[b] - dice1.re[b], product.im[b] - dice1.im[b]);
                    dice1.re[b] = product.re[b];
                    dice1.im[b] = product.im[b];
                }
                continue;
            }
            for (std::int64_t b = 0; b < lanes; ++b) {
                // P = S(w) - S(w-1) - (S(w-1) - S(w-2)) u^n
                const double stepRe = dice1.re[b] - dice2.re[b], stepIm = dice1.im[b] - dice2.im[b];
                const double termRe
                    = product.re[b] - dice1.re[b] - (stepRe * pair.re[b] - stepIm * pair.im[b]);
                const double termIm
                    = product.im[b] - dice1.im[b] - (stepRe * pair.im[b] + stepIm * pair.re[b]);
                multiplyAdd(sum, shift, b, termRe, termIm);
                multiplyAdd(total, spreadShift, b, sum.re[b], sum.im[b]);
                dice2.re[b] = dice1.re[b];
                dice2.im[b] = dice1.im[b];
                dice1.re[b] = product.re[b];
                dice1.im[b] = product.im[b];
            }
        }
        for (std::int64_t b = 0; b < lanes; ++b)
            spectrum[std::size_t(first + b)] = { total.re[b], total.im[b] };
    }

    Chances values = freshChances(std::size_t(length));
    inverseRealTransform(spectrum, u, length, values.data());
    values.resize(std::size_t(room));
    const double scale = 1.0 / double(length);
    for (double& value : values)
        value *= scale;
    return values;
}

} // namespace engine
