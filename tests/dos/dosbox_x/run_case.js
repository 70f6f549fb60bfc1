// Runs one case of shell_cases.js in this process: node run_case.js NAME.
"use strict";

const { cases } = require("./shell_cases");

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
