/*
 * Builds the settings controls, lays them out in fixed sections and paints the text around them.
 * The toggles and the trigger sync box are tied to processor parameters by attachments, while the
 * window size goes through chooseScale into the settings record. The update checker's change
 * messages lead to refresh, which brings the buttons and the size box up to date and repaints;
 * paint then asks statusText for the status line. Both resized and paint take their geometry from
 * sections, so the controls and the boxes drawn behind them move together.
 */
#include "editor/native/SettingsPanel.h"

#include "editor/LinkOpener.h"
#include "editor/native/KavelTheme.h"
#include "editor/native/SquashedText.h"
#include "plugin/KavelProcessor.h"
#include "plugin/ProductConfig.h"
#include "user/Settings.h"

#include <cmath>

namespace
{
// captionHeight is both the strip a section's title is drawn in and the offset at which its
// contents start, so changing it moves both.
constexpr int sectionGap = 12, margin = 20, captionHeight = 34;
} // namespace

SettingsPanel::SettingsPanel(KavelProcessor& p)
    : openLink([](const juce::String& link) { return links::openWebLink(link); }), processor(p)
{
    // The percentage doubles as the item id, which chooseScale divides by 100. An id must not be
    // 0, since the combo box uses that for no selection.
    for (int percent : {75, 100, 125, 150})
        windowSize.addItem(juce::String(percent) + "%", percent);
    windowSize.setSelectedId(juce::roundToInt(settings().scale * 100.0f),
                             juce::dontSendNotification);
    windowSize.onChange = [this] { chooseScale(); };

    midiNotes.setTooltip("Play a C for pattern 1, C# for 2, up to B for 12, in any octave. Route "
                         "MIDI to orvoKavel in your host.");
    heldNotes.setTooltip("A note's pattern plays only while you hold the note; letting go goes "
                         "back to the pattern before.");
    // The items must be in place before the attachment below is made, because it turns the
    // parameter's normalised value into an index by the item count: with six items, 0.4 gives
    // index 2, "Trigger sync 1/8".
    triggerSync.addItemList({"Trigger sync off", "Trigger sync 1/16", "Trigger sync 1/8",
                             "Trigger sync 1/4", "Trigger sync 1/2", "Trigger sync 1 bar"},
                            1);
    triggerSync.setTooltip("Notes and automation switch patterns on the next line of this grid, "
                           "rather than straight away.");
    playWhenStopped.setTooltip("While the host is stopped, the pattern keeps playing at the host's "
                               "tempo, so you can play live input through it.");

    // Each attachment sets its control to the parameter's present value and then keeps the two in
    // step. The header declares the attachments after the controls, so they are destroyed first
    // and never refer to a dead control.
    auto& state = processor.parameters();
    midiAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment>(
        state, "midiSelect", midiNotes);
    heldAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment>(
        state, "keyHeld", heldNotes);
    stoppedAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment>(
        state, "freeRun", playWhenStopped);
    syncAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ComboBoxAttachment>(
        state, "triggerSync", triggerSync);

    check.onClick = [this]
    {
        // The refresh right after the request lets the button and status line follow the checker
        // at once, without waiting for a change message.
        processor.updateChecker().requestUpdateCheck(true);
        refresh();
    };
    download.onClick = [this]
    {
        // The address is worked out at the click, so it comes from the checker's result at that
        // moment.
        if (openLink) openLink(downloadLink(processor.updateChecker()));
    };
    done.onClick = [this]
    {
        if (onClose) onClose();
    };
    for (juce::Component* c :
         std::initializer_list<juce::Component*>{&windowSize, &midiNotes, &heldNotes, &triggerSync,
                                                 &playWhenStopped, &check, &download, &done})
        addAndMakeVisible(c);

    // The first refresh also gives the download button its text, which its declaration leaves out.
    processor.updateChecker().addChangeListener(this);
    refresh();
}

SettingsPanel::~SettingsPanel()
{
    // A check may end after the panel is gone: stop listening first.
    processor.updateChecker().removeChangeListener(this);
}

void SettingsPanel::changeListenerCallback(juce::ChangeBroadcaster*)
{
    refresh();
}

void SettingsPanel::visibilityChanged()
{
    // Nothing tells the panel of a scale changed elsewhere, so the size box is read again here.
    refresh();
}

void SettingsPanel::chooseScale()
{
    const int id = windowSize.getSelectedId();
    // 0 means that no item is selected; going on would clamp and save a scale nobody chose.
    if (id == 0) return;
    auto& record = settings();
    // Id 125 becomes 1.25. The record is changed and saved before the callback, so a listener that
    // reads the settings finds the new scale.
    record.scale = Settings::clampScale(id / 100.0);
    record.save();
    if (onScaleChanged) onScaleChanged();
}

juce::String SettingsPanel::statusText(const UpdateChecker& checker)
{
    const auto& result = checker.getResult();
    // The order matters: a running check hides the earlier result, and a result with an update and
    // a version wins over the last outcome, even a failed one.
    if (checker.isChecking()) return "Checking...";
    if (result.updateAvailable && result.remoteVersion.isNotEmpty())
        return "Update available: " + result.remoteVersion;
    switch (checker.lastCheckOutcome())
    {
    case UpdateChecker::Outcome::answered:
        return "You're up to date.";
    case UpdateChecker::Outcome::failed:
        return "Couldn't reach the update server. Try again later.";
    case UpdateChecker::Outcome::none:
        break;
    }
    return "Press Check to look for a newer version.";
}

