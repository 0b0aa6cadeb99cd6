/*
 * Checks text against the notepad's limits. For text in memory, measureLines counts its breaks and
 * line lengths, and checkCapacity sets them against where the text goes and what it replaces. For
 * a file, FileCapacityCheck counts bytes as they are read, carrying the open line's length and a
 * pending CR across calls to add. maxFileBytes bounds the file size for both.
 */
#include "notepad/NotepadCapacity.h"

#include <algorithm>
#include <limits>

namespace notepad {

namespace {

// The lines of a text: how many breaks, and the lengths of the first, the last and the
// longest line between them.
struct TextLines {
    std::int64_t breaks = 0;
    std::int64_t first = 0;
    std::int64_t last = 0;
    std::int64_t longestInner = 0;
};

TextLines measureLines(QStringView text)
{
    TextLines lines;
    std::int64_t length = 0;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = text[i].unicode();
        // A CR followed by LF is no break, the LF is, so CR LF counts once; a CR at the text's end
        // is a break.
        const bool isBreak = c == u'\n' || c == 0x2029 || (c == u'\r' && (i + 1 == size || text[i + 1] != u'\n'));
        if (!isBreak) {
            // Leaves out the CR of a CR LF, which belongs to the break.
            if (c != u'\r')
                ++length;
            continue;
        }
        // The first break closes the first line and later ones close inner lines: "ab\ncde\nf"
        // gives 2 breaks, first 2, longestInner 3, last 1.
        if (lines.breaks++ == 0)
            lines.first = length;
        else
            lines.longestInner = std::max(lines.longestInner, length);
        length = 0;
    }
    if (lines.breaks == 0)
        lines.first = length;
    lines.last = length;
    return lines;
}

std::int64_t longestLine(const TextLines& text, const NotepadInsertion& where)
{
    // Without a break the text joins the characters before and after the insertion into one line.
    if (text.breaks == 0)
        return where.lineBefore + text.first + where.lineAfter;
    return std::max({ where.lineBefore + text.first, text.longestInner, text.last + where.lineAfter });
}

} // namespace

std::int64_t maxFileBytes(NotepadCapacity capacity)
{
    constexpr std::int64_t kMost = std::numeric_limits<std::int64_t>::max();
    // Guards 3 * characters + 3 against overflow; kNotepadCapacity gives 805306371 bytes.
    return capacity.characters > (kMost - 3) / 3 ? kMost : 3 * capacity.characters + 3;
}

FileCapacityCheck::FileCapacityCheck(NotepadCapacity capacity)
    : m_capacity(capacity)
    , m_maxBytes(maxFileBytes(capacity))
{
}

void FileCapacityCheck::add(const char* data, std::size_t size)
{
    // The byte-order mark is looked for in the first chunk only.
    if (m_bytes == 0)
        m_utf16 = size >= 2
            && ((data[0] == '\xff' && data[1] == '\xfe') || (data[0] == '\xfe' && data[1] == '\xff'));
    m_bytes += static_cast<std::int64_t>(size);
    if (m_bytes > m_maxBytes)
        throw TextExceedsCapacity(std::to_string(m_maxBytes) + " bytes");
    if (m_utf16)
        return;
    for (std::size_t i = 0; i < size; ++i) {
        const auto byte = static_cast<unsigned char>(data[i]);
        // m_afterCr lasts across calls, so a CR LF split between two chunks still ends one line.
        if (byte == '\n' && m_afterCr) {
            m_afterCr = false; // the LF of a CR LF
        } else if (byte == '\n' || byte == '\r') {
            endLine();
            m_afterCr = byte == '\r';
        } else {
            m_afterCr = false;
            // Counts every byte but UTF-8 continuation bytes (10xxxxxx): the two bytes of a UTF-8
            // "é" count as one.
            m_lineLength += (byte & 0xC0) != 0x80;
        }
    }
    // The open line counts too, so a file without breaks is refused before it ends.
    if (m_characters + m_lineLength > m_capacity.characters)
        throw TextExceedsCapacity(std::to_string(m_capacity.characters) + " characters");
    if (m_lineLength > m_capacity.lineLength)
        throw TextExceedsCapacity(std::to_string(m_capacity.lineLength) + " characters in a line");
}

void FileCapacityCheck::endLine()
{
    if (m_lineLength > m_capacity.lineLength)
        throw TextExceedsCapacity(std::to_string(m_capacity.lineLength) + " characters in a line");
    // The + 1 is the line's break.
    m_characters += m_lineLength + 1;
    m_lineLength = 0;
    if (++m_lines > m_capacity.lines)
        throw TextExceedsCapacity(std::to_string(m_capacity.lines) + " lines");
}

void checkCapacity(QStringView text, const NotepadInsertion& where, NotepadCapacity capacity)
{
    const TextLines lines = measureLines(text);
    // The capacity speaks of the notepad's characters: CR LF is one break there.
    const std::int64_t characters
        = where.characters - where.removedCharacters + text.size() - text.count(u"\r\n");
    if (characters > capacity.characters)
        throw TextExceedsCapacity(std::to_string(capacity.characters) + " characters");
    if (where.lines - where.removedBreaks + lines.breaks > capacity.lines)
        throw TextExceedsCapacity(std::to_string(capacity.lines) + " lines");
    if (longestLine(lines, where) > capacity.lineLength)
        throw TextExceedsCapacity(std::to_string(capacity.lineLength) + " characters in a line");
}

void checkCapacity(QStringView text, NotepadCapacity capacity)
{
    checkCapacity(text, NotepadInsertion {}, capacity);
}

} // namespace notepad
