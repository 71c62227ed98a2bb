// The filter lane: a state-variable filter (low-pass, high-pass, band-pass,
// notch) or the crusher on the wet signal. Setting changes glide; the stage
// fades in when a filter block begins, out when it ends, and fades out and in
// again when the filter type changes, so that no state jumps are heard.

#include "engine/Shapes.h"
#include "engine/TimeEngine.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kavel
{

namespace
{

// States below this are inaudible and would otherwise decay into the
// denormal range during silence, where arithmetic becomes slow.
constexpr float tinyState = 1e-20f;

// Samples between readings of a filter block's setting: 0.33 ms at 48 kHz,
// a small fraction of the 4 ms glide that follows it.
constexpr int filterTargetPeriod = 16;

// Cutoff changes smaller than this (0.2 %, under a twentieth of a semitone)
// keep the coefficients: during the fastest sweeps they are worked out every
// few samples instead of on every one.
constexpr float cutoffResolution = 2e-3f;

float flushed(float v)
{
    return std::abs(v) < tinyState ? 0.0f : v;
}

} // namespace

void TimeEngine::clearFilterStates()
{
    for (auto& states : filterStates_)
        states.fill(0.0f);
    crushHold_.fill(0.0f);
    crushEnvelope_.fill(0.0f);
    crushPhase_ = 1.0;
}

void TimeEngine::updateStageCoefficients()
{
    StageCoefficients& c = stage_;
    const bool typeOrValue = c.type != filterType_ || c.value != filterValue_;
    c.type = filterType_;
    c.logCutoff = filterLogCutoff_;
    c.value = filterValue_;
    const float cutoff = std::exp(filterLogCutoff_);

    switch (FilterKind(filterType_))
    {
    case FilterKind::crush:
    case FilterKind::destroy:
    {
        const bool destroy = filterType_ == int(FilterKind::destroy);
        c.drive = destroy ? 9.0f : 0.0f;
        c.correction = destroy ? 1.0000001f : 1.0f;
        const float bits = filterValue_;
        c.step = bits < 2.0f ? 0.5f : bits > 16.0f ? 0x1p-15f : std::exp2(1.0f - bits);
        c.holdRate = std::min(double(cutoff), 0.45 * sampleRate_);
        return;
    }
    case FilterKind::drive:
    {
        // Lower tone positions drive harder.
        const double position = filterDisplay(cutoff);
        const double amount = filterValue_;
        const double e = amount > 1.0 ? std::pow(amount, 1.0 - position) - 1.0 : 0.0;
        c.drive = float(e);
        c.correction = e > 0.001 ? float(1.0 / std::tanh(e)) : 1.0f;
        return;
    }
    default:
        break;
    }

    if (typeOrValue)
    {
        const float q = filterValue_;
        float peak = 1.0f;
        if (q > 0.5f)
        {
            c.damping = 1.0f / q;
            if (q > 0.7072f) peak = q / std::sqrt(1.0f - 1.0f / (4.0f * q * q));
        }
        else
        {
            c.damping = 2.0f;
        }
        // Low- and high-pass resonance is brought back down to unity at the peak.
        const bool passKind =
            filterType_ == int(FilterKind::lowPass) || filterType_ == int(FilterKind::highPass);
        c.gain = passKind ? 1.0f / peak : 1.0f;
    }
    const float g = std::tan(std::numbers::pi_v<float> * cutoff / float(sampleRate_));
    c.a1 = 1.0f / ((c.damping + g) * g + 1.0f);
    c.a2 = g * c.a1;
    c.a3 = g * c.a2;
}

void TimeEngine::filterStep(float* frame, const Key& key, double progress, const Pattern& layer)
{
    float targetPresence = 0.0f;
    if (!key.idle)
    {
        // Read the block's setting afresh in every new tick (keys change only
        // there) and every `filterTargetPeriod` samples.
        if (filterTargetAge_ <= 0 || keys_.serial() != filterTargetTick_)
        {
            const Block& block = key.block;
            const double blockBeats = block.length / keys_.call().ticksPerBeat;
            const FilterSetting setting = layer.filterOf(block, progress, blockBeats * progress);
            targetLogCutoff_ =
                float(std::log(std::clamp(setting.cutoff, 20.0, 0.45 * sampleRate_)));
            targetValue_ = float(setting.q);
            targetWet_ = float(block.wet) / 100.0f;
            targetType_ = int(setting.kind);
            filterTargetTick_ = keys_.serial();
            filterTargetAge_ = filterTargetPeriod;
        }
        --filterTargetAge_;
        if (filterPresence_ <= 0.0f)
        {
            // Off: take the new setting as it is.
            filterType_ = targetType_;
            filterWet_ = targetWet_;
            filterLogCutoff_ = targetLogCutoff_;
            filterValue_ = targetValue_;
            targetPresence = 1.0f;
        }
        else if (targetType_ == filterType_)
        {
            const float k = settingSmoothing_;
            filterWet_ += (targetWet_ - filterWet_) * k;
            filterLogCutoff_ += (targetLogCutoff_ - filterLogCutoff_) * k;
            filterValue_ += (targetValue_ - filterValue_) * k;
            targetPresence = 1.0f;
        }
        // Another type: fade this one out first; the new one starts when off.
    }

    filterPresence_ = targetPresence > filterPresence_
                          ? std::min(targetPresence, filterPresence_ + presenceStep_)
                          : std::max(targetPresence, filterPresence_ - presenceStep_);
    if (filterPresence_ <= 0.0f)
    {
        clearFilterStates();
        return;
    }

    const float fade = float(shapes::raisedCosine(double(filterPresence_)));
    const float amount = fade * filterWet_;
    if (stage_.type != filterType_ || stage_.value != filterValue_ ||
        std::abs(stage_.logCutoff - filterLogCutoff_) > cutoffResolution)
        updateStageCoefficients();
    if (filterType_ >= int(FilterKind::crush))
    {
        crushStep(frame, amount);
        return;
    }

    const StageCoefficients& c = stage_;
    const FilterKind kind = FilterKind(filterType_);
    for (int ch = 0; ch < channels_; ++ch)
    {
        // Trapezoidal state-variable filter.
        const float x = frame[ch];
        float& i1 = filterStates_[std::size_t(ch)][0];
        float& i2 = filterStates_[std::size_t(ch)][1];
        const float d = x - i2;
        const float bp = c.a1 * i1 + c.a2 * d;
        const float lp = i2 + c.a2 * i1 + c.a3 * d;
        i1 = flushed(2.0f * bp - i1);
        i2 = flushed(2.0f * lp - i2);

        float y = 0.0f;
        switch (kind)
        {
        case FilterKind::lowPass:
            y = c.gain * lp;
            break;
        case FilterKind::highPass:
            y = c.gain * (x - c.damping * bp - lp);
            break;
        case FilterKind::bandPass:
            y = c.damping * bp;
            break;
        default:
            y = x - c.damping * bp;
            break;
        }
        frame[ch] = x + (y - x) * amount;
    }
}

} // namespace kavel
