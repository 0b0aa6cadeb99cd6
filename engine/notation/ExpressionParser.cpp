/*
 * Reads dice expressions such as "3x {4d6kh3+2}" into a DiceExpression, walking left to right with
 * one position into the text and throwing ShorthandError with what was expected and its column.
 * ParseRoll tries the form's shorthand first and, when both readings fail, reports whichever got
 * further; RollInLine does the same for a notepad line that may carry a heading or trailing
 * results. RollsInText picks expressions with dice out of free text, trying the longest stretch of
 * expression characters from each word start.
 */
#include "engine/notation/ExpressionParser.h"

#include "engine/RollShorthand.h"

#include <limits>

namespace engine {

namespace {

constexpr std::int64_t LargestNumber = std::numeric_limits<std::int32_t>::max();

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isLetterOrDigit(char c)
{
    return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Walks through an expression from left to right. Spaces are allowed only around it, between
// the repeat count and the braces; inside, one would end the expression.
class ExpressionReader {
public:
    explicit ExpressionReader(std::string_view text)
        : text(text)
    {
    }

    // After the closing brace, a line of the notepad may go on with the results of the roll.
    DiceExpression read(bool resultsMayFollow)
    {
        DiceExpression expression;
        skipSpaces();
        readRepeatCount(expression);
        const bool braced = take("{");
        if (braced)
            skipSpaces();
        // The text kept is what lies inside the braces after their spaces and before the spaces
        // that follow, since a space inside ends the terms: "{ 2d6 }" keeps "2d6".
        const std::size_t start = at;
        readTerms(expression);
        expression.text = std::string(text.substr(start, at - start));
        skipSpaces();
        if (braced) {
            if (!take("}"))
                fail(whatMayFollow("\"}\""));
            // Only a space straight after "}" lets results follow; "}x" still fails as it would
            // with no results allowed.
            if (resultsMayFollow && peek() == ' ')
                return expression;
            skipSpaces();
            if (at != text.size())
                fail("the end");
        } else if (at != text.size()) {
            fail(whatMayFollow("the end"));
        }
        return expression;
    }

private:
    std::string_view text;
    std::size_t at = 0;
    // Set by each term, so that an error after a number asks for "d" and one after dice asks for a
    // modifier.
    bool lastTermIsDice = false;

    char peek(std::size_t ahead = 0) const { return at + ahead < text.size() ? text[at + ahead] : '\0'; }

    void skipSpaces()
    {
        while (peek() == ' ')
            ++at;
    }

    bool take(std::string_view word)
    {
        if (text.substr(at, word.size()) != word)
            return false;
        at += word.size();
        return true;
    }

    std::string_view takeDigits()
    {
        const std::size_t start = at;
        while (isDigit(peek()))
            ++at;
        return text.substr(start, at - start);
    }

    // A whole number up to the largest the engine holds, or a refusal at its first digit.
    std::int32_t numberFrom(std::string_view digits, std::size_t start, const char* what) const
    {
        std::int64_t value = 0;
        for (const char digit : digits) {
            // The bound is checked after every digit, so value never exceeds LargestNumber × 10 +
            // 9, far inside std::int64_t, and the refusal points at the number's first digit.
            value = value * 10 + (digit - '0');
            if (value > LargestNumber)
                failAt(start, std::string(what) + " up to " + std::to_string(LargestNumber));
        }
        return std::int32_t(value);
    }

    std::int32_t readNumber(const char* what)
    {
        const std::size_t start = at;
        const std::string_view digits = takeDigits();
        if (digits.empty())
            fail(what);
        return numberFrom(digits, start, what);
    }

    // "3x " in front; digits not followed by "x" are the first term's.
    void readRepeatCount(DiceExpression& expression)
    {
        // Digits not followed by "x", spaces allowed between, are given back by rewinding to
        // start: "3d6" reads no repeat count and leaves "3" to the first term.
        const std::size_t start = at;
        const std::string_view digits = takeDigits();
        skipSpaces();
        if (digits.empty() || !take("x")) {
            at = start;
            return;
        }
        // Too many is for the bounds of a roll to say, with the count as written.
        expression.timesText = std::string(digits);
        std::int64_t times = 0;
        // Clamping at LargestNumber keeps times from overflowing whatever the digits:
        // "99999999999x" reads as 2147483647 while timesText keeps the digits.
        for (const char digit : digits)
            times = std::min(times * 10 + (digit - '0'), LargestNumber);
        expression.times = std::int32_t(times);
        skipSpaces();
    }

    void readTerms(DiceExpression& expression)
    {
        // One leading sign, "-" making the first term subtracted; after that each "+" or "-" joins
        // a further term, and anything else ends the terms for read to check.
        bool subtracted = take("-");
        if (!subtracted)
            take("+");
        for (;;) {
            expression.terms.push_back(readTerm(subtracted));
            if (take("+"))
                subtracted = false;
            else if (take("-"))
                subtracted = true;
            else
                return;
        }
    }

    ExpressionTerm readTerm(bool subtracted)
    {
        ExpressionTerm term;
        term.subtracted = subtracted;
        const std::size_t start = at;
        const std::string_view digits = takeDigits();
        // A "d" right after the digits, or at the term's start, makes dice, so "d20" is one die;
        // digits alone make a whole number.
        lastTermIsDice = peek() == 'd';
        if (lastTermIsDice) {
            term.dice = readGroup(digits.empty() ? 1 : numberFrom(digits, start, "a number of dice"));
            // The group's text runs from the count's first digit to the end of its modifiers:
            // "4d6kh3" out of "4d6kh3+2".
            term.dice->text = std::string(text.substr(start, at - start));
        } else if (digits.empty()) {
            fail("a number or dice (\"d\")");
        } else {
            term.number = numberFrom(digits, start, "a number");
        }
        return term;
    }

    DiceGroup readGroup(std::int32_t count)
    {
        DiceGroup group;
        group.count = count;
        take("d");
        if (take("%")) {
            group.sides = 100;
        } else if (take("F")) {
            group.fudge = true;
            group.sides = 3;
        } else {
            const std::size_t start = at;
            // A missing side count and a zero both reach the refusal, with at rewound so the
            // column points at the sides: "4d0" fails at column 3.
            group.sides = isDigit(peek()) ? readNumber("the sides") : 0;
            if (group.sides < 1) {
                at = start;
                fail("the sides (a number from 1, \"%\" or \"F\")");
            }
        }
        // Without a face test, an explosion happens on the highest face: 6 for a d6, 1 for fudge
        // dice.
        group.explodeOn = { FaceTest::Relation::Equal, group.highestFace() };
        readModifiers(group);
        return group;
    }

    void readModifiers(DiceGroup& group)
    {
        bool kept = false, exploded = false;
        std::size_t failureColumn = 0;
        for (;;) {
            const std::size_t start = at;
            // Each kind of modifier may appear once; a repeat is refused at its own start, as
            // though the group had ended there.
            const auto once = [&](bool given) {
                if (given)
                    failAt(start, whatMayFollow("the end"));
            };
            if (take("r")) {
                once(group.reroll.has_value());
                group.rerollOnce = take("o");
                group.reroll = readFaceTest(true);
                refuseEveryFace(group, *group.reroll, start, "a reroll");
            } else if (take("!")) {
                once(exploded);
                exploded = true;
                // "!!" compounds, "!p" penetrates and "!" alone explodes separately; a face test
                // may follow any of them.
                group.explosion = take("!") ? Explosion::Compound
                    : take("p")             ? Explosion::Penetrating
                                            : Explosion::Separate;
                if (const std::optional<FaceTest> test = readFaceTest(false))
                    group.explodeOn = *test;
                refuseEveryFace(group, group.explodeOn, start, "an explosion");
            } else if (peek() == 'k' || (peek() == 'd' && (peek(1) == 'h' || peek(1) == 'l'))) {
                once(kept);
                kept = true;
                readKeeping(group);
            } else if (take("t")) {
                once(group.successAt.has_value());
                group.successAt = readSignedNumber();
            } else if (take("f")) {
                once(group.failureAt.has_value());
                failureColumn = start;
                group.failureAt = readSignedNumber();
            } else {
                break;
            }
        }
        // Failures are only scored beside successes, since scoreOf reads successAt, so "f" without
        // "t" is refused at the "f".
        if (group.failureAt && !group.successAt)
            failAt(failureColumn, "successes (\"t\") before failures (\"f\") are counted");
    }

    // "kh3", "k3", "kl1", "dh1", "dl2": the dice kept, of the group's count.
    void readKeeping(DiceGroup& group)
    {
        const bool keeping = take("k");
        if (!keeping)
            take("d");
        // "k3" keeps the highest and "kl1" the lowest; a drop keeps the opposite side, so "dh1"
        // keeps the lowest and "dl2" the highest.
        const bool high = !take("l") && (take("h") || keeping);
        const std::int32_t number = readNumber("how many dice (a number)");
        (keeping ? group.keepNumber : group.dropNumber) = number;
        group.keepsHighest = keeping ? high : !high;
    }

    // A number with an optional "-", for the faces of fudge dice.
    std::int32_t readSignedNumber()
    {
        const bool negative = take("-");
        const std::int32_t value = readNumber("a face (a number)");
        return negative ? -value : value;
    }

    // "=N", "<N", "<=N", ">N", ">=N" or a bare "N"; required after "r", optional after "!".
    std::optional<FaceTest> readFaceTest(bool required)
    {
        using Relation = FaceTest::Relation;
        FaceTest test;
        // The two-character relations are tried before "<" and ">", or "<=2" would take "<" and
        // then fail at the "=".
        if (take("<="))
            test.relation = Relation::LessOrEqual;
        else if (take(">="))
            test.relation = Relation::GreaterOrEqual;
        else if (take("<"))
            test.relation = Relation::Less;
        else if (take(">"))
            test.relation = Relation::Greater;
        else if (!take("=") && !isDigit(peek())) {
            // After "!" with no face nothing is consumed, so in "4d6!+1" the "+" starts the next
            // term.
            if (required)
                fail("a face to compare with (such as 1, <=2 or >5)");
            return std::nullopt;
        }
        test.value = readSignedNumber();
        return test;
    }

    // A die that matches on every face would reroll or explode for ever.
    void refuseEveryFace(
        const DiceGroup& group, const FaceTest& test, std::size_t start, const char* what) const
    {
        // Fudge dice have three faces, -1 to 1; a test matching all of a group's faces, such as
        // "r<=6" on a d6, is refused.
        const std::int64_t faces = group.highestFace() - group.lowestFace() + 1;
        if (test.matchesAmong(group.lowestFace(), group.highestFace()) < faces)
            return;
        // The text has the shape of an expression, so this refusal outranks whatever the form's
        // shorthand expected at the same column: it counts as read to the end of the text.
        const std::size_t column = start + 1;
        // The message names the modifier's start while the stored column is one past the text, so
        // ParseRoll prefers this error to any shorthand error reported before the end.
        throw ShorthandError(QuotedShortly(text, start) + " is not a roll: expected " + what
                + " that some face does not match at column " + std::to_string(column),
            text.size() + 1);
    }

    std::string whatMayFollow(const char* end) const
    {
        // After "2d6" the message reads: a modifier, "+", "-" or the end; after a bare "5" it asks
        // for "d" instead.
        return std::string(lastTermIsDice ? "a modifier" : "\"d\"") + ", \"+\", \"-\" or " + end;
    }

    [[noreturn]] void fail(const std::string& expected) const { failAt(at, expected); }

    [[noreturn]] void failAt(std::size_t column, const std::string& expected) const
    {
        throw ShorthandError(QuotedShortly(text, column) + " is not a roll: expected " + expected
                + " at column " + std::to_string(column + 1),
            column + 1);
    }
};

// Whether text alone is an expression with at least one group of dice.
bool readsAsDice(std::string_view text)
{
    try {
        // Any refusal means no, and a text of numbers only, such as "12", reads but holds no dice,
        // so plain numbers in prose are not taken for rolls.
        for (const ExpressionTerm& term : ParseDiceExpression(text).terms) {
            if (term.dice)
                return true;
        }
    } catch (const ShorthandError&) {
    }
    return false;
}

std::string_view withoutHeading(std::string_view line)
{
    for (const std::string_view heading : { "Dice Roll: ", "Odds: " }) {
        if (line.substr(0, heading.size()) == heading)
            return line.substr(heading.size());
    }
    return line;
}

// The characters an expression is written with.
bool mayBeInExpression(char c)
{
    // Spaces, "x" and braces are absent, so a found stretch holds no repeat count or braces: in
    // "3x 4d6" only "4d6" is found.
    return isDigit(c) || std::string_view("dF%!rophkltf=<>+-").find(c) != std::string_view::npos;
}

} // namespace

DiceExpression ParseDiceExpression(std::string_view text)
{
    return ExpressionReader(text).read(false);
}

ParsedRoll ParseRoll(std::string_view text)
{
    try {
        // The shorthand goes first, so a text both can read, such as "4d6", becomes a RollRequest.
        // When both fail, the error that read further wins and a tie goes to the shorthand: for
        // "4dx" both stop at column 3, giving the shorthand's message.
        return ParseRollShorthand(text);
    } catch (const ShorthandError& asShorthand) {
        try {
            return ParseDiceExpression(text);
        } catch (const ShorthandError& asExpression) {
            if (asExpression.column() > asShorthand.column())
                throw;
            throw asShorthand;
        }
    }
}

std::optional<ParsedRoll> RollInLine(std::string_view line)
{
    // Same order as ParseRoll, but any failure gives nothing rather than an error, and the
    // expression reader lets results follow the braces.
    if (std::optional<RollRequest> request = RollShorthandInLine(line))
        return *request;
    try {
        return ExpressionReader(withoutHeading(line)).read(true);
    } catch (const ShorthandError&) {
        return std::nullopt;
    }
}

std::vector<RollInText> RollsInText(std::string_view line)
{
    std::vector<RollInText> found;
    std::size_t start = 0;
    while (start < line.size()) {
        // A roll starts only at a word's beginning with a digit or "d", so "add3" and "x2d6" offer
        // no start inside them.
        const bool startsWord = start == 0 || !isLetterOrDigit(line[start - 1]);
        if (!startsWord || !(isDigit(line[start]) || line[start] == 'd')) {
            ++start;
            continue;
        }
        std::size_t end = start;
        while (end < line.size() && mayBeInExpression(line[end]))
            ++end;
        // The longest stretch from here that is an expression with dice and ends a word.
        for (; end > start; --end) {
            if (end == line.size() || !isLetterOrDigit(line[end])) {
                if (readsAsDice(line.substr(start, end - start)))
                    break;
            }
        }
        if (end > start) {
            found.push_back({ start, end - start });
            // After a find the search resumes past it, so no two found rolls overlap; a start with
            // no roll moves on by one character.
            start = end;
        } else {
            ++start;
        }
    }
    return found;
}

} // namespace engine
