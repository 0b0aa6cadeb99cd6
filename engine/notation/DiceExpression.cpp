/*
 * Gives face tests and dice expressions their behaviour: a test checks one face against its
 * relation or counts how many faces of a range it matches, and an expression heads itself for the
 * roll lines and says whether its result is a count of successes.
 */
#include "engine/notation/DiceExpression.h"

#include <algorithm>

namespace engine {

bool FaceTest::matches(std::int64_t face) const
{
    switch (relation) {
    case Relation::Equal:
        return face == value;
    case Relation::Less:
        return face < value;
    case Relation::LessOrEqual:
        return face <= value;
    case Relation::Greater:
        return face > value;
    case Relation::GreaterOrEqual:
        return face >= value;
    }
    return false;
}

std::int64_t FaceTest::matchesAmong(std::int64_t lowest, std::int64_t highest) const
{
    // The size of the overlap of from..to with lowest..highest, never below 0: "<3" on faces 1 to
    // 6 calls within(1, 2), giving min(2, 6) - max(1, 1) + 1 = 2.
    const auto within = [&](std::int64_t from, std::int64_t to) {
        return std::max<std::int64_t>(0, std::min(to, highest) - std::max(from, lowest) + 1);
    };
    switch (relation) {
    case Relation::Equal:
        return within(value, value);
    case Relation::Less:
        return within(lowest, value - 1);
    case Relation::LessOrEqual:
        return within(lowest, value);
    case Relation::Greater:
        return within(value + 1, highest);
    case Relation::GreaterOrEqual:
        return within(value, highest);
    }
    return 0;
}

std::string DiceExpression::description() const
{
    return (times > 1 ? std::to_string(times) + "x { " : "{ ") + text + " }";
}

bool DiceExpression::countsSuccesses() const
{
    bool anyDice = false;
    for (const ExpressionTerm& term : terms) {
        if (term.dice && !term.dice->countsSuccesses())
            return false;
        anyDice = anyDice || term.dice.has_value();
    }
    // An expression of numbers only, such as "5", has no dice and so gives false.
    return anyDice;
}

} // namespace engine
