'use strict';
// The page's modal dialogs, as the WAI-ARIA dialog pattern has them: a native <dialog> opened modal,
// so that the rest of the page is inert; the focus on its first field as it opens; Tab and
// Shift+Tab go round inside it; Escape closes it; and closing hands the focus back to the control
// that opened it. Their keys stay in the page: none reaches the program.

const dialogFocusable =
  'button:not([disabled]), input:not([disabled]), select:not([disabled]), textarea:not([disabled]), a[href]';

function focusableIn(dialog) {
  return [...dialog.querySelectorAll(dialogFocusable)].filter((control) => control.checkVisibility());
}

function openDialog(dialog, opener) {
  dialog.returnFocusTo = opener;
  dialog.showModal();
  focusableIn(dialog)[0]?.focus();
}

function closeDialog(dialog) {
  if (dialog.open) dialog.close();
}

function keepDialogKeys(event) {
  const dialog = event.currentTarget;
  event.stopPropagation();
  if (event.key !== 'Tab') return;
  const controls = focusableIn(dialog);
  if (controls.length === 0) return;
  const first = controls[0];
  const last = controls[controls.length - 1];
  if (event.shiftKey && document.activeElement === first) {
    event.preventDefault();
    last.focus();
  } else if (!event.shiftKey && document.activeElement === last) {
    event.preventDefault();
    first.focus();
  }
}

// Escape closes a modal dialog by itself (its cancel); either way the focus goes back.
function returnDialogFocus(event) {
  const opener = event.currentTarget.returnFocusTo;
  if (opener && opener.isConnected && !opener.disabled) opener.focus();
}

for (const dialog of document.querySelectorAll('dialog.page-dialog')) {
  dialog.addEventListener('keydown', keepDialogKeys);
  dialog.addEventListener('close', returnDialogFocus);
}
