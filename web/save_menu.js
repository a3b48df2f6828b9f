'use strict';
// "Speichern" as a menu button: the button opens its menu beside it, where it covers none of the
// page's controls, with the focus on the first item; Up and Down (round the end), Home and End go
// from item to item; Escape closes it and hands the focus back to the button, as choosing an item
// does; Tab closes it and the focus goes on from the button, and a click or tap anywhere else
// closes it too. What each item saves is the tools' (tools.js). Where the tools are compact
// (layout.js) the button is "Menü" and its menu also holds the tools' buttons hidden then, each
// item pressing its button.

const saveButton = document.getElementById('save');
const saveMenu = document.getElementById('save-menu');

// CSS pixels between the menu and its button, and kept free at the window's edges.
const menuGap = 4;
const menuMargin = 8;

function saveMenuOpen() {
  return !saveMenu.hidden;
}

// The items that can be chosen now: "Aufnahme starten" goes while a recording runs, and the tools'
// buttons are items only where the tools are compact.
function menuItems() {
  return [...saveMenu.querySelectorAll('[role="menuitem"]')].filter((item) => item.checkVisibility() && !item.disabled);
}

function openSaveMenu({ atLast = false } = {}) {
  hideNote();
  saveMenu.hidden = false;
  saveButton.setAttribute('aria-expanded', 'true');
  placeSaveMenu();
  const items = menuItems();
  items[atLast ? items.length - 1 : 0]?.focus({ preventScroll: true });
  saveMenu.scrollIntoView({ block: 'nearest' });
}

function closeSaveMenu({ focusButton }) {
  if (!saveMenuOpen()) return;
  const focusInMenu = saveMenu.contains(document.activeElement);
  saveMenu.hidden = true;
  saveButton.setAttribute('aria-expanded', 'false');
  if (focusButton && focusInMenu && !saveButton.disabled) saveButton.focus();
}

// --- Where it opens: beside its button or beside the tools' buttons it is one of (over the time
// diagram rather than over a control), the first place that lies in the window and covers no
// control; where each covers one (a small window has no room for it), the one that covers least. Where the page scrolls, it may open
// under the tools, and the page scrolls to show it whole. ---

function coveredArea(a, b) {
  const width = Math.min(a.right, b.right) - Math.max(a.left, b.left);
  const height = Math.min(a.bottom, b.bottom) - Math.max(a.top, b.top);
  return width > 0 && height > 0 ? width * height : 0;
}

function shownControls() {
  return [...document.querySelectorAll('button, select, a[href], output')]
    .filter((control) => !saveMenu.contains(control) && control.checkVisibility())
    .map((control) => control.getBoundingClientRect());
}

function placesBeside(anchor, width, height, pageScrolls) {
  const roomWidth = document.documentElement.clientWidth;
  const clampX = (x) => Math.max(menuMargin, Math.min(x, roomWidth - width - menuMargin));
  const clampY = (y) => Math.max(menuMargin, Math.min(y, innerHeight - height - menuMargin));
  const place = (x, y, clampDown = true) => {
    const left = clampX(x);
    const top = clampDown ? clampY(y) : Math.max(menuMargin, y);
    return { left, top, right: left + width, bottom: top + height };
  };
  return [
    place(anchor.left, anchor.bottom + menuGap, !pageScrolls),
    place(anchor.right - width, anchor.bottom + menuGap, !pageScrolls),
    place(anchor.right + menuGap, anchor.top),
    place(anchor.right + menuGap, anchor.bottom - height),
    place(anchor.left, anchor.top - menuGap - height),
    place(anchor.right - width, anchor.top - menuGap - height),
    place(anchor.left - menuGap - width, anchor.top),
    place(anchor.left - menuGap - width, anchor.bottom - height),
  ];
}

function placeSaveMenu() {
  saveMenu.style.left = saveMenu.style.top = '0px';
  const { width, height } = saveMenu.getBoundingClientRect();
  const pageScrolls = document.documentElement.classList.contains('page-scrolls');
  const anchors = [saveButton, saveButton.parentElement].map((element) => element.getBoundingClientRect());
  const places = anchors.flatMap((anchor) => placesBeside(anchor, width, height, pageScrolls));
  // Its own button is never covered where any place leaves it free: it closes the menu again.
  const controls = shownControls();
  const button = anchors[0];
  const covered = (place) => controls.reduce((sum, control) => sum + coveredArea(place, control), 0) +
    coveredArea(place, button) * innerWidth * innerHeight;
  const best = places.find((place) => covered(place) === 0) ??
    places.reduce((best, place) => (covered(place) < covered(best) ? place : best));
  // Laid out in the page, so that a page that scrolls takes the menu along with its button.
  saveMenu.style.left = `${best.left + scrollX}px`;
  saveMenu.style.top = `${best.top + scrollY}px`;
}

// --- The keys and the pointer ---

function moveInMenu(key) {
  const items = menuItems();
  const at = items.indexOf(document.activeElement);
  const next = { ArrowDown: at + 1, ArrowUp: at - 1, Home: 0, End: items.length - 1 }[key];
  items[(next + items.length) % items.length]?.focus();
}

// The menu's keys stay in the page; Tab goes on from the button, as the browser moves the focus.
function menuKey(event) {
  if (event.key === 'Tab') {
    closeSaveMenu({ focusButton: true });
    return;
  }
  if (event.key === 'Escape') closeSaveMenu({ focusButton: true });
  else if (['ArrowDown', 'ArrowUp', 'Home', 'End'].includes(event.key)) moveInMenu(event.key);
  else return;
  event.preventDefault();
  event.stopPropagation();
}

// Down opens the menu at its first item, Up at its last; Enter and Space click the button.
function buttonKey(event) {
  if (event.key !== 'ArrowDown' && event.key !== 'ArrowUp') return;
  event.preventDefault();
  event.stopPropagation();
  openSaveMenu({ atLast: event.key === 'ArrowUp' });
}

function chooseItem(event) {
  const item = event.target.closest('[role="menuitem"]');
  if (!item || !program) return;
  closeSaveMenu({ focusButton: true });
  if (item.dataset.presses) document.getElementById(item.dataset.presses).click();
  else saves[item.dataset.save]();
}

// A press anywhere but on the menu and its button closes it; the press itself does what it does.
function pressOutside(event) {
  if (saveMenuOpen() && !saveMenu.contains(event.target) && !saveButton.contains(event.target)) {
    closeSaveMenu({ focusButton: false });
  }
}

saveButton.addEventListener('click', () => (saveMenuOpen() ? closeSaveMenu({ focusButton: true }) : openSaveMenu()));
saveButton.addEventListener('keydown', buttonKey);
saveMenu.addEventListener('keydown', menuKey);
saveMenu.addEventListener('click', chooseItem);
document.addEventListener('pointerdown', pressOutside, true);
// The menu lies over the page: once the focus goes on to a control outside it, it closes, so that
// the focus is never under it.
document.addEventListener('focusin', (event) => {
  if (!saveMenu.contains(event.target) && event.target !== saveButton) closeSaveMenu({ focusButton: false });
});
addEventListener('resize', () => requestAnimationFrame(() => { if (saveMenuOpen()) placeSaveMenu(); }));
