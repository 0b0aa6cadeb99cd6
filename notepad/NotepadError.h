// The notepad's failures. Each is an exception whose what() is the message the user sees.
#pragma once

#include <stdexcept>
#include <string>

namespace notepad {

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

// Another copy of the program is saving the file and did not finish within a few seconds.
class FileBusy : public NotepadError {
public:
    explicit FileBusy(const std::string& path);
};

// "Text exceeds memo capacity (at most <limit>)": more text than the notepad takes
// (kNotepadCapacity); limit says which of its limits, as "4194304 lines".
class TextExceedsCapacity : public NotepadError {
public:
    explicit TextExceedsCapacity(const std::string& limit);
};

// A printer that cannot be used: none chosen, busy, or not one that prints.
class PrinterError : public NotepadError {
public:
    using NotepadError::NotepadError;
};

} // namespace notepad
