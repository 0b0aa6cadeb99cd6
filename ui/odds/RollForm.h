// What the odds window needs of the roll form it follows: the roll the form describes now, and
// the notepad its table goes into. The main window provides it; the odds window knows nothing
// more of the main window, and start-up links the two.
#pragma once

#include "engine/RollNotation.h"

#include <string>
#include <vector>

class RollForm {
public:
    // The five field texts and the two drop boxes as they are now.
    virtual engine::RollRequest rollRequest() const = 0;
    // Appends lines to the notepad as one edit, as a roll's lines go in. Throws
    // notepad::TextExceedsCapacity, touching nothing, when the notepad cannot take them.
    virtual void appendToNotepad(const std::vector<std::string>& lines) = 0;

protected:
    ~RollForm() = default;
};
