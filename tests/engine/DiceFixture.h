// Replaying rolls: the generator state that makes the next draws show chosen faces.
#pragma once

#include "engine/RollEngine.h"

#include <QList>

#include <cstdint>

// The first start state, counting up from 0, whose next draws give these faces in order for
// dice of `sides` faces (0: fudge dice, faces -1 to +1). Leaves GeneratorState changed.
inline std::uint32_t stateGiving(const QList<int>& faces, int sides)
{
    const int range = sides == 0 ? 3 : sides;
    const int offset = sides == 0 ? -1 : 1;
    for (std::uint32_t start = 0;; ++start) {
        engine::GeneratorState = start;
        bool match = true;
        for (const int face : faces) {
            if (engine::DrawBelow(range) + offset != face) {
                match = false;
                break;
            }
        }
        if (match)
            return start;
    }
}

// Puts the generator where the next draws give these faces, as after the first roll.
inline void replayFaces(const QList<int>& faces, int sides)
{
    engine::GeneratorState = stateGiving(faces, sides);
    engine::Seeded = true;
}
