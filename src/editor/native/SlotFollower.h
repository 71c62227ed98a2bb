#pragma once

// Which slot the editor shows, following the processor's published slot
// (MIDI, automation, the chain) without jumping back after the editor's own
// choice: the audio block in flight when the user clicked may still publish
// the old slot once.

#include <optional>

class SlotFollower
{
public:
    // Ticks a choice is held when the engine publishes nothing (no audio).
    static constexpr int holdTicks = 30;

    // The editor chose `slot`; `processCount` is the engine's count then.
    void chose(int slot, int processCount)
    {
        requested = slot;
        countAtChoice = processCount;
        ticks = 0;
    }

    // One timer tick: the slot to show now, or nothing to keep the one shown.
    // The choice stands until the processor reports it, until a whole block
    // that began after the choice has run (whatever it reports then is the
    // truth), or until the hold runs out.
    std::optional<int> follow(int processorSlot, int processCount, int shown)
    {
        if (requested >= 0)
        {
            ++ticks;
            if (processorSlot != requested && processCount - countAtChoice < 2 &&
                ticks <= holdTicks)
                return std::nullopt;
            requested = -1;
        }
        if (processorSlot != shown) return processorSlot;
        return std::nullopt;
    }

    bool holding() const { return requested >= 0; }

private:
    int requested = -1;
    int countAtChoice = 0;
    int ticks = 0;
};
