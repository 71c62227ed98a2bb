/*
 * Carries calls from the page to the processor and changes back to it. A call enters through
 * invokeJson or invoke, is dispatched by name in callNative, and its result returns under the
 * caller's promise id. Events leave through emit: state and peaks are compared with what was last
 * sent, and the timer's tick drives them along with the playhead and the library. Most calls that
 * change something record the page's sequence number first and then push the state, so that the
 * page can tell which of its changes that state includes. The timer sends nothing until the page
 * has said hello.
 */
#include "editor/WebBridge.h"

#include "editor/LinkOpener.h"
#include "editor/PageParams.h"
#include "editor/PatternClipboard.h"
#include "editor/WebJson.h"
#include "plugin/KavelProcessor.h"
#include "plugin/ProductConfig.h"
#include "update/UpdateChecker.h"
#include "user/JsonText.h"
#include "user/Settings.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <iostream>

namespace
{
// The keys setNotice accepts from the page; any other key is dropped, so the page cannot add
// fields of its own to the saved record.
const juce::StringArray noticeKeys{"news", "tips", "dismissed", "tipIndex", "tipDay"};
const juce::StringArray libraryKinds{"patterns", "blocks", "blockcats",
                                     "gates",    "curves", "rhythms"};
// A finite number (the page's JSON may carry 1e999, read as infinity).
bool isNumber(const juce::var& v)
{
    return v.isInt() || v.isInt64() || (v.isDouble() && std::isfinite(double(v)));
}

// A number from the page as an int within [lo, hi]. A double is cut toward
// zero like a cast, but clamped first: a huge or non-finite one does not fit
// an int. Text reads as a whole decimal number (the framework's own reading
// of text overflows on long digits); NaN, text that is no number, a missing
// value, an object or an array give `otherwise`.
int pageInt(const juce::var& v, int lo, int hi, int otherwise)
{
    // Clamps in the value's own type and casts afterwards: 1e300 with hi 11 becomes 11.0 and then
    // 11, where casting first would be undefined.
    const auto clamped = [lo, hi](auto n) { return int(std::clamp<decltype(n)>(n, lo, hi)); };
    if (v.isDouble()) return std::isnan(double(v)) ? otherwise : clamped(std::trunc(double(v)));
    if (v.isInt() || v.isInt64() || v.isBool()) return clamped(juce::int64(v));
    if (!v.isString()) return otherwise;
    const std::string text = v.toString().trim().toStdString();
    long long n = 0;
    // The whole text must be read: "12" gives 12, but "12x" stops before the end and gives
    // `otherwise`, as does empty text.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
    // Digits too long for a long long still have a direction, so a leading minus gives the lower
    // bound and anything else the upper one.
    if (error == std::errc::result_out_of_range) return text[0] == '-' ? lo : hi;
    return error == std::errc() && end == text.data() + text.size() ? clamped(n) : otherwise;
}

// A slot argument 0..11, or -1 when it is missing or out of range.
int slotArgument(const juce::var& v)
{
    // The upper bound is one past the last slot, so that a value too large stays recognisable: 50
    // is clamped to 12 and then refused, where a bound of 11 would have turned it into the last
    // slot.
    const int slot = pageInt(v, -1, kavel::PatternBank::numSlots, -1);
    return slot < kavel::PatternBank::numSlots ? slot : -1;
}

juce::var object(std::initializer_list<std::pair<const char*, juce::var>> properties)
{
    // The var made from this pointer shares ownership by reference count, so the object is not
    // deleted by hand.
    auto* o = new juce::DynamicObject();
    for (const auto& [key, value] : properties)
        o->setProperty(key, value);
    return juce::var(o);
}

juce::var entries(const UserLibrary::List& list)
{
    juce::Array<juce::var> out;
    for (const auto& entry : list)
    {
        auto* o = new juce::DynamicObject();
        o->setProperty("name", entry.name);
        o->setProperty("text", entry.text);
        if (entry.category.isNotEmpty()) o->setProperty("category", entry.category);
        out.add(juce::var(o));
    }
    return out;
}
} // namespace

