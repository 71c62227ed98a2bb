// kavel-render: runs an audio file through the processor offline at a given
// tempo and writes a WAV file.
//
//   kavel-render IN OUT --bpm 120 [--pattern TEXT | --slot N] [--state FILE]
//                [--param id=value ...] [--block 512] [--meter 3/4] [--preroll 0]
//                [--start-beat 0]
//
// The transport plays from beat 0 (or --start-beat B, in quarter notes), in 4/4 unless --meter
// names another; with --preroll N it starts N samples earlier over silence, as a host that
// rolls in before the start does.
// The output is as long as the input and lines up with it: the processor's 32-sample latency
// and the pre-roll are taken out. OUT is written through a temporary file and never replaces IN.

#include "plugin/KavelParams.h"
#include "plugin/KavelProcessor.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_events/juce_events.h>

#include <cstdio>
#include <optional>

namespace
{
// Filled by parseArguments and only read afterwards; parseArguments throws rather than return
// limits it has refused.
struct Options
{
    juce::File in, out;
    double bpm = 120.0;
    std::optional<juce::String> pattern;
    // 0 means that no slot was asked for; configure subtracts 1 to get the processor's index.
    int slot = 0; // 1..12 when given
    std::optional<juce::File> state;
    juce::StringPairArray params;
    // Ids in the order given, so configure can apply them in that order. A repeated id is listed
    // twice but params keeps only its last value: gain=1 then gain=2 sets 2 both times.
    juce::StringArray paramOrder;
    int block = 512;
    int numerator = 4, denominator = 4;
    int preroll = 0;
    double startBeat = 0.0;
};

// Thrown by the helpers and caught in main, which prints the message and returns the code: 2 for a
// bad command line, the default 1 for a failure while running.
struct Failure
{
    juce::String message;
    int code = 1;
};

constexpr const char* usage =
    "usage: kavel-render IN OUT --bpm BPM [--pattern TEXT | --slot N] [--state FILE]\n"
    "                    [--param id=value ...] [--block N] [--meter N/D] [--preroll N]\n"
    "                    [--start-beat B]";

Options parseArguments(const juce::StringArray& args)
{
    Options o;
    juce::StringArray positional;
    bool bpmGiven = false;
    for (int k = 0; k < args.size(); ++k)
    {
        // Bound before value() advances k, so an error message still names the option and not its
        // value.
        const juce::String& a = args[k];
        // Consumes the next argument whatever it looks like, so a value may itself begin with
        // dashes. It moves k, so call it once per option.
        auto value = [&]() -> juce::String
        {
            if (k + 1 >= args.size()) throw Failure{a + " needs a value\n" + usage, 2};
            return args[++k];
        };
        if (a == "--bpm")
        {
            o.bpm = value().getDoubleValue();
            bpmGiven = true;
        }
        else if (a == "--pattern")
            o.pattern = value();
        else if (a == "--slot")
            o.slot = value().getIntValue();
        else if (a == "--state")
            o.state = juce::File::getCurrentWorkingDirectory().getChildFile(value());
        else if (a == "--param")
        {
            const juce::String pair = value();
            if (!pair.containsChar('=')) throw Failure{"--param wants id=value, got " + pair, 2};
            // Splits at the first '=', so the value may contain further ones.
            o.params.set(pair.upToFirstOccurrenceOf("=", false, false),
                         pair.fromFirstOccurrenceOf("=", false, false));
            o.paramOrder.add(pair.upToFirstOccurrenceOf("=", false, false));
        }
        else if (a == "--block")
            o.block = value().getIntValue();
        else if (a == "--preroll")
            o.preroll = value().getIntValue();
        else if (a == "--start-beat")
            o.startBeat = value().getDoubleValue();
        else if (a == "--meter")
        {
            const juce::String meter = value();
            o.numerator = meter.upToFirstOccurrenceOf("/", false, false).getIntValue();
            // Without a slash this is an empty string, which reads as 0 and is refused below.
            o.denominator = meter.fromFirstOccurrenceOf("/", false, false).getIntValue();
            // A power of two shares no bit with the number below it: 8 & 7 is 0, while 6 & 5 is 4.
            const bool power = o.denominator > 0 && (o.denominator & (o.denominator - 1)) == 0;
            if (o.numerator < 1 || o.numerator > 32 || !power || o.denominator > 32)
                throw Failure{"--meter wants N/D, as 3/4 or 7/8, got " + meter, 2};
        }
        else if (a.startsWith("--"))
            throw Failure{"unknown option " + a + "\n" + usage, 2};
        else
            positional.add(a);
    }
    if (positional.size() != 2) throw Failure{juce::String("expected IN and OUT\n") + usage, 2};
    // The default tempo would pass the range test, hence the separate flag. Writing the range as a
    // negated test also refuses NaN, which fails both comparisons. Text that is no number reads as
    // 0 and is refused too.
    if (!bpmGiven || !(o.bpm >= 1.0 && o.bpm <= 999.0))
        throw Failure{"--bpm must be given, 1..999", 2};
    if (o.pattern && o.slot != 0) throw Failure{"give either --pattern or --slot, not both", 2};
    if (o.slot != 0 && (o.slot < 1 || o.slot > 12)) throw Failure{"--slot must be 1..12", 2};
    if (o.block < 1 || o.block > 65536) throw Failure{"--block must be 1..65536", 2};
    if (o.preroll < 0 || o.preroll > 1 << 20) throw Failure{"--preroll must be 0..1048576", 2};
    const auto cwd = juce::File::getCurrentWorkingDirectory();
    // getChildFile resolves a relative path against the working directory and takes an absolute
    // one as it is.
    o.in = cwd.getChildFile(positional[0]);
    o.out = cwd.getChildFile(positional[1]);
    return o;
}

// Stands in for the host's transport. render moves ppq before each block, and the processor asks
// for the position while it handles that block. Values not set in getPosition, such as the time in
// samples, reach the processor as empty optionals.
struct FixedPlayHead : juce::AudioPlayHead
{
    double ppq = 0.0, bpm = 120.0;
    int numerator = 4, denominator = 4;
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setIsPlaying(true);
        info.setPpqPosition(ppq);
        info.setBpm(bpm);
        info.setTimeSignature(TimeSignature{numerator, denominator});
        // Bar length in quarter notes: 7/8 gives 7 * 4 / 8 = 3.5.
        const double bar = numerator * 4.0 / denominator;
        // In 7/8, ppq 8.2 is 2.34 bars, so the bar began at 7.0. Rounding down also works before
        // beat 0: in 4/4, ppq -1 gives -4. The small term lets a position that rounding left just
        // short of a bar line count as the new bar.
        info.setPpqPositionOfLastBarStart(std::floor(ppq / bar + 1e-9) * bar);
        return info;
    }
};

