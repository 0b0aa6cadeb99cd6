// The dice engine's failures. Each is an exception whose what() is the message the roll form's
// error box shows as it stands; shortMessage() is the same for one line of a terminal, where a
// long input is quoted only in part.
#pragma once

#include <stdexcept>
#include <string>

namespace engine {

class EngineError : public std::runtime_error {
public:
    explicit EngineError(const std::string& message)
        : std::runtime_error(message)
        , shortened(message)
    {
    }
    EngineError(const std::string& message, std::string shortMessage)
        : std::runtime_error(message)
        , shortened(std::move(shortMessage))
    {
    }

    const std::string& shortMessage() const { return shortened; }

private:
    std::string shortened;
};

} // namespace engine