WebBridge::Platform WebBridge::systemPlatform()
{
    Platform p;
    p.copyText = [](const juce::String& text) { juce::SystemClipboard::copyTextToClipboard(text); };
    p.pasteText = [] { return juce::SystemClipboard::getTextFromClipboard(); };
    p.openLink = [](const juce::String& link) { links::openWebLink(link); };
    // Does nothing here; an owner with a window puts its own function in this place.
    p.resize = [](float) {};
    return p;
}

WebBridge::WebBridge(KavelProcessor& owner, EventSink eventSink, Platform platformIn,
                     juce::File libraryFile)
    : processor(owner), sink(std::move(eventSink)), platform(std::move(platformIn)),
      library(std::move(libraryFile))
{
    // Both broadcasters end in changeListenerCallback, which pushes the state only if it differs
    // from the last one sent.
    processor.addChangeListener(this);
    processor.updateChecker().addChangeListener(this);
    startTimer(timerMs);
}

WebBridge::~WebBridge()
{
    stopTimer();
    // The page may go away in the middle of a drag. Each gesture begun with the host needs its
    // end, or the host would go on treating the parameter as held.
    for (const auto& key : gestures)
        if (const auto* entry = pageparams::find(key))
            if (auto* parameter = processor.parameters().getParameter(entry->id))
                parameter->endChangeGesture();
    gestures.clear();
    processor.updateChecker().removeChangeListener(this);
    processor.removeChangeListener(this);
}

void WebBridge::debugLog(const juce::String& text)
{
    const char* flag = std::getenv("ORVOKAVEL_WEB_DEBUG");
    if (flag == nullptr || *flag == '\0') return;
    std::cerr << "orvoKavel " << text.toStdString() << std::endl;
}

void WebBridge::emit(const juce::String& name, const juce::var& value)
{
    if (sink) sink(name, webjson::pack(value));
}

juce::var WebBridge::invoke(const juce::var& call)
{
    const juce::String name = call.getProperty("name", {}).toString();
    const juce::var result =
        callNative(name, webjson::unpackArguments(call.getProperty("params", {})));
    return object(
        {{"promiseId", call.getProperty("resultId", {})}, {"result", webjson::pack(result)}});
}

juce::String WebBridge::invokeJson(const juce::String& callText)
{
    juce::var call;
    // Unreadable text becomes an empty call: its name matches nothing in callNative, and the reply
    // carries an empty promise id and result.
    if (!jsontext::read(callText, call) || !call.isObject()) call = juce::var();
    return webjson::write(invoke(call), true);
}

