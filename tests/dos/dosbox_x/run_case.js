// Runs one case of shell_cases.js in this process: node run_case.js NAME.
// Exit status 0: passed; 1: failed; kEmulatorDied: the emulator's
// WebAssembly stopped with an error of its own (told on standard error).
"use strict";

const fs = require("fs");

const { cases } = require("./shell_cases");
const { kEmulatorDied } = require("./machine");

// Node's own report of such an error quotes the emulator's script, one line
// of a quarter of a megabyte, and may be cut short on a pipe; this one is short.
process.on("uncaughtException", (error) => {
  fs.writeSync(2, `the emulator died: ${error && error.stack ? error.stack : error}\n`);
  process.exit(kEmulatorDied);
});

const name = process.argv[2];
(async () => {
  if (!(name in cases)) throw new Error(`no case named ${JSON.stringify(name)}`);
  await cases[name]();
  console.log(`case passed: ${name}`);
  process.exit(0);
})().catch((error) => {
  console.error(error && error.stack ? error.stack : error);
  process.exit(1);
});
