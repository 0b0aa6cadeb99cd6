#include "engine/RollNotation.h"

namespace engine {

std::int32_t ReadInteger(const std::string&) { return 0; }

RollOutput ComposeRoll(const RollRequest&, const RollOptions&) { return {}; }

} // namespace engine