juce::String SettingsPanel::downloadLink(const UpdateChecker& checker)
{
    const auto& result = checker.getResult();
    const juce::String link = result.downloadUrl.trim();
    // The result's own address is used only with an update and an https scheme, in any letter
    // case; otherwise, as with an empty or http address, the configured one is returned.
    if (result.updateAvailable && link.startsWithIgnoreCase("https://")) return link;
    return juce::String(checker.getConfig().downloadUrl);
}

void SettingsPanel::refresh()
{
    const auto& checker = processor.updateChecker();
    const bool checking = checker.isChecking();
    check.setEnabled(!checking);
    check.setButtonText(checking ? "Checking..." : "Check");
    download.setButtonText(checker.getResult().updateAvailable ? "Download Update"
                                                               : "Get Latest Version");
    // Without dontSendNotification this would call chooseScale, which saves the settings and
    // reports a new scale on each refresh.
    windowSize.setSelectedId(juce::roundToInt(settings().scale * 100.0f),
                             juce::dontSendNotification);
    // The status line is drawn by paint, not held by a child component, so it changes only with a
    // repaint.
    repaint();
}

SettingsPanel::Sections SettingsPanel::sections() const
{
    const int w = getWidth();
    const int c = w - 2 * margin;
    // From the top down: the row of three sections (180 pixels, so that the
    // MIDI section's last toggle gets a full row), the about section, and
    // Done under it; what room is left stays below.
    const int rowY = margin, rowH = 180;
    const int aboutY = rowY + rowH + sectionGap, aboutH = 84;
    const int sizeW = 190, midiW = 260;
    // The first two widths are fixed and the version section takes the rest: it starts at 20 + 190
    // + 12 + 260 + 12 = 494 and ends at the right margin, level with the about section.
    const int versionX = margin + sizeW + sectionGap + midiW + sectionGap;
    return {{margin, rowY, sizeW, rowH},
            {margin + sizeW + sectionGap, rowY, midiW, rowH},
            {versionX, rowY, margin + c - versionX, rowH},
            {margin, aboutY, c, aboutH}};
}

void SettingsPanel::resized()
{
    const auto s = sections();
    const int c = getWidth() - 2 * margin;
    // Right-aligned to the margin. The about section ends at 212 + 84 = 296, so the button spans
    // 308 to 340 and needs a panel at least 340 high.
    done.setBounds(c + margin - 110, s.about.getBottom() + sectionGap, 110, 32);
    windowSize.setBounds(s.size.getX() + 16, s.size.getY() + captionHeight, 140, 32);
    // The rows start at y 54: toggles at 54 and 88, the box at 126 and the last toggle from 160 to
    // 194, just inside the section's bottom edge at 200.
    const int mx = s.midi.getX() + 16, my = s.midi.getY() + captionHeight;
    midiNotes.setBounds(mx, my, 228, 34);
    heldNotes.setBounds(mx, my + 34, 228, 34);
    triggerSync.setBounds(mx, my + 72, 200, 32);
    playWhenStopped.setBounds(mx, my + 106, 228, 34);
    const int vx = s.version.getX() + 16, vy = s.version.getY() + captionHeight;
    check.setBounds(vx, vy + 30, 110, 32);
    // Spans x 628 to 828, so the panel must be at least 848 wide to keep the button within the
    // version section.
    download.setBounds(vx + 118, vy + 30, 200, 32);
}

void SettingsPanel::paint(juce::Graphics& g)
{
    const auto& pal = KavelTheme::palette();
    g.fillAll(pal.bg);
    const auto s = sections();
    const std::pair<juce::Rectangle<int>, const char*> boxes[] = {
        {s.size, "Window size"}, {s.midi, "MIDI"}, {s.version, "Version"}, {s.about, "About"}};
    for (const auto& [area, name] : boxes)
    {
        KavelTheme::drawPanel(g, area.toFloat(), pal.panel, 8.0f);
        KavelTheme::drawCaption(
            g, {area.getX() + 16, area.getY(), area.getWidth() - 32, captionHeight}, name,
            juce::Justification::centredLeft);
    }
    const auto& checker = processor.updateChecker();
    const int vx = s.version.getX() + 16, vy = s.version.getY() + captionHeight;
    g.setColour(pal.fg);
    g.setFont(KavelTheme::textFont(15.0f, true));
    g.drawText("v" + juce::String(kavelProductConfig().version), vx, vy, 90, 24,
               juce::Justification::centredLeft, false);
    // Matches statusText, where a running check comes before a known update, so "Checking..." is
    // never drawn in the accent colour.
    const bool update = checker.getResult().updateAvailable && !checker.isChecking();
    g.setColour(update ? pal.accent : pal.muted);
    g.setFont(KavelTheme::textFont(12.5f, false));
    KavelTheme::drawSquashedText(
        g, statusText(checker),
        juce::Rectangle<int>(vx + 90, vy, s.version.getRight() - 16 - vx - 90, 24).toFloat(),
        juce::Justification::centredLeft, 0.9f);
    g.setColour(pal.fg.withAlpha(0.84f));
    // Still in the 12.5 font set above, since drawSquashedText leaves the graphics state as it
    // found it.
    g.drawFittedText(juce::String(kavelProductConfig().about), s.about.getX() + 16,
                     s.about.getY() + captionHeight, s.about.getWidth() - 32, 40,
                     juce::Justification::topLeft, 2, 0.9f);
}
