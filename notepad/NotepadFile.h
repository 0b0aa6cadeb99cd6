// The notepad's text file: reading, writing and the file's bare name for the window title.
//
// A notepad file is plain bytes. Reading takes CR LF, a lone CR and a lone LF each as one
// line break and hands the text back with CR LF breaks, every other byte as it was (zero
// bytes too); a file that starts with a UTF-16 byte-order mark comes back untouched, since
// its breaks are two bytes wide. Writing stores the given bytes exactly and keeps the file
// what it was: the same file, under every name it has, with its owner, group and mode. What
// the bytes mean as characters is NotepadText's business.
//
// Every failure is one of the exceptions of NotepadError.h.
#pragma once

#include "notepad/NotepadCapacity.h"

#include <string>

namespace notepad {

// The file's text with every line break as CR LF. A file larger than a text within capacity
// can be saved as (maxFileBytes) is refused before it is read.
std::string ReadNotepadFile(const std::string& path);
// The same with other limits; the notepad itself always uses kNotepadCapacity.
std::string ReadNotepadFile(const std::string& path, NotepadCapacity capacity);

// Replaces the file's contents with text, so that a failed save leaves the old contents as
// they were. A new file, or one with a single name that the saver can give its owner and
// group, is replaced by a complete copy renamed over it. A file with more names (hard links),
// or whose owner or group a copy could not get, or in a folder that takes no new files, is
// rewritten in place, its old bytes kept aside until the new ones are on disk and put back if
// writing fails. Anything else that exists (a device, a pipe) is written directly.
void WriteNotepadFile(const std::string& path, const std::string& text);

// The part of path after its last "\", ":" or "/", at most 255 characters of it.
std::string BareFileName(const std::string& path);

} // namespace notepad
