// A dice expression as players write them: "4d6kh3", "1d20+1d4+3", "8d10t8!", "2d6ro<=2".
//
// An expression is terms joined by "+" and "-", each a group of dice or a whole number, with an
// optional repeat count "Nx" in front as the roll lines have. A group's modifiers act in a fixed
// order whatever order they are written in: rerolls, then explosions, then keeping or dropping,
// then counting successes.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// "=N", "<N", "<=N", ">N", ">=N"; a bare "N" is "=N".
struct FaceTest {
    enum class Relation { Equal, Less, LessOrEqual, Greater, GreaterOrEqual };
    Relation relation = Relation::Equal;
    std::int64_t value = 0;

    bool matches(std::int64_t face) const;
    // How many of the faces from lowest to highest match.
    std::int64_t matchesAmong(std::int64_t lowest, std::int64_t highest) const;
};

// Per die, as many rerolls or explosions as this at most, when rolling and when counting the odds
// alike.
inline constexpr int MostRerolls = 100;
inline constexpr int MostExplosions = 100;

enum class Explosion {
    None,
    Separate, // "!": each added die counts as a die of its own where successes are counted
    Compound, // "!!": added into the die that exploded
    Penetrating, // "!p": each added die counts one less
};

struct DiceGroup {
    std::string text; // as written, "4d6kh3"
    std::int32_t count = 1;
    std::int32_t sides = 6; // 3 for fudge dice
    bool fudge = false; // faces -1, 0 and +1

    std::optional<FaceTest> reroll;
    bool rerollOnce = false;
    Explosion explosion = Explosion::None;
    FaceTest explodeOn; // the highest face unless written
    // "khN", "klN", "kN" keep N dice, "dhN", "dlN" drop N; the highest kept unless keepsHighest
    // is off. Without either, every die is kept.
    std::optional<std::int32_t> keepNumber, dropNumber;
    bool keepsHighest = true;
    // A die showing successAt or more counts one, one showing failureAt or less minus one.
    std::optional<std::int32_t> successAt, failureAt;

    std::int32_t lowestFace() const { return fudge ? -1 : 1; }
    std::int32_t highestFace() const { return fudge ? 1 : sides; }
    // How many dice of count such dice are kept.
    std::int32_t keptOf(std::int32_t dice) const
    {
        if (keepNumber)
            return std::min(*keepNumber, dice);
        return dropNumber ? dice - std::min(*dropNumber, dice) : dice;
    }
    std::int32_t keptCount() const { return keptOf(count); }
    bool keepsAll() const { return keptCount() == count; }
    bool countsSuccesses() const { return successAt.has_value(); }
    // What a throw showing face counts: one less for a die that a penetrating explosion added.
    std::int64_t counted(std::int64_t face, bool added) const
    {
        return added && explosion == Explosion::Penetrating ? face - 1 : face;
    }
    // The success (1), failure (-1) or neither (0) of a value; only where successes are counted.
    int scoreOf(std::int64_t value) const
    {
        return (value >= *successAt ? 1 : 0) - (failureAt && value <= *failureAt ? 1 : 0);
    }
    // Whether a die's added dice are each counted as successes on their own.
    bool countsAddedDiceApart() const
    {
        return explosion == Explosion::Separate || explosion == Explosion::Penetrating;
    }
};

struct ExpressionTerm {
    bool subtracted = false;
    std::optional<DiceGroup> dice; // a whole number when empty
    std::int32_t number = 0;
};

struct DiceExpression {
    std::int32_t times = 1;
    std::string timesText = "1"; // as written, for the refusal of too many repetitions
    std::string text; // the expression without the repeat count, as written
    std::vector<ExpressionTerm> terms;

    // "3x { 4d6kh3 }": as the roll lines head a roll.
    std::string description() const;
    // Whether every group of dice counts successes, so that the result is their number.
    bool countsSuccesses() const;
};

} // namespace engine
