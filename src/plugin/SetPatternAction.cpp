/*
 * Stores two whole patterns for one slot, so doing and undoing just hand the processor one or the
 * other.
 */
#include "plugin/SetPatternAction.h"

#include "plugin/KavelProcessor.h"

SetPatternAction::SetPatternAction(KavelProcessor& p, int s, kavel::Pattern b, kavel::Pattern a)
    : processor(p), slot(s), before(std::move(b)), after(std::move(a))
{
}

bool SetPatternAction::perform()
{
    processor.setPattern(slot, after, false);
    return true;
}

bool SetPatternAction::undo()
{
    processor.setPattern(slot, before, false);
    return true;
}
