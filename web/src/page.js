// The page's editor-wide state and the actions every region shares: which
// layer each slot shows, the category on show, and the changes that go to
// the backend.

import { canonical, parse } from './model.js';
import { clampLayer, layerCount, layerText, withLayer } from './layers.js';

export function createPage({ catalogue, backend, library, browser, inPlugin, bridge }) {
  const page = {
    catalogue,
    backend,
    library,
    browser,
    inPlugin,
    bridge,
    S: backend.state,
    shownLayers: new Map(),
    lastToldLayer: 0,
    category: '',
    lastStepped: -1,
    size: 1,
    scale: 1,
    unit: 'bars',
    loaderTab: 'patterns',
    gateCategory: 'Gates',
    hovered: '',
    clipboard: '',
    chainOpen: false,
    checkPressed: false,
    renderers: [],
  };

  page.slotText = () => page.S.slots[page.S.slot];
  page.shownLayer = () => clampLayer(page.shownLayers.get(page.S.slot) || 0, page.slotText());
  page.layers = () => layerCount(page.slotText());
  page.currentText = () => canonical(layerText(page.slotText(), page.shownLayer()));
  // A pattern hovered in the loader, else a grid drag's preview, else the layer.
  page.shownText = () => page.hovered || (page.dragPreview && page.dragPreview()) || page.currentText();
  // Leaving the shown pattern drops a grid drag and clears the selection.
  const leaveGrid = () => {
    if (page.dropDrag) page.dropDrag();
    if (page.clearSelection) page.clearSelection();
  };

  // Sends the selected slot with the shown layer replaced by `text`.
  page.setPattern = (text) => {
    backend.setPattern(page.S.slot, withLayer(page.slotText(), page.shownLayer(), text));
  };

  page.reveal = (text) => {
    page.category = browser.categoryFor(text, page.category);
  };

  page.render = () => {
    for (const render of page.renderers) render();
    page.ready();
  };

  page.showLayer = (index) => {
    leaveGrid();
    page.shownLayers.set(page.S.slot, clampLayer(index, page.slotText()));
    page.reveal(page.currentText());
    page.render();
  };

  // Puts a new slot text in place and shows the given layer of it.
  page.replaceSlot = (text, shown) => {
    page.shownLayers.set(page.S.slot, shown);
    backend.setPattern(page.S.slot, text);
    page.reveal(page.currentText());
    page.render();
  };

  page.selectSlot = (slot) => {
    leaveGrid();
    backend.setSlot(slot);
    page.reveal(page.currentText());
    page.render();
  };

  page.choosePattern = (text) => {
    leaveGrid();
    if (text.includes(';')) {
      page.shownLayers.set(page.S.slot, 0);
      backend.setPattern(page.S.slot, text);
    } else {
      page.setPattern(text);
    }
    page.reveal(page.currentText());
    page.render();
  };

  page.stepPattern = (direction) => {
    const { index, order } = browser.stepIndex(page.currentText(), direction, page.lastStepped);
    if (index < 0) return;
    page.lastStepped = index;
    leaveGrid();
    page.setPattern(order[index].text);
    page.category = order[index].category;
    page.render();
  };

  // What the host hears about the page, and which layer's input it wants.
  page.ready = () => {
    const layer = page.shownLayer();
    if (layer !== page.lastToldLayer) {
      page.lastToldLayer = layer;
      if (bridge) bridge.call('showLayer', layer);
    }
    page.lastReport = {
      slot: page.S.slot,
      text: page.currentText(),
      layer,
      layers: page.layers(),
      category: page.category,
      name: page.browser.patternName(page.currentText()),
      width: window.innerWidth,
      height: window.innerHeight,
      scale: page.scale,
    };
    if (bridge) bridge.call('ready', page.lastReport);
  };

  page.parse = parse;
  return page;
}
