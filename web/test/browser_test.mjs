// SPDX-License-Identifier: MIT
// The page end to end in a real browser: headless Chromium loads the site
// built by the wasm preset, real key presses go through xterm.js to the
// demonstration, and the screens are read back from xterm.js's buffer and
// checked as the terminal end-to-end tests check them, and colours sampled
// from screenshots. Prints the site's size, raw and compressed (README gives
// it, and must stay in step), and the time from load to the first complete
// screen, and takes the page's screenshots: SCREENSHOT
// (docs/browser.png, a 1280 x 800 window) and beside it SCREENSHOT's name
// with -phone (390 x 844) and -zoom (1280 x 800 at 200 %). TEST_SITE holds
// programs the test runs on the page beside the site's (a screen of another
// size than 80 x 25).
//   node web/test/browser_test.mjs SITE_DIR [SCREENSHOT [TEST_SITE]]
// Chromium is found on PATH, or named by FIELDEDIT_CHROMIUM. Every step has
// its own deadline, so one that stalls is named.
//
// Headless Chromium gets its keys below the browser's own shortcuts: a tab's
// Ctrl F4 or Ctrl W reach the page here as they never do in a desktop
// browser's window. What a browser keeps for itself is told in README; these
// tests check what the page offers instead (the key bar, Shift F4, the guard
// against leaving).
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join, basename, extname } from "node:path";
import puppeteer from "puppeteer-core";
import { ServeSite, SiteSizes } from "./site.mjs";

const [siteDir, screenshot, testSiteDir] = process.argv.slice(2);
if (!siteDir) throw new Error("usage: browser_test.mjs SITE_DIR [SCREENSHOT [TEST_SITE]]");

const kShade = "\u2592";
const kStepMs = 15000, kTestMs = 120000;
let server, browser, profile, base;

// Runs one step of a test with its own deadline: a step that stalls fails
// with its name instead of holding the run until ctest gives up on it.
async function Step(what, action, ms = kStepMs) {
  let timer;
  const deadline = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Error(`step "${what}" did not finish within ${ms} ms`)), ms);
  });
  try {
    return await Promise.race([action(), deadline]);
  } finally {
    clearTimeout(timer);
  }
}

// SGR numbers red 1 and blue 4, the PC the other way round.
function PcColour(sgr) {
  return (sgr & 0b1010) | ((sgr & 1) << 2) | ((sgr & 4) >> 2);
}

function FindChromium() {
  if (process.env.FIELDEDIT_CHROMIUM) return process.env.FIELDEDIT_CHROMIUM;
  for (const name of ["chromium", "chromium-browser", "google-chrome"]) {
    try {
      return execFileSync("sh", ["-c", `command -v ${name}`], { encoding: "utf8" }).trim();
    } catch {
      // not this one
    }
  }
  throw new Error("no Chromium on PATH: install it, or name it in FIELDEDIT_CHROMIUM");
}

before(async () => {
  server = await Step("serving the site", () => ServeSite(siteDir, ...(testSiteDir ? [testSiteDir] : [])));
  base = `http://127.0.0.1:${server.address().port}/`;
  profile = mkdtempSync(join(tmpdir(), "fieldedit-chromium-"));
  const args = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
                "--disable-component-update", "--disable-sync", `--user-data-dir=${profile}`];
  // Chromium refuses to start as root with its sandbox on.
  if (process.getuid?.() === 0) args.push("--no-sandbox");
  browser = await Step("starting Chromium", () => puppeteer.launch({
    executablePath: FindChromium(), headless: true, args, pipe: true,
    defaultViewport: { width: 800, height: 560 } }), 60000);
});

after(async () => {
  if (browser) await Step("closing Chromium", () => browser.close());
  server?.close();
  if (profile) rmSync(profile, { recursive: true, force: true });
});

