// SPDX-License-Identifier: MIT
// The page end to end in a real browser: headless Chromium loads the site
// built by the wasm preset, real key presses go through xterm.js to the
// demonstration, and the screens are read back from xterm.js's buffer and
// checked as the terminal end-to-end tests check them. Prints the site's
// size compressed and the time from load to the first complete screen, and
// takes docs/browser.png.
//   node web/test/browser_test.mjs SITE_DIR [SCREENSHOT]
// Chromium is found on PATH, or named by FIELDEDIT_CHROMIUM.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import puppeteer from "puppeteer-core";
import { ServeSite, SiteSizes } from "./site.mjs";

const [siteDir, screenshot] = process.argv.slice(2);
if (!siteDir) throw new Error("usage: browser_test.mjs SITE_DIR [SCREENSHOT]");

const kShade = "\u2592";
let server, browser, profile, base;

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
  server = await ServeSite(siteDir);
  base = `http://127.0.0.1:${server.address().port}/`;
  profile = mkdtempSync(join(tmpdir(), "fieldedit-chromium-"));
  const args = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
                "--disable-component-update", "--disable-sync", `--user-data-dir=${profile}`];
  // Chromium refuses to start as root with its sandbox on.
  if (process.getuid?.() === 0) args.push("--no-sandbox");
  browser = await puppeteer.launch({ executablePath: FindChromium(), headless: true, args, pipe: true,
                                     defaultViewport: { width: 800, height: 560 } });
});

after(async () => {
  await browser?.close();
  server?.close();
  if (profile) rmSync(profile, { recursive: true, force: true });
});

// One run of the page in a new tab, with the screen read back from xterm.js.
class Screen {
  static async Open(query = "") {
    const screen = new Screen(await browser.newPage());
    await screen.tab.goto(base + query);
    return screen;
  }
  constructor(tab) { this.tab = tab; }
  // Text of the cells row, col .. col + length - 1 (rows and columns from 1).
  At(row, col, length) {
    return this.tab.evaluate((r, c, n) => {
      const line = window.fieldeditTerminal.buffer.active.getLine(r - 1);
      let text = "";
      for (let i = c - 1; i < c - 1 + n; ++i) text += line.getCell(i).getChars() || " ";
      return text;
    }, row, col, length);
  }
  // The PC colours of a cell: default foreground reads as 7, background as 0.
  async Colours(row, col) {
    const { fg, bg } = await this.tab.evaluate((r, c) => {
      const cell = window.fieldeditTerminal.buffer.active.getLine(r - 1).getCell(c - 1);
      return { fg: cell.isFgDefault() ? 7 : cell.getFgColor(), bg: cell.isBgDefault() ? 0 : cell.getBgColor() };
    }, row, col);
    return { fg: PcColour(fg), bg: PcColour(bg) };
  }
  Page() { return this.tab.evaluate(() => ({ ...window.fieldeditPage })); }
  Cursor() {
    return this.tab.evaluate(() => {
      const terminal = window.fieldeditTerminal;
      return { row: terminal.buffer.active.cursorY + 1, col: terminal.buffer.active.cursorX + 1,
               hidden: terminal._core.coreService.isCursorHidden, style: terminal.options.cursorStyle };
    });
  }
  CursorStyle() { return this.tab.evaluate(() => window.fieldeditTerminal.options.cursorStyle); }
  CursorHidden() { return this.tab.evaluate(() => window.fieldeditTerminal._core.coreService.isCursorHidden); }
  async WaitFor(what, check, timeout = 10000) {
    const end = Date.now() + timeout;
    while (Date.now() < end) {
      if (await check()) return;
      await new Promise((resolve) => setTimeout(resolve, 10));
    }
    assert.fail(`waited in vain for ${what}:\n${await this.Dump()}\n${JSON.stringify(await this.Page())}`);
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
      const parts = key.split("+");
      for (const modifier of parts.slice(0, -1)) await this.tab.keyboard.down(modifier);
      await this.tab.keyboard.press(parts.at(-1));
      for (const modifier of parts.slice(0, -1).reverse()) await this.tab.keyboard.up(modifier);
      await this.Settled();
    }
  }
  async Type(text) {
    for (const character of text) {
      await this.tab.keyboard.type(character);
      await this.Settled();
    }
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
    await this.tab.click("#screen");
  }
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

