// SPDX-License-Identifier: MIT
// Runs one of fieldedit's programs, compiled to WebAssembly, on an xterm.js
// terminal of the program's screen size (80 x 25 unless it asks for another),
// fitted to the page. The program's backend (browser/browser_console.cpp)
// calls the fieldedit* functions given to its module: the renderer's bytes go
// to the terminal, and what the terminal reports as typed is handed over one
// key's sequence at a time, so that a lone ESC stays the Esc key.
"use strict";

const kCols = 80, kRows = 25;

// The keys a browser may keep for itself (a tab's Ctrl F4 closes it) or a
// phone's keyboard lacks, each with what xterm.js sends when it is pressed.
// `key` names it as KeyboardEvent does, modifiers first.
const kKeyBar = [
  { label: "Ctrl F3", key: "Control+F3", bytes: "\x1b[1;5R", title: "delete input" },
  { label: "Ctrl F4", key: "Control+F4", bytes: "\x1b[1;5S", title: "copy text (also Shift F4)" },
  { label: "Ctrl F5", key: "Control+F5", bytes: "\x1b[15;5~", title: "paste" },
  { label: "Ctrl F6", key: "Control+F6", bytes: "\x1b[17;5~", title: "centre text" },
  { label: "Ctrl F10", key: "Control+F10", bytes: "\x1b[21;5~", title: "quit editing" },
  { label: "Ins", key: "Insert", bytes: "\x1b[2~", title: "insert or overwrite" },
  { label: "Esc", key: "Escape", bytes: "\x1b", title: "Esc" },
  { label: "PgUp", key: "PageUp", bytes: "\x1b[5~", title: "first field" },
  { label: "PgDn", key: "PageDown", bytes: "\x1b[6~", title: "last field" },
  { label: "Ctrl Home", key: "Control+Home", bytes: "\x1b[1;5H", title: "start of the field" },
  { label: "Ctrl End", key: "Control+End", bytes: "\x1b[1;5F", title: "end of the field" },
  // A phone's keyboard has no cursor keys either: shown on touch screens.
  { label: "\u2190", key: "ArrowLeft", bytes: "\x1b[D", title: "Left", touch: true },
  { label: "\u2191", key: "ArrowUp", bytes: "\x1b[A", title: "Up", touch: true },
  { label: "\u2193", key: "ArrowDown", bytes: "\x1b[B", title: "Down", touch: true },
  { label: "\u2192", key: "ArrowRight", bytes: "\x1b[C", title: "Right", touch: true },
  { label: "Home", key: "Home", bytes: "\x1b[H", title: "Home", touch: true },
  { label: "End", key: "End", bytes: "\x1b[F", title: "End", touch: true },
];
const kCopyKey = kKeyBar.find((entry) => entry.key === "Control+F4");

// xterm.js's names of the eight colours, in the PC's order (1 blue, 4 red);
// the bright ones are "bright" and the name.
const kPcColourNames = ["black", "blue", "green", "cyan", "red", "magenta", "yellow", "white"];

// The terminal's font size follows the room the screen has: never wider than
// the page, as tall as the window allows but not below a readable size
// (taller than the window, the page scrolls; wider, it never does).
const kLargestFont = 32, kReadableFont = 10, kFontStep = 0.25;

// The bell: a short square tone near the PC speaker's, and a flash of the frame.
const kBellTone = { hertz: 800, seconds: 0.15, gain: 0.05 };
const kFlashMs = 150;

// What the page tells a test: the program's state and exit status, when the
// terminal last finished drawing what the program wrote and how many writes
// it is still drawing, whether the program waits for a key, the bells and how
// each was shown, whether a flash still brightens the screen, how many writes
// and bytes the terminal was given, and the cursor's shape.
const page = { state: "loading", status: null, lastDrawn: 0, drawing: 0, waiting: false, bells: 0, sounds: 0,
               flashes: 0, flashing: false, writes: 0, bytes: 0, message: "", keysLocked: false,
               cursorShape: "underline" };
window.fieldeditPage = page;

const statusLine = document.getElementById("status");
const restartButton = document.getElementById("restart");
const chooser = document.getElementById("program");
const screenFrame = document.getElementById("screen");
const hint = document.getElementById("hint");
const fullscreenButton = document.getElementById("fullscreen");
const factories = new Map();
let typed = [];
let wake = null;
let run = 0;  // which run the module's calls belong to, so a stale one is ignored

function Tell(state, message) {
  page.state = state;
  page.message = message;
  statusLine.textContent = message;
  statusLine.className = state === "failed" ? "failure" : "";
}

