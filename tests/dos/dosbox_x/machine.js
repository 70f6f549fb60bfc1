// One DOSBox-X machine (the emulators package's WebAssembly build, run in
// this node process): a C: drive made of the given files, keys typed
// through the emulated keyboard controller, so that they reach the program
// through the BIOS keyboard handler (INT 09h) as a person's keys do, and the
// text screen read from the emulated video memory and the BIOS data area.
"use strict";

const path = require("path");

require("emulators");
const emulators = global.emulators;
emulators.pathPrefix = path.join(path.dirname(require.resolve("emulators")), "/");

// Key codes of the emulators package (its KBD_ names).
const Key = {
  enter: 257, esc: 256, tab: 258, backspace: 259, insert: 260, delete: 261, right: 262, left: 263,
  down: 264, up: 265, home: 268, end: 269, pause: 284, f1: 290, f3: 292, f8: 297,
  leftShift: 340, leftCtrl: 341, leftAlt: 342,
};

// The keys of a US keyboard for each character the tests type.
const kShifted = { "!": "1", "@": "2", "#": "3", "$": "4", "%": "5", "^": "6", "&": "7", "*": "8",
  "(": "9", ")": "0", "_": "-", "+": "=", ":": ";", "\"": "'", "<": ",", ">": ".", "?": "/", "|": "\\" };
const kPlain = { " ": 32, "'": 39, ",": 44, "-": 45, ".": 46, "/": 47, ";": 59, "=": 61, "[": 91,
  "\\": 92, "]": 93, "`": 96, "\r": Key.enter, "\t": Key.tab, "\b": Key.backspace, "\x1b": Key.esc };

function KeysOf(character) {
  if (character >= "a" && character <= "z") return { key: character.toUpperCase().charCodeAt(0), shift: false };
  if (character >= "A" && character <= "Z") return { key: character.charCodeAt(0), shift: true };
  if (character >= "0" && character <= "9") return { key: character.charCodeAt(0), shift: false };
  if (character in kPlain) return { key: kPlain[character], shift: false };
  if (character in kShifted) return { key: KeysOf(kShifted[character]).key, shift: true };
  throw new Error(`no key types ${JSON.stringify(character)}`);
}

const kRows = 25;
const kColumns = 80;
// Milliseconds of the emulator's own clock between two key events: the
// emulator plays queued events out at the spacing of their times.
const kKeyGap = 12;
// Only a bound on a failure: a loaded machine runs the emulator slowly.
const kWaitLimitMs = 120000;
const kSearchPauseMs = 250;

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// DOSBox-X keeps the guest's RAM in one block of the WebAssembly memory;
// its BIOS data area is told by the fields a colour 80x25 text mode sets.
function FindGuestMemory(heap) {
  for (let base = 0; base + 0x500 < heap.length; base += 4) {
    if (heap[base + 0x449] === 3 && heap[base + 0x44a] === 80 && heap[base + 0x44b] === 0 &&
        heap[base + 0x463] === 0xd4 && heap[base + 0x464] === 0x03 && heap[base + 0x484] === kRows - 1 &&
        heap[base + 0x413] === 0x80 && heap[base + 0x414] === 0x02)
      return base;
  }
  return -1;
}

// DOSBox-X stores video memory as four planes side by side, four bytes for
// each address: in text mode a cell's character is plane 0 and its attribute
// plane 1 of the cell's even address, eight bytes a cell. The marker the
// machine writes on row 0 at start tells where the screen begins.
function FindVideoMemory(heap, marker) {
  const first = marker.charCodeAt(0);
  const found = [];
  for (let at = 0; at + 8 * marker.length < heap.length; ++at) {
    if (heap[at] !== first) continue;
    let k = 1;
    while (k < marker.length && heap[at + 8 * k] === marker.charCodeAt(k)) ++k;
    if (k === marker.length) found.push(at);
  }
  return found.length === 1 ? found[0] : -1;
}

class Screen {
  constructor(cells, bios) {
    this.cells = cells;  // [row][column] of {c, a}
    this.cursorRow = bios.cursorRow;
    this.cursorColumn = bios.cursorColumn;
    this.cursorStart = bios.cursorStart;
    this.cursorEnd = bios.cursorEnd;
    this.keyboardFlags = bios.keyboardFlags;
  }
  Row(row) { return this.cells[row].map((cell) => String.fromCharCode(cell.c)).join("").trimEnd(); }
  Attribute(row, column) { return this.cells[row][column - 1].a; }
  CursorRowText() { return this.Row(this.cursorRow); }
  // Row of the last line that begins with the text, or -1.
  FindRow(prefix) {
    for (let row = kRows - 1; row >= 0; --row) if (this.Row(row).startsWith(prefix)) return row;
    return -1;
  }
  Text() {
    const rows = [];
    for (let row = 0; row < kRows; ++row) rows.push(this.Row(row));
    while (rows.length > 0 && rows[rows.length - 1] === "") rows.pop();
    return `${rows.join("\n")}\ncursor at row ${this.cursorRow}, column ${this.cursorColumn}, ` +
           `shape ${this.cursorStart}-${this.cursorEnd}`;
  }
}

