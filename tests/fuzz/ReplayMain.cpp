// A fuzz target's entry run without the fuzzer, for the test suite: every
// input of the target's committed corpus, then a fixed number of mutations of
// them from a fixed seed (bit flips, bytes replaced, inserted and removed,
// spans copied and spliced between inputs, and the tokens our readers have
// tripped on before). The same runs every time, in seconds; a failure aborts
// as under the fuzzer, and the input is written beside the build for replay.
//
//   kavel_fuzz_replay_<name> <corpus folder> [mutations]

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace
{
using Input = std::vector<std::uint8_t>;
constexpr std::size_t maxSize = 65536;

const char* const tokens[] = {"99999999999999999999999",
                              "-9223372036854775808",
                              "1e999",
                              "1e+300",
                              "-",
                              "-\"",
                              "\\u00e9",
                              "\"",
                              "'",
                              "null",
                              "json:",
                              "{}",
                              "[]",
                              ",",
                              ":",
                              "|",
                              "~",
                              "/",
                              "+",
                              "1bar",
                              "{T}",
                              "\r\n",
                              "\r\n\r\n",
                              "%00",
                              "0",
                              "-1",
                              "4294967296",
                              "NaN",
                              "\xff",
                              "\xc3\xa9"};

std::vector<Input> readCorpus(const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> files;
    if (std::filesystem::is_directory(folder))
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            if (entry.is_regular_file()) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    std::vector<Input> inputs;
    for (const auto& file : files)
    {
        std::ifstream in(file, std::ios::binary);
        inputs.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    if (inputs.empty()) inputs.emplace_back();
    return inputs;
}

Input mutate(const std::vector<Input>& corpus, std::mt19937& random)
{
    const auto below = [&random](std::size_t n)
    { return n == 0 ? std::size_t(0) : std::size_t(random() % n); };
    Input input = corpus[below(corpus.size())];
    for (int steps = 1 + int(below(4)); steps > 0; --steps)
    {
        const std::size_t at = below(input.size() + 1);
        switch (below(7))
        {
        case 0: // flip a bit
            if (!input.empty()) input[below(input.size())] ^= std::uint8_t(1u << below(8));
            break;
        case 1: // replace a byte
            if (!input.empty()) input[below(input.size())] = std::uint8_t(random());
            break;
        case 2: // insert a byte
            input.insert(input.begin() + std::ptrdiff_t(at), std::uint8_t(random()));
            break;
        case 3: // remove a span
        {
            const std::size_t length =
                std::min(input.size() - std::min(at, input.size()), 1 + below(16));
            input.erase(input.begin() + std::ptrdiff_t(std::min(at, input.size())),
                        input.begin() + std::ptrdiff_t(std::min(at, input.size()) + length));
            break;
        }
        case 4: // insert a token
        {
            const std::string token = tokens[below(std::size(tokens))];
            input.insert(input.begin() + std::ptrdiff_t(at), token.begin(), token.end());
            break;
        }
        case 5: // copy a span of this or another input here
        case 6:
        {
            const Input& from = below(2) == 0 ? input : corpus[below(corpus.size())];
            if (from.empty()) break;
            const std::size_t begin = below(from.size());
            const std::size_t length = 1 + below(std::min<std::size_t>(from.size() - begin, 64));
            const Input span(from.begin() + std::ptrdiff_t(begin),
                             from.begin() + std::ptrdiff_t(begin + length));
            input.insert(input.begin() + std::ptrdiff_t(at), span.begin(), span.end());
            break;
        }
        }
    }
    if (input.size() > maxSize) input.resize(maxSize);
    return input;
}

// Kept so that an input that aborts can be replayed under a debugger.
void keep(const Input& input)
{
    std::ofstream out("fuzz-replay-last-input", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(input.data()), std::streamsize(input.size()));
}

void run(const Input& input)
{
    keep(input);
    // A copy of exactly the input's size, so that reading past it is caught.
    auto* bytes = static_cast<std::uint8_t*>(std::malloc(std::max<std::size_t>(input.size(), 1)));
    std::copy(input.begin(), input.end(), bytes);
    LLVMFuzzerTestOneInput(bytes, input.size());
    std::free(bytes);
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: %s <corpus folder> [mutations]\n", argv[0]);
        return 2;
    }
    if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
    const auto corpus = readCorpus(argv[1]);
    const long mutations = argc > 2 ? std::strtol(argv[2], nullptr, 10) : 3000;

    const auto start = std::chrono::steady_clock::now();
    for (const auto& input : corpus)
        run(input);
    std::mt19937 random(1);
    for (long n = 0; n < mutations; ++n)
        run(mutate(corpus, random));
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%zu corpus inputs and %ld mutations in %.1f s\n", corpus.size(), mutations,
                seconds);
    return 0;
}