// One run of the page in a new tab, with the screen read back from xterm.js.
// Every call into the tab is a step with its own deadline.
class Screen {
  // viewport: puppeteer's, for a window other than the default 800 x 560;
  // prepare: a function run in the tab before the page's scripts.
  static async Open({ query = "", viewport, prepare } = {}) {
    const screen = new Screen(await Step("opening a tab", () => browser.newPage()));
    if (viewport) await Step("sizing the window", () => screen.tab.setViewport(viewport));
    if (prepare) await Step("preparing the tab", () => screen.tab.evaluateOnNewDocument(prepare));
    await Step("loading the page", () => screen.tab.goto(base + query));
    return screen;
  }
  // Leaving the page while a program runs asks first: the tab says yes, and
  // keeps the kinds of the dialogs it answered.
  constructor(tab) {
    this.tab = tab;
    this.dialogs = [];
    tab.on("dialog", async (dialog) => {
      this.dialogs.push(dialog.type());
      await dialog.accept();
    });
  }
  Eval(what, fn, ...args) { return Step(what, () => this.tab.evaluate(fn, ...args)); }
  // Text of the cells row, col .. col + length - 1 (rows and columns from 1).
  At(row, col, length) {
    return this.Eval(`reading row ${row}`, (r, c, n) => {
      const line = window.fieldeditTerminal.buffer.active.getLine(r - 1);
      let text = "";
      for (let i = c - 1; i < c - 1 + n; ++i) text += line.getCell(i).getChars() || " ";
      return text;
    }, row, col, length);
  }
  // The PC colours of a cell: default foreground reads as 7, background as 0.
  async Colours(row, col) {
    const { fg, bg } = await this.Eval(`reading the colours of ${row},${col}`, (r, c) => {
      const cell = window.fieldeditTerminal.buffer.active.getLine(r - 1).getCell(c - 1);
      return { fg: cell.isFgDefault() ? 7 : cell.getFgColor(), bg: cell.isBgDefault() ? 0 : cell.getBgColor() };
    }, row, col);
    return { fg: PcColour(fg), bg: PcColour(bg) };
  }
  Page() { return this.Eval("reading the page's state", () => ({ ...window.fieldeditPage })); }
  Cursor() {
    return this.Eval("reading the cursor", () => {
      const terminal = window.fieldeditTerminal;
      return { row: terminal.buffer.active.cursorY + 1, col: terminal.buffer.active.cursorX + 1,
               hidden: terminal._core.coreService.isCursorHidden, style: window.fieldeditPage.cursorShape };
    });
  }
  CursorStyle() { return this.Eval("reading the cursor's style", () => window.fieldeditPage.cursorShape); }
  CursorHidden() {
    return this.Eval("reading the cursor's visibility",
                     () => window.fieldeditTerminal._core.coreService.isCursorHidden);
  }
  WaitFor(what, check, timeout = 10000) {
    return Step(`waiting for ${what}`, async () => {
      const end = Date.now() + timeout;
      while (Date.now() < end) {
        if (await check()) return;
        await new Promise((resolve) => setTimeout(resolve, 10));
      }
      assert.fail(`waited in vain for ${what}:\n${await this.Dump()}\n${JSON.stringify(await this.Page())}`);
    }, timeout + kStepMs);
  }
  WaitForText(row, text) {
    return this.WaitFor(`"${text}" on row ${row}`, async () => (await this.At(row, 1, 80)).includes(text));
  }
  // The program answered everything typed: it waits for a key and the
  // terminal drew all it wrote.
  Settled() {
    return this.WaitFor("the program to answer", () =>
      this.tab.evaluate(() => (window.fieldeditPage.waiting || window.fieldeditPage.state !== "running") &&
                              window.fieldeditPage.drawing === 0));
  }
  async Dump() {
    const rows = [];
    for (let r = 1; r <= 25; ++r) rows.push(await this.At(r, 1, 80));
    return rows.join("\n");
  }
  // Presses keys one at a time, each after the program has answered;
  // "Control+F4" holds Ctrl while F4 is pressed.
  async Keys(...keys) {
    for (const key of keys) {
      await Step(`pressing ${key}`, async () => {
        const parts = key.split("+");
        for (const modifier of parts.slice(0, -1)) await this.tab.keyboard.down(modifier);
        await this.tab.keyboard.press(parts.at(-1));
        for (const modifier of parts.slice(0, -1).reverse()) await this.tab.keyboard.up(modifier);
      });
      await this.Settled();
    }
  }
  async Type(text) {
    for (const character of text) {
      await Step(`typing "${character}"`, () => this.tab.keyboard.type(character));
      await this.Settled();
    }
  }
  // Clicks (or taps, on a touch screen) the key bar's button for a key.
  async Bar(label, how = "click") {
    await Step(`${how === "tap" ? "tapping" : "clicking"} the key bar's ${label}`, async () => {
      const button = await this.tab.evaluateHandle((text) =>
        [...document.querySelectorAll("#keys button")].find((each) => each.textContent === text), label);
      await (how === "tap" ? button.tap() : button.click());
    });
    await this.Settled();
  }
  async ExpectColours(row, first, last, fg, bg) {
    for (let c = first; c <= last; ++c) assert.deepEqual(await this.Colours(row, c), { fg, bg }, `${row},${c}`);
  }
  async ExpectShadedExcept(top, bottom, left, right) {
    for (let r = 1; r <= 25; ++r) {
      if (r >= top && r <= bottom) continue;
      assert.equal(await this.At(r, left, right - left + 1), kShade.repeat(right - left + 1), `row ${r}`);
    }
  }
  // The colours the screenshot shows in blank cells, as #rrggbb: what a
  // person sees, whatever the buffer holds. Each cell is [row, col, colour]
  // read at its middle, or [row, col, colour, [x, y]] read at that point of
  // the cell (0 to 1 across and down). A bell's flash brightens the whole
  // screen for a moment: the colours are read after it.
  async ExpectPixels(cells, what = "") {
    for (const [row, col] of cells) assert.equal(await this.At(row, col, 1), " ", `${row},${col} is blank`);
    await this.WaitFor("the bell's flash to end", async () => !(await this.Page()).flashing);
    const { cols, rows } = await this.Size();
    const png = await Step("taking a screenshot", async () =>
      (await this.tab.$("#screen .xterm-screen")).screenshot({ encoding: "base64" }));
    const seen = await this.Eval("reading the screenshot's pixels", async (data, points, width, height) => {
      const image = new Image();
      image.src = `data:image/png;base64,${data}`;
      await image.decode();
      const canvas = document.createElement("canvas");
      canvas.width = image.width;
      canvas.height = image.height;
      const context = canvas.getContext("2d");
      context.drawImage(image, 0, 0);
      return points.map(([r, c, [across, down]]) => {
        const x = Math.floor((c - 1 + across) * image.width / width);
        const y = Math.floor((r - 1 + down) * image.height / height);
        const rgb = [...context.getImageData(x, y, 1, 1).data.slice(0, 3)];
        return `#${rgb.map((v) => v.toString(16).padStart(2, "0")).join("")}`;
      });
    }, png, cells.map(([row, col, , where = [0.5, 0.5]]) => [row, col, where]), cols, rows);
    assert.deepEqual(seen, cells.map((cell) => cell[2]), what);
  }
  Size() {
    return this.Eval("reading the terminal's size", () =>
      ({ cols: window.fieldeditTerminal.cols, rows: window.fieldeditTerminal.rows }));
  }
  async NextWindow(row, text) {
    await this.Keys(" ");
    await this.WaitForText(row, text);
  }
  async Ended() {
    await this.WaitFor("the program's end", async () => (await this.Page()).state === "ended");
    return (await this.Page()).status;
  }
  async Start() {
    await this.WaitForText(23, "Ctrl F6 to centre text");
    await this.Settled();
    await Step("clicking the screen", () => this.tab.click("#screen"));
  }
  Close() { return Step("closing the tab", () => this.tab.close()); }
}

