// The name prompt (#prompt): a title, a note, a name field, an optional row
// of categories with "+ New", the save button and Cancel. Enter saves and
// Escape cancels; the save button stays unavailable while the name is blank.
//
// prompt(title, note, suggestion, onSave, caption, categories, extras):
//   onSave(name, category) may refuse: false keeps the prompt open, a text
//   keeps it open showing that text, and a promise is waited for (its value
//   read the same way; {ok: false} keeps it open with a short note).
//   categories: { list, picked, labels, colours, newAt, newLimit, swatches }
//   or none. swatches: { palette, colourOf(name) (null: no colour to pick),
//   fresh(taken) (a new category's colour) } adds a colour row for the
//   picked category; onSave then gets a third argument { colour }.
//   extras.replaces(name): a warning to show while the typed name would
//   replace something else ('' when it would not).

import { MAX_NAME } from './constants.js';

export const NOT_SAVED = 'That did not save: the library could not be written. Nothing was changed.';

export function createPrompt(sheet) {
  const title = sheet.querySelector('#promptTitle');
  const note = sheet.querySelector('#promptNote');
  const field = sheet.querySelector('#promptName');
  const warning = sheet.querySelector('#promptWarning');
  const caption = sheet.querySelector('#promptCategoryCaption');
  const choices = sheet.querySelector('#promptCategories');
  const save = sheet.querySelector('#promptSave');
  let current = null;

  // "Colour" and the swatches, under the categories while the picked one
  // has a colour of its own.
  const colourCaption = document.createElement('div');
  colourCaption.className = 'caption';
  colourCaption.id = 'promptColourCaption';
  colourCaption.textContent = 'Colour';
  const colourRow = document.createElement('div');
  colourRow.id = 'promptColours';
  colourRow.className = 'choices swatches';
  colourRow.setAttribute('role', 'radiogroup');
  colourRow.setAttribute('aria-labelledby', 'promptColourCaption');
  choices.after(colourCaption, colourRow);

  const colourOf = (name) => {
    const swatches = current && current.categories && current.categories.swatches;
    if (!swatches) return null;
    return current.chosen[name] ?? swatches.colourOf(name);
  };

  function renderColours() {
    const swatches = current && current.categories && current.categories.swatches;
    const colour = swatches ? colourOf(current.picked) : null;
    colourCaption.hidden = !colour;
    colourRow.hidden = !colour;
    colourRow.textContent = '';
    if (!colour) return;
    for (const c of swatches.palette) {
      const swatch = document.createElement('button');
      swatch.className = 'swatch';
      swatch.setAttribute('role', 'radio');
      swatch.setAttribute('aria-label', c);
      swatch.title = c;
      swatch.dataset.colour = c;
      swatch.style.setProperty('--swatch', c);
      const on = c.toLowerCase() === colour.toLowerCase();
      swatch.classList.toggle('lit', on);
      swatch.setAttribute('aria-checked', String(on));
      swatch.addEventListener('click', () => {
        current.chosen[current.picked] = c;
        const chip = [...choices.querySelectorAll('.choice')].find((e) => e.dataset.category === current.picked);
        if (chip) chip.style.setProperty('--chip', c);
        renderColours();
        field.focus();
      });
      colourRow.append(swatch);
    }
  }

  const blank = () => !field.value.trim();

  function showWarning(text) {
    warning.textContent = text || '';
    warning.hidden = !text;
  }

  function nameChanged() {
    save.disabled = blank() || !!(current && current.busy);
    if (current && !current.refused) showWarning(current.replaces ? current.replaces(field.value.trim()) : '');
  }

  function pick(category) {
    if (!current) return;
    current.picked = category;
    for (const choice of choices.querySelectorAll('.choice')) {
      const on = choice.dataset.category === category;
      choice.classList.toggle('lit', on);
      choice.setAttribute('aria-checked', String(on));
    }
    renderColours();
  }

  function chip(name) {
    const { labels = {}, colours = {} } = current.categories;
    const choice = document.createElement('button');
    choice.className = 'choice';
    choice.setAttribute('role', 'radio');
    choice.dataset.category = name;
    choice.textContent = labels[name] || name;
    const colour = current.chosen[name] || colours[name];
    if (colour) choice.style.setProperty('--chip', colour);
    // Back to the name, so that Enter still saves.
    choice.addEventListener('click', () => {
      pick(name);
      field.focus();
    });
    return choice;
  }

  // "+ New" turns into a field; its text becomes the picked category, or
  // picks an existing one whose name or label matches it ignoring case.
  function newChip() {
    const button = document.createElement('button');
    button.className = 'choice-new';
    button.textContent = '+ New';
    button.addEventListener('click', () => {
      const input = document.createElement('input');
      input.className = 'choice-field';
      input.type = 'text';
      input.maxLength = MAX_NAME;
      input.placeholder = 'New category';
      input.spellcheck = false;
      let done = false;
      const finish = (keep) => {
        if (done) return;
        done = true;
        const typed = input.value.trim().slice(0, MAX_NAME);
        input.replaceWith(button);
        if (keep && typed) addCategory(typed);
      };
      input.addEventListener('keydown', (event) => {
        if (event.key === 'Enter') finish(true);
        else if (event.key === 'Escape') finish(false);
        else return;
        event.preventDefault();
        event.stopPropagation();
        field.focus();
      });
      input.addEventListener('blur', () => finish(true));
      button.replaceWith(input);
      input.focus();
    });
    return button;
  }

  function addCategory(typed) {
    const { list, labels = {} } = current.categories;
    const key = typed.toLowerCase();
    const existing = list.find((name) => name.toLowerCase() === key || (labels[name] || '').toLowerCase() === key);
    if (existing) {
      pick(existing);
      return;
    }
    const at = Math.min(current.categories.newAt ?? list.length, list.length);
    list.splice(at, 0, typed);
    // A new category takes the first colour no other category has.
    const { swatches } = current.categories;
    if (swatches) {
      const taken = list.filter((n) => n !== typed).map((n) => colourOf(n)).filter(Boolean).map((c) => c.toLowerCase());
      current.chosen[typed] = swatches.fresh(taken);
    }
    current.added += 1;
    renderChoices();
    pick(typed);
  }

  function renderChoices() {
    choices.textContent = '';
    const categories = current && current.categories;
    caption.hidden = !categories;
    choices.hidden = !categories;
    renderColours();
    if (!categories) return;
    for (const name of categories.list) choices.append(chip(name));
    if (current.added < (categories.newLimit ?? Infinity)) choices.append(newChip());
    pick(current.picked);
  }

  function close() {
    sheet.hidden = true;
    current = null;
    if (sheet.contains(document.activeElement)) document.activeElement.blur();
  }

  function refuse(text) {
    current.refused = true;
    showWarning(text);
    field.focus();
  }

  async function confirm() {
    if (!current || current.busy || blank()) return;
    const asked = current;
    const name = field.value.trim();
    asked.busy = true;
    save.disabled = true;
    let answer;
    try {
      const category = asked.categories ? asked.picked : '';
      answer = await asked.onSave(name, category, { colour: colourOf(category) });
    } catch {
      answer = { ok: false };
    }
    if (current !== asked) return;
    asked.busy = false;
    nameChanged();
    if (answer === false) refuse('');
    else if (typeof answer === 'string') refuse(answer);
    else if (answer && answer.ok === false) refuse(NOT_SAVED);
    else close();
  }

  function prompt(heading, text, suggestion, onSave, saveCaption = 'Save', categories = null, extras = {}) {
    current = {
      onSave,
      categories: categories ? { ...categories, list: [...categories.list] } : null,
      picked: categories ? categories.picked || categories.list[0] : '',
      replaces: extras.replaces,
      added: 0,
      chosen: {},
      busy: false,
      refused: false,
    };
    title.textContent = heading;
    note.textContent = text || '';
    note.hidden = !text;
    save.textContent = saveCaption || 'Save';
    field.value = String(suggestion || '').slice(0, MAX_NAME);
    renderChoices();
    sheet.hidden = false;
    showWarning('');
    nameChanged();
    field.focus();
    field.select();
  }

  field.addEventListener('input', () => {
    if (current) current.refused = false;
    nameChanged();
  });
  save.addEventListener('click', confirm);
  sheet.querySelector('#promptCancel').addEventListener('click', close);
  sheet.addEventListener('keydown', (event) => {
    if (event.key === 'Escape') close();
    else if (event.key === 'Enter' && event.target === field) confirm();
    else return;
    event.preventDefault();
    event.stopPropagation();
  });

  return { prompt, close, isOpen: () => !sheet.hidden };
}
