// Colours, typefaces and fixed sizes shared by every part of the page.

export const MAX_LAYERS = 4;
export const MAX_NAME = 40;
export const MY_PATTERNS = 'My patterns';
export const MY_GATES = 'My gates';

export const EDITOR_WIDTH = 1040;
export const EDITOR_HEIGHT = 660;

// Block colours by mode id.
export const COLOUR = {
  repeat: '#ffb340',
  half: '#36c9c6',
  reverse: '#a98bff',
  scratch: '#ff7ac6',
  stop: '#ff6b6b',
  start: '#7bd86f',
  custom: '#d4f04c',
  mute: '#6ea8fe',
  drawn: '#6ea8fe',
  filter: '#d9b98c',
  filterdrawn: '#d9b98c',
  normal: '#f2efe8',
};

// Volume and filter shapes are coloured by their group.
export const GROUP_COLOUR = {
  mute: {
    Level: '#a6d4ff',
    Fades: '#5ee6b8',
    Pumps: '#6ea8fe',
    Gates: '#4d74ff',
    'Trance & house': '#9b7bff',
    'Saws & tremolos': '#d98cff',
  },
  filter: {
    Sweeps: '#d9b98c',
    Tones: '#ead27e',
    Wobbles: '#e8a273',
    Crush: '#e07a62',
    Drive: '#c25d55',
  },
};

export const DRAW_COLOUR = '#dbe7ff';

// The same values as the style sheet's custom properties.
export const PAL = {
  bg: '#131418',
  panel: '#1c1e24',
  raised: '#252831',
  edge: '#2f333d',
  lane: '#0e0f12',
  stripe: '#17181d',
  step: '#23262e',
  beat: '#3b404c',
  fg: '#f2efe8',
  muted: '#8f929c',
  ink: '#121317',
  accent: '#ffb340',
  warn: '#ff5d6c',
};

export const DISPLAY = "Unbounded, 'Arial Black', sans-serif";
export const TEXT = 'Sora, system-ui, sans-serif';

export const FONT_WAIT_MS = 2500;
