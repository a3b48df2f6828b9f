'use strict';
// The guide for teachers inside the page, as a modal dialog ("Anleitung"), so that the one file
// carries the lesson: the guide's text and pictures, made from docs/anleitung.md as the page is
// built (guide_for_page.py), and the worksheet's PDF, held as base64 in a data block and handed out
// as a file. The dialog follows the WAI-ARIA dialog pattern: it opens with the focus on its title,
// Tab and Shift+Tab go round its own buttons and links, Escape and "Schließen" close it, and the
// focus goes back to "Anleitung". While it is open no key reaches the program (an "e" read there
// must not end it), and the page behind it is inert.

const guideDialog = document.getElementById('guide');
const guideOpenButton = document.getElementById('guide-open');
const guideTitle = document.getElementById('guide-title');
const worksheetData = document.getElementById('worksheet-pdf');

// The dialog is one of the page's dialogs (page_dialog.js) but for where the focus starts: on the
// guide's title, so that a screen reader begins at the top of the text, rather than on its first
// button.
function openGuide() {
  openDialog(guideDialog, guideOpenButton);
  guideTitle.focus();
  guideDialog.dataset.shown = 'open';
}

function worksheetPdf() {
  const text = atob(worksheetData.textContent.trim());
  const bytes = new Uint8Array(text.length);
  for (let i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i);
  return new Blob([bytes], { type: 'application/pdf' });
}

// The link that hands out the file lies inside the dialog: behind it the page is inert, and a link
// there would not follow a click.
function saveWorksheet(event) {
  event.preventDefault();
  const link = document.createElement('a');
  link.href = URL.createObjectURL(worksheetPdf());
  link.download = worksheetData.dataset.file;
  link.hidden = true;
  guideDialog.appendChild(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 60000);
}

guideOpenButton.addEventListener('click', openGuide);
document.getElementById('guide-close').addEventListener('click', () => closeDialog(guideDialog));
guideDialog.addEventListener('keydown', keepDialogKeys);
guideDialog.addEventListener('close', returnDialogFocus);
guideDialog.addEventListener('close', () => { guideDialog.dataset.shown = 'closed'; });
// Nor does a key's release or its character reach the program.
for (const type of ['keyup', 'keypress']) guideDialog.addEventListener(type, (event) => event.stopPropagation());
for (const control of guideDialog.querySelectorAll('#worksheet-save, a[data-worksheet]')) {
  control.addEventListener('click', saveWorksheet);
}
