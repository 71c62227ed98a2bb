// The chain bar, floating under the header below its button: "Play chain",
// the steps two to a row, and "+". Every change writes the whole chain text
// again through the backend.

import { CHAIN_BARS, MAX_CHAIN, barsText, nextStep, readChain, stepTitle, writeChain } from './chain.js';
import { reducedMotion } from './motion.js';

const PLAY_TIP = "While on, the chain picks the pattern from the host's bar position. "
  + 'Automate Chain to switch it on and off.';
const BELOW_HEADER_PX = 6;
const INSIDE_PX = 8;
const MENU_WIDTH = 210;

export function buildChainBar(page) {
  const stage = document.getElementById('stage');
  const header = document.getElementById('header');
  const bar = document.getElementById('chainBar');
  const button = document.getElementById('chainButton');
  const playChain = document.getElementById('chainOn');
  const list = document.getElementById('chainSteps');
  const add = document.getElementById('chainAdd');
  const { backend } = page;
  const slotCount = page.catalogue.slots;
  let builtKey = '';

  playChain.title = PLAY_TIP;
  playChain.setAttribute('role', 'switch');

  const steps = () => readChain(page.S.chain);
  const write = (changed) => backend.setChain(writeChain(changed));

  function edit(index, change) {
    const changed = steps();
    if (!changed[index]) return;
    change(changed);
    write(changed);
  }

  function move(index, to) {
    edit(index, (all) => {
      const [step] = all.splice(index, 1);
      all.splice(to, 0, step);
    });
  }

  function stepMenu(index, anchor) {
    const all = steps();
    const step = all[index];
    if (!step) return;
    const slotItems = [
      { label: 'Dry (the input untouched)', tick: step.slot === 0,
        action: () => edit(index, (s) => { s[index].slot = 0; }) },
      { separator: true },
    ];
    for (let k = 1; k <= slotCount; k++) {
      slotItems.push({ label: `${k}  ${page.browser.slotName(page.S.slots[k - 1])}`, tick: step.slot === k,
        action: () => edit(index, (s) => { s[index].slot = k; }) });
    }
    const lengthItems = CHAIN_BARS.map((n) => ({ label: barsText(n), tick: step.bars === n,
      action: () => edit(index, (s) => { s[index].bars = n; }) }));
    page.showMenu([
      { label: step.slot === 0 ? 'Dry' : `Pattern ${step.slot}`, submenu: slotItems },
      { label: barsText(step.bars), submenu: lengthItems },
      { separator: true },
      { label: 'Move left', disabled: index === 0, action: () => move(index, index - 1) },
      { label: 'Move right', disabled: index === all.length - 1, action: () => move(index, index + 1) },
      { label: 'Remove', disabled: all.length < 2, action: () => edit(index, (s) => { s.splice(index, 1); }) },
    ], anchor, { width: MENU_WIDTH });
  }

  function stepButton(step, index) {
    const element = document.createElement('button');
    element.className = 'chain-step';
    element.dataset.step = String(index);
    element.title = stepTitle(step, index);
    const what = document.createElement('span');
    what.className = 'chain-what';
    const length = document.createElement('span');
    length.className = 'chain-bars';
    if (step.slot === 0) {
      what.textContent = 'Dry';
      length.textContent = barsText(step.bars);
      element.append(what, length);
    } else {
      what.textContent = 'Pattern';
      const number = document.createElement('span');
      number.className = 'chain-slot';
      number.textContent = String(step.slot);
      length.textContent = `\u00b7 ${barsText(step.bars)}`;
      element.append(what, number, length);
    }
    element.addEventListener('click', () => stepMenu(index, element));
    return element;
  }

  function build() {
    const { S } = page;
    const all = steps();
    const lit = S.chainOn ? S.chainStep : -1;
    const key = JSON.stringify([writeChain(all), lit]);
    if (key === builtKey) return;
    builtKey = key;
    list.textContent = '';
    all.forEach((step, i) => {
      const element = stepButton(step, i);
      element.classList.toggle('lit', i === lit);
      list.append(element);
    });
    list.append(add);
    add.disabled = all.length >= MAX_CHAIN;
  }

  // Under the header, right-aligned with the Chain button, inside the editor.
  // Layout places, so that a button sunk by its press does not move the bar.
  function placeIn(element) {
    let x = 0;
    let y = 0;
    for (let at = element; at && at !== stage; at = at.offsetParent) {
      x += at.offsetLeft;
      y += at.offsetTop;
    }
    return { x, y };
  }

  function place() {
    const buttonRight = placeIn(button).x + button.offsetWidth;
    const headerBottom = placeIn(header).y + header.offsetHeight;
    const room = stage.offsetWidth - 2 * INSIDE_PX;
    bar.style.maxWidth = `${room}px`;
    // Its own width, measured where nothing squeezes it, is kept wherever it goes.
    bar.style.width = '';
    bar.style.left = '0px';
    const width = bar.offsetWidth;
    const left = Math.max(INSIDE_PX, Math.min(buttonRight - width, stage.offsetWidth - INSIDE_PX - width));
    bar.style.width = `${width}px`;
    bar.style.left = `${left}px`;
    bar.style.top = `${headerBottom + BELOW_HEADER_PX}px`;
  }

  function render() {
    const { S } = page;
    playChain.classList.toggle('lit', !!S.chainOn);
    playChain.setAttribute('aria-checked', String(!!S.chainOn));
    button.classList.toggle('lit', page.chainOpen || !!S.chainOn);
    button.setAttribute('aria-expanded', String(page.chainOpen));
    if (!page.chainOpen) return;
    build();
    place();
  }

  page.showChain = (open) => {
    if (open === page.chainOpen) return;
    page.chainOpen = open;
    bar.hidden = !open;
    if (open) {
      if (page.endShapeEditing) page.endShapeEditing();
      builtKey = '';
      render();
      if (!reducedMotion()) {
        bar.animate([{ opacity: 0, transform: 'translateY(-8px) scale(0.985)' }, { opacity: 1, transform: 'none' }],
          { duration: 260, easing: 'ease-out' });
      }
    } else {
      render();
    }
  };
  page.setChainOpen = page.showChain;

  button.addEventListener('click', () => page.showChain(!page.chainOpen));
  playChain.addEventListener('click', () => backend.setParam('chainOn', !page.S.chainOn));
  add.addEventListener('click', () => {
    const all = steps();
    if (all.length >= MAX_CHAIN) return;
    all.push(nextStep(all));
    write(all);
  });
  // A press anywhere but the bar, its button, a menu or a sheet closes it.
  window.addEventListener('pointerdown', (event) => {
    if (!page.chainOpen) return;
    const target = event.target;
    if (!(target instanceof Element)) return;
    if (bar.contains(target) || button.contains(target) || target.closest('.menu, .sheet')) return;
    page.showChain(false);
  }, true);

  page.renderers.push(render);
}