juce::var WebBridge::callNative(const juce::String& name, const juce::Array<juce::var>& args)
{
    // A missing argument reads as a void var, so the handlers below need no check of the count.
    const auto arg = [&args](int i) { return i < args.size() ? args[i] : juce::var(); };

    if (name == "hello")
    {
        debugLog("hello");
        helloReceived = true;
        return hello();
    }
    if (name == "log")
    {
        pageLog.add(arg(0).toString());
        debugLog("page: " + arg(0).toString());
        return true;
    }
    if (name == "ready")
    {
        pageReport = arg(0);
        debugLog("ready: " + webjson::write(pageReport, false));
        return true;
    }
    if (name == "setPattern")
    {
        const int slot = slotArgument(arg(0));
        const auto pattern = kavel::Pattern::fromText(arg(1).toString().toStdString());
        // Both the text and the slot must be good before the bank is touched. A refused call is
        // still acknowledged and answered with the state, which brings the page back to the
        // pattern that is really there.
        const bool set = pattern && slot >= 0;
        if (set) processor.setPattern(slot, *pattern, true);
        // Must come before pushState, since makeState copies `seq` into the state being sent.
        acknowledge(arg(2));
        pushState(true);
        return set;
    }
    if (name == "auditionPattern")
    {
        const juce::String text = arg(1).toString();
        // Empty text is passed on with slot 0 whatever the slot argument says, so a missing slot
        // does not matter in that case.
        return processor.audition(text.isEmpty() ? 0 : slotArgument(arg(0)), text);
    }
    if (name == "showLayer")
    {
        shownLayer = pageInt(arg(0), 0, KavelProcessor::numLayers - 1, 0);
        // Forgetting the last signature makes pushPeaks send even if the new layer's levels equal
        // the old one's.
        lastPeaks.clear();
        pushPeaks();
        return true;
    }
    if (name == "setSlot")
    {
        const int slot = slotArgument(arg(0));
        if (slot >= 0) processor.selectSlot(slot);
        acknowledge(arg(1));
        pushState(true);
        return slot >= 0;
    }
    if (name == "setPreview")
    {
        processor.setPreview(bool(arg(0)));
        acknowledge(arg(1));
        pushState(true);
        return processor.previewActive();
    }
    if (name == "setChain")
    {
        processor.setChain(arg(0).toString());
        acknowledge(arg(1));
        pushState(true);
        return true;
    }
    if (name == "setParam")
    {
        const juce::var set = setParam(arg(0).toString(), arg(1));
        acknowledge(arg(2));
        pushState(true);
        return set;
    }
    if (name == "gesture") return gesture(arg(0).toString(), arg(1));
    if (name == "undo" || name == "redo")
    {
        auto& undo = processor.undoManager();
        const bool done = name == "undo" ? undo.undo() : undo.redo();
        pushState(true);
        return done;
    }
    if (name == "setNotice") return setNotice(arg(0).toString(), arg(1));
    if (name == "openNews")
    {
        openHttps(processor.updateChecker().getResult().newsUrl);
        return true;
    }
    if (name == "checkUpdates")
    {
        processor.updateChecker().requestUpdateCheck(true);
        pushState(true);
        return true;
    }
    if (name == "download")
    {
        const auto& result = processor.updateChecker().getResult();
        // The checker's link is used only while an update is available and the link is https;
        // otherwise the configured download address takes its place. openHttps tests whichever was
        // chosen once more.
        juce::String link = result.updateAvailable ? result.downloadUrl.trim() : juce::String();
        if (!link.startsWithIgnoreCase("https://"))
            link = juce::String(processor.updateChecker().getConfig().downloadUrl);
        openHttps(link);
        return true;
    }
    if (name == "setScale") return setScale(arg(0));
    if (name == "library") return libraryAction(args);
    if (name == "copy")
    {
        if (platform.copyText) platform.copyText(patternclipboard::prefix + arg(0).toString());
        return true;
    }
    if (name == "paste") return paste();
    return {};
}

void WebBridge::acknowledge(const juce::var& seqArgument)
{
    // The number only grows: after 7, a late 5 leaves it at 7. An argument that is missing or not
    // a finite number changes nothing.
    if (isNumber(seqArgument)) seq = std::max(seq, double(seqArgument));
}

void WebBridge::openHttps(const juce::String& link)
{
    if (links::isSafeWebLink(link) && platform.openLink) platform.openLink(link);
}

juce::var WebBridge::hello()
{
    library.reload();
    // A page that says hello may be a reloaded one that knows nothing, so the memory of what was
    // sent is dropped and the shown layer goes back to 0. The state in this reply is not noted in
    // lastState, so the next unforced push sends it again.
    lastState.clear();
    lastPeaks.clear();
    shownLayer = 0;
    return object({{"platform", "linux"},
                   {"version", juce::String(kavelProductConfig().version)},
                   {"scale", settings().scale},
                   {"state", makeState()},
                   {"library", makeLibrary()},
                   {"play", object({{"running", false}, {"pos", 0}, {"bpm", 120}})},
                   {"about", juce::String(kavelProductConfig().about)},
                   {"params", pageparams::describe(processor.parameters())}});
}

juce::var WebBridge::makeState()
{
    juce::Array<juce::var> slots;
    for (int s = 0; s < kavel::PatternBank::numSlots; ++s)
        slots.add(juce::String(processor.bank()[s].toText()));

    const auto& checker = processor.updateChecker();
    const auto& result = checker.getResult();
    // Works on a copy, because the news item added below belongs to this state alone and must not
    // end up in the saved settings.
    juce::var notices(settings().notices->clone().get());
    // News needs both an id and a text, and disappears by itself once its end time has passed, as
    // the state is rebuilt on later ticks.
    if (result.newsId.isNotEmpty() && result.newsText.isNotEmpty() &&
        result.newsEndsMs > juce::Time::currentTimeMillis())
        notices.getDynamicObject()->setProperty("item",
                                                object({{"id", result.newsId},
                                                        {"text", result.newsText},
                                                        {"link", result.newsUrl.isNotEmpty()}}));

    auto* state = new juce::DynamicObject();
    state->setProperty("slots", slots);
    state->setProperty("slot", processor.shownSlotNow());
    // A table entry whose parameter the processor does not have is left out of the state.
    for (const auto& entry : pageparams::table)
        if (auto* parameter = processor.parameters().getParameter(entry.id))
            state->setProperty(entry.key,
                               pageparams::stateValue(
                                   entry, *parameter,
                                   processor.parameters().getRawParameterValue(entry.id)->load()));
    for (const auto& [key, value] : std::initializer_list<std::pair<const char*, juce::var>>{
             {"chain", processor.chainText()},
             {"chainStep", processor.shownChainStepNow()},
             {"preview", processor.previewActive()},
             {"canUndo", processor.undoManager().canUndo()},
             {"canRedo", processor.undoManager().canRedo()},
             {"update",
              object({{"available", result.updateAvailable},
                      {"version", result.remoteVersion},
                      {"busy", checker.isChecking()},
                      {"failed", checker.lastCheckOutcome() == UpdateChecker::Outcome::failed}})},
             {"notices", notices},
             {"seq", seq}})
        state->setProperty(key, value);
    return juce::var(state);
}

