// The chances of the sum of identical dice: the step of counting a roll's odds whose work grows
// with the roll, and the estimate of that work by which a roll too large to count is refused.
//
// A sum is multiplied out directly, by repeated squaring, or goes through a Fourier transform,
// whichever the costs measured by bench_engine (DiceSums.cpp) make quicker. A transform first needs a plan for its
// length, which costs far more than the transform itself; plans of moderate lengths are kept for
// the rest of the process, so that the odds window's recounts after a change of the roll only
// pay for the transforms.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

using Chances = std::vector<double>;

// A list of chances of the given size, all 0, in huge pages where it is large.
Chances freshChances(std::size_t size);

// Identical dice, their faces counted from 0 to faces - 1.
struct Dice {
    std::int64_t count; // 1 or more
    std::int64_t faces; // 1 or more
};

enum class SumMethod { Quickest, Squaring, Transform };

// The sums of one roll's dice, made as often as one count of its odds asks for them.
class DiceSums {
public:
    // The count asks for the sums of each width from narrowest to widest, or of some of them.
    DiceSums(const Dice& dice, std::int64_t narrowest, std::int64_t widest);
    ~DiceSums();

    // The chances of the dice's sum when each die shows one of its lowest width faces (1 to
    // faces), each with a chance of 1 / faces: count * (width - 1) + 1 values from the sum 0 up.
    void sumOf(std::int64_t width, Chances& sum, SumMethod method = SumMethod::Quickest);

private:
    class LongTransforms;

    Dice dice;
    std::unique_ptr<LongTransforms> longTransforms;
    // Room for squaring, kept from one sum to the next.
    Chances squaringDie, squaringProduct;
};

// Which dice a count drops from the faces' sum, when it drops any.
enum class Dropped { Highest, Both };

// Whether the totals of a roll that drops dice come quicker from dropsInOneGo than from the
// sums of each width of faces, made by DiceSums and added up one at a time, from no plans.
// Only where those sums would take transforms: smaller counts keep squaring.
bool dropsInOneGoPay(const Dice& dice);

// The chances of the faces' sum less the dropped die or dice, for totals from -(faces - 1) up,
// (count + 1) * (faces - 1) + 1 of them: the same terms that adding up the sums of each width
// gives, all worked out at once in the frequency domain, where a sum of dice is one die's
// spectrum raised to the number of dice and a shift of totals a product. One inverse transform
// of the lot, and no plans.
Chances dropsInOneGo(const Dice& dice, Dropped dropped);

// The seconds that the sums of widths from widthsFrom to widthsTo, made once each in rising
// order, take from no plans at all on a machine like the one the costs were measured on; or,
// once that passes budget, some figure above budget.
double secondsOfSums(const Dice& dice, std::int64_t widthsFrom, std::int64_t widthsTo, double budget);

} // namespace engine
