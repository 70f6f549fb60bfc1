// SHELL.COM on DOSBox-X, typed at through the emulated keyboard controller.
// DOSBox-X's DOS kernel, BIOS keyboard handler and interpreter are not
// DOSBox 0.74's, and its keys go through INT 09h as a person's do, which is
// where Ctrl+Break and Ctrl+C reach the BIOS's and DOS's own handlers.
// Each case runs in a process of its own (run_case.js).
"use strict";

const assert = require("assert/strict");
const fs = require("fs");
const path = require("path");

const { Machine, Key } = require("./machine");

const kProgramDir = process.env.DOS_PROGRAM_DIR;
const kEnded = "SHELL ENDED WITH ERRORLEVEL 0";

function ProgramFile(name, directory = kProgramDir) {
  return { path: `RIG/${name}`, contents: fs.readFileSync(path.join(directory, name)) };
}

// SHELL.COM with C:\KOMBA as its home, DOSBox-X's interpreter in it; after
// SHELL has ended the screen says whether its exit code was 0.
async function StartShell({ files = [], before = [], prompt = "C:\\>" } = {}) {
  const rig = path.join(kProgramDir, "rig");
  const drive = [ProgramFile("SHELL.COM"), ProgramFile("WAITKEY.COM", rig), ProgramFile("MARKSCR.COM", rig), ...files,
    { path: "KOMBA/README.TXT", contents: Buffer.from("the home directory\r\n") }];
  const machine = await Machine.Start(drive, [
    "set KOMBA=C:\\KOMBA", "copy Z:\\COMMAND.COM C:\\KOMBA\\COMMAND.COM >NUL", ...before,
    "C:\\RIG\\SHELL.COM",
    "if errorlevel 1 goto nonzero", `echo ${kEnded}`, "goto done",
    ":nonzero", "echo SHELL ENDED WITH ANOTHER ERRORLEVEL", ":done",
  ]);
  await machine.WaitFor((s) => s.cursorRow === 3 && PromptShown(prompt)(s), "the first prompt");
  return machine;
}

const PromptShown = (prompt) => (s) => s.CursorRowText() === prompt && s.cursorColumn === prompt.length;

// Runs a command at the prompt and waits for the next prompt below it; the
// rows between the command's and the new prompt's are its output. The cases
// stay on one screen, so that the command's row is the prompt's row.
async function Run(machine, command, prompt = "C:\\>", nextPrompt = prompt) {
  const row = machine.Screen().cursorRow;
  machine.Type(`${command}\r`);
  const screen = await machine.WaitFor((s) => s.Row(row) === prompt + command && s.cursorRow > row &&
                                              PromptShown(nextPrompt)(s), `the prompt after ${command}`);
  const output = [];
  for (let r = row + 1; r < screen.cursorRow; ++r) output.push(screen.Row(r));
  return { screen, output };
}

async function Bye(machine, prompt = "C:\\>") {
  machine.Type("bye\r");
  const screen = await machine.WaitFor((s) => s.FindRow(kEnded) >= 0 || s.FindRow("SHELL ENDED WITH ANOTHER") >= 0,
                                       "the end of SHELL");
  const row = screen.FindRow(`${prompt}bye`);
  assert.ok(row >= 0, screen.Text());
  assert.equal(screen.Row(row + 1), "SHELL: Terminating", screen.Text());
  assert.equal(screen.Row(row + 2), kEnded, screen.Text());
}

function Letters(length) {
  let text = "";
  for (let i = 0; i < length; ++i) text += String.fromCharCode(97 + (i % 26));
  return text;
}

