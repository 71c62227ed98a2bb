// The name prompt (#prompt): a title, a note, a name field, a choice of
// category, Cancel and Save. Enter saves and Escape cancels; Save stays
// unavailable while the name is blank.

export function createPrompt(sheet) {
  const title = sheet.querySelector('#promptTitle');
  const note = sheet.querySelector('#promptNote');
  const field = sheet.querySelector('#promptName');
  const choices = sheet.querySelector('#promptCategories');
  const save = sheet.querySelector('#promptSave');
  let chosen = '';
  let onSave = null;

  const blank = () => !field.value.trim();

  function pick(category) {
    chosen = category;
    for (const choice of choices.children) {
      const on = choice.dataset.category === category;
      choice.classList.toggle('lit', on);
      choice.setAttribute('aria-checked', String(on));
    }
  }

  function close() {
    sheet.hidden = true;
    onSave = null;
    if (sheet.contains(document.activeElement)) document.activeElement.blur();
  }

  function confirm() {
    if (!onSave || blank()) return;
    const done = onSave;
    const name = field.value.trim();
    close();
    done(name, chosen);
  }

  // categories: the names to choose from; category: the one chosen at first.
  function open({ title: heading, note: text, name, categories, category, onSave: saved }) {
    title.textContent = heading;
    note.textContent = text || '';
    note.hidden = !text;
    field.value = name || '';
    choices.textContent = '';
    for (const each of categories) {
      const choice = document.createElement('button');
      choice.className = 'choice';
      choice.setAttribute('role', 'radio');
      choice.dataset.category = each;
      choice.textContent = each;
      choice.addEventListener('click', () => pick(each));
      choices.append(choice);
    }
    pick(categories.includes(category) ? category : categories[0]);
    onSave = saved;
    save.disabled = blank();
    sheet.hidden = false;
    field.focus();
    field.select();
  }

  field.addEventListener('input', () => { save.disabled = blank(); });
  save.addEventListener('click', confirm);
  sheet.querySelector('#promptCancel').addEventListener('click', close);
  sheet.addEventListener('keydown', (event) => {
    if (event.key === 'Escape') close();
    else if (event.key === 'Enter' && event.target.tagName !== 'BUTTON') confirm();
    else return;
    event.preventDefault();
    event.stopPropagation();
  });

  return { open, close, isOpen: () => !sheet.hidden };
}