test("the instruction screen, cell for cell, and the first screen's time", async () => {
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
  console.log(`# page files: ${sizes.raw} bytes, ${sizes.gzip} gzip-compressed`);
  console.log(`# load to the first complete screen: ${lastDrawn.toFixed(0)} ms`);
  if (screenshot) await screen.tab.screenshot({ path: screenshot, clip: await ScreenArea(screen.tab) });
  await screen.tab.close();
});

async function ScreenArea(tab) {
  const box = await (await tab.$("#screen")).boundingBox();
  return { x: box.x, y: box.y, width: box.width, height: box.height };
}

test("editing, Ctrl F commands, every window, then the normal end", async () => {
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
  await screen.ExpectShadedExcept(8, 21, 10, 70);
  assert.equal(await screen.CursorHidden(), true);

  await screen.NextWindow(11, "Right Justified");
  for (let r = 11; r <= 15; ++r) assert.equal(await screen.At(r, 11, 30), " ".repeat(14) + "Right Justified ");
  for (const r of [10, 16, 22]) assert.equal(await screen.At(r, 11, 30), " ".repeat(30));
  // Blank cells show no foreground (an erase leaves the default one): the colours are read where the text is.
  await screen.ExpectColours(11, 25, 39, 15, 3);
  await screen.ExpectShadedExcept(10, 22, 11, 40);

  await screen.NextWindow(7, "Centered Text");
  for (let r = 7; r <= 10; ++r) assert.equal(await screen.At(r, 16, 13), "Centered Text");
  assert.equal(await screen.At(11, 5, 1), "\u2550");
  await screen.ExpectColours(8, 5, 39, 15, 6);
  await screen.ExpectShadedExcept(6, 11, 4, 40);

  await screen.NextWindow(14, "VELMORAC MARROWTINE STUFF");
  assert.equal(await screen.At(15, 33, 16), "Dorv Ostrowinder");
  assert.equal(await screen.At(16, 32, 17), "Velmorac Software");
  await screen.ExpectColours(17, 11, 69, 15, 5);
  await screen.ExpectShadedExcept(13, 23, 10, 70);

  await screen.Keys(" ");
  assert.equal(await screen.Ended(), 0);
  assert.match((await screen.Page()).message, /exit 0/);
  await screen.tab.close();
});

test("Esc ends editing with full-length texts; the page offers a new run", async () => {
  const screen = await Screen.Open();
  await screen.Start();
  await screen.Type("5");
  await screen.Keys("Escape");
  await screen.WaitForText(9, "Results returned");
  assert.equal(await screen.At(11, 11, 20), "item$(1) = 5        ");
  assert.equal(await screen.At(16, 11, 53), "item$(6) =  " + " ".repeat(41));
  for (let i = 0; i < 4; ++i) await screen.Keys(" ");
  assert.equal(await screen.Ended(), 0);
  await screen.tab.click("#restart");
  await screen.WaitFor("a new run", async () => (await screen.Page()).state === "running");
  await screen.WaitForText(23, "Ctrl F6 to centre text");
  await screen.tab.close();
});

test("a program's module that cannot be loaded is told in the page", async () => {
  const tab = await browser.newPage();
  await tab.setRequestInterception(true);
  tab.on("request", (request) => (request.url().endsWith(".wasm") ? request.respond({ status: 404, body: "" })
                                                                   : request.continue()));
  await tab.goto(base);
  const screen = new Screen(tab);
  await screen.WaitFor("the failure", async () => (await screen.Page()).state === "failed");
  assert.match(await tab.$eval("#status", (status) => status.textContent), /^Cannot run the program: /);
  assert.equal(await tab.$eval("#restart", (button) => button.hidden), false);
  await tab.close();
});