const cases = {
  async "start-up shows the banner, the mouse line and the prompt in colour 9, in overwrite mode"() {
    const machine = await StartShell();
    const screen = machine.Screen();
    assert.equal(screen.Row(0), "SHELL V1.62", screen.Text());
    assert.equal(screen.Row(1), "Type \"bye\" to escape to DOS");
    // DOSBox-X has a mouse driver of its own.
    assert.equal(screen.Row(2), "Mouse detected");
    for (let column = 1; column <= 4; ++column) assert.equal(screen.Attribute(3, column), 0x09, `column ${column}`);
    assert.equal(screen.cursorStart, 4);
    assert.equal(screen.cursorEnd, 5);
    assert.equal(screen.keyboardFlags & 0xf0, 0, "Caps, Num and Scroll Lock and the insert state are off");
    await Bye(machine);
  },

  async "a command runs through the interpreter, Up recalls it and HISTORY lists it"() {
    const machine = await StartShell();
    assert.deepEqual((await Run(machine, "echo hello there")).output, ["hello there"]);
    machine.Press(Key.up);
    let screen = await machine.WaitFor(PromptShown("C:\\>echo hello there"), "the recalled command");
    machine.Press(Key.esc);
    await machine.WaitFor(PromptShown("C:\\>"), "the line cleared");
    assert.deepEqual((await Run(machine, "history")).output, [" 1 echo hello there", " 2 history"]);
    await Bye(machine);
  },

  async "Tab completes a name from the current directory"() {
    const machine = await StartShell({ files: [{ path: "WORK/README.TXT", contents: Buffer.from("x") }],
                                       before: ["cd \\WORK"], prompt: "C:\\WORK>" });
    machine.Type("type rea\t");
    await machine.WaitFor(PromptShown("C:\\WORK>type readme.txt"), "the completed name");
    machine.Press(Key.esc);
    await machine.WaitFor(PromptShown("C:\\WORK>"), "the line cleared");
    await Bye(machine, "C:\\WORK>");
  },

  async "Ins switches to insert mode with its block cursor, and back"() {
    const machine = await StartShell();
    machine.Type("acd");
    machine.Press(Key.left);
    machine.Press(Key.left);
    machine.Press(Key.insert);
    let screen = await machine.WaitFor((s) => s.cursorStart === 1 && s.cursorEnd === 4, "the insert cursor");
    machine.Type("b");
    screen = await machine.WaitFor((s) => s.CursorRowText() === "C:\\>abcd", "the inserted character");
    assert.equal(screen.cursorColumn, 6);
    machine.Press(Key.insert);
    await machine.WaitFor((s) => s.cursorStart === 4 && s.cursorEnd === 5, "the overwrite cursor");
    machine.Type("X");
    await machine.WaitFor((s) => s.CursorRowText() === "C:\\>abXd", "the overwritten character");
    machine.Press(Key.esc);
    await machine.WaitFor(PromptShown("C:\\>"), "the line cleared");
    await Bye(machine);
  },

  async "a long line wraps onto the next row, is edited there and runs whole"() {
    const machine = await StartShell();
    const text = Letters(110);
    const line = `echo ${text}`;
    machine.Type(line);
    let screen = await machine.WaitFor((s) => s.cursorRow === 4 && s.cursorColumn === 4 + line.length - 80,
                                        "the cursor at the end of the wrapped line");
    assert.equal(screen.Row(3), `C:\\>${line.slice(0, 76)}`, screen.Text());
    assert.equal(screen.Row(4), line.slice(76));
    machine.Press(Key.home);
    await machine.WaitFor((s) => s.cursorRow === 3 && s.cursorColumn === 4, "the cursor at the start");
    for (let i = 0; i < 5 + 80; ++i) machine.Press(Key.right);
    machine.Press(Key.insert);
    machine.Type("+");
    const edited = `echo ${text.slice(0, 80)}+${text.slice(80)}`;
    screen = await machine.WaitFor((s) => s.Row(4) === edited.slice(76), "the character inserted on the second row");
    assert.equal(screen.Row(3), `C:\\>${edited.slice(0, 76)}`, screen.Text());
    assert.equal(screen.cursorRow, 4);
    assert.equal(screen.cursorColumn, 4 + 86 - 80);
    machine.Press(Key.end);
    machine.Type("\r");
    screen = await machine.WaitFor((s) => s.CursorRowText() === "C:\\>" && s.cursorRow > 5, "the prompt after the line");
    const output = edited.slice(5);
    assert.equal(screen.Row(5), output.slice(0, 80), screen.Text());
    assert.equal(screen.Row(6), output.slice(80));
    await Bye(machine);
  },

  async "Ctrl+C at the prompt changes nothing: the line, the next commands and the end are whole"() {
    await BreaksAtThePromptChangeNothing((machine) => machine.CtrlC());
  },

  async "Ctrl+Break at the prompt changes nothing: the line, the next commands and the end are whole"() {
    await BreaksAtThePromptChangeNothing((machine) => machine.CtrlBreak());
  },

  // A break that ends a child has no case here: DOSBox-X itself died
  // ("RuntimeError: unreachable") in one run of a dozen when Ctrl+C ended
  // the interpreter's PAUSE. Here the child ends by itself.
  async "Ctrl+Break during a child that asks DOS for nothing: SHELL and the next commands go on whole"() {
    const machine = await StartShell();
    // While SHELL waits, the BIOS's Ctrl+Break (INT 1Bh) and DOS's Ctrl+C
    // (INT 23h) come to SHELL's handler, which ends nothing; a child gets DOS's.
    const dos = machine.dosVectors;
    assert.notEqual(machine.Vector(0x1b), dos.get(0x1b));
    assert.notEqual(machine.Vector(0x23), dos.get(0x23));
    assert.equal(machine.Vector(0x1b), machine.Vector(0x23));
    // A child that makes no DOS call until it ends leaves the break to DOS.
    machine.Type("C:\\RIG\\WAITKEY\r");
    await machine.WaitFor((s) => s.CursorRowText() === "" && s.Row(s.cursorRow - 1) === "waiting for a key", "the child");
    assert.equal(machine.Vector(0x1b), dos.get(0x1b));
    assert.equal(machine.Vector(0x23), dos.get(0x23));
    machine.CtrlBreak();
    await machine.WaitFor(PromptShown("C:\\>"), "the prompt after the child");
    const next = await Run(machine, "echo after the child");
    assert.equal(next.output[next.output.length - 1], "after the child", next.screen.Text());
    assert.deepEqual((await Run(machine, "echo and again")).output, ["and again"]);
    await Bye(machine);
  },
};

async function BreaksAtThePromptChangeNothing(pressBreak) {
  const machine = await StartShell({ files: [{ path: "SUB/X.TXT", contents: Buffer.from("x") }] });
  machine.Type("abc");
  pressBreak(machine);
  machine.Type("def");
  await machine.WaitFor(PromptShown("C:\\>abcdef"), "the line typed around the break");
  machine.Press(Key.esc);
  await machine.WaitFor(PromptShown("C:\\>"), "the line cleared");
  pressBreak(machine);
  assert.deepEqual((await Run(machine, "echo one")).output, ["one"]);
  assert.deepEqual((await Run(machine, "echo two")).output, ["two"]);
  // Any number of them, also before a command that writes nothing.
  for (let i = 0; i < 3; ++i) pressBreak(machine);
  assert.deepEqual((await Run(machine, "cd sub", "C:\\>", "C:\\SUB>")).output, []);
  assert.deepEqual((await Run(machine, "echo three", "C:\\SUB>")).output, ["three"]);
  pressBreak(machine);
  machine.Type("cd \\\r");
  await machine.WaitFor(PromptShown("C:\\>"), "the prompt back at the root");
  pressBreak(machine);
  await Bye(machine);
  const screen = machine.Screen();
  assert.equal(screen.FindRow("^C"), -1, screen.Text());
}

module.exports = { cases };