const kFields = [[3, 44, 5], [5, 50, 25], [7, 64, 10], [9, 45, 6], [11, 30, 40], [13, 25, 1], [15, 24, 45], [17, 5, 20]];
const kInstructions = [
  [1, 12, "`Velmorac Zo Stuff' Input Editor for Marrowtine & Dunmar"],
  [3, 5, "This field accepts 0 to 9 & space only"],
  [5, 5, "This field accepts all alphanumeric entries"],
  [7, 5, "This field accepts `0' to `9',`-', `.' and `space' only"],
  [9, 5, "The Esc key is disabled in this field"],
  [11, 5, "Edit pre-existing data"],
  [13, 5, "Field length of 1"],
  [15, 5, "Field length of 45"],
  [17, 27, "Fields can be placed anywhere on screen"],
  [19, 1, "*".repeat(80)],
  [20, 5, "Use arrow keys, Home, End, PgUp, PgDn, Del, Bksp, Ins to edit"],
  [21, 5, "Ctrl F3 to delete input; Ctrl F4 to copy text; Ctrl F5 to paste"],
  [22, 5, "Ctrl End & Ctrl Home to move to ends of field; Ctrl F10 to quit editing"],
  [23, 5, "Ctrl F6 to centre text"],
];

function Kilobytes(bytes) { return Math.round(bytes / 1000); }

// README gives the page's size as this test prints it; the two stay within
// a few per cent of each other, so that README never tells an old size.
const kReadme = new URL("../../README.md", import.meta.url);
const kReadmeSizes = /the page's\s+files for the demo (\d+) kB, (\d+) kB gzip-compressed/;
const kSizeSlack = 0.05;
function ExpectReadmeSizes(sizes) {
  const stated = readFileSync(kReadme, "utf8").match(kReadmeSizes);
  assert.ok(stated, `README has no "the page's files for the demo N kB, M kB gzip-compressed"`);
  const [raw, gzip] = stated.slice(1).map(Number);
  for (const [what, says, is] of [["raw", raw, Kilobytes(sizes.raw)], ["gzip-compressed", gzip, Kilobytes(sizes.gzip)]]) {
    assert.ok(Math.abs(is - says) <= says * kSizeSlack,
              `README gives the page's files for the demo as ${says} kB ${what}; they are ${is} kB: update README`);
  }
}

test("the instruction screen, cell for cell, and the first screen's time", { timeout: kTestMs }, async () => {
  const screen = await Screen.Open();
  await screen.Start();
  const { lastDrawn } = await screen.Page();
  const covered = new Set();
  const Cover = (row, first, length) => { for (let c = first; c < first + length; ++c) covered.add(`${row},${c}`); };
  for (const [row, col, text] of kInstructions) {
    assert.equal(await screen.At(row, col, text.length), text);
    await screen.ExpectColours(row, col, col + text.length - 1, row === 1 ? 7 : 0, row === 1 ? 1 : 7);
    Cover(row, col, text.length);
  }
  for (const [row, col, length] of kFields) {
    await screen.ExpectColours(row, col, col + length - 1, 7, 1);
    Cover(row, col, length);
  }
  assert.equal(await screen.At(11, 30, 40), "Dorv Ostrowinder, Velmorac Software     ");
  // The rest is blank on white; an erased cell's foreground never shows, and
  // xterm.js keeps only the background when it erases.
  for (let r = 1; r <= 25; ++r) {
    for (let c = 1; c <= 80; ++c) {
      if (covered.has(`${r},${c}`)) continue;
      assert.equal(await screen.At(r, c, 1), " ", `${r},${c}`);
      assert.equal((await screen.Colours(r, c)).bg, 7, `${r},${c}`);
    }
  }
  assert.deepEqual(await screen.Cursor(), { row: 3, col: 44, hidden: false, style: "underline" });
  const sizes = await SiteSizes(siteDir, "fieldedit-demo");
  console.log(`# the page's files for the demo: ${Kilobytes(sizes.raw)} kB, ${Kilobytes(sizes.gzip)} kB ` +
              `gzip-compressed (${sizes.raw} and ${sizes.gzip} bytes)`);
  console.log(`# load to the first complete screen: ${lastDrawn.toFixed(0)} ms`);
  ExpectReadmeSizes(sizes);
  // The theme's colours as the screen shows them: the grey screen, a blue field.
  await screen.ExpectPixels([[2, 1, "#aaaaaa"], [25, 80, "#aaaaaa"], [5, 60, "#0000aa"]]);
  // Every colour of the theme, the bright ones too, is the PC's.
  const theme = await screen.Eval("reading the theme", () => ({ ...window.fieldeditTerminal.options.theme }));
  const pcColours = {
    black: "#000000", blue: "#0000aa", green: "#00aa00", cyan: "#00aaaa",
    red: "#aa0000", magenta: "#aa00aa", yellow: "#aa5500", white: "#aaaaaa",
    brightBlack: "#555555", brightBlue: "#5555ff", brightGreen: "#55ff55", brightCyan: "#55ffff",
    brightRed: "#ff5555", brightMagenta: "#ff55ff", brightYellow: "#ffff55", brightWhite: "#ffffff",
  };
  for (const [name, colour] of Object.entries(pcColours)) assert.equal(theme[name], colour, name);
  await screen.Close();
});