function ThemeOf(palette) {
  const css = palette.map((rgb) => `#${rgb.toString(16).padStart(6, "0")}`);
  const theme = { background: css[0], foreground: css[7], cursor: css[7], cursorAccent: css[0] };
  kPcColourNames.forEach((name, pc) => {
    theme[name] = css[pc];
    theme[`bright${name[0].toUpperCase()}${name.slice(1)}`] = css[pc + 8];
  });
  return theme;
}

// DECSCUSR: the program asks for an underline (3 or 4, to overwrite) or a
// block (to insert). A PC's cursor blinks in either shape, so a steady one is
// shown blinking too. A PC draws it in the cell's own foreground, and between
// blinks the cell shows as it is; xterm.js's block paints the theme's cursor
// colours and blinks to the terminal's background, so xterm.js always draws
// its underline cell and fieldedit.css gives it the shape, the colour and the
// rate (a block while the frame has the class "insert").
function SetCursorShape(shape) {
  page.cursorShape = shape === 3 || shape === 4 ? "underline" : "block";
  screenFrame.classList.toggle("insert", page.cursorShape === "block");
  terminal.options.cursorStyle = "underline";
  terminal.options.cursorBlink = true;
}

function MakeTerminal() {
  const made = new Terminal({
    cols: kCols, rows: kRows, scrollback: 0, allowProposedApi: true,
    fontFamily: '"DejaVu Sans Mono", "Cascadia Mono", Consolas, "Liberation Mono", monospace',
    fontSize: 16, lineHeight: 1, customGlyphs: true, drawBoldTextInBrightColors: false,
    cursorStyle: "underline", cursorBlink: true,
    // Option+letter is Alt+letter (Alt R, Alt O), not a character, on a Mac.
    macOptionIsMeta: true,
  });
  made.open(screenFrame);
  // Wide characters two cells wide, as the library counts them (Unicode 11
  // and later widths, not xterm.js's default of Unicode 6).
  made.loadAddon(new Unicode11Addon.Unicode11Addon());
  made.unicode.activeVersion = "11";
  made.onData((data) => {
    typed.push(data);
    page.waiting = false;
    if (wake) { wake(); wake = null; }
  });
  made.parser.registerCsiHandler({ intermediates: " ", final: "q" }, (params) => {
    SetCursorShape(typeof params[0] === "number" ? params[0] : 0);
    return true;
  });
  // Shift F4 is Ctrl F4 too: no browser takes it.
  made.attachCustomKeyEventHandler((event) => {
    const copyKey = event.key === "F4" && event.shiftKey && !event.ctrlKey && !event.altKey && !event.metaKey;
    if (!copyKey) return true;
    if (event.type === "keydown") Send(kCopyKey.bytes);
    event.preventDefault();
    return false;
  });
  return made;
}

const terminal = MakeTerminal();
window.fieldeditTerminal = terminal;

// As typed on the keyboard: the program reads it like any key.
function Send(bytes) { terminal.input(bytes, true); }

