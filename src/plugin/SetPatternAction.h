#pragma once

// One undoable change of a slot's pattern.

#include "ui/model/Pattern.h"

#include <juce_data_structures/juce_data_structures.h>

class KavelProcessor;

class SetPatternAction : public juce::UndoableAction
{
public:
    SetPatternAction(KavelProcessor& processor, int slot, kavel::Pattern before,
                     kavel::Pattern after);

    bool perform() override;
    bool undo() override;
    // The action's own size: two whole patterns exceed the manager's unit
    // limit, so the history keeps only its minimum number of transactions.
    int getSizeInUnits() override { return int(sizeof(*this)); }

private:
    KavelProcessor& processor;
    int slot;
    kavel::Pattern before;
    kavel::Pattern after;
};
