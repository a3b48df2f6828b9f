'use strict';
// The page's layout: the picture as large as fits above the control bar, its aspect kept and its
// width whole CSS pixels, and the room that is left named for the page's tools: beside the
// picture where the screen is wide, under the bar where it is tall.

// Narrower than this, an upright screen shows the picture too small to read well.
const narrowScreenWidth = 600;

const pageLayout = document.getElementById('layout');
const controlBar = document.getElementById('control-bar');
const rotateHint = document.getElementById('rotate-hint');

function layOutPage() {
  const width = document.documentElement.clientWidth;
  const height = document.documentElement.clientHeight;
  rotateHint.hidden = !(height > width && width < narrowScreenWidth);
  const taken = controlBar.offsetHeight + (rotateHint.hidden ? 0 : rotateHint.offsetHeight);
  const aspect = canvas.width / canvas.height;
  const pictureWidth = Math.max(1, Math.floor(Math.min(width, (height - taken) * aspect)));
  pageLayout.style.setProperty('--picture-width', pictureWidth + 'px');
  const roomBeside = width - pictureWidth;
  const roomBelow = height - taken - pictureWidth / aspect;
  pageLayout.classList.toggle('tools-beside', roomBeside > roomBelow);
}

addEventListener('resize', layOutPage);
document.addEventListener('fullscreenchange', layOutPage);
document.addEventListener('webkitfullscreenchange', layOutPage);
// The bar's height changes with its buttons (and wraps on a narrow screen).
new ResizeObserver(layOutPage).observe(controlBar);
layOutPage();
