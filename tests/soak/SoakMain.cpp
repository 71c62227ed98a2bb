// kavel_soak [--seconds S] [--blocks N] [--seed K] [--limit L] [--progress] [bundle]
// Runs the soak against the built VST3 bundle and prints its figures; exits
// non-zero on any failure.

#include "PluginAllocations.h"
#include "Soak.h"

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
// Allocations by the framework's own code are left out of the failures; a
// mistake in telling its functions from ours would hide our allocations too.
bool tellsOursFromFramework()
{
    struct Case
    {
        const char* mangled;
        bool framework;
    };
    static constexpr Case cases[] = {
        {"_ZN14KavelProcessor12processBlockERN4juce11AudioBufferIfEERNS0_10MidiBufferE", false},
        {"_ZN14KavelProcessor12processBlockERN4juce11AudioBufferIfEERNS0_10MidiBufferE.cold",
         false},
        {"_ZNK5kavel7Pattern6toTextB5cxx11Ev", false},
        {"_ZN12_GLOBAL__N_19boolParamEPKcS1_b", false},
        {"_Z12readPlayheadRKN5kavel10TimeEngineEid", false},
        {"_ZZN14KavelProcessorC4EvENKUlvE_clEv", false},
        {"_ZThn104_N10KavelTheme11LookAndFeelD0Ev", false},
        {"_ZN4juce11MidiMessage18createSysExMessageEPKvi", true},
        {"_ZNK4juce6String6lengthEv", true},
        {"_ZZN4juce17JuceVST3Component7processERN9Steinberg3Vst11ProcessDataEENKUlvE_clEv", true},
        {"_ZNSt6vectorIiSaIiEE17_M_realloc_insertIJRKiEEEvN9__gnu_cxx17__normal_iteratorIPiS1_"
         "EEDpOT_",
         true},
        {"_ZN9Steinberg3Vst9Parameter13setNormalizedEd", true},
        {"_ZThn104_N4juce11LookAndFeelD0Ev", true},
        {"ModuleEntry", true},
    };
    bool right = true;
    for (const auto& c : cases)
        if (kavel_soak::isFrameworkSymbol(c.mangled) != c.framework)
        {
            std::fprintf(stderr, "FAIL %s taken for %s code\n", c.mangled,
                         c.framework ? "our" : "the framework's");
            right = false;
        }
    return right;
}
} // namespace

int main(int argc, char** argv)
{
    kavel_soak::Limits limits;
    // KAVEL_VST3_BINARY is .../orvoKavel.vst3/Contents/<arch>/orvoKavel.so
    std::string bundle = juce::File(KAVEL_VST3_BINARY)
                             .getParentDirectory()
                             .getParentDirectory()
                             .getParentDirectory()
                             .getFullPathName()
                             .toStdString();
    for (int k = 1; k < argc; ++k)
    {
        const bool hasValue = k + 1 < argc;
        if (!std::strcmp(argv[k], "--seconds") && hasValue)
            limits.wallSeconds = std::stod(argv[++k]);
        else if (!std::strcmp(argv[k], "--blocks") && hasValue)
            limits.blocks = std::stoll(argv[++k]);
        else if (!std::strcmp(argv[k], "--seed") && hasValue)
            limits.seed = std::stoull(argv[++k]);
        else if (!std::strcmp(argv[k], "--limit") && hasValue)
            limits.outputLimit = std::stod(argv[++k]);
        else if (!std::strcmp(argv[k], "--progress"))
            limits.progress = true;
        else if (argv[k][0] != '-')
            bundle = argv[k];
        else
        {
            std::fprintf(stderr,
                         "usage: %s [--seconds S] [--blocks N] [--seed K] [--limit L] [--progress] "
                         "[bundle]\n",
                         argv[0]);
            return 2;
        }
    }

    if (!tellsOursFromFramework()) return 1;
    // The soak is a host without a screen. With no display named, the
    // framework's window system tries ":0" when the plug-in loads, and an X
    // server that is there then (another program's virtual display) and goes
    // away later ends the whole process from inside Xlib. A name no server
    // can have keeps every run headless.
    setenv("DISPLAY", ":no-display", 1);
    juce::MessageManager::getInstance();
    std::printf("soak of %s, seed %llu\n", bundle.c_str(), (unsigned long long)limits.seed);
    const auto figures = kavel_soak::runSoak(bundle, limits);
    std::printf("%s\n", figures.summary().c_str());
    juce::MessageManager::deleteInstance();
    juce::DeletedAtShutdown::deleteAll();
    return figures.failures == 0 && figures.blocks > 0 ? 0 : 1;
}