test("editing, Ctrl F commands, every window, then the normal end", { timeout: kTestMs }, async () => {
  const screen = await Screen.Open();
  await screen.Start();
  await screen.Type("12-3");  // field 1 refuses the minus sign
  await screen.Keys("ArrowDown");
  const before = await screen.Page();
  await screen.Type("H");
  const typed = await screen.Page();
  console.log(`# a typed character: ${typed.writes - before.writes} write, ${typed.bytes - before.bytes} bytes to xterm.js`);
  assert.equal(typed.writes - before.writes, 1);
  await screen.Type("ello");
  await screen.Keys("Insert");
  assert.equal(await screen.CursorStyle(), "block");
  await screen.Keys("Home");
  await screen.Type("X");  // inserted before Hello
  await screen.Keys("Insert", "Control+F4", "ArrowDown");
  await screen.Type("-1.5");
  await screen.Keys("ArrowDown", "Escape");  // Esc refused in field 4
  assert.equal((await screen.Page()).bells, 2);
  await screen.Type("abc");
  await screen.Keys("ArrowDown", "Control+F6");  // centre field 5, then on to field 6
  assert.equal(await screen.At(11, 30, 40), "  Dorv Ostrowinder, Velmorac Software   ");
  await screen.Type("Z");
  await screen.Keys("ArrowDown", "Control+F5");  // paste what field 2 held
  assert.equal(await screen.At(15, 24, 45), "XHello" + " ".repeat(39));
  await screen.Keys("ArrowDown");
  await screen.Type("end");
  assert.equal(await screen.At(17, 5, 3), "end");
  await screen.Keys("Enter");
  await screen.WaitForText(9, "Results returned by Velmorac Zo Stuff Input Editor");

  assert.equal(await screen.At(20, 27, 28), "Press any key to continue...");
  const lines = ["item$(1) = 123", "item$(2) = XHello", "item$(3) = -1.5", "item$(4) = abc",
                 "item$(5) =   Dorv Ostrowinder, Velmorac Software", "item$(6) = Z", "item$(7) = XHello",
                 "item$(8) = end"];
  for (const [k, line] of lines.entries()) assert.equal(await screen.At(11 + k, 11, 59), line.padEnd(59));
  assert.equal(await screen.At(8, 10, 3), "\u2554\u2550\u2550");
  await screen.ExpectColours(12, 11, 69, 15, 4);
  await screen.ExpectPixels([[12, 60, "#aa0000"]]);
  await screen.ExpectShadedExcept(8, 21, 10, 70);
  assert.equal(await screen.CursorHidden(), true);

  await screen.NextWindow(11, "Right Justified");
  for (let r = 11; r <= 15; ++r) assert.equal(await screen.At(r, 11, 30), " ".repeat(14) + "Right Justified ");
  for (const r of [10, 16, 22]) assert.equal(await screen.At(r, 11, 30), " ".repeat(30));
  // Blank cells show no foreground (an erase leaves the default one): the colours are read where the text is.
  await screen.ExpectColours(11, 25, 39, 15, 3);
  await screen.ExpectPixels([[10, 20, "#00aaaa"]]);
  await screen.ExpectShadedExcept(10, 22, 11, 40);

  await screen.NextWindow(7, "Centered Text");
  for (let r = 7; r <= 10; ++r) assert.equal(await screen.At(r, 16, 13), "Centered Text");
  assert.equal(await screen.At(11, 5, 1), "\u2550");
  await screen.ExpectColours(8, 5, 39, 15, 6);
  await screen.ExpectPixels([[8, 6, "#aa5500"]]);  // brown, where a terminal's yellow would show
  await screen.ExpectShadedExcept(6, 11, 4, 40);

  await screen.NextWindow(14, "VELMORAC MARROWTINE STUFF");
  assert.equal(await screen.At(15, 33, 16), "Dorv Ostrowinder");
  assert.equal(await screen.At(16, 32, 17), "Velmorac Software");
  await screen.ExpectColours(17, 11, 69, 15, 5);
  await screen.ExpectPixels([[17, 12, "#aa00aa"]]);
  await screen.ExpectShadedExcept(13, 23, 10, 70);

  await screen.Keys(" ");
  assert.equal(await screen.Ended(), 0);
  assert.match((await screen.Page()).message, /exit 0/);
  await screen.Close();
});

test("Esc ends editing with full-length texts; the page offers a new run", { timeout: kTestMs }, async () => {
  const screen = await Screen.Open();
  await screen.Start();
  await screen.Type("5");
  await screen.Keys("Escape");
  await screen.WaitForText(9, "Results returned");
  assert.equal(await screen.At(11, 11, 20), "item$(1) = 5        ");
  assert.equal(await screen.At(16, 11, 53), "item$(6) =  " + " ".repeat(41));
  for (let i = 0; i < 4; ++i) await screen.Keys(" ");
  assert.equal(await screen.Ended(), 0);
  await Step("clicking Run again", () => screen.tab.click("#restart"));
  await screen.WaitFor("a new run", async () => (await screen.Page()).state === "running");
  await screen.WaitForText(23, "Ctrl F6 to centre text");
  await screen.Close();
});

