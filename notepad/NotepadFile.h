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

#include "notepad/DiskFile.h"
#include "notepad/LineBreak.h"
#include "notepad/NotepadCapacity.h"

#include <optional>
#include <string>

namespace notepad {

// The file's text with every line break as CR LF. A file larger than a text within capacity
// can be saved as (maxFileBytes) is refused before it is read, and one that holds more than the
// notepad takes as soon as the reading crosses a limit (FileCapacityCheck). A save of the
// program's own that is writing the file finishes first.
std::string ReadNotepadFile(const std::string& path);
// The same, and what the file was like as it was read, for a later save to compare, and the
// line break of its 8-bit text, for a save to write back (a UTF-16 file's breaks are left to
// decodeNotepadFile).
std::string ReadNotepadFile(const std::string& path, FileIdentity& identity, LineBreak& lineBreak);
// The same with other limits; the notepad itself always uses kNotepadCapacity.
std::string ReadNotepadFile(const std::string& path, NotepadCapacity capacity,
    FileIdentity* identity = nullptr, LineBreak* lineBreak = nullptr);

// Replaces the file's contents with text, so that a failed or interrupted save leaves one
// complete version on disk, and a finished one stays there through a power cut. A new file,
// or one with a single name that the saver can give its owner and group, is replaced by a
// complete copy renamed over it. A file with more names (hard links), or whose owner or group
// a copy could not get, or in a folder that takes no new files, is rewritten in place, its old
// bytes kept in a recovery copy (RecoveryCopy.h) until the new ones are on disk, and put back
// if writing fails. Anything else that exists (a device, a pipe) is written directly.
//
// A regular file is written under the program's save lock, and when expected is given and the
// file is no longer what it describes, nothing is written: ChangedOnDisk, an outcome the caller
// asks the user about rather than a failure. A file that is gone is written anew; a name that
// cannot be looked up (a loop of symbolic links, a failing disk) is CannotCreateFile, nothing
// written. A recovery copy that an earlier, interrupted save left is the last complete version
// known: the save never writes over it, and removes it once finished only when told to
// (earlierCopy). A finished save removes the temporary files that interrupted saves of the file
// left beside it. Gives the saved file's identity.
enum class EarlierCopy { Keep, Remove };
// Saved, or ChangedOnDisk: another program wrote the file since expected was taken, or put
// another file in its place.
enum class SaveResult { Saved, ChangedOnDisk };
struct SavedFile {
    SaveResult result = SaveResult::Saved;
    // The file as the save left it, for the next save to compare (nothing when not saved).
    std::optional<FileIdentity> identity;
};
SavedFile WriteNotepadFile(const std::string& path, const std::string& text,
    const std::optional<FileIdentity>& expected = std::nullopt, EarlierCopy earlierCopy = EarlierCopy::Keep);

// The part of path after its last "\", ":" or "/", at most 255 characters of it.
std::string BareFileName(const std::string& path);

} // namespace notepad
