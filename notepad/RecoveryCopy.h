// The copy of a file's old bytes that a save keeps on disk while it writes over the file in
// place (a file with hard links, or one whose owner a new file could not get).
//
// The copy is complete and flushed before the first new byte reaches the file, so whatever
// stops a save half way (a crash, a kill, a power cut) leaves the complete old notes in the
// copy, beside a file that may be half written. It lies beside the file under a hidden name
// (".notes.txt.dice-roller-backup", named after the file a symbolic link leads to), or, where
// the folder takes no new files, in the user's state folder under a name made of the file's
// name and its whole path. The state folder also holds an index from the file itself (device
// and inode) to its copy, so that a save through any name of the file (another hard link)
// finds the copy.
//
// A copy that is there when the program opens or saves the file is what an interrupted save
// left: the last complete version known. It is offered back to the user, never written over,
// and removed only when the caller says so, after a save that finished.
#pragma once

#include <optional>
#include <string>

namespace notepad {

// The two places a save of path may keep its copy.
std::string recoveryCopyBeside(const std::string& path);
std::string recoveryCopyInStateFolder(const std::string& path);

// The copy an interrupted save of path left, if there is one: the copy of the file path names,
// whichever of its names the save went through, or, when that file is gone, the copy kept
// under path's own name.
std::optional<std::string> findRecoveryCopy(const std::string& path);

// Copies the bytes of fd, the open file at path, into a complete, flushed recovery copy, and
// says where it is. Throws StreamWriteError when the copy cannot be written whole (a full
// disk), and CannotCreateFile when neither place takes it; the file is untouched then.
std::string makeRecoveryCopy(int fd, const std::string& path);

// Removes a copy whose save finished, or was undone, with its index entry, and flushes its
// folder.
void removeRecoveryCopy(const std::string& copy);

// Removes whatever copy an earlier save of path left.
void removeRecoveryCopies(const std::string& path);

} // namespace notepad