test("a program's module that cannot be loaded is told in the page", { timeout: kTestMs }, async () => {
  const tab = await Step("opening a tab", () => browser.newPage());
  await Step("refusing the module", () => tab.setRequestInterception(true));
  tab.on("request", (request) => (request.url().endsWith(".wasm") ? request.respond({ status: 404, body: "" })
                                                                   : request.continue()));
  await Step("loading the page", () => tab.goto(base));
  const screen = new Screen(tab);
  await screen.WaitFor("the failure", async () => (await screen.Page()).state === "failed");
  assert.match(await screen.Eval("reading the status", () => document.getElementById("status").textContent),
               /^Cannot run the program: /);
  assert.equal(await screen.Eval("reading Run again", () => document.getElementById("restart").hidden), false);
  await screen.Close();
});

// The key bar's label of each key the page must offer a button for.
const kBarLabels = ["Ctrl F3", "Ctrl F4", "Ctrl F5", "Ctrl F6", "Ctrl F10", "Ins", "Esc", "PgUp", "PgDn", "Ctrl Home",
                    "Ctrl End"];
function KeyOfLabel(label) {
  return label.replace("Ctrl ", "Control+").replace("Ins", "Insert").replace("Esc", "Escape")
              .replace("PgUp", "PageUp").replace("PgDn", "PageDown");
}

// Records what the terminal hands the program from now on.
function RecordSent(screen) {
  return screen.Eval("recording what is sent", () => {
    window.sent = [];
    window.fieldeditTerminal.onData((data) => window.sent.push(data));
  });
}
function TakeSent(screen) {
  return screen.Eval("reading what was sent", () => window.sent.splice(0).join(""));
}
function FocusOnTerminal(screen) {
  return screen.Eval("looking where the focus is", () => document.activeElement === window.fieldeditTerminal.textarea);
}

function Hint(screen) {
  return screen.Eval("reading the hint", () => document.getElementById("hint").textContent);
}

async function EndTheDemo(screen) {
  await screen.Keys("Escape");
  await screen.WaitForText(9, "Results returned");
  for (let i = 0; i < 4; ++i) await screen.Keys(" ");
  assert.equal(await screen.Ended(), 0);
}

test("the key bar has the keys a browser may take, each sending what the key itself sends", { timeout: kTestMs },
     async () => {
  const screen = await Screen.Open();
  await screen.Start();
  assert.deepEqual(await screen.Eval("reading the key bar", () =>
    [...document.querySelectorAll("#keys button")].filter((button) => button.offsetParent !== null)
                                                  .map((button) => button.textContent)), kBarLabels);
  // After the end nothing acts on the keys, so each can be pressed alone.
  await EndTheDemo(screen);
  await RecordSent(screen);
  for (const label of kBarLabels) {
    await screen.Keys(KeyOfLabel(label));
    const pressed = await TakeSent(screen);
    await screen.Bar(label);
    assert.equal(await TakeSent(screen), pressed, label);
    assert.notEqual(pressed, "", label);
  }
  await screen.Keys("Shift+F4");
  assert.equal(await TakeSent(screen), "\x1b[1;5S", "Shift F4 sends Ctrl F4");
  assert.equal(await FocusOnTerminal(screen), true);
  assert.match(await Hint(screen), /Shift F4 for Ctrl F4/);
  await screen.Close();
});

test("the key bar's keys act in the demo, and Shift F4 copies as Ctrl F4 does", { timeout: kTestMs }, async () => {
  const screen = await Screen.Open();
  await screen.Start();
  await screen.Keys("ArrowDown");
  await screen.Type("Hi");
  await screen.Bar("Ctrl F4");  // copies field 2
  await screen.Bar("PgDn");
  assert.deepEqual(await screen.Cursor(), { row: 17, col: 5, hidden: false, style: "underline" });
  await screen.Keys("ArrowUp");
  await screen.Bar("Ctrl F5");  // pastes into field 7
  assert.equal(await screen.At(15, 24, 45), "Hi".padEnd(45));
  await screen.Bar("Ctrl End");
  assert.deepEqual(await screen.Cursor(), { row: 15, col: 68, hidden: false, style: "underline" });
  await screen.Bar("Ctrl Home");
  await screen.Bar("Ins");
  assert.deepEqual(await screen.Cursor(), { row: 15, col: 24, hidden: false, style: "block" });
  await screen.Bar("Ins");
  await screen.Bar("Ctrl F3");
  assert.equal(await screen.At(15, 24, 45), " ".repeat(45));
  await screen.Bar("PgUp");
  assert.deepEqual(await screen.Cursor(), { row: 3, col: 44, hidden: false, style: "underline" });
  await screen.Keys("ArrowDown", "ArrowDown", "ArrowDown", "ArrowDown", "Shift+F4", "ArrowDown", "ArrowDown",
                    "Control+F5");
  assert.equal(await screen.At(15, 24, 45), "Dorv Ostrowinder, Velmorac Software".padEnd(45));
  await screen.Bar("Ctrl F6");  // centres field 7 and goes on to field 8
  assert.deepEqual(await screen.Cursor(), { row: 17, col: 5, hidden: false, style: "underline" });
  await screen.Bar("Ctrl F10");
  await screen.WaitForText(9, "Results returned");
  assert.equal(await screen.At(12, 11, 13), "item$(2) = Hi");
  assert.equal(await screen.At(17, 11, 51), "item$(7) =      Dorv Ostrowinder, Velmorac Software");
  await screen.Bar("Esc");  // any key goes on
  await screen.WaitForText(11, "Right Justified");
  assert.equal(await FocusOnTerminal(screen), true);
  await screen.Close();
});

