'use strict';
// "Nur Bild": hides the page's tools so that the picture gets all the room the bar leaves (on a
// projector, the whole width), and brings them back. A toggle button, its name kept and its state
// said by aria-pressed; the layout fits the picture anew either way (layout.js). Only the button
// itself stays where the tools were, and the layout offers it only where it gains the picture room.
// The page keeps no choice from one visit to the next, nor this one.

function showPictureOnly(only) {
  toolsToggle.setAttribute('aria-pressed', String(only));
  pageLayout.classList.toggle('picture-only', only);
  layOutPage();
}

toolsToggle.addEventListener('click', () => showPictureOnly(toolsToggle.getAttribute('aria-pressed') !== 'true'));
