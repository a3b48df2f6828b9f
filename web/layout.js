'use strict';
// The page's layout: the picture as large as fits above the control bar, its aspect kept and its
// width whole CSS pixels, and a room for the page's tools (the step number and the time diagram)
// beside the picture or under the bar, whichever leaves the larger picture. The picture gives way
// to the tools only while it stays at least its own size: on a phone it keeps all the room it can
// have, and the tools take what is left.

// Narrower than this, an upright screen shows the picture too small to read well.
const narrowScreenWidth = 600;
// The least room in which the time diagram reads well: its axis labels apart, its title and legend
// in, and beside the picture the tools' buttons above it.
const toolsLeastHeight = 220;
const toolsLeastWidth = 320;

const pageLayout = document.getElementById('layout');
const controlBar = document.getElementById('control-bar');
const rotateHint = document.getElementById('rotate-hint');

// The widest picture inside width x height, whole CSS pixels, at least 1.
function pictureWidthWithin(width, height, aspect) {
  return Math.max(1, Math.floor(Math.min(width, height * aspect)));
}

function layOutPage() {
  const width = document.documentElement.clientWidth;
  const screenHeight = document.documentElement.clientHeight;
  rotateHint.hidden = !(screenHeight > width && width < narrowScreenWidth);
  const height = screenHeight - controlBar.offsetHeight - (rotateHint.hidden ? 0 : rotateHint.offsetHeight);
  const aspect = canvas.width / canvas.height;
  const largest = pictureWidthWithin(width, height, aspect);
  const pictureWidth = Math.max(Math.min(largest, canvas.width),
    pictureWidthWithin(width, height - toolsLeastHeight, aspect), pictureWidthWithin(width - toolsLeastWidth, height, aspect));
  pageLayout.style.setProperty('--picture-width', pictureWidth + 'px');
  // The tools go where their room is the larger measured by the least they need there.
  const roomBeside = width - pictureWidth;
  const roomBelow = height - pictureWidth / aspect;
  pageLayout.classList.toggle('tools-beside', roomBeside / toolsLeastWidth > roomBelow / toolsLeastHeight);
}

addEventListener('resize', layOutPage);
document.addEventListener('fullscreenchange', layOutPage);
document.addEventListener('webkitfullscreenchange', layOutPage);
// The bar's height changes with its buttons (and wraps on a narrow screen).
new ResizeObserver(layOutPage).observe(controlBar);
layOutPage();