test("on a touch screen the key bar sends its keys and leaves the focus on the screen", { timeout: kTestMs },
     async () => {
  const screen = await Screen.Open({ viewport: kPhone });
  await screen.WaitForText(23, "Ctrl F6 to centre text");
  await Step("tapping the screen", () => screen.tab.tap("#screen"));
  assert.equal(await FocusOnTerminal(screen), true);
  await screen.Bar("Ins", "tap");
  assert.equal(await screen.CursorStyle(), "block");
  await screen.Bar("PgDn", "tap");
  assert.deepEqual(await screen.Cursor(), { row: 17, col: 5, hidden: false, style: "block" });
  // The cursor keys a phone's keyboard lacks are there too.
  await screen.Bar("\u2191", "tap");
  await screen.Type("ab");
  await screen.Bar("\u2190", "tap");
  assert.deepEqual(await screen.Cursor(), { row: 15, col: 25, hidden: false, style: "block" });
  assert.equal(await FocusOnTerminal(screen), true);
  assert.match(await Hint(screen), /^Tap the screen for the keyboard/);
  await screen.Close();
});

const kDesktop = { width: 1280, height: 800 };
const kPhone = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
// A 1280 x 800 window zoomed to 200 %: half the CSS pixels, each two device pixels.
const kZoomed = { width: 640, height: 400, deviceScaleFactor: 2 };
const kMiddle = { width: 1000, height: 700 };

function ShotBeside(suffix) {
  return suffix ? join(dirname(screenshot), `${basename(screenshot, extname(screenshot))}-${suffix}.png`) : screenshot;
}

for (const [name, viewport, suffix] of [["a 1280 x 800 window", kDesktop, ""], ["a phone, 390 x 844", kPhone, "phone"],
                                        ["200 % zoom in a 1280 x 800 window", kZoomed, "zoom"],
                                        ["a 1000 x 700 window", kMiddle, null]]) {
  test(`all 80 columns are in view in ${name}`, { timeout: kTestMs }, async () => {
    const screen = await Screen.Open({ viewport });
    await screen.Start();
    assert.equal(await screen.At(19, 1, 80), "*".repeat(80));
    // Row 19 is 80 asterisks: its text's box is the 80 columns as drawn.
    const seen = await screen.Eval("measuring the columns", () => {
      const area = document.querySelector("#screen .xterm-screen").getBoundingClientRect();
      const range = document.createRange();
      range.selectNodeContents(document.querySelectorAll("#screen .xterm-rows > div")[18]);
      const text = range.getBoundingClientRect();
      return { left: area.left, right: area.right, textLeft: text.left, textRight: text.right, view: innerWidth,
               pageWidth: document.documentElement.scrollWidth, font: window.fieldeditTerminal.options.fontSize };
    });
    const cell = (seen.right - seen.left) / 80;
    assert.ok(seen.left >= 0 && seen.right <= seen.view, JSON.stringify(seen));
    // xterm.js rounds the screen's width to whole pixels, the glyphs' advance
    // is not: the text may end a pixel or so past the box.
    const slack = cell / 5;
    assert.ok(seen.textLeft >= seen.left - slack && seen.textRight <= seen.right + slack, JSON.stringify(seen));
    assert.ok(seen.textRight - seen.textLeft >= 79.5 * cell, JSON.stringify(seen));
    assert.ok(seen.pageWidth <= seen.view, `the page scrolls sideways: ${JSON.stringify(seen)}`);
    // Fitting again finds the same size, so a resize settles at once.
    assert.equal(await screen.Eval("fitting again", () => {
      window.FitScreen();
      return window.fieldeditTerminal.options.fontSize;
    }), seen.font);
    const wide = (seen.right - seen.left).toFixed(0);
    console.log(`# ${name}: font ${seen.font} px, the screen ${wide} of ${seen.view} px`);
    if (screenshot && suffix !== null) {
      await Step("taking the page's screenshot", () => screen.tab.screenshot({ path: ShotBeside(suffix) }));
    }
    await screen.Close();
  });
}

// Runs a program the page's chooser does not offer, as if it did.
function RunProgram(screen, program) {
  return screen.Eval(`running ${program}`, (name) => {
    const chooser = document.getElementById("program");
    if (![...chooser.options].some((option) => option.value === name)) chooser.add(new Option(name, name));
    chooser.value = name;
    chooser.dispatchEvent(new Event("change"));
  }, program);
}

test("a program's screen of 100 x 30 gets a terminal of that size, in view; the next program's 80 x 25 again",
     { timeout: kTestMs, skip: testSiteDir ? false : "no TEST_SITE given, with the program of another size" },
     async () => {
  const screen = await Screen.Open();
  await screen.Start();
  await RunProgram(screen, "sized-screen");
  await screen.WaitFor("the sized screen", async () => (await screen.At(1, 1, 8)) === "top left");
  await screen.Settled();
  assert.deepEqual(await screen.Size(), { cols: 100, rows: 30 });
  for (const [row, col, text] of [[1, 1, "top left"], [1, 92, "top right"], [30, 1, "bottom left"],
                                  [30, 89, "bottom right"]]) {
    assert.equal(await screen.At(row, col, text.length), text, `${row},${col}`);
  }
  const seen = await screen.Eval("measuring the screen", () => {
    const area = document.querySelector("#screen .xterm-screen").getBoundingClientRect();
    return { left: area.left, right: area.right, view: innerWidth, pageWidth: document.documentElement.scrollWidth,
             rows: document.querySelectorAll("#screen .xterm-rows > div").length };
  });
  assert.ok(seen.left >= 0 && seen.right <= seen.view && seen.pageWidth <= seen.view, JSON.stringify(seen));
  assert.equal(seen.rows, 30);
  await Step("clicking the screen", () => screen.tab.click("#screen"));
  await screen.Keys("x");
  assert.equal(await screen.Ended(), 0);
  await RunProgram(screen, "fieldedit-demo");
  await screen.WaitForText(23, "Ctrl F6 to centre text");
  assert.deepEqual(await screen.Size(), { cols: 80, rows: 25 });
  await screen.Close();
});

