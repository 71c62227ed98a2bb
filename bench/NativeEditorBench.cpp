// The native editor's drawing cost: one full paint of the pattern grid and the
// time line over a busy pattern, and the repaint of one playhead step (the old
// and new playhead strips of both), which is what an idle editor pays on each
// timer tick while the host plays.

#include "editor/native/PaintTool.h"
#include "editor/native/PatternGrid.h"
#include "editor/native/TimeLine.h"
#include "engine/BusyPattern.h"
#include "plugin/KavelProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <benchmark/benchmark.h>

namespace
{

struct Rig
{
    Rig()
    {
        processor.setPattern(0, kavel::test::busyPattern(), false);
        grid.setBounds(0, 0, 1000, 300);
        line.setBounds(0, 0, 1000, 74);
        grid.setPlayhead(0.0, true);
        line.setPlayhead(0.0, true);
    }

    KavelProcessor processor;
    PaintTool tool;
    PatternGrid grid{processor, tool};
    TimeLine line{processor};
};

void paintInto(juce::Component& c, juce::Image& image, juce::Rectangle<int> area)
{
    juce::Graphics g(image);
    g.reduceClipRegion(area);
    c.paintEntireComponent(g, false);
}

void BM_FullPaintGridAndTimeLine(benchmark::State& state)
{
    Rig rig;
    juce::Image gridImage(juce::Image::ARGB, 1000, 300, true);
    juce::Image lineImage(juce::Image::ARGB, 1000, 74, true);
    for (auto _ : state)
    {
        paintInto(rig.grid, gridImage, rig.grid.getLocalBounds());
        paintInto(rig.line, lineImage, rig.line.getLocalBounds());
    }
}
BENCHMARK(BM_FullPaintGridAndTimeLine)->Unit(benchmark::kMicrosecond);

// One 33 ms tick at 120 BPM moves the playhead by 0.066 beats: the old and
// the new strips of both components are painted.
void BM_PlayheadTickRepaint(benchmark::State& state)
{
    Rig rig;
    juce::Image gridImage(juce::Image::ARGB, 1000, 300, true);
    juce::Image lineImage(juce::Image::ARGB, 1000, 74, true);
    paintInto(rig.line, lineImage, rig.line.getLocalBounds()); // fills the lag cache
    double beats = 0.0;
    for (auto _ : state)
    {
        const double next = beats + 0.066 >= 4.0 ? 0.0 : beats + 0.066;
        const int oldX = int(beats / 4.0 * 1000), newX = int(next / 4.0 * 1000);
        rig.grid.setPlayhead(next, true);
        rig.line.setPlayhead(next, true);
        for (int x : {oldX, newX})
        {
            paintInto(rig.grid, gridImage, {x - 2, 0, 4, 300});
            paintInto(rig.line, lineImage, {x - 2, 0, 4, 74});
        }
        beats = next;
    }
}
BENCHMARK(BM_PlayheadTickRepaint)->Unit(benchmark::kMicrosecond);

// The two parts of one tick's repaint, apart.
void BM_PlayheadStripGrid(benchmark::State& state)
{
    Rig rig;
    juce::Image image(juce::Image::ARGB, 1000, 300, true);
    for (auto _ : state)
        paintInto(rig.grid, image, {498, 0, 4, 300});
}
BENCHMARK(BM_PlayheadStripGrid)->Unit(benchmark::kMicrosecond);

void BM_PlayheadStripTimeLine(benchmark::State& state)
{
    Rig rig;
    juce::Image image(juce::Image::ARGB, 1000, 74, true);
    paintInto(rig.line, image, rig.line.getLocalBounds());
    for (auto _ : state)
        paintInto(rig.line, image, {498, 0, 4, 74});
}
BENCHMARK(BM_PlayheadStripTimeLine)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI framework;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
