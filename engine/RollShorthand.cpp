#include "engine/RollShorthand.h"

#include <vector>

namespace engine {

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isHexDigit(char c)
{
    return isDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// Walks through a shorthand from left to right. Spaces are free between the parts, but those
// right after "d" and ">= " belong to the sides and minimum texts, which keep the spaces the
// form's fields allow in front of a number.
class ShorthandReader {
public:
    explicit ShorthandReader(std::string_view text)
        : text(text)
    {
    }

    // After the closing brace, a line of the notepad may go on with the results of the roll.
    RollRequest read(bool resultsMayFollow)
    {
        RollRequest request {
            .NumDice = {}, .NumSides = {}, .Modifier = "+0", .NumTimes = "1", .MinimumRoll = "None"
        };
        const bool braced = readOpening(request);
        request.NumSides = takeSides();
        const bool modified = readModifier(request);
        readDrops(request);
        const bool minimum = take(">=");
        if (minimum)
            request.MinimumRoll = takeMinimum();
        readClosing(braced, resultsMayFollow, whatMayFollow(request, modified, minimum, braced));
        return request;
    }

private:
    std::string_view text;
    std::size_t at = 0;

    char peek() const { return at < text.size() ? text[at] : '\0'; }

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

    // An optional sign and decimal digits, or "$" and hexadecimal digits; empty if none
    // stands here. Whether the number fits is for ReadInteger to say.
    std::string_view takeNumber()
    {
        const std::size_t start = at;
        if (take("$")) {
            while (isHexDigit(peek()))
                ++at;
        } else {
            if (peek() == '+' || peek() == '-')
                ++at;
            while (isDigit(peek()))
                ++at;
        }
        const bool digits = at > start && isHexDigit(text[at - 1]);
        if (!digits)
            at = start;
        return text.substr(start, at - start);
    }

    // The repeat count "Nx", the opening brace and the number of dice up to its "d"; whether
    // the roll is in braces.
    bool readOpening(RollRequest& request)
    {
        skipSpaces();
        std::string_view count = takeNumber();
        skipSpaces();
        const bool repeated = !count.empty() && take("x");
        if (repeated) {
            request.NumTimes = count;
            count = {};
            skipSpaces();
        }
        const bool braced = take("{");
        if (count.empty()) {
            skipSpaces();
            count = takeNumber();
            if (count.empty())
                fail(repeated || braced ? "the number of dice" : "the number of dice or the repeat count");
            skipSpaces();
        }
        request.NumDice = count;
        if (!take("d"))
            fail(repeated || braced ? "\"d\"" : "\"d\" or \"x\"");
        return braced;
    }

    // A sign directly followed by digits; a sign before anything else may start a drop.
    bool readModifier(RollRequest& request)
    {
        skipSpaces();
        if (!(peek() == '+' || peek() == '-') || at + 1 == text.size() || !isDigit(text[at + 1]))
            return false;
        const std::size_t start = at++;
        while (isDigit(peek()))
            ++at;
        request.Modifier = text.substr(start, at - start);
        return true;
    }

    std::string takeSides()
    {
        const std::size_t start = at;
        skipSpaces();
        if (!take("Fudge") && !take("F") && !take("f") && takeNumber().empty())
            fail("the sides (a number, \"F\" or \"Fudge\")");
        return std::string(text.substr(start, at - start));
    }

    void readDrops(RollRequest& request)
    {
        for (;;) {
            skipSpaces();
            if (!request.DropHigh && take("-high"))
                request.DropHigh = true;
            else if (!request.DropLow && take("-low"))
                request.DropLow = true;
            else
                return;
        }
    }

    // One space is the one DescribeRoll writes after ">="; any more are the field's own.
    std::string takeMinimum()
    {
        take(" ");
        const std::size_t start = at;
        skipSpaces();
        if (takeNumber().empty())
            fail("the minimum (a number) after \">=\"");
        return std::string(text.substr(start, at - start));
    }

    void readClosing(bool braced, bool resultsMayFollow, const std::string& expected)
    {
        skipSpaces();
        if (!braced) {
            if (at != text.size())
                fail(expected);
            return;
        }
        if (!take("}"))
            fail(expected);
        if (resultsMayFollow && peek() == ' ')
            return;
        skipSpaces();
        if (at != text.size())
            fail("the end");
    }

    static std::string whatMayFollow(const RollRequest& request, bool modified, bool minimum, bool braced)
    {
        std::vector<std::string> parts;
        if (!modified && !request.DropHigh && !request.DropLow && !minimum)
            parts.push_back("a modifier");
        if (!minimum) {
            if (!request.DropHigh)
                parts.push_back("\"-high\"");
            if (!request.DropLow)
                parts.push_back("\"-low\"");
            parts.push_back("\">=\"");
        }
        parts.push_back(braced ? "\"}\"" : "the end");
        std::string list;
        for (std::size_t i = 0; i < parts.size(); ++i) {
            if (i > 0)
                list += i + 1 == parts.size() ? " or " : ", ";
            list += parts[i];
        }
        return list;
    }

    [[noreturn]] void fail(const std::string& expected) const
    {
        throw ShorthandError(QuotedShortly(text, at) + " is not a roll: expected " + expected + " at column "
                + std::to_string(at + 1),
            at + 1);
    }
};

} // namespace

RollRequest ParseRollShorthand(std::string_view text)
{
    return ShorthandReader(text).read(false);
}

std::optional<RollRequest> RollShorthandInLine(std::string_view line)
{
    for (const std::string_view heading : { "Dice Roll: ", "Odds: " }) {
        if (line.substr(0, heading.size()) == heading) {
            line.remove_prefix(heading.size());
            break;
        }
    }
    try {
        return ShorthandReader(line).read(true);
    } catch (const ShorthandError&) {
        return std::nullopt;
    }
}

} // namespace engine