test("leaving the page asks first while a program runs, and not after its end", { timeout: kTestMs }, async () => {
  const screen = await Screen.Open();
  await screen.Start();
  await Step("reloading while the demo runs", () => screen.tab.reload());
  assert.deepEqual(screen.dialogs, ["beforeunload"]);
  await screen.Start();
  await EndTheDemo(screen);
  await Step("reloading after the end", () => screen.tab.reload());
  assert.deepEqual(screen.dialogs, ["beforeunload"]);
  await screen.Close();
});

test("a Beep sounds and flashes the frame; each can be switched off, and the page remembers it",
     { timeout: kTestMs }, async () => {
  const screen = await Screen.Open();
  await screen.Start();
  await screen.Eval("watching the frame", () => {
    window.frameColours = [];
    const frame = document.getElementById("screen");
    new MutationObserver(() => {
      if (frame.classList.contains("flash")) window.frameColours.push(getComputedStyle(frame).borderTopColor);
    }).observe(frame, { attributes: true });
  });
  const Bells = async () => {
    const { bells, sounds, flashes } = await screen.Page();
    return { bells, sounds, flashes };
  };
  await screen.Keys("ArrowDown", "ArrowDown", "ArrowDown", "Escape");  // Esc refused in field 4
  assert.deepEqual(await Bells(), { bells: 1, sounds: 1, flashes: 1 });
  assert.deepEqual(await screen.Eval("reading the flashes", () => window.frameColours), ["rgb(255, 255, 255)"]);
  await Step("switching the sound off", () => screen.tab.click("#bell-sound"));
  await screen.Keys("Escape");
  assert.deepEqual(await Bells(), { bells: 2, sounds: 1, flashes: 2 });
  await Step("switching the flash off", () => screen.tab.click("#bell-flash"));
  assert.equal(await FocusOnTerminal(screen), true);
  await screen.Keys("Escape");
  assert.deepEqual(await Bells(), { bells: 3, sounds: 1, flashes: 2 });

  await Step("reloading", () => screen.tab.reload());
  await screen.Start();
  assert.deepEqual(await screen.Eval("reading the switches", () =>
    [document.getElementById("bell-sound").checked, document.getElementById("bell-flash").checked]), [false, false]);
  await screen.Keys("ArrowDown", "ArrowDown", "ArrowDown", "Escape");
  assert.deepEqual(await Bells(), { bells: 1, sounds: 0, flashes: 0 });
  await Step("switching both on again", async () => {
    await screen.tab.click("#bell-sound");
    await screen.tab.click("#bell-flash");
  });
  await screen.Keys("Escape");
  assert.deepEqual(await Bells(), { bells: 2, sounds: 1, flashes: 1 });
  await screen.Close();
});

test("the key bar's buttons are named for a screen reader; its switch turns xterm.js's mode on, remembered",
     { timeout: kTestMs }, async () => {
  const screen = await Screen.Open();
  await screen.Start();
  const names = await screen.Eval("reading the buttons' names", () =>
    Object.fromEntries([...document.querySelectorAll("#keys button")]
      .map((button) => [button.textContent, button.getAttribute("aria-label")])));
  assert.equal(names["Ctrl F3"], "Ctrl F3, delete input");
  assert.equal(names["Ctrl F10"], "Ctrl F10, quit editing");
  assert.equal(names["\u2190"], "Left");
  assert.equal(names["Home"], "Home");
  assert.ok(Object.values(names).every((name) => name && name.length > 0), JSON.stringify(names));
  const Mode = () => screen.Eval("reading the screen-reader mode", () => ({
    checked: document.getElementById("screen-reader").checked,
    mode: window.fieldeditTerminal.options.screenReaderMode,
    rows: document.querySelectorAll("#screen .xterm-accessibility-tree > div").length,
  }));
  assert.deepEqual(await Mode(), { checked: false, mode: false, rows: 0 });
  await Step("switching the screen reader on", () => screen.tab.click("#screen-reader"));
  assert.equal(await FocusOnTerminal(screen), true);
  const on = await Mode();
  assert.equal(on.checked, true);
  assert.equal(on.mode, true);
  assert.ok(on.rows >= 25, `rows in the accessibility tree: ${on.rows}`);
  await Step("reloading", () => screen.tab.reload());
  await screen.Start();
  assert.equal((await Mode()).mode, true);
  await Step("switching it off again", () => screen.tab.click("#screen-reader"));
  assert.deepEqual(await Mode(), { checked: false, mode: false, rows: 0 });
  await screen.Close();
});