// The cursor keys without a modifier follow the terminal's cursor-key mode,
// as a key pressed on the keyboard does.
function KeyBytes(entry) {
  const plainCursorKey = /^\x1b\[[A-DHF]$/.test(entry.bytes);
  return plainCursorKey && terminal.modes.applicationCursorKeysMode ? `\x1bO${entry.bytes[2]}` : entry.bytes;
}

function MakeKeyBar() {
  const bar = document.getElementById("keys");
  for (const entry of kKeyBar) {
    const button = document.createElement("button");
    button.type = "button";
    button.textContent = entry.label;
    button.title = entry.title;
    // What a screen reader says: the key's name (an arrow's in words) and what it does.
    button.setAttribute("aria-label", entry.label === entry.title || entry.touch
                                          ? entry.title : `${entry.label}, ${entry.title}`);
    button.dataset.key = entry.key;
    if (entry.touch) button.className = "touch";
    // Never focused: the terminal keeps the keyboard (and a phone's keyboard stays up).
    button.tabIndex = -1;
    button.addEventListener("pointerdown", (event) => event.preventDefault());
    button.addEventListener("mousedown", (event) => event.preventDefault());
    button.addEventListener("click", () => Send(KeyBytes(entry)));
    bar.appendChild(button);
  }
}

// Fits the screen, of whatever size the program has, to the page's width and
// the window's height: the
// largest font size, in quarter pixels, at which it fits. Cell sizes are
// rounded, so a size is tried rather than computed; the room does not depend
// on the font, so a second call finds the same size.
function FitScreen() {
  const area = terminal.element.querySelector(".xterm-screen");
  const frameStyle = getComputedStyle(screenFrame);
  const frameWidth = parseFloat(frameStyle.borderLeftWidth) + parseFloat(frameStyle.borderRightWidth);
  const mainStyle = getComputedStyle(screenFrame.parentElement);
  const roomWide = screenFrame.parentElement.clientWidth - parseFloat(mainStyle.paddingLeft) -
                   parseFloat(mainStyle.paddingRight) - frameWidth;
  const roomHigh = window.innerHeight - (document.body.offsetHeight - area.offsetHeight);
  const Fits = (size) => {
    terminal.options.fontSize = size;
    return area.offsetWidth <= roomWide && (size <= kReadableFont || area.offsetHeight <= roomHigh);
  };
  const now = terminal.options.fontSize;
  const high = Math.max(roomHigh * now / area.offsetHeight, kReadableFont);
  const guess = Math.min(roomWide * now / area.offsetWidth, high);
  let size = Math.max(kFontStep, Math.min(kLargestFont, Math.floor(guess / kFontStep) * kFontStep));
  while (size > kFontStep && !Fits(size)) size -= kFontStep;
  while (size + kFontStep <= kLargestFont && Fits(size + kFontStep)) size += kFontStep;
  terminal.options.fontSize = size;
}

// The program's screen has a new size: the terminal takes it and is fitted
// to the page again.
function ResizeScreen(cols, rows) {
  terminal.resize(cols, rows);
  FitScreen();
}

function Stored(name, fallback) {
  try {
    return localStorage.getItem(`fieldedit.${name}`) ?? fallback;
  } catch {
    return fallback;  // storage refused (a private window)
  }
}

function Store(name, value) {
  try {
    localStorage.setItem(`fieldedit.${name}`, value);
  } catch {
    // not remembered, still switched for this visit
  }
}

// A switch of the page, on unless said otherwise, and remembered in localStorage.
function Switch(id, fallback = "on") {
  const box = document.getElementById(id);
  box.checked = Stored(id, fallback) === "on";
  box.addEventListener("change", () => { Store(id, box.checked ? "on" : "off"); terminal.focus(); });
  return box;
}

const bellSound = Switch("bell-sound");
const bellFlash = Switch("bell-flash");
// xterm.js's screen-reader mode: the rows as text in the page, read out as
// they change. Off unless switched on: it costs a tree of the page per row.
const screenReader = Switch("screen-reader", "off");
terminal.options.screenReaderMode = screenReader.checked;
screenReader.addEventListener("change", () => { terminal.options.screenReaderMode = screenReader.checked; });
let audio = null;

// Browsers let a page make sound only after the user did something in it.
function ReadyAudio() {
  if (!audio && window.AudioContext) audio = new AudioContext();
  if (audio && audio.state === "suspended") audio.resume();
}

function Tone() {
  if (!audio || audio.state !== "running") return;
  const oscillator = audio.createOscillator();
  const gain = audio.createGain();
  oscillator.type = "square";
  oscillator.frequency.value = kBellTone.hertz;
  gain.gain.value = kBellTone.gain;
  oscillator.connect(gain).connect(audio.destination);
  oscillator.start();
  oscillator.stop(audio.currentTime + kBellTone.seconds);
  page.sounds += 1;
}

let flashTimer = 0;
function Flash() {
  screenFrame.classList.remove("flash");
  void screenFrame.offsetWidth;  // a bell during a flash starts it again
  screenFrame.classList.add("flash");
  page.flashing = true;
  clearTimeout(flashTimer);
  flashTimer = setTimeout(() => {
    screenFrame.classList.remove("flash");
    page.flashing = false;
  }, kFlashMs);
  page.flashes += 1;
}

function Bell() {
  page.bells += 1;
  if (bellSound.checked) Tone();
  if (bellFlash.checked) Flash();
}

// In an installed app window, or in full screen with the keyboard locked,
// the browser keeps none of the program's keys.
function KeyHint() {
  if (matchMedia("(pointer: coarse)").matches) {
    return "Tap the screen for the keyboard; the keys above are those a phone's keyboard lacks.";
  }
  if (page.keysLocked) return "Every key goes to the program, Ctrl F4 too; hold Esc to leave full screen.";
  if (matchMedia("(display-mode: standalone), (display-mode: minimal-ui)").matches) {
    return "Every key goes to the program in this window, Ctrl F4 too.";
  }
  return "A browser tab keeps some keys for itself: Ctrl F4 closes it. Press Shift F4 for Ctrl F4, or use the " +
         `keys above.${fullscreenButton.hidden ? "" : " Full screen gives the program every key."}`;
}

function ShowKeyHint() {
  page.keysLocked = page.keysLocked && document.fullscreenElement !== null;
  hint.textContent = KeyHint();
}

// Full screen, and the Keyboard Lock API where the browser has it (Chromium):
// then Ctrl F4, Ctrl W and the rest reach the program, and a long Esc leaves.
async function FullScreen() {
  try {
    await document.documentElement.requestFullscreen();
    await navigator.keyboard.lock();
    page.keysLocked = true;
  } catch (error) {
    console.error(`full screen: ${error.message || error}`);
  }
  ShowKeyHint();
  terminal.focus();
}

// The program's factory, from its script (each defines createFieldeditProgram).
function LoadFactory(name) {
  if (factories.has(name)) return factories.get(name);
  const loaded = new Promise((resolve, reject) => {
    const script = document.createElement("script");
    script.src = `programs/${name}.js`;
    script.onload = () => resolve(window.createFieldeditProgram);
    script.onerror = () => reject(new Error(`cannot load programs/${name}.js`));
    document.head.appendChild(script);
  });
  factories.set(name, loaded);
  loaded.catch(() => factories.delete(name));
  return loaded;
}

function Draw(bytes) {
  page.drawing += 1;
  page.writes += 1;
  page.bytes += bytes.length;
  terminal.write(bytes, () => {
    page.drawing -= 1;
    page.lastDrawn = performance.now();
  });
}

function Ended(thisRun, status) {
  if (thisRun !== run) return;
  page.status = status;
  const how = status === 0 ? "the program ended normally (exit 0)"
            : status === 255 ? "the program ended with its error report (exit 255)"
            : `the program stopped (exit ${status})`;
  Tell("ended", `${chooser.selectedOptions[0].text}: ${how}`);
  restartButton.hidden = false;
  terminal.options.cursorBlink = false;
}

function Failed(thisRun, why) {
  if (thisRun !== run) return;
  Tell("failed", `Cannot run the program: ${why}`);
  restartButton.hidden = false;
}

async function Start() {
  const thisRun = ++run;
  const name = chooser.value;
  restartButton.hidden = true;
  page.status = null;
  page.bells = page.sounds = page.flashes = 0;
  typed = [];
  wake = null;
  terminal.reset();
  ResizeScreen(kCols, kRows);
  terminal.options.cursorBlink = true;
  Tell("loading", "Loading…");
  if (typeof WebAssembly !== "object") {
    Failed(thisRun, "this browser has no WebAssembly");
    return;
  }
  try {
    const factory = await LoadFactory(name);
    const program = await factory({
      fieldeditPalette: (palette) => { if (thisRun === run) terminal.options.theme = ThemeOf(palette); },
      fieldeditWrite: (bytes) => { if (thisRun === run) Draw(bytes); },
      fieldeditBell: () => { if (thisRun === run) Bell(); },
      fieldeditResize: (cols, rows) => { if (thisRun === run) ResizeScreen(cols, rows); },
      fieldeditTakeInput: () => (thisRun === run && typed.length ? typed.shift() : null),
      fieldeditWaitInput: () => new Promise((resolve) => {
        if (typed.length) { resolve(); return; }
        page.waiting = true;
        wake = resolve;
      }),
      print: (line) => console.log(line),
      printErr: (line) => console.error(line),
      onExit: (status) => Ended(thisRun, status),
      noInitialRun: true,
      onAbort: (what) => Failed(thisRun, `it aborted (${what})`),
      locateFile: (file) => `programs/${file}`,
    });
    Tell("running", `${chooser.selectedOptions[0].text}: running — click the screen and type`);
    terminal.focus();
    // Called this way, main's status comes back once it really returns, after
    // every key wait it went through; std::exit still ends through onExit.
    Ended(thisRun, await program.ccall("main", "number", ["number", "number"], [0, 0], { async: true }));
  } catch (error) {
    Failed(thisRun, error.message || String(error));
  }
}

// Leaving the page while a program runs loses what was typed: ask first.
window.addEventListener("beforeunload", (event) => {
  if (page.state !== "running") return;
  event.preventDefault();
  event.returnValue = "";
});

MakeKeyBar();
// Full screen alone frees no key: offered only with the keyboard lock.
const canLockKeys = Boolean(navigator.keyboard && navigator.keyboard.lock);
fullscreenButton.hidden = !document.documentElement.requestFullscreen || !canLockKeys;
fullscreenButton.addEventListener("click", FullScreen);
document.addEventListener("fullscreenchange", ShowKeyHint);
for (const gesture of ["pointerdown", "keydown"]) document.addEventListener(gesture, ReadyAudio, true);
ShowKeyHint();
// The room changes with the window, the zoom, and the page's own lines wrapping.
new ResizeObserver(FitScreen).observe(document.body);
if (document.fonts) document.fonts.ready.then(FitScreen);
restartButton.addEventListener("click", Start);
chooser.addEventListener("change", Start);
Start();