juce::var WebBridge::makeLibrary()
{
    return object({{"patterns", entries(library.patterns)},
                   {"blocks", entries(library.blocks)},
                   {"blockcats", entries(library.blockcats)},
                   {"gates", entries(library.gates)},
                   {"curves", entries(library.curves)},
                   {"rhythms", entries(library.rhythms)}});
}

// `pos` and `bpm` come from layer 0, while `layers` and `cycles` hold one value per layer in layer
// order.
juce::var WebBridge::makePlay(bool running)
{
    juce::Array<juce::var> layers, cycles;
    for (int j = 0; j < KavelProcessor::numLayers; ++j)
    {
        layers.add(processor.engine(j).playheadBeats());
        cycles.add(double(processor.engine(j).playheadCycle()));
    }
    const auto& first = processor.engine(0);
    return object({{"running", running},
                   {"pos", first.playheadBeats()},
                   {"layers", layers},
                   {"cycles", cycles},
                   {"bpm", first.playheadBpm()}});
}

void WebBridge::pushState(bool force)
{
    const juce::var state = makeState();
    const juce::String text = webjson::write(state, false);
    // The whole state as text serves as the comparison. `force` sends even an equal one, which the
    // page needs after a refused change, when nothing differs on this side.
    if (!force && text == lastState) return;
    lastState = text;
    emit("state", state);
}

void WebBridge::pushPeaks()
{
    float levels[peakCount] = {};
    processor.engine(std::clamp(shownLayer, 0, KavelProcessor::numLayers - 1))
        .getInputPeaks(levels);
    juce::Array<juce::var> values;
    juce::String signature;
    for (float v : levels)
    {
        // The square root lifts quiet levels: 0.01 becomes 0.1 and is sent as 10, where a linear
        // scale would give 1. A non-finite level counts as silence, and it is replaced before the
        // clamp because NaN would pass through it.
        const double level = std::sqrt(double(std::clamp(std::isfinite(v) ? v : 0.0f, 0.0f, 1.0f)));
        const int peak = std::clamp(int(std::nearbyint(99.0 * level)), 0, 99);
        values.add(peak);
        signature << peak << ",";
    }
    // The signature joins the rounded values, so movements too small to change a number from 0 to
    // 99 send nothing.
    if (signature == lastPeaks) return;
    lastPeaks = signature;
    emit("peaks", values);
}

void WebBridge::tick()
{
    if (!helloReceived) return;

    const auto& first = processor.engine(0);
    const int counter = first.processCount();
    const bool moved = counter != lastCounter;
    // Counts ticks in a row without a newly processed block. The eighth, after about 264 ms at 33
    // ms a tick, ends `running` below even if the engine still reports playing; shorter gaps
    // between blocks are tolerated.
    staleTicks = moved ? 0 : staleTicks + 1;
    lastCounter = counter;

    // The playhead is also shown as stopped while the engine plays another slot than the one on
    // display.
    const bool running = first.playheadPlaying() && staleTicks <= 7 &&
                         first.playheadSlot() == processor.shownSlotNow();
    // While running, a tick without progress sends nothing, except at the start. Stopping sends a
    // single event with `running` false, and wasRunning keeps it from being repeated.
    if (running && (moved || !wasRunning))
    {
        emit("play", makePlay(true));
        wasRunning = true;
    }
    else if (!running && wasRunning)
    {
        emit("play", makePlay(false));
        wasRunning = false;
    }

    ++tickCount;
    // State and peaks go out about every 100 ms, every third tick; the library file is looked at
    // about once a second, every thirtieth.
    if (tickCount % 3 == 0)
    {
        pushState(false);
        pushPeaks();
    }
    if (tickCount % 30 == 0)
    {
        if (library.changedOnDisk())
        {
            library.reload();
            emit("library", makeLibrary());
        }
    }
}

