// SPDX-License-Identifier: MIT
// Runs one of fieldedit's programs, compiled to WebAssembly, on an xterm.js
// terminal of the program's screen size (80 x 25 unless it asks for another).
// The program's backend (browser/browser_console.cpp) calls the five
// fieldedit* functions given to its module: the renderer's bytes go
// to the terminal, and what the terminal reports as typed is handed over one
// key's sequence at a time, so that a lone ESC stays the Esc key.
"use strict";

// The VGA text mode's sixteen colours, in the PC's order as SGR numbers them.
const kVgaTheme = {
  background: "#000000", foreground: "#aaaaaa", cursor: "#aaaaaa", cursorAccent: "#000000",
  black: "#000000", red: "#aa0000", green: "#00aa00", yellow: "#aa5500",
  blue: "#0000aa", magenta: "#aa00aa", cyan: "#00aaaa", white: "#aaaaaa",
  brightBlack: "#555555", brightRed: "#ff5555", brightGreen: "#55ff55", brightYellow: "#ffff55",
  brightBlue: "#5555ff", brightMagenta: "#ff55ff", brightCyan: "#55ffff", brightWhite: "#ffffff",
};

// What the page tells a test: the program's state and exit status, when the
// terminal last finished drawing what the program wrote and how many writes
// it is still drawing, whether the program waits for a key, the bells, and
// how many writes and bytes the terminal was given.
const page = { state: "loading", status: null, lastDrawn: 0, drawing: 0, waiting: false, bells: 0, writes: 0, bytes: 0, message: "" };
window.fieldeditPage = page;

const statusLine = document.getElementById("status");
const restartButton = document.getElementById("restart");
const chooser = document.getElementById("program");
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

function MakeTerminal() {
  const terminal = new Terminal({
    cols: 80, rows: 25, scrollback: 0, theme: kVgaTheme, allowProposedApi: true,
    fontFamily: '"DejaVu Sans Mono", "Cascadia Mono", Consolas, "Liberation Mono", monospace',
    fontSize: 16, lineHeight: 1, customGlyphs: true, drawBoldTextInBrightColors: false,
  });
  terminal.open(document.getElementById("screen"));
  terminal.onData((data) => {
    typed.push(data);
    page.waiting = false;
    if (wake) { wake(); wake = null; }
  });
  return terminal;
}

const terminal = MakeTerminal();
window.fieldeditTerminal = terminal;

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
  page.bells = 0;
  typed = [];
  wake = null;
  terminal.reset();
  terminal.resize(80, 25);
  Tell("loading", "Loading…");
  if (typeof WebAssembly !== "object") {
    Failed(thisRun, "this browser has no WebAssembly");
    return;
  }
  try {
    const factory = await LoadFactory(name);
    const program = await factory({
      fieldeditWrite: (bytes) => { if (thisRun === run) Draw(bytes); },
      fieldeditBell: () => { page.bells += 1; },
      fieldeditResize: (cols, rows) => { if (thisRun === run) terminal.resize(cols, rows); },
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

restartButton.addEventListener("click", Start);
chooser.addEventListener("change", Start);
Start();
