// The notepad's characters and the bytes of its file, in both directions.
//
// A file whose bytes are valid UTF-8 is read as UTF-8 (a leading byte-order mark is kept as a
// character, so that it is written back). Any other file is read as Windows-1252, one
// character for each byte; the five bytes that Windows-1252 leaves undefined become the
// control characters of the same number, so every byte comes back as it was. The text is
// saved in the encoding it came from, unless it has gained a character that Windows-1252
// cannot hold: then the whole text is saved as UTF-8 rather than lose that character.
//
// Files break lines with CR LF. The notepad's text breaks them with "\n"; the editor's own
// paragraph and line separators (U+2029, U+2028), as its document hands them out, count as
// breaks too.
#pragma once

#include <QString>

#include <string>
#include <string_view>

namespace notepad {

enum class Encoding { Utf8, Windows1252 };

struct NotepadText {
    QString text;
    Encoding encoding = Encoding::Utf8;
};

// The notepad's text for a file's bytes (as ReadNotepadFile gives them), and which encoding
// they were in. CR LF becomes "\n"; a lone CR also counts as a break.
NotepadText decodeNotepadFile(std::string_view bytes);

// The file's bytes for the notepad's text: its lines joined by CR LF, no break added at the
// end, in the given encoding. If a Windows-1252 text holds a character that Windows-1252
// lacks, the bytes are UTF-8 and encoding is set to Encoding::Utf8, for the saves to come.
std::string encodeNotepadText(const QString& text, Encoding& encoding);

} // namespace notepad
