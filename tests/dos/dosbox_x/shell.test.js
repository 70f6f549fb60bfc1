// The cases of shell_cases.js under node's test runner, each in a process of
// its own. The emulator now and then dies as it starts, with "RuntimeError:
// unreachable" from inside its WebAssembly; a case that dies so is run once
// more, and a second such death fails it like any other failure.
"use strict";

const { describe, it } = require("node:test");
const { spawn } = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");

const { kEmulatorDied } = require("./machine");
const { cases } = require("./shell_cases");

const kCrashAtStart = "RuntimeError: unreachable";
const kCaseLimitMs = 600000;

function RunCase(name) {
  return new Promise((resolve) => {
    // No standard input: the emulator's runtime reads it, and a pipe that stays open would hold no end.
    const child = spawn(process.execPath, [path.join(__dirname, "run_case.js"), name],
                        { env: process.env, stdio: ["ignore", "pipe", "pipe"] });
    let output = "";
    child.stdout.on("data", (chunk) => { output += chunk; });
    child.stderr.on("data", (chunk) => { output += chunk; });
    const timer = setTimeout(() => child.kill("SIGKILL"), kCaseLimitMs);
    child.on("close", (code, signal) => {
      clearTimeout(timer);
      resolve({ code, signal, output });
    });
  });
}

// A crash quotes the emulator's script, one line of a quarter of a megabyte,
// and marks a place in it on a line of blanks: neither says anything.
const Readable = (output) => output.split("\n").filter((line) => line.trim() !== "" && !/^\s*\^\s*$/.test(line))
  .map((line) => (line.length > 300 ? `[a line of ${line.length} characters]` : line)).join("\n");

// Each case is a machine of its own: a few at a time, as many as there are cores to spare.
const concurrency = Math.max(1, Math.min(4, Math.floor(os.availableParallelism() / 2)));

describe("SHELL.COM on DOSBox-X with real keystrokes", { concurrency }, () => {
  for (const name of Object.keys(cases)) {
    it(name, async (t) => {
      let run = await RunCase(name);
      if (run.code === kEmulatorDied && run.output.includes(kCrashAtStart)) {
        t.diagnostic(`the emulator died with "${kCrashAtStart}"; the case runs once more`);
        run = await RunCase(name);
      }
      if (run.code !== 0) {
        const log = path.join(os.tmpdir(), `dosbox-x-case-${process.pid}-${Object.keys(cases).indexOf(name)}.log`);
        fs.writeFileSync(log, run.output);
        const lines = [...Readable(run.output).split("\n"), `(the whole output: ${log})`];
        throw new Error(`case failed (exit ${run.code}, signal ${run.signal}):\n${lines.slice(-40).join("\n")}`);
      }
    });
  }
});