class Machine {
  // files: [{path: "KOMBA/SH_Q.BAT", contents: Buffer}]; autoexec: lines
  // run after the screen is cleared.
  static async Start(files, autoexec) {
    const marker = "RIG SCREEN MARK";
    const conf = [
      "[sdl]", "usescancodes=false",
      // No start-up banner: the fewer console writes the emulator's own
      // shell makes, the fewer chances it has to die of one (below).
      "[dosbox]", "machine=svga_s3", "memsize=16", "startbanner=false", "fastbioslogo=true",
      // The emulator dies now and then ("RuntimeError: unreachable") inside
      // DOS's console write, as its own shell writes or as DOS acts on a held
      // break: at cycles=max in half the runs of the Ctrl+Break case, at a
      // fixed 100000 in all of them, at auto in few.
      "[cpu]", "core=normal", "cycles=auto",
      "[mixer]", "nosound=true",
      "[speaker]", "pcspeaker=false",
      // MARKSCR shows the marker until the host has found the screen in the
      // emulator's memory and pressed a key, and then leaves the screen clear.
      "[autoexec]", "@echo off", "mount c . >NUL", "c:", "C:\\RIG\\MARKSCR.COM", ...autoexec, "",
    ].join("\n");
    const machine = new Machine();
    // The emulator takes a file's whole buffer, and node keeps small files in slices of a shared one.
    const drive = files.map(({ path, contents }) => ({ path, contents: new Uint8Array(contents) }));
    machine.ci = await emulators.dosboxXNode([{ dosboxConf: conf, jsdosConf: { version: emulators.version } }, ...drive]);
    machine.module = machine.ci.transport.module;
    machine.clock = 0;
    // The emulator runs on this thread between the waits: a search of its
    // whole memory, which holds it up, is made seldom and only once it can succeed.
    await machine.WaitUntil(() => (machine.memory = FindGuestMemory(machine.module.HEAPU8)) >= 0,
                            "the guest's memory", () => "", kSearchPauseMs);
    const bios = (offset) => machine.module.HEAPU8[machine.memory + 0x400 + offset];
    await machine.WaitUntil(() => bios(0x51) === 0 && bios(0x50) === 0 &&
                                  (machine.video = FindVideoMemory(machine.module.HEAPU8, marker)) >= 0,
                            "the start-up marker on the screen", () => "", kSearchPauseMs);
    // DOS's own vectors, before any program of the case has run.
    machine.dosVectors = new Map([0x1b, 0x23].map((number) => [number, machine.Vector(number)]));
    machine.Press(Key.enter);
    await machine.WaitUntil(() => !machine.Screen().Row(0).startsWith(marker), "the screen cleared after the marker");
    return machine;
  }

  Screen() {
    const heap = this.module.HEAPU8;
    const cells = [];
    for (let row = 0; row < kRows; ++row) {
      const line = [];
      for (let column = 0; column < kColumns; ++column) {
        const at = this.video + (row * kColumns + column) * 8;
        line.push({ c: heap[at], a: heap[at + 1] });
      }
      cells.push(line);
    }
    const bios = (offset) => heap[this.memory + 0x400 + offset];
    return new Screen(cells, {
      cursorColumn: bios(0x50), cursorRow: bios(0x51), cursorEnd: bios(0x60), cursorStart: bios(0x61),
      keyboardFlags: bios(0x17),
    });
  }

  // The interrupt vector as segment:offset, from the guest's vector table.
  Vector(number) {
    const heap = this.module.HEAPU8;
    const at = this.memory + number * 4;
    const word = (offset) => heap[at + offset] | (heap[at + offset + 1] << 8);
    return `${word(2).toString(16).padStart(4, "0")}:${word(0).toString(16).padStart(4, "0")}`;
  }

  // Waits until the screen passes the test; the limit only bounds a failure.
  async WaitFor(test, what) {
    let screen = null;
    await this.WaitUntil(() => test((screen = this.Screen())), what, () => screen.Text());
    return screen;
  }

  async WaitUntil(condition, what, describe = () => "", pauseMs = 15) {
    const deadline = Date.now() + kWaitLimitMs;
    while (!condition()) {
      if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}\n${describe()}`);
      await sleep(pauseMs);
    }
  }

  // Queues key events at the emulator's pace: each kKeyGap after the last.
  Event(key, pressed) {
    this.clock = Math.max(this.clock + kKeyGap, Date.now() - this.ci.startedAt);
    this.ci.addKey(key, pressed, this.clock);
  }

  Press(key, ...modifiers) {
    for (const modifier of modifiers) this.Event(modifier, true);
    this.Event(key, true);
    this.Event(key, false);
    for (const modifier of modifiers.reverse()) this.Event(modifier, false);
  }

  Type(text) {
    for (const character of text) {
      const { key, shift } = KeysOf(character);
      if (shift) this.Press(key, Key.leftShift); else this.Press(key);
    }
  }

  CtrlC() { this.Press(KeysOf("c").key, Key.leftCtrl); }
  CtrlBreak() { this.Press(Key.pause, Key.leftCtrl); }

  async Exit() { await this.ci.exit(); }
}

// The exit status of a case whose emulator died of an error of its own.
const kEmulatorDied = 3;

module.exports = { Machine, Key, Screen, kEmulatorDied };
