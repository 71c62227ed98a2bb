/*
 * Runs a modal-style name box from opening to saving or cancelling. Opening stores the texts and
 * the action, creates the text field if there is none and takes the focus; saving passes the
 * trimmed name to the action and either hides the box or shows the returned error. Each way of
 * hiding ends in visibilityChanged, which drops the field a moment later. The stored action is
 * what makes saving possible, and dismissing clears it.
 */
#include "editor/native/NamePrompt.h"

#include "editor/native/KavelTheme.h"
#include "user/UserLibrary.h"

NamePrompt::NamePrompt()
{
    saveBtn.getProperties().set("style", "primary");
    saveBtn.onClick = [this] { save(); };
    cancelBtn.onClick = [this] { dismiss(); };
    addAndMakeVisible(saveBtn);
    addAndMakeVisible(cancelBtn);
}

void NamePrompt::makeField()
{
    nameField = std::make_unique<juce::TextEditor>();
    nameField->setFont(KavelTheme::textFont(15.0f, false));
    nameField->setJustification(juce::Justification::centredLeft);
    nameField->setIndents(10, 0);
    nameField->setInputRestrictions(UserLibrary::maxNameLength);
    nameField->onTextChange = [this]
    {
        error.clear();
        updateSaveButton();
        repaint();
    };
    nameField->onReturnKey = [this] { save(); };
    nameField->onEscapeKey = [this] { dismiss(); };
    addAndMakeVisible(*nameField);
    // A field created after the last layout has no bounds yet, so the layout runs again here.
    resized();
}

void NamePrompt::open(const juce::String& newTitle, const juce::String& newDetail,
                      const juce::String& name,
                      std::function<juce::String(const juce::String&)> action)
{
    title = newTitle;
    detail = newDetail;
    error.clear();
    onSave = std::move(action);
    if (nameField == nullptr) makeField();
    // Without a notification onTextChange does not run, so open has to clear the error and update
    // the Save button itself.
    nameField->setText(name, juce::dontSendNotification);
    nameField->selectAll();
    updateSaveButton();
    setVisible(true);
    toFront(false);
    repaint();
    // Focus can only be taken by a component that is on screen.
    if (isShowing()) nameField->grabKeyboardFocus();
}

void NamePrompt::visibilityChanged()
{
    if (isVisible() || nameField == nullptr) return;
    // Later: the prompt may hide from inside the field's own key handler.
    juce::Component::SafePointer<NamePrompt> safe(this);
    juce::MessageManager::callAsync(
        [safe]
        {
            // By the time this runs the prompt may be deleted or open again. The first check
            // covers deletion, and the second keeps a field that is back in use.
            if (safe != nullptr && !safe->isVisible()) safe->nameField.reset();
        });
}

void NamePrompt::updateSaveButton()
{
    saveBtn.setEnabled(nameField != nullptr && nameField->getText().trim().isNotEmpty());
}

void NamePrompt::save()
{
    const juce::String name = nameField != nullptr ? nameField->getText().trim() : juce::String();
    if (name.isEmpty() || !onSave) return;
    // The action may reopen the prompt; take it out first so that it runs once.
    auto action = std::move(onSave);
    // A moved-from function has no guaranteed state, so it is emptied explicitly; hasAction is
    // then false while the action runs.
    onSave = nullptr;
    const juce::String failure = action(name);
    if (failure.isNotEmpty())
    {
        // A failed action is put back so that the user can correct the name and try again.
        onSave = std::move(action);
        error = failure;
        repaint();
        return;
    }
    setVisible(false);
}

void NamePrompt::dismiss()
{
    onSave = nullptr;
    error.clear();
    setVisible(false);
}

juce::Rectangle<int> NamePrompt::boxArea() const
{
    return {(getWidth() - boxWidth) / 2, (getHeight() - boxHeight) / 2, boxWidth, boxHeight};
}

void NamePrompt::resized()
{
    const auto box = boxArea();
    if (nameField != nullptr) nameField->setBounds(box.getX() + 20, box.getY() + 88, 360, 36);
    // Save ends at 380, level with the right end of the field, and Cancel ends 8 pixels before
    // Save begins.
    saveBtn.setBounds(box.getX() + 284, box.getY() + 138, 96, 32);
    cancelBtn.setBounds(box.getX() + 180, box.getY() + 138, 96, 32);
}

void NamePrompt::mouseDown(const juce::MouseEvent& e)
{
    // A click on the dimmed area around the box counts as Cancel.
    if (!boxArea().contains(e.getPosition())) dismiss();
}

void NamePrompt::paint(juce::Graphics& g)
{
    const auto& pal = KavelTheme::palette();
    g.fillAll(pal.bg.withAlpha(0.72f));
    const auto box = boxArea();
    KavelTheme::drawPanel(g, box.toFloat(), pal.panel, 10.0f);
    g.setColour(pal.fg);
    g.setFont(KavelTheme::displayFont(16.0f));
    g.drawText(title, box.getX() + 20, box.getY() + 18, 360, 22, juce::Justification::centredLeft,
               false);
    g.setColour(pal.muted);
    g.setFont(KavelTheme::textFont(12.5f, false));
    g.drawFittedText(detail, box.getX() + 20, box.getY() + 46, 360, 34,
                     juce::Justification::topLeft, 2, 0.9f);
    if (error.isNotEmpty())
    {
        // The error line sits left of the buttons, in the warning colour.
        g.setColour(pal.warn);
        // The text may run from 20 to 172, which stops 8 pixels short of the Cancel button at 180.
        g.drawFittedText(error, box.getX() + 20, box.getY() + 132, 152, 44,
                         juce::Justification::centredLeft, 3, 0.85f);
    }
}