// The order decides who wins: the saved state goes in first, then single parameters, then the
// pattern or slot, so the command line is applied on top of the file.
void configure(KavelProcessor& processor, const Options& o)
{
    if (o.state)
    {
        juce::MemoryBlock data;
        if (!o.state->existsAsFile() || !o.state->loadFileAsData(data))
            throw Failure{"cannot read state file " + o.state->getFullPathName()};
        // The size is tested first so that memcmp has four bytes to read. Only this tag and the
        // minimum size are checked here; the rest is left to setStateInformation.
        if (data.getSize() < 8 || std::memcmp(data.getData(), "VC2!", 4) != 0)
            throw Failure{"not a saved state: " + o.state->getFullPathName()};
        processor.setStateInformation(data.getData(), int(data.getSize()));
    }
    for (const auto& id : o.paramOrder)
    {
        auto* parameter = processor.parameters().getParameter(id);
        if (parameter == nullptr) throw Failure{"unknown parameter " + id};
        // Values are given in the parameter's own units, while the host interface takes 0..1. On a
        // linear 0..200 range, 50 becomes 0.25.
        const float v = o.params[id].getFloatValue();
        parameter->setValueNotifyingHost(parameter->convertTo0to1(v));
    }
    if (o.pattern)
    {
        const auto pattern = kavel::Pattern::fromText(o.pattern->toStdString());
        if (!pattern) throw Failure{"invalid pattern text: " + *o.pattern};
        // The text takes the place of whatever the first slot held, from the state file or by
        // default, and that slot is then selected.
        processor.setPattern(0, *pattern, false);
        processor.selectSlot(0);
    }
    else if (o.slot != 0)
        processor.selectSlot(o.slot - 1);
}

// The input after `preroll` samples of silence, with room for the latency at the end.
juce::AudioBuffer<float> readInput(const juce::File& file, double& rate, int preroll)
{
    if (!file.existsAsFile()) throw Failure{"no such file: " + file.getFullPathName()};
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader(formats.createReaderFor(file));
    if (reader == nullptr) throw Failure{"unreadable audio format: " + file.getFullPathName()};
    if (reader->lengthInSamples > (std::int64_t(1) << 31) - 1)
        throw Failure{"input too long: " + file.getFullPathName()};
    const int frames = int(reader->lengthInSamples);
    // Always two channels, since render runs the processor as 2 in, 2 out. With a pre-roll of
    // 1000, 48000 input frames and a latency of 32, the buffer holds 49032 samples.
    juce::AudioBuffer<float> audio(2, preroll + frames + KavelProcessor::latencySamples);
    // A new AudioBuffer is not zeroed, and the read below fills only the middle, so the pre-roll
    // and the tail need this.
    audio.clear();
    reader->read(&audio, preroll, frames, 0, true, true);
    // Gives a mono file the same signal on both sides.
    if (reader->numChannels == 1) audio.copyFrom(1, preroll, audio, 0, preroll, frames);
    rate = reader->sampleRate > 0 ? reader->sampleRate : 44100.0;
    return audio;
}

