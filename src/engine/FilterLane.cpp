// The filter lane's stage: reading and gliding the block's setting, the fades
// in and out, the coefficients and the state-variable filter. The crusher and
// drive are in Crush.cpp.

#include "engine/FilterStage.h"
#include "engine/Shapes.h"
#include "ui/model/BlockTiming.h"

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

void FilterStage::configure(double sampleRate, int channels, int fadeLength)
{
    sampleRate_ = sampleRate;
    channels_ = channels;
    presenceStep_ = 1.0f / float(fadeLength);
    settingSmoothing_ = float(1.0 - std::exp(-1.0 / (0.004 * sampleRate_)));
    envelopeDecay_ = float(std::exp(-1.0 / (0.05 * sampleRate_)));
}

void FilterStage::clear()
{
    presence_ = 0.0f;
    wet_ = 1.0f;
    targetAge_ = 0;
    clearStates();
}

void FilterStage::clearStates()
{
    for (auto& states : states_)
        states.fill(0.0f);
    crushHold_.fill(0.0f);
    crushEnvelope_.fill(0.0f);
    crushPhase_ = 1.0;
}

void FilterStage::updateCoefficients()
{
    Coefficients& c = coefficients_;
    const bool typeOrValue = c.type != type_ || c.value != value_;
    c.type = type_;
    c.logCutoff = logCutoff_;
    c.value = value_;
    const float cutoff = std::exp(logCutoff_);

    switch (FilterKind(type_))
    {
    case FilterKind::crush:
    case FilterKind::destroy:
    {
        const bool destroy = type_ == int(FilterKind::destroy);
        c.drive = destroy ? 9.0f : 0.0f;
        c.correction = destroy ? 1.0000001f : 1.0f;
        const float bits = value_;
        c.step = bits < 2.0f ? 0.5f : bits > 16.0f ? 0x1p-15f : std::exp2(1.0f - bits);
        c.holdRate = std::min(double(cutoff), 0.45 * sampleRate_);
        return;
    }
    case FilterKind::drive:
    {
        // Lower tone positions drive harder.
        const double position = filterDisplay(cutoff);
        const double amount = value_;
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
        const float q = value_;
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
            type_ == int(FilterKind::lowPass) || type_ == int(FilterKind::highPass);
        c.gain = passKind ? 1.0f / peak : 1.0f;
    }
    const float g = std::tan(std::numbers::pi_v<float> * cutoff / float(sampleRate_));
    c.a1 = 1.0f / ((c.damping + g) * g + 1.0f);
    c.a2 = g * c.a1;
    c.a3 = g * c.a2;
}

void FilterStage::step(float* frame, const LaneKey& key, double progress, const LaneKeys& keys)
{
    float targetPresence = 0.0f;
    if (!key.idle)
    {
        // Read the block's setting afresh in every new tick (keys change only
        // there) and every `filterTargetPeriod` samples.
        if (targetAge_ <= 0 || keys.serial() != targetTick_)
        {
            const Block& block = key.block;
            const double blockBeats = block.length / keys.call().ticksPerBeat;
            const FilterSetting setting =
                keys.call().layer->filterOf(block, progress, blockBeats * progress);
            targetLogCutoff_ =
                float(std::log(std::clamp(setting.cutoff, 20.0, 0.45 * sampleRate_)));
            targetValue_ = float(setting.q);
            targetWet_ = float(block.wet) / 100.0f;
            targetType_ = int(setting.kind);
            targetTick_ = keys.serial();
            targetAge_ = filterTargetPeriod;
        }
        --targetAge_;
        if (presence_ <= 0.0f)
        {
            // Off: take the new setting as it is.
            type_ = targetType_;
            wet_ = targetWet_;
            logCutoff_ = targetLogCutoff_;
            value_ = targetValue_;
            targetPresence = 1.0f;
        }
        else if (targetType_ == type_)
        {
            const float k = settingSmoothing_;
            wet_ += (targetWet_ - wet_) * k;
            logCutoff_ += (targetLogCutoff_ - logCutoff_) * k;
            value_ += (targetValue_ - value_) * k;
            targetPresence = 1.0f;
        }
        // Another type: fade this one out first; the new one starts when off.
    }

    presence_ = targetPresence > presence_ ? std::min(targetPresence, presence_ + presenceStep_)
                                           : std::max(targetPresence, presence_ - presenceStep_);
    if (presence_ <= 0.0f)
    {
        clearStates();
        return;
    }

    const float fade = float(shapes::raisedCosine(double(presence_)));
    const float amount = fade * wet_;
    if (coefficients_.type != type_ || coefficients_.value != value_ ||
        std::abs(coefficients_.logCutoff - logCutoff_) > cutoffResolution)
        updateCoefficients();
    if (type_ >= int(FilterKind::crush))
    {
        crush(frame, amount);
        return;
    }

    const Coefficients& c = coefficients_;
    const FilterKind kind = FilterKind(type_);
    for (int ch = 0; ch < channels_; ++ch)
    {
        // Trapezoidal state-variable filter.
        const float x = frame[ch];
        float& i1 = states_[std::size_t(ch)][0];
        float& i2 = states_[std::size_t(ch)][1];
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
