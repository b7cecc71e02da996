// The page around the painter: canvas, on-page keys, sound, and the drives kept in the browser.
'use strict';

const SCREEN_W = 640, SCREEN_H = 400;
const DRIVE_ROOT = DriveStore.ROOT;  // the drives in the browser: web/drive_store.js
const DRIVES = DriveStore.LETTERS;
const BUZZER_HZ = 2000, BUZZER_GAIN = 0.05;
const TEXTS = {
  ended: 'The painter has ended.',
  stopped: (n) => `The painter stopped on error ${n}.`,
  notName: (n) => `${n}: not an 8.3 name ending in .PTN, .p16 or .C16; not stored.`,
  badSize: (n, s) => `${n}: ${s} bytes is not a size that file kind has; not stored.`,
  full: (n, d) => `${n}: drive ${d}: has no room for it; not stored.`,
  notStored: (n) => `${n}: could not be stored.`,
  stored: (n, d) => `${n} is on drive ${d}:.`,
  deleted: (n) => `${n} deleted.`,
  folder: (n) => `${n}: a folder, not a file; not stored.`,
  reallyDelete: (n) => `Delete ${n}?`,
  driveHead: (d, files, free) => `${d}: ${files} ${files === 1 ? 'file' : 'files'}, `
    + `${free.toLocaleString('en')} bytes free`,
  imageHead: (d, n, free) => `${d}: the disk image ${n}, ${free.toLocaleString('en')} bytes free`,
  imageMapped: (n, d) => `${n} is drive ${d}: now; download it when done, or go back to the folder.`,
  imageRefused: (n, why) => `${n}: ${why}; drive left as it was.`,
  backToFolder: (d) => `Drive ${d}: is its folder again.`,
};
// A floppy disk image (raw, FDI or D88) makes the chosen drive the disk inside it, for this tab:
// the image is kept apart from the stored drive folders, and downloaded back from the panel.
const IMAGE_NAME = /\.(D88|D77|FDI|HDM|IMG|IMA|XDF|DUP|2HD)$/;
const IMAGE_ROOT = '/images';
const images = {};  // drive letter -> { name, path } while the drive is a disk image
let imageSerial = 0;
// What a dropped file may be: a pattern, a screen image (whole records of 256 bytes, at most a
// whole screen of one byte per pixel) or a palette.
const FILE_KINDS = {
  PTN: (size) => size === 1024 || size === 1025,
  P16: (size) => size > 0 && size % 256 === 0 && size <= SCREEN_W * SCREEN_H,
  C16: (size) => size === 256,
};
const DOS_NAME = /^[A-Z0-9_^$~!#%&@{}'()`-]{1,8}\.(PTN|P16|C16)$/;

const $ = (id) => document.getElementById(id);
const canvas = $('screen');
const context = canvas.getContext('2d');
const frame = context.createImageData(SCREEN_W, SCREEN_H);

// The panel's messages, in their fixed place: what an action did goes after a while (or at the
// next message); what the storage says stays until the next.
const MESSAGE_MS = 15000;
let messageTimer = null;
function say(text, { fades = true } = {}) {
  $('message').textContent = text;
  clearTimeout(messageTimer);
  if (fades && text) messageTimer = setTimeout(() => { $('message').textContent = ''; }, MESSAGE_MS);
}

// ---- The view: as large as the window allows with the keys in view, square or 4:3 pixels.
// A whole number of device pixels per picture pixel where that is near enough the room, else
// the largest fitting size (the canvas is scaled nearest-neighbour either way, never blurred).
const SIDE_COLUMN = 320;      // CSS pixels of the drives column beside the picture
const SIDE_GAP = 16;
const KEYS_BESIDE = 300;      // the keys' column beside the picture on wide, low windows
const GOOD_WIDTH = 640;       // the picture at least this wide leaves room for the side column
const NARROW = 600;           // below this window width the margins shrink
const SHORT = 500;            // below this window height the heading does too
const WHOLE_NEAR_ENOUGH = 0.85;
const LAYOUT_PASSES = 4;
function keyColumns(width) { return width >= 540 ? 9 : 6; }
// The picture's size in CSS pixels for a room of width x height.
function pictureSize(width, height, aspect) {
  const ratio = window.devicePixelRatio || 1;
  let scale = Math.min(width / SCREEN_W, height / (SCREEN_H * aspect));
  const whole = Math.floor(scale * ratio);
  if (whole >= 1 && whole / (scale * ratio) >= WHOLE_NEAR_ENOUGH) scale = whole / ratio;
  const device = (n) => Math.floor(n * ratio) / ratio;
  return { width: device(SCREEN_W * scale), height: device(SCREEN_H * scale * aspect) };
}
// Lays the page out one way and gives the picture size that way allows.
function tryLayout(keysBeside, sideBeside, aspect) {
  const body = document.body;
  body.classList.toggle('keys-beside', keysBeside);
  body.classList.toggle('beside', sideBeside);
  const view = document.documentElement.clientWidth;
  const pad = parseFloat(getComputedStyle(body).paddingLeft);
  const gap = parseFloat(getComputedStyle($('painter')).rowGap);
  let width = view - 2 * pad - (sideBeside ? SIDE_COLUMN + SIDE_GAP : 0);
  if (keysBeside) width -= KEYS_BESIDE + gap;
  const controls = $('controls');
  let size = { width, height: 0 };
  // The keys' rows depend on the width they get, the room on the keys' rows: again until the
  // size holds.
  for (let pass = 0, last = -1; pass < LAYOUT_PASSES && size.width !== last; pass++) {
    last = size.width;
    const keysWidth = keysBeside ? KEYS_BESIDE : size.width;
    controls.style.width = `${keysWidth}px`;
    $('keys').style.setProperty('--key-columns', keysBeside ? 3 : keyColumns(keysWidth));
    const top = $('stage').getBoundingClientRect().top + window.scrollY;
    const below = $('glance').offsetHeight + gap + (keysBeside ? 0 : controls.offsetHeight + gap);
    const height = window.innerHeight - top - below - pad;
    size = pictureSize(width, height, aspect);
    // Keys beside the picture that reach below the window are no way to lay it out.
    if (keysBeside && top + controls.offsetHeight > window.innerHeight - pad) return { width: 0 };
  }
  return size;
}
function fitCanvas() {
  const aspect = $('aspect').checked ? 0.75 * SCREEN_W / SCREEN_H : 1;
  document.body.classList.toggle('narrow', document.documentElement.clientWidth < NARROW);
  document.body.classList.toggle('short', window.innerHeight < SHORT);
  const ways = [[false, true], [false, false], [true, false]];
  let best = null;
  for (const [keysBeside, sideBeside] of ways) {
    const size = tryLayout(keysBeside, sideBeside, aspect);
    // The side column goes beside only where the picture stays at a good size.
    if (sideBeside && size.width < GOOD_WIDTH) continue;
    if (!best || size.width > best.size.width) best = { keysBeside, sideBeside, size };
    if (sideBeside) break;
  }
  const size = tryLayout(best.keysBeside, best.sideBeside, aspect);
  canvas.style.width = `${size.width}px`;
  canvas.style.height = `${size.height}px`;
}
$('aspect').addEventListener('change', fitCanvas);
window.addEventListener('resize', fitCanvas);
fitCanvas();

// ---- Sound: one square-wave oscillator, let out after the first gesture.
// While the buzzer is silent the audio context is suspended, so that an idle tab does no audio
// work; it resumes with the next tone.
const SUSPEND_AFTER_MS = 1000;
const sound = { context: null, gain: null, on: false, suspendTimer: null };
function startSound() {
  if (sound.context) return;
  const AudioContext = window.AudioContext || window.webkitAudioContext;
  if (!AudioContext) return;
  sound.context = new AudioContext();
  const osc = sound.context.createOscillator();
  osc.type = 'square';
  osc.frequency.value = BUZZER_HZ;
  sound.gain = sound.context.createGain();
  sound.gain.gain.value = sound.on ? BUZZER_GAIN : 0;
  osc.connect(sound.gain).connect(sound.context.destination);
  osc.start();
  if (!sound.on) sound.context.suspend();
}
for (const gesture of ['pointerdown', 'keydown']) {
  window.addEventListener(gesture, startSound, { capture: true });
}

// The files of a drive folder, with DOS paths relative to the drive.
function filesOf(folder, prefix = '') {
  const out = [];
  const names = FS.readdir(folder).filter((n) => n !== '.' && n !== '..');
  for (const name of names.sort()) {
    const path = `${folder}/${name}`;
    const st = FS.stat(path);
    if (FS.isDir(st.mode)) out.push(...filesOf(path, `${prefix}${name}\\`));
    else out.push({ path, name: prefix + name, size: st.size });
  }
  return out;
}
function bytesOnDrive(d) {
  return filesOf(`${DRIVE_ROOT}/${d}`).reduce((sum, f) => sum + f.size, 0);
}

let links = [];
// A file's row: its download link, its size, and delete, which asks first.
function fileRow(table, d, f) {
  const row = table.insertRow();
  const link = document.createElement('a');
  const url = URL.createObjectURL(new Blob([FS.readFile(f.path)]));
  links.push(url);
  link.href = url;
  link.download = f.name.split('\\').pop();
  link.textContent = f.name;
  row.insertCell().append(link);
  const size = row.insertCell();
  size.className = 'size';
  size.textContent = f.size;
  const full = `${d}:\\${f.name}`;
  const del = document.createElement('button');
  del.textContent = 'delete';
  del.title = `delete ${full}`;
  const ask = document.createElement('span');
  ask.className = 'ask';
  ask.hidden = true;
  const yes = document.createElement('button');
  yes.textContent = 'Delete';
  yes.className = 'confirm';
  const no = document.createElement('button');
  no.textContent = 'Keep';
  ask.append(TEXTS.reallyDelete(full), ' ', yes, ' ', no);
  del.addEventListener('click', () => {
    if (DriveTabs.refusal()) { say(DriveTabs.refusal()); return; }
    del.hidden = true;
    ask.hidden = false;
    no.focus();
  });
  no.addEventListener('click', () => {
    ask.hidden = true;
    del.hidden = false;
    del.focus();
  });
  yes.addEventListener('click', () => {
    if (DriveTabs.refusal()) { say(DriveTabs.refusal()); return; }
    try {
      FS.unlink(f.path);
      say(TEXTS.deleted(full));
    } catch (e) {
      say(String(e));
    }
    showDrives();
  });
  row.insertCell().append(del, ask);
}
// Hands `blob` to the browser as a download named `name` (drive_backup.js uses it too).
function saveBlob(blob, name) {
  const a = document.createElement('a');
  a.href = URL.createObjectURL(blob);
  a.download = name;
  a.click();
  setTimeout(() => URL.revokeObjectURL(a.href), 1000);
}
// An image drive's row: the image, downloaded as it is now, and the way back to the folder.
function imageRow(table, d) {
  const image = images[d];
  const row = table.insertRow();
  const download = document.createElement('button');
  download.textContent = 'download';
  download.title = `download ${image.name} as drive ${d}: has it now`;
  download.addEventListener('click', () => saveBlob(new Blob([FS.readFile(image.path)]), image.name));
  const back = document.createElement('button');
  back.textContent = 'back to the folder';
  back.addEventListener('click', () => {
    Module._veldranMapFolder(d.charCodeAt(0));
    try { FS.unlink(image.path); } catch (ignored) {}
    delete images[d];
    say(TEXTS.backToFolder(d));
    showDrives();
  });
  row.insertCell().append(image.name);
  row.insertCell().append(download, ' ', back);
}
function showDrives() {
  links.forEach((url) => URL.revokeObjectURL(url));
  links = [];
  const listing = $('listing');
  listing.replaceChildren();
  for (const d of DRIVES) {
    if (images[d]) {
      const head = document.createElement('h3');
      head.textContent = TEXTS.imageHead(d, images[d].name, Module._veldranDriveFree(d.charCodeAt(0)));
      const table = document.createElement('table');
      table.dataset.drive = d;
      table.dataset.image = images[d].name;
      imageRow(table, d);
      listing.append(head, table);
      continue;
    }
    const head = document.createElement('h3');
    const files = filesOf(`${DRIVE_ROOT}/${d}`);
    const free = Math.max(0, Module._veldranDriveCapacity() - bytesOnDrive(d));
    head.textContent = TEXTS.driveHead(d, files.length, free);
    const table = document.createElement('table');
    table.dataset.drive = d;
    for (const f of files) fileRow(table, d, f);
    listing.append(head, table);
  }
}

// Why a file may not go on a drive, or '' if it may.
function refusal(name, size, drive) {
  const m = DOS_NAME.exec(name);
  if (!m) return TEXTS.notName(name);
  if (!FILE_KINDS[m[1]](size)) return TEXTS.badSize(name, size);
  const path = `${DRIVE_ROOT}/${drive}/${name}`;
  const replaced = FS.analyzePath(path).exists ? FS.stat(path).size : 0;
  if (bytesOnDrive(drive) - replaced + size > Module._veldranDriveCapacity()) {
    return TEXTS.full(name, drive);
  }
  return '';
}
// Asks the painter to make `drive` the disk in the image at `path`: what is wrong, or ''.
function mapImage(drive, path) {
  const encoded = new TextEncoder().encode(`${path}\0`);
  HEAPU8.set(encoded, Module._veldranImagePath());
  const said = Module._veldranMapImage(drive.charCodeAt(0));
  return cString(said);
}
// Makes `drive` the disk in an image file, when the painter finds a FAT disk in it.
async function bringImage(file, drive) {
  const name = file.name.replace(/[^\w.-]/g, '_').slice(0, 200);  // fits veldranImagePath()
  const path = `${IMAGE_ROOT}/${drive}-${++imageSerial}-${name}`;
  try {
    FS.mkdirTree(IMAGE_ROOT);
    FS.writeFile(path, new Uint8Array(await file.arrayBuffer()));
  } catch (e) {
    try { FS.unlink(path); } catch (ignored) {}
    return TEXTS.imageRefused(file.name, 'could not be read');
  }
  const why = mapImage(drive, path);
  if (why) {
    FS.unlink(path);
    return TEXTS.imageRefused(file.name, why);
  }
  if (images[drive]) try { FS.unlink(images[drive].path); } catch (ignored) {}
  images[drive] = { name: file.name, path };
  return TEXTS.imageMapped(file.name, drive);
}
// Puts files from the person's computer on a drive, each whole or not at all; a disk image makes
// the drive that disk.
async function bring(files, drive) {
  if (files.length === 1 && DriveBackup.isArchive(files[0])) {
    DriveBackup.restore(files[0], drive);
    return;
  }
  const said = [];
  for (const file of files) {
    if (file.folder) { said.push(TEXTS.folder(file.name)); continue; }
    const name = file.name.toUpperCase();
    if (IMAGE_NAME.test(name)) { said.push(await bringImage(file, drive)); continue; }
    // A disk image is this tab's own; the stored drives may be another tab's (drive_tabs.js).
    if (DriveTabs.refusal()) { said.push(DriveTabs.refusal()); continue; }
    // Refusals name the file as it was picked.
    const why = refusal(name, file.size, drive).replace(name, file.name);
    if (why) { said.push(why); continue; }
    const path = `${DRIVE_ROOT}/${drive}/${name}`;
    try {
      const bytes = new Uint8Array(await file.arrayBuffer());
      FS.writeFile(path, bytes);
      said.push(TEXTS.stored(name, drive));
    } catch (e) {
      try { FS.unlink(path); } catch (ignored) {}
      said.push(TEXTS.notStored(name));
    }
  }
  // Stored only once the browser has them; if it refused, the page has said why.
  const kept = await DriveStore.commit().then(() => true, () => false);
  showDrives();
  if (kept) say([...new Set(said)].join(' '));  // one refusal said once
}
$('picker').addEventListener('change', (e) => {
  bring([...e.target.files], $('drive').value);
  e.target.value = '';
});
window.addEventListener('dragover', (e) => {
  e.preventDefault();
  document.body.classList.add('dropping');
});
window.addEventListener('dragleave', () => document.body.classList.remove('dropping'));
window.addEventListener('drop', (e) => {
  e.preventDefault();
  document.body.classList.remove('dropping');
  // A dropped folder comes as a file that cannot be read: the entry says which it is.
  const items = [...e.dataTransfer.items].filter((i) => i.kind === 'file');
  const files = [...e.dataTransfer.files].map((file, i) => {
    const entry = items[i]?.webkitGetAsEntry?.();
    return entry?.isDirectory ? { name: file.name, folder: true } : file;
  });
  bring(files, $('drive').value);
});

// ---- Picture as PNG: page 0 in the display's colours.
$('picture').addEventListener('click', () => {
  const ptr = Module._veldranPicture();
  if (!ptr) return;
  const picture = new ImageData(SCREEN_W, SCREEN_H);
  picture.data.set(HEAPU8.subarray(ptr, ptr + SCREEN_W * SCREEN_H * 4));
  const c = document.createElement('canvas');
  c.width = SCREEN_W;
  c.height = SCREEN_H;
  c.getContext('2d').putImageData(picture, 0, 0);
  c.toBlob((blob) => saveBlob(blob, 'veldran.png'), 'image/png');
});

// ---- On-page keys, for what the browser keeps or a laptop lacks: held while pressed, tapped
// when pressed from the keyboard (Enter or Space on the focused button).
const pc98Key = (name, down) => Module.ccall('veldranKey', null, ['string', 'number'],
                                             [name, down ? 1 : 0]);
function holdable(button, press, release) {
  let down = false;
  button.addEventListener('pointerdown', (e) => {
    e.preventDefault();  // the painter keeps the focus
    if (down) return;
    down = true;
    button.classList.add('down');
    button.setPointerCapture?.(e.pointerId);
    press();
  });
  const up = () => {
    if (!down) return;
    down = false;
    button.classList.remove('down');
    release();
  };
  button.addEventListener('pointerup', up);
  button.addEventListener('pointercancel', up);
  button.addEventListener('contextmenu', (e) => e.preventDefault());
  button.addEventListener('click', (e) => {
    if (e.detail !== 0) return;  // a pointer's click: pressed and released already
    press();
    release();
  });
}
for (const button of document.querySelectorAll('#keys button')) {
  const name = button.dataset.key;
  holdable(button, () => pc98Key(name, true), () => pc98Key(name, false));
}
// A paint size without a keyboard: SHIFT tapped, then the digit.
for (const button of document.querySelectorAll('#touch button[data-size]')) {
  const digit = button.dataset.size;
  holdable(button, () => {
    pc98Key('SHIFT', true);
    pc98Key('SHIFT', false);
    pc98Key(digit, true);
    sendText(digit);
  }, () => pc98Key(digit, false));
}

// ---- A finger on the picture is the mouse with the right button (it paints), or the left one
// (the panel, swatch picks, menus) while the toggle says so. One finger at a time.
const FINGER_TEXTS = { right: 'Finger: paints', left: 'Finger: left button' };
const finger = { button: 2, id: null, held: 2 };
$('finger').addEventListener('pointerdown', (e) => e.preventDefault());  // the painter keeps the focus
$('finger').addEventListener('click', () => {
  finger.button = finger.button === 2 ? 0 : 2;
  const left = finger.button === 0;
  $('finger').setAttribute('aria-pressed', String(left));
  $('finger').textContent = left ? FINGER_TEXTS.left : FINGER_TEXTS.right;
});
const fingerAt = (t) => Module.veldran.screenPoint(t.clientX, t.clientY, SCREEN_W, SCREEN_H, true);
const NO_BUTTON = -1;
canvas.addEventListener('touchstart', (e) => {
  e.preventDefault();  // no mouse made up from the touch, no scrolling, no zoom
  if (finger.id !== null) return;
  const t = e.changedTouches[0];
  finger.id = t.identifier;
  finger.held = finger.button;
  Module._veldranFinger(fingerAt(t), NO_BUTTON, 0);
  Module._veldranFinger(fingerAt(t), finger.held, 1);
}, { passive: false });
const ours = (e) => [...e.changedTouches].find((t) => t.identifier === finger.id);
canvas.addEventListener('touchmove', (e) => {
  e.preventDefault();
  const t = ours(e);
  if (t) Module._veldranFinger(fingerAt(t), NO_BUTTON, 0);
}, { passive: false });
for (const type of ['touchend', 'touchcancel']) {
  canvas.addEventListener(type, (e) => {
    e.preventDefault();
    const t = ours(e);
    if (!t) return;
    finger.id = null;
    Module._veldranFinger(fingerAt(t), finger.held, 0);
  }, { passive: false });
}

// ---- The painter has the keyboard while its canvas or its text field has the focus: it takes
// the focus at the start and at any press on it; the page's controls keep their own keys.
const ime = $('ime');
const painterHasFocus = (el) => el === canvas || el === ime;
function focusPainter() { canvas.focus({ preventScroll: true }); }
// A press gives the input method its field. The field asks for no on-screen keyboard, so that
// none comes up while a finger paints, until the Keyboard button asks for one.
canvas.addEventListener('pointerdown', () => ime.focus({ preventScroll: true }));
$('typing').addEventListener('click', () => {
  ime.inputMode = 'text';
  ime.focus({ preventScroll: true });
});
for (const el of [canvas, ime]) {
  el.addEventListener('focusout', (e) => {
    if (!painterHasFocus(e.relatedTarget)) Module._veldranFocusLost?.();
  });
}
// Text from the input method, sent once each as it is committed: at the end of a composition,
// or inserted at once (on-screen keyboards, input methods that commit without composing).
const sendText = (text) => Module.ccall('veldranText', null, ['string'], [text]);
ime.addEventListener('compositionend', (e) => {
  if (e.data) sendText(e.data);
  ime.value = '';
});
ime.addEventListener('beforeinput', (e) => {
  if (e.isComposing || e.inputType !== 'insertText') return;
  e.preventDefault();
  if (e.data) sendText(e.data);
});
ime.addEventListener('input', (e) => { if (!e.isComposing) ime.value = ''; });
// The right button paints: no context menu on the canvas, nor where a drag from it ends.
let dragFromCanvas = false;
canvas.addEventListener('mousedown', () => { dragFromCanvas = true; });
window.addEventListener('mouseup', () => setTimeout(() => { dragFromCanvas = false; }));
window.addEventListener('contextmenu', (e) => {
  if (e.target === canvas || dragFromCanvas) e.preventDefault();
});

// ---- Help that follows the painter: the line under the picture names the screen it is on and
// what it asks there; the guide lists every screen. Both come from the painter's own table.
const capital = (t) => t.charAt(0).toUpperCase() + t.slice(1);
// "pattern edit: ESC tiles ..." on the screen "pattern edit" says the name once.
const withoutName = (screen, line) => (line.startsWith(`${screen}: `)
  ? line.slice(screen.length + 2) : line);
// A NUL-ended UTF-8 string the program gives; '' for a null pointer. (ccall would give a
// promise while the program sleeps.)
function cString(ptr) {
  if (!ptr) return '';
  const end = HEAPU8.indexOf(0, ptr);
  return new TextDecoder().decode(HEAPU8.subarray(ptr, end));
}
let glanceShown = '';
function showGlance() {
  const json = cString(Module._veldranGlance());
  if (!json || json === glanceShown) return;
  glanceShown = json;
  const { screen, line } = JSON.parse(json);
  const name = document.createElement('strong');
  name.textContent = capital(screen);
  const rest = withoutName(screen, line);
  $('glance').replaceChildren(name, rest && rest !== screen ? ` — ${rest}` : '');
  document.body.dataset.screen = screen;
}
function listScreens() {
  const { places } = JSON.parse(cString(Module._veldranGlanceTable()));
  const list = $('screens');
  for (const { screen, line } of places) {
    if (!line || screen === 'ended') continue;
    const term = document.createElement('dt');
    term.textContent = capital(screen);
    const said = document.createElement('dd');
    said.textContent = withoutName(screen, line);
    list.append(term, said);
  }
}
$('how').addEventListener('click', () => {
  $('guide').open = true;
  $('guide').scrollIntoView({ block: 'nearest' });
  $('guide').querySelector('summary').focus();
});

// ---- The app icon: the program's own, drawn by it (convert/program_icon.h), magnified without
// blur. The page's icon is set from it; the app's icons (named in veldran.webmanifest) are put
// where the service worker answers for them.
const ICON_SIDE = 48;
const APP_ICONS = { 'icon-192.png': 4, 'icon-384.png': 8 };
const KEPT = 'veldran-site';  // web/offline.js keeps the site there
function iconBlob(scale) {
  const small = new OffscreenCanvas(ICON_SIDE, ICON_SIDE);
  const at = Module._veldranIcon();
  const pixels = new Uint8ClampedArray(HEAPU8.subarray(at, at + ICON_SIDE * ICON_SIDE * 4));
  small.getContext('2d').putImageData(new ImageData(pixels, ICON_SIDE), 0, 0);
  const big = document.createElement('canvas');
  big.width = big.height = ICON_SIDE * scale;
  const g = big.getContext('2d');
  g.imageSmoothingEnabled = false;
  g.drawImage(small, 0, 0, big.width, big.height);
  return new Promise((resolve) => big.toBlob(resolve, 'image/png'));
}
async function drawIcons() {
  const link = document.querySelector('link[rel="icon"]');
  link.href = URL.createObjectURL(await iconBlob(1));
  if (!('caches' in window)) return;
  const kept = await caches.open(KEPT);
  for (const [name, scale] of Object.entries(APP_ICONS)) {
    const png = new Response(await iconBlob(scale), { headers: { 'Content-Type': 'image/png' } });
    await kept.put(new URL(name, location.href).href, png);
  }
  document.body.dataset.icons = 'drawn';
}

// ---- Offline: a service worker keeps the site's files once they have loaded (web/offline.js).
function keepOffline() {
  if (!('serviceWorker' in navigator)) return;
  navigator.serviceWorker.addEventListener('message', (e) => {
    if (e.data?.kept) document.body.dataset.offline = 'ready';
  });
  navigator.serviceWorker.register('offline.js')
    .then(() => navigator.serviceWorker.ready)
    .then((worker) => {
      const mine = (url) => url.startsWith(location.origin + '/');
      const loaded = performance.getEntriesByType('resource').map((r) => r.name).filter(mine);
      // The program may still be on its way: it is named as well.
      const program = new URL('veldran.wasm', location.href).href;
      worker.active.postMessage({ keep: [location.href.split('#')[0], program, ...loaded] });
    })
    .catch((e) => console.warn(`no offline copy: ${e}`));
}
window.addEventListener('load', keepOffline);

// ---- The end, and starting again once the drives are stored.
$('again').addEventListener('click',
                           () => DriveStore.whenStored().then(() => location.reload()));

// ---- What the program asks of the page (src/host/web/page_bridge.cpp).
const turns = new MessageChannel();
const turnQueue = [];
turns.port1.onmessage = () => { const f = turnQueue.shift(); if (f) f(); };
function nextTurn(f) { turnQueue.push(f); turns.port2.postMessage(0); }

let wakeWaiter = null;
var Module = {
  canvas,
  preRun: [() => DriveStore.mount({ say: (t) => say(t, { fades: false }), show: showDrives })],
  onRuntimeInitialized: focusPainter,
  print: (text) => console.log(text),
  printErr: (text) => console.warn(text),
  veldran: {
    wait(millis, wakeUp) {
      let done = false;
      const finish = () => {
        if (done) return;
        done = true;
        clearTimeout(timer);
        wakeWaiter = null;
        wakeUp();
      };
      const timer = millis > 0 ? setTimeout(finish, millis) : null;
      if (millis <= 0) nextTurn(finish);
      // An input wakes the program as soon as its handler is done, before the browser paints
      // the frame that brought it, so that what the program draws for it is in that frame.
      else wakeWaiter = () => queueMicrotask(finish);
    },
    wake() { if (wakeWaiter) wakeWaiter(); },
    present(ptr, top, bottom) {
      const row = SCREEN_W * 4;
      frame.data.set(HEAPU8.subarray(ptr + top * row, ptr + bottom * row), top * row);
      context.putImageData(frame, 0, 0, 0, top, SCREEN_W, bottom - top);
      showGlance();
      const frames = Number(document.body.dataset.frames || 0) + 1;
      document.body.dataset.frames = String(frames);
      // When the title first showed, in milliseconds from the start of the page's navigation.
      if (frames === 1) {
        document.body.dataset.firstFrameMs = String(performance.now());
        // What the first frame need not wait for.
        setTimeout(() => {
          listScreens();
          drawIcons().catch((e) => console.warn(`no app icon: ${e}`));
        });
      }
    },
    buzzer(on) {
      sound.on = on;
      if (!sound.gain) return;
      sound.gain.gain.value = on ? BUZZER_GAIN : 0;
      clearTimeout(sound.suspendTimer);
      if (on) sound.context.resume();
      else sound.suspendTimer = setTimeout(() => sound.context.suspend(), SUSPEND_AFTER_MS);
    },
    ended(error) {
      $('ended-text').textContent = error ? TEXTS.stopped(error) : TEXTS.ended;
      $('ended').hidden = false;
      $('glance').textContent = '';
      document.body.dataset.state = 'ended';
      $('again').focus();
    },
    screenPoint(clientX, clientY, width, height, clamp) {
      const r = canvas.getBoundingClientRect();
      const x = Math.floor((clientX - r.left) * width / r.width);
      const y = Math.floor((clientY - r.top) * height / r.height);
      const inside = x >= 0 && x < width && y >= 0 && y < height;
      if (!inside && !clamp) return -1;
      const at = (v, n) => Math.min(n - 1, Math.max(0, v));
      return at(y, height) * width + at(x, width);
    },
    whenStored: DriveStore.whenStored,
  },
};