juce::var WebBridge::setParam(const juce::String& pageKey, const juce::var& value)
{
    const auto* entry = pageparams::find(pageKey);
    auto* parameter = entry ? processor.parameters().getParameter(entry->id) : nullptr;
    if (parameter == nullptr) return false;
    const auto plain = pageparams::plainValue(*entry, *parameter, value);
    if (!plain) return false; // not a finite number: nothing reaches the host

    // Within a gesture the page has opened, the value simply joins it. Otherwise the change gets a
    // begin and end of its own, so that the host sees a complete edit.
    const bool open = gestures.contains(pageKey);
    if (!open) parameter->beginChangeGesture();
    parameter->setValueNotifyingHost(parameter->convertTo0to1(*plain));
    if (!open) parameter->endChangeGesture();
    return true;
}

juce::var WebBridge::gesture(const juce::String& pageKey, const juce::var& starting)
{
    const auto* entry = pageparams::find(pageKey);
    // Applies to floating parameters alone, and `starting` must be a real boolean: a number or
    // text is ignored, yet the answer is still true.
    if (entry == nullptr || entry->kind != PageParam::Kind::floating || !starting.isBool())
        return true;
    auto* parameter = processor.parameters().getParameter(entry->id);
    if (parameter == nullptr) return true;
    // The list of open keys keeps begin and end paired: a second start, or an end without a start,
    // has no effect on the host.
    if (bool(starting) && !gestures.contains(pageKey))
    {
        gestures.add(pageKey);
        parameter->beginChangeGesture();
    }
    else if (!bool(starting) && gestures.contains(pageKey))
    {
        gestures.removeString(pageKey);
        parameter->endChangeGesture();
    }
    return true;
}

juce::var WebBridge::setNotice(const juce::String& key, const juce::var& value)
{
    const bool plain = value.isBool() || isNumber(value) || value.isString();
    if (noticeKeys.contains(key) && plain)
    {
        auto& record = settings();
        // Text is cut to 200 characters, which bounds what the page can put into the settings
        // file; objects and arrays were already refused by `plain`.
        record.notices->setProperty(
            key, value.isString() ? juce::var(value.toString().substring(0, 200)) : value);
        record.save();
    }
    pushState(true);
    return true;
}

juce::var WebBridge::setScale(const juce::var& scale)
{
    auto& record = settings();
    record.scale = Settings::clampScale(double(scale));
    record.save();
    if (platform.resize) platform.resize(record.scale);
    // Returns the scale after clamping, so the page learns the value in force and not the one it
    // asked for.
    return double(record.scale);
}

juce::var WebBridge::libraryAction(const juce::Array<juce::var>& args)
{
    const auto arg = [&args](int i)
    { return i < args.size() ? args[i].toString() : juce::String(); };
    const juce::String action = arg(0), kind = arg(1), name = arg(2);
    bool ok = false;
    if (action == "save")
        ok = library.saveEntry(kind, name, arg(3), arg(4));
    else if (action == "remove")
    {
        if (libraryKinds.contains(kind))
            ok = library.removeEntry(kind, name); // false when the file was not written
        else
        {
            library.reload(); // an unknown kind holds nothing to remove
            ok = true;
        }
    }
    else
        library.reload();
    // The full library goes back even when the action failed, so the page's lists match this
    // side's either way.
    return object({{"ok", ok}, {"library", makeLibrary()}});
}

juce::var WebBridge::paste()
{
    const auto pattern =
        patternclipboard::read(platform.pasteText ? platform.pasteText() : juce::String());
    // The page receives the parsed pattern written out anew, not the raw clipboard text. Empty
    // text stands for nothing to paste, which includes a platform without a paste function.
    return pattern ? juce::String(pattern->toText()) : juce::String();
}
