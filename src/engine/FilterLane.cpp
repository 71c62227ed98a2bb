// The filter lane's place in the engine.

#include "engine/TimeEngine.h"

namespace kavel
{

// The filter and crush stages process the wet frame here, driven by the
// filter lane's key and progress. They are not part of the engine yet, so
// filter-lane blocks leave the wet signal as it is.
void TimeEngine::filterStep(float* /*frame*/, const Key& /*key*/, double /*progress*/,
                            const Pattern& /*layer*/)
{
}

} // namespace kavel
