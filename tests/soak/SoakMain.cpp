// kavel_soak [--seconds S] [--blocks N] [--seed K] [--progress] [bundle]
// Runs the soak against the built VST3 bundle and prints its figures; exits
// non-zero on any failure.

#include "Soak.h"

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include <cstdio>
#include <cstring>
#include <string>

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
        else if (!std::strcmp(argv[k], "--progress"))
            limits.progress = true;
        else if (argv[k][0] != '-')
            bundle = argv[k];
        else
        {
            std::fprintf(stderr,
                         "usage: %s [--seconds S] [--blocks N] [--seed K] [--progress] [bundle]\n",
                         argv[0]);
            return 2;
        }
    }

    juce::MessageManager::getInstance();
    std::printf("soak of %s, seed %llu\n", bundle.c_str(), (unsigned long long)limits.seed);
    const auto figures = kavel_soak::runSoak(bundle, limits);
    std::printf("%s\n", figures.summary().c_str());
    juce::MessageManager::deleteInstance();
    juce::DeletedAtShutdown::deleteAll();
    return figures.failures == 0 && figures.blocks > 0 ? 0 : 1;
}