// Processes the buffer in place: afterwards it holds the output, still shifted by pre-roll and
// latency, which writeOutput skips.
void render(KavelProcessor& processor, juce::AudioBuffer<float>& audio, double rate,
            const Options& o)
{
    FixedPlayHead head;
    head.bpm = o.bpm;
    head.numerator = o.numerator;
    head.denominator = o.denominator;
    processor.setPlayHead(&head);
    // Channel layout, rate and block size are set before prepareToPlay, and no block passed later
    // is longer than the size announced here.
    processor.setPlayConfigDetails(2, 2, rate, o.block);
    processor.prepareToPlay(rate, o.block);
    juce::MidiBuffer midi;
    const int total = audio.getNumSamples();
    for (int at = 0; at < total; at += o.block)
    {
        // The last block may be shorter: 49032 samples in blocks of 512 make 95 full ones and one
        // of 392.
        const int n = std::min(o.block, total - at);
        // Refers to the samples of audio without copying, so what processBlock writes lands there.
        juce::AudioBuffer<float> view(audio.getArrayOfWritePointers(), 2, at, n);
        // Position of the block's first sample in quarter notes, negative during a pre-roll from
        // beat 0. At 120 BPM and 48000 Hz, a pre-roll of 24000 starts at -24000 * 120 / 60 / 48000
        // = -1.
        head.ppq = o.startBeat + (at - o.preroll) * o.bpm / 60.0 / rate;
        processor.processBlock(view, midi);
    }
    // head is a local and the processor outlives it, so the pointer must be withdrawn before
    // returning.
    processor.setPlayHead(nullptr);
}

// Writes the audio after its first `skip` samples.
void writeOutput(const juce::File& file, const juce::AudioBuffer<float>& audio, double rate,
                 int skip)
{
    const int frames = audio.getNumSamples() - skip;
    // Deletes the temporary file when it goes out of scope, so a failure thrown below leaves the
    // target as it was.
    juce::TemporaryFile temp(file);
    {
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::OutputStream> stream(temp.getFile().createOutputStream());
        if (stream == nullptr) throw Failure{"cannot write next to " + file.getFullPathName()};
        std::unique_ptr<juce::AudioFormatWriter> writer(
            wav.createWriterFor(stream.get(), rate, 2, 24, {}, 0));
        if (writer == nullptr) throw Failure{"cannot write WAV " + file.getFullPathName()};
        // createWriterFor takes the stream over only when it succeeds. Releasing before the null
        // check would leak it on failure; not releasing would delete it twice.
        stream.release(); // the writer owns it now
        const float* channels[2] = {audio.getReadPointer(0, skip), audio.getReadPointer(1, skip)};
        if (!writer->writeFromFloatArrays(channels, 2, frames) || !writer->flush())
            throw Failure{"writing failed: " + file.getFullPathName()};
    }
    // The inner scope has destroyed the writer by now, which closes the file; the replacement must
    // not happen while it is still open.
    if (!temp.overwriteTargetFileWithTemporary())
        throw Failure{"cannot replace " + file.getFullPathName()};
}
} // namespace

int main(int argc, char** argv)
{
    // Declared first so that JUCE is still running when the processor below is destroyed, also
    // when a Failure unwinds the block.
    juce::ScopedJuceInitialiser_GUI juce;
    try
    {
        juce::StringArray args;
        for (int k = 1; k < argc; ++k)
            args.add(juce::String::fromUTF8(argv[k]));
        const Options o = parseArguments(args);
        // Comparing paths misses two names for one file, such as a hard link, so the file
        // identifiers are compared too, but only when both files exist to have one.
        const bool sameFile =
            o.in == o.out || (o.out.exists() && o.in.exists() &&
                              o.out.getFileIdentifier() == o.in.getFileIdentifier());
        if (sameFile || o.out.isDirectory())
            throw Failure{"OUT must be a file other than IN: " + o.out.getFullPathName(), 2};

        double rate = 44100.0;
        auto audio = readInput(o.in, rate, o.preroll);
        KavelProcessor processor;
        // Settings go in before render calls prepareToPlay.
        configure(processor, o);
        render(processor, audio, rate, o);
        // Matches the padding readInput added, 1000 + 32 in the example there, so exactly the
        // input's 48000 frames remain.
        const int skip = o.preroll + KavelProcessor::latencySamples;
        writeOutput(o.out, audio, rate, skip);
        std::printf("kavel-render: wrote %s (%d frames at %.0f Hz)\n",
                    o.out.getFullPathName().toRawUTF8(), audio.getNumSamples() - skip, rate);
        return 0;
    }
    catch (const Failure& f)
    {
        std::fprintf(stderr, "kavel-render: %s\n", f.message.toRawUTF8());
        return f.code;
    }
}
