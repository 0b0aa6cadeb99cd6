// The notepad's text file: reading, writing and the file's bare name for the window title.
//
// A notepad file is plain bytes. Reading takes CR LF, a lone CR and a lone LF each as one
// line break and hands the text back with CR LF breaks, cut at the first zero byte; writing
// stores the given bytes exactly. What the bytes mean as characters is NotepadText's business.
//
// Every failure is one of the exceptions below; what() is the message the user sees.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace notepad {

// How much the notepad takes from one file, chosen so that a file at these limits opens in
// the notepad within 2 s. The time to open grows with the number of lines (a few microseconds
// and about 500 bytes of memory each) and with the length of the longest line (laid out whole
// as soon as it shows), far more than with the size, so all three are bounded.
struct NotepadCapacity {
    std::int64_t bytes; // the file's size
    std::int64_t lines; // after the breaks are read
    std::int64_t lineLength; // bytes in the longest line, its break not counted
};
inline constexpr NotepadCapacity kNotepadCapacity { 16 * 1024 * 1024, 256 * 1024, 512 * 1024 };

class NotepadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// "Cannot open file %s": missing, unreadable, or not a regular file (a folder, a device).
class CannotOpenFile : public NotepadError {
public:
    explicit CannotOpenFile(const std::string& path);
};

// "Cannot create file %s": the file cannot be created, replaced or emptied.
class CannotCreateFile : public NotepadError {
public:
    explicit CannotCreateFile(const std::string& path);
};

// "Stream write error": not every byte reached the file.
class StreamWriteError : public NotepadError {
public:
    StreamWriteError();
};

// "Text exceeds memo capacity": the file holds more than the notepad takes (kNotepadCapacity).
class TextExceedsCapacity : public NotepadError {
public:
    TextExceedsCapacity();
};

// The file's text with every line break as CR LF, up to its first zero byte.
std::string ReadNotepadFile(const std::string& path);
// The same with other limits; the notepad itself always uses kNotepadCapacity.
std::string ReadNotepadFile(const std::string& path, NotepadCapacity capacity);

// Replaces the file's contents with text. A regular file (or a new one) is replaced only once
// every byte is safely written, so a failed save leaves the old file as it was; anything else
// that exists (a device, a pipe) is written directly.
void WriteNotepadFile(const std::string& path, const std::string& text);

// The part of path after its last "\", ":" or "/", at most 255 characters of it.
std::string BareFileName(const std::string& path);

} // namespace notepad
