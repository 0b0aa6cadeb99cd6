// The notepad's characters and the bytes of its file, in both directions.
//
// A file that starts with a UTF-16 byte-order mark is read as UTF-16 in that byte order, and
// written back with the same mark. A file whose bytes are valid UTF-8 is read as UTF-8 (a
// leading byte-order mark is kept as a character, so that it is written back). Any other file
// is read as Windows-1252, one character for each byte; the five bytes that Windows-1252
// leaves undefined become the control characters of the same number, so every byte comes
// back as it was, zero bytes included. The text is saved in the encoding it came from; a text
// that has gained a character Windows-1252 cannot hold is not saved silently in another.
//
// A file's line breaks are CR LF, LF or CR, as LineBreak.h tells. The notepad's text breaks
// lines with "\n"; the editor's own paragraph separator U+2029, as its document hands it out,
// counts as a break too. Since the editor takes every U+2029 for a break, a file's own U+2029
// characters come into the notepad as a stand-in character that the file never holds, and go
// back to the file as U+2029. The line separator U+2028 is an ordinary character of the file.
#pragma once

#include "notepad/LineBreak.h"

#include <QString>

#include <optional>
#include <string>
#include <string_view>

namespace notepad {

enum class Encoding { Utf8, Windows1252, Utf16LittleEndian, Utf16BigEndian };

// How the notepad's text goes back into its file.
struct FileFormat {
    Encoding encoding = Encoding::Utf8;
    // The character that stands for the file's own U+2029 in the notepad, or 0 for none.
    char16_t paragraphSeparatorStandIn = 0;
    LineBreak lineBreak = LineBreak::CrLf;
};

struct NotepadText {
    QString text;
    FileFormat format;
};

// The notepad's text for a file's bytes (as ReadNotepadFile gives them), and how to write it
// back. CR LF becomes "\n"; a lone CR also counts as a break. lineBreak is the file's own
// line break as ReadNotepadFile found it; UTF-16 text, whose breaks the reader leaves alone,
// tells its own.
NotepadText decodeNotepadFile(std::string_view bytes, LineBreak lineBreak = LineBreak::CrLf);

// The file's bytes for the notepad's text: its lines joined by the format's line break, no
// break added at the end, in the format's encoding; nothing when the text holds a character
// that the encoding lacks (only Windows-1252 lacks any).
std::optional<std::string> encodeNotepadText(const QString& text, const FileFormat& format);

} // namespace notepad