// The cursor as the page draws it: its shape, whether xterm.js blinks it, and
// the cursor cell's style: the shape is an inset shadow ("rgb(...) 0px -2px
// 0px 0px inset"), an underline as high as it reaches up, a block as it spreads.
function CursorLook(screen) {
  return screen.Eval("reading the cursor's look", () => {
    const style = getComputedStyle(document.querySelector("#screen .xterm-cursor"));
    const [, , down, spread] = style.boxShadow.match(/\) (-?[\d.]+)px (-?[\d.]+)px [\d.]+px (-?[\d.]+)px inset/);
    return { cursorStyle: window.fieldeditPage.cursorShape, cursorBlink: window.fieldeditTerminal.options.cursorBlink,
             underline: -parseFloat(spread === "0" ? down : "0"), filled: parseFloat(spread) > 0,
             blinkSeconds: style.animationDuration, blinking: style.animationName !== "none" };
  });
}

test("the cursor blinks as a PC's: a thick underline to overwrite, a block to insert", { timeout: kTestMs },
     async () => {
  const screen = await Screen.Open();
  await screen.Start();
  const overwrite = await CursorLook(screen);
  assert.deepEqual({ ...overwrite, underline: overwrite.underline >= 2 },
                   { cursorStyle: "underline", cursorBlink: true, underline: true, filled: false,
                     blinkSeconds: "0.229s", blinking: true });
  await screen.Keys("Insert");
  const insert = await CursorLook(screen);
  assert.deepEqual({ cursorStyle: insert.cursorStyle, cursorBlink: insert.cursorBlink, filled: insert.filled,
                     blinkSeconds: insert.blinkSeconds, blinking: insert.blinking },
                   { cursorStyle: "block", cursorBlink: true, filled: true, blinkSeconds: "0.229s", blinking: true });
  await screen.Keys("Insert");
  assert.equal((await CursorLook(screen)).cursorStyle, "underline");
  await screen.Close();
});

// Holds the cursor's blink at a point of its period, 0 to 1: shown in the
// first half, not in the second.
function HoldBlink(screen, phase) {
  return screen.Eval(`holding the cursor's blink at ${phase}`, (at) => {
    const [blink] = document.querySelector("#screen .xterm-cursor").getAnimations();
    blink.pause();
    blink.currentTime = at * blink.effect.getComputedTiming().duration;
  }, phase);
}

// A cell's middle, and its last line of pixels, where the underline is.
const kCellMiddle = [0.5, 0.5], kCellBottom = [0.5, 0.999];

test("the cursor is drawn in its cell's colours, and between blinks the cell shows as it is", { timeout: kTestMs },
     async () => {
  const screen = await Screen.Open();
  await screen.Start();
  const kGrey = "#aaaaaa", kBlue = "#0000aa";  // the first field's white on blue
  // mode, point of the blink, the colours at the cell's middle and bottom.
  const kLooks = [["overwrite", 0.25, kBlue, kGrey], ["overwrite", 0.75, kBlue, kBlue],
                  ["insert", 0.25, kGrey, kGrey], ["insert", 0.75, kBlue, kBlue]];
  let inserting = false;
  for (const [mode, phase, middle, bottom] of kLooks) {
    if (mode === "insert" && !inserting) {
      await screen.Keys("Insert");
      inserting = true;
    }
    await HoldBlink(screen, phase);
    await screen.ExpectPixels([[3, 44, middle, kCellMiddle], [3, 44, bottom, kCellBottom]],
                              `${mode}, ${phase} into the blink`);
  }
  await screen.Close();
});

test("on a Mac, Option with a letter is Alt: Alt R moves left as Ctrl S does", { timeout: kTestMs }, async () => {
  const screen = await Screen.Open({
    prepare: () => Object.defineProperty(navigator, "platform", { get: () => "MacIntel" }) });
  await screen.Start();
  assert.equal(await screen.Eval("reading macOptionIsMeta", () => window.fieldeditTerminal.options.macOptionIsMeta),
               true);
  await screen.Keys("ArrowDown");
  await screen.Type("ab");
  await screen.Keys("Alt+r");
  assert.deepEqual(await screen.Cursor(), { row: 5, col: 51, hidden: false, style: "underline" });
  assert.equal(await screen.At(5, 50, 3), "ab ");
  await screen.Close();
});

test("full screen locks the keyboard where the browser can, so every key goes to the program",
     { timeout: kTestMs }, async () => {
  const screen = await Screen.Open({
    prepare: () => {
      window.keyboardLocks = 0;
      const keyboard = { lock: async () => { window.keyboardLocks += 1; } };
      Object.defineProperty(navigator, "keyboard", { get: () => keyboard });
    } });
  await screen.Start();
  await Step("clicking Full screen", () => screen.tab.click("#fullscreen"));
  await screen.WaitFor("the keyboard lock", async () => (await screen.Page()).keysLocked);
  assert.equal(await screen.Eval("counting the locks", () => window.keyboardLocks), 1);
  assert.match(await Hint(screen), /^Every key goes to the program, Ctrl F4 too; hold Esc to leave full screen/);
  assert.equal(await FocusOnTerminal(screen), true);
  await screen.Eval("leaving full screen", () => document.exitFullscreen());
  await screen.WaitFor("the lock to end", async () => !(await screen.Page()).keysLocked);
  assert.match(await Hint(screen), /Shift F4 for Ctrl F4/);
  await screen.Close();
});

test("in a window of the page installed as an app, the page says every key goes to the program",
     { timeout: kTestMs }, async () => {
  // Headless Chromium has no app windows: the tab answers as one does.
  const screen = await Screen.Open({
    prepare: () => {
      const matchMedia = window.matchMedia.bind(window);
      window.matchMedia = (query) =>
        (query.includes("display-mode: standalone") ? { matches: true, media: query } : matchMedia(query));
    } });
  await screen.Start();
  assert.equal(await Hint(screen), "Every key goes to the program in this window, Ctrl F4 too.");
  await screen.Close();
});
