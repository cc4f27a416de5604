// Fits the program's 640 x 480 canvas to the space it has, counted in device pixels. A whole
// factor of device pixels shows the canvas itself with every pixel a square of that many device
// pixels. Any other size shows a copy (the canvas #view, over the program's canvas, which stays
// where it is for the keyboard focus and for touches): the picture scaled by the largest whole
// factor that fits with nearest-neighbour, then smoothly to the size that fits, so that every
// pixel row and column stays visible and edges stay sharp.
//   screen.fit()              places the screen again (after a resize or a layout change)
//   screen.frameShown()       copies a new frame into the view
//   screen.layout             the last fit: {factor, whole, smooth, width, height}
//   screen.reserve(taker)     counts the space taker() takes from the stage, {width, height} in
//                             CSS pixels (the touch pad)
// (window.kvaplin.screen for tests.)
import {hooks, canvas, stage, surface} from './page.js';

const screenWidth = 640;
const screenHeight = 480;

const view = document.createElement('canvas');
view.id = 'view';
view.hidden = true;
view.setAttribute('aria-hidden', 'true');
canvas.after(view);
const step = document.createElement('canvas');

const takers = [];
export const screen = {
  layout: null,
  reserve: (taker) => { takers.push(taker); },
};
hooks.screen = screen;

// The space the others take, added up.
function taken() {
  const sum = {width: 0, height: 0};
  for (const taker of takers) {
    const {width, height} = taker();
    sum.width += width;
    sum.height += height;
  }
  return sum;
}

// The bars the page shows around the surface, which the screen leaves room for: the header and
// a question above it, the share bar (its lines, not the QR code under them), a program's notice
// and the end box
// under it.
const bars = ['header', '#restart-question', '#share', '#notice', '#new-version', '#ended'].map((selector) => document.querySelector(selector));
function barsHeight() {
  const qrCode = document.getElementById('share-qr');
  return bars.reduce((sum, bar) => sum + bar.offsetHeight, 0) - (qrCode ? qrCode.offsetHeight : 0);
}

// In full screen, the row of the button that leaves it, when it has one.
const leaveButton = document.getElementById('leave-fullscreen');
const leaveRow = () => (getComputedStyle(leaveButton).position === 'static' ? leaveButton.offsetHeight + 12 : 0);

// The space for the screen, in CSS pixels.
function space() {
  const full = document.fullscreenElement === surface;
  const reserved = taken();
  const width = (full ? window.innerWidth : document.documentElement.clientWidth) - reserved.width;
  const height = (full ? window.innerHeight - leaveRow() : window.innerHeight - barsHeight()) - reserved.height;
  return {full, width: Math.max(1, width), height: Math.max(120, height)};
}

screen.fit = function () {
  const ratio = window.devicePixelRatio || 1;
  const {full, width, height} = space();
  const factor = Math.min(Math.floor(width * ratio) / screenWidth, Math.floor(height * ratio) / screenHeight);
  const whole = Math.max(1, Math.floor(factor));
  const smooth = factor !== whole;
  const deviceWidth = smooth ? Math.round(screenWidth * factor) : screenWidth * whole;
  const deviceHeight = smooth ? Math.round(screenHeight * factor) : screenHeight * whole;
  screen.layout = {factor, whole, smooth, width: deviceWidth, height: deviceHeight};

  canvas.style.width = deviceWidth / ratio + 'px';
  canvas.style.height = deviceHeight / ratio + 'px';
  canvas.style.opacity = smooth ? '0' : '';
  view.hidden = !smooth;
  if (smooth) {
    view.width = deviceWidth;
    view.height = deviceHeight;
    view.style.width = canvas.style.width;
    view.style.height = canvas.style.height;
    step.width = screenWidth * whole;
    step.height = screenHeight * whole;
    screen.frameShown();
  }
  stage.style.height = full ? '' : Math.min(height, Math.ceil(deviceHeight / ratio)) + 'px';
  if (smooth) {
    view.style.left = canvas.offsetLeft + 'px';
    view.style.top = canvas.offsetTop + 'px';
  }
};

screen.frameShown = function () {
  const layout = screen.layout;
  if (!layout || !layout.smooth) return;
  let source = canvas;
  if (layout.whole > 1) {
    const stepContext = step.getContext('2d');
    stepContext.imageSmoothingEnabled = false;
    stepContext.drawImage(canvas, 0, 0, step.width, step.height);
    source = step;
  }
  const viewContext = view.getContext('2d');
  viewContext.imageSmoothingEnabled = true;
  // Shrinking takes every source pixel into account; growing is bilinear between the whole
  // factor's squares.
  viewContext.imageSmoothingQuality = layout.factor < 1 ? 'high' : 'low';
  viewContext.drawImage(source, 0, 0, view.width, view.height);
};

window.addEventListener('resize', screen.fit);
// A bar that comes, goes or changes its height.
const barWatch = new ResizeObserver(() => screen.fit());
for (const bar of bars) barWatch.observe(bar);
// A change of the device pixel ratio (zoom, another monitor) without a resize.
const watchRatio = () => {
  matchMedia(`(resolution: ${window.devicePixelRatio}dppx)`).addEventListener('change', () => {
    screen.fit();
    watchRatio();
  }, {once: true});
};
watchRatio();
