// How much text the notepad holds, as one rule for every way text gets in: a file opened, a
// paste, a roll, an odds table. Whatever the notepad holds can therefore be saved and opened
// again.
//
// The limits count the notepad's characters (UTF-16 code units, a line break counting as one)
// and its lines. They stay far below what memory allows on a desktop, and keep the editor
// responsive: its memory and layout time grow with the number of lines and the longest line.
#pragma once

#include "notepad/NotepadError.h"

#include <QStringView>

#include <cstddef>
#include <cstdint>

namespace notepad {

struct NotepadCapacity {
    std::int64_t characters; // the whole text, line breaks included
    std::int64_t lines;
    std::int64_t lineLength; // characters in the longest line, its break not counted
};
inline constexpr NotepadCapacity kNotepadCapacity { 256 * 1024 * 1024, 4 * 1024 * 1024, 64 * 1024 * 1024 };

// The largest file that a text within capacity can be saved as: in UTF-8 a character takes at
// most three bytes, and a break (one character) two; a byte-order mark may come first.
std::int64_t maxFileBytes(NotepadCapacity capacity);

// Checks a file's bytes against a capacity as they are read, before they are decoded, so that
// a file that holds too much is refused without being kept in memory. Each count is the least
// that the bytes can decode to: every byte that does not continue a UTF-8 sequence is at least
// one character, whichever encoding the file turns out to have, and CR LF, a lone CR and a lone
// LF are one break each. A refusal here is therefore one that checkCapacity would give after
// decoding too. A UTF-16 file is checked by its size only.
class FileCapacityCheck {
public:
    explicit FileCapacityCheck(NotepadCapacity capacity);
    // The next bytes of the file; throws TextExceedsCapacity at the first limit crossed.
    void add(const char* data, std::size_t size);
    // Whether the bytes so far start with a UTF-16 byte-order mark: such a file's breaks are two
    // bytes wide, so it is counted, and kept, as it is.
    bool startsWithUtf16Mark() const { return m_utf16; }

private:
    void endLine();

    NotepadCapacity m_capacity;
    std::int64_t m_maxBytes;
    std::int64_t m_bytes = 0;
    std::int64_t m_characters = 0; // in the lines before the current one, breaks included
    std::int64_t m_lines = 1;
    std::int64_t m_lineLength = 0;
    bool m_afterCr = false;
    bool m_utf16 = false;
};

// Where an insertion goes in the notepad and what it replaces; the text itself is measured.
struct NotepadInsertion {
    std::int64_t characters = 0; // the notepad's now, breaks included
    std::int64_t lines = 1; // the notepad's now
    std::int64_t removedCharacters = 0; // by the selection the text replaces
    std::int64_t removedBreaks = 0;
    std::int64_t lineBefore = 0; // characters of its line before the insertion point
    std::int64_t lineAfter = 0; // characters of its line after the replaced selection
};

// Throws TextExceedsCapacity when the notepad would hold more than capacity with text in it.
// The text's breaks are LF, CR LF, a lone CR and the paragraph separator U+2029.
void checkCapacity(QStringView text, const NotepadInsertion& where, NotepadCapacity capacity);

// The same for a text that replaces the whole notepad.
void checkCapacity(QStringView text, NotepadCapacity capacity);

} // namespace notepad
