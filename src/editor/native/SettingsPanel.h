#pragma once

// The settings panel that covers the editor below its header: window size,
// MIDI options (bound to the processor's parameters), the version with the
// update check, and the about text.

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class KavelProcessor;
class UpdateChecker;

class SettingsPanel : public juce::Component, private juce::ChangeListener
{
public:
    explicit SettingsPanel(KavelProcessor& processor);
    ~SettingsPanel() override;

    // Follows the update checker: Check's text and state, Download's text,
    // the status line.
    void refresh();

    // The status line for the checker's state: what a person can rely on.
    static juce::String statusText(const UpdateChecker& checker);
    // The address the download button opens.
    static juce::String downloadLink(const UpdateChecker& checker);

    std::function<void()> onClose;
    std::function<void()> onScaleChanged;
    // How links are opened (the no-shell opener; tests replace it).
    std::function<bool(const juce::String&)> openLink;

    juce::ComboBox& sizeBox() { return windowSize; }
    juce::ComboBox& syncBox() { return triggerSync; }
    juce::ToggleButton& midiToggle() { return midiNotes; }
    juce::ToggleButton& heldToggle() { return heldNotes; }
    juce::ToggleButton& stoppedToggle() { return playWhenStopped; }
    juce::TextButton& checkButton() { return check; }
    juce::TextButton& downloadButton() { return download; }
    juce::TextButton& doneButton() { return done; }

    void paint(juce::Graphics& g) override;
    void resized() override;
    void visibilityChanged() override;

private:
    void changeListenerCallback(juce::ChangeBroadcaster*) override;
    void chooseScale();

    struct Sections
    {
        juce::Rectangle<int> size, midi, version, about;
    };
    Sections sections() const;

    KavelProcessor& processor;
    juce::ComboBox windowSize, triggerSync;
    juce::ToggleButton midiNotes{"MIDI notes pick patterns"},
        heldNotes{"Only while the note is held"}, playWhenStopped{"Play when stopped"};
    juce::TextButton check{"Check"}, download, done{"Done"};
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> midiAttachment,
        heldAttachment, stoppedAttachment;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment> syncAttachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SettingsPanel)
};
