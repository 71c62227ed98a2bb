#pragma once

// Pitch-keeping reads: instead of resampling, a playback reads the history as
// overlapping windowed grains at the recorded rate. Each grain starts where
// the playback's read head is due, moved by up to `searchRadius` samples to
// where the waveform best continues the previous grain, so that the overlap
// adds up in phase instead of beating.
//
// The reader owns the window and the search buffers; each playback keeps its
// own `Grains`.

#include "engine/HistoryRing.h"

#include <array>
#include <cstdint>
#include <vector>

namespace kavel
{

// The two grains of one playback, a hop apart. Times are the playback's
// elapsed samples.
struct Grains
{
    std::array<std::int64_t, 2> source{}; // history index each grain began reading at
    std::array<std::int64_t, 2> start{};  // elapsed samples when each grain began
    std::int32_t slot = 0;                // the newest grain
    std::int64_t count = 0;               // grains started after the first two
    std::int64_t next = 0;                // elapsed samples at which the next grain begins
};

class GrainReader
{
public:
    // Sizes the window (a 25 ms hop) and the search (8 ms either way).
    void prepare(double sampleRate);

    int length() const { return length_; }
    int searchRadius() const { return searchRadius_; }

    // The grains of a playback beginning at history index `now`: one half-way
    // through its window, fading out over the live signal, and one fading in
    // at `firstSource`.
    void begin(Grains& grains, std::int64_t now, std::int64_t firstSource) const;
    bool due(const Grains& grains, std::int64_t elapsed) const { return elapsed >= grains.next; }
    // Starts the next grain at `elapsed`, when the present is history index
    // `present`, aligned near `target`.
    void start(Grains& grains, std::int64_t elapsed, std::int64_t present, std::int64_t target,
               const HistoryRing& history);
    // The grains' windowed sum at `elapsed`, one value per history channel.
    void read(const Grains& grains, std::int64_t elapsed, float* frame,
              const HistoryRing& history) const;

private:
    std::int64_t align(std::int64_t continuation, std::int64_t points, std::int64_t lead,
                       std::int64_t lo, std::int64_t hi, const HistoryRing& history);

    int length_ = 16;
    int searchRadius_ = 4;
    std::vector<float> window_;    // 2 * length, two a hop apart sum to 1
    std::vector<float> reference_; // the old grain's continuation, decimated by 4
    std::vector<float> signal_;    // channel sums over the searched span
    std::vector<float> coarse_;    // the same, decimated by 4
};

// Defined here so that the segment's grain render inlines it.
inline void GrainReader::read(const Grains& g, std::int64_t elapsed, float* frame,
                              const HistoryRing& history) const
{
    float sums[2] = {0.0f, 0.0f};
    const std::int64_t windowLength = 2 * std::int64_t(length_);
    const int channels = history.channels();
    const int lastChannel = channels - 1;
    for (int slot = 0; slot < 2; ++slot)
    {
        const std::int64_t d = elapsed - g.start[std::size_t(slot)];
        if (d < 0 || d >= windowLength) continue;
        // Exact history samples: the pitch stays as recorded.
        const std::int64_t index = g.source[std::size_t(slot)] + d;
        if (!history.holds(index)) continue; // silence
        const float w = window_[std::size_t(d)];
        const float* sample = history.channel(0) + history.slotOf(index);
        sums[0] += w * sample[0];
        sums[1] += w * sample[lastChannel * history.capacity()]; // unused for one channel
    }
    for (int ch = 0; ch < channels; ++ch)
        frame[ch] = sums[ch];
}

} // namespace kavel
