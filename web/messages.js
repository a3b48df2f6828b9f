// The page's messages, in plain old script and first of all, so that a browser too old to run the
// rest still says why nothing happens.
var sentences = {
  noWebAssembly: 'Dieser Browser kann das Programm nicht ausführen, weil er kein WebAssembly kennt.',
  loadFailed: 'Das Programm konnte nicht geladen werden.',
  crashed: 'Das Programm ist mit einem Fehler stehen geblieben.',
  ended: 'Programm beendet'
};

function showMessage(text, offerRestart) {
  document.getElementById('message-text').textContent = text;
  document.getElementById('restart').hidden = !offerRestart;
  document.getElementById('message').hidden = false;
}
