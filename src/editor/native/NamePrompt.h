#pragma once

// The box that asks for a name when a pattern is saved. It covers the whole
// editor, dims it, and keeps one save action: Return or Save hands the trimmed
// name to it; when the action reports an error the box stays open and shows it.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class NamePrompt : public juce::Component
{
public:
    static constexpr int boxWidth = 400, boxHeight = 196;

    NamePrompt();

    // Sets the texts and the action, selects the whole name, shows the prompt
    // in front and gives the field the keyboard focus.
    // `save` returns an empty text on success, else the error to show.
    void open(const juce::String& title, const juce::String& detail, const juce::String& name,
              std::function<juce::String(const juce::String&)> save);

    // Return or Save: nothing for a blank name; otherwise the action runs once.
    void save();
    void dismiss();

    // The text field exists only while the prompt shows (and a moment after
    // it hides): the framework polls the mouse for as long as any text field
    // exists.
    juce::TextEditor& field()
    {
        jassert(nameField != nullptr);
        return *nameField;
    }
    bool hasField() const { return nameField != nullptr; }
    juce::TextButton& saveButton() { return saveBtn; }
    juce::TextButton& cancelButton() { return cancelBtn; }
    const juce::String& errorText() const { return error; }
    bool hasAction() const { return onSave != nullptr; }
    juce::Rectangle<int> boxArea() const;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void mouseDown(const juce::MouseEvent& e) override;
    void visibilityChanged() override;

private:
    void updateSaveButton();
    void makeField();

    juce::String title, detail, error;
    std::unique_ptr<juce::TextEditor> nameField;
    juce::TextButton saveBtn{"Save"}, cancelBtn{"Cancel"};
    std::function<juce::String(const juce::String&)> onSave;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(NamePrompt)
};
