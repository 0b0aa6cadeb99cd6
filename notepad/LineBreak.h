// The line break a notepad file uses, so that a save writes the file back with it.
//
// A file whose breaks are all of one kind keeps that kind; a file with no break, or with
// breaks of more than one kind, and every new file, break lines with CR LF, the notepad's own.
#pragma once

#include <string_view>

namespace notepad {

enum class LineBreak { CrLf, Lf, Cr };

// The bytes of a break.
constexpr std::string_view lineBreakBytes(LineBreak lineBreak)
{
    switch (lineBreak) {
    case LineBreak::Lf:
        return "\n";
    case LineBreak::Cr:
        return "\r";
    case LineBreak::CrLf:
        break;
    }
    return "\r\n";
}

// The kinds of break met while reading a file, and the one it is saved with.
class LineBreakKinds {
public:
    void add(LineBreak kind) { m_seen |= bit(kind); }

    LineBreak fileLineBreak() const
    {
        for (const LineBreak kind : { LineBreak::Lf, LineBreak::Cr }) {
            if (m_seen == bit(kind))
                return kind;
        }
        return LineBreak::CrLf;
    }

private:
    static constexpr unsigned bit(LineBreak kind) { return 1u << static_cast<unsigned>(kind); }

    unsigned m_seen = 0;
};

} // namespace notepad
