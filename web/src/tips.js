// The tips of the day, in the order they are shown.
export const TIPS = [
  'Send MIDI notes to the track to switch patterns: C picks pattern 1, C# pattern 2, up to B for 12, in any octave.',
  "In a DAW that doesn't send MIDI to effects, automate the Pattern parameter to switch patterns instead.",
  'Band plays the effect only above or below a split, so the kick and sub stay where they are.',
  'Resample changes how slowed sound is read: Vintage is steppy like an old sampler, Warm gets darker the slower it plays.',
  'Press Preview while your DAW is stopped to hear a drum loop through the pattern.',
  'Chain plays patterns one after another, switching on bar lines.',
  "The dice makes a new pattern from beats in this category's patterns. Vary makes two small changes to the one you have.",
  'Hold Shift while you drag a block to move it off the grid lines.',
  'Select blocks and set Plays to have them play only some of the time, such as 1 in 4.',
  'Hits restart the pattern (in Settings) starts it from the top on each kick or snare.',
  "Smooth sets how long the fade is at each jump, so repeats don't click.",
  'Copy a whole pattern from the pattern menu and paste it into another pattern or another project.',
  "Keep playing when the host stops (in Settings) runs at the host's tempo, so live input plays through it.",
  'Mix sets how much of the effect you hear over the dry sound.',
];
