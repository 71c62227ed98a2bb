#pragma once

// The update checker the processor owns: it holds the Checker and
// the last result, starts checks on request and tells its listeners (the
// editors) through change messages.

#include "update/UpdateCheck.h"

class UpdateChecker : public juce::ChangeBroadcaster
{
public:
    explicit UpdateChecker(const ProductConfig& config = kavelProductConfig());
    ~UpdateChecker() override;

    // Starts a check unless one runs or (without force) the last one is less
    // than the interval ago; broadcasts a change in every case. Returns
    // whether a check started. Message thread.
    bool requestUpdateCheck(bool force);

    // Whether a check is running (the settings panel shows "Checking...").
    bool isChecking() const { return checker.isRunning(); }

    // The last known result: the cache file as read at construction, then
    // each completed check's. Message thread.
    const UpdateCheck::Cache& getResult() const { return result; }

    const ProductConfig& getConfig() const { return config; }

    // How the last check started by this object ended, so that an editor can
    // tell "up to date" from "could not find out".
    enum class Outcome
    {
        none,
        answered,
        failed
    };
    Outcome lastCheckOutcome() const { return lastCheck; }

private:
    ProductConfig config;
    UpdateCheck::Cache result;
    UpdateCheck::Checker checker;
    Outcome lastCheck = Outcome::none;

    JUCE_DECLARE_NON_COPYABLE(UpdateChecker)
};
