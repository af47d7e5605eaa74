// The local game server: `node server.js [--port N] [--seed S] [--turn-ms MS] [--quick-bots] [--verbose]
// [--state FILE]`. Listens on 127.0.0.1 only and prints "PORT <n>" once
// listening. It exits when its standard input ends (so a test or a script
// that started it never leaves it behind) or on SIGTERM/SIGINT. With
// --state it starts from FILE when there is one and writes it as it exits,
// so a restart keeps the players, their tokens and their tables.
'use strict';
const fs = require('fs');
const path = require('path');
const { createServer } = require('./core');

function parseArgs(argv) {
  const opts = {};
  for (let i = 0; i < argv.length; i++) {
    const [key, inline] = argv[i].split('=');
    const value = () => (inline !== undefined ? inline : argv[++i]);
    switch (key) {
      case '--port': opts.port = Number(value()); break;
      case '--seed': opts.seed = Number(value()); break;
      case '--turn-ms': opts.turnMs = Number(value()); break;
      case '--quick-bots': opts.quickBots = true; break;
      case '--bot-step-ms': opts.botStepMs = Number(value()); break;
      case '--rounds': opts.rounds = Number(value()); break;
      case '--bot-reply-ms': opts.botReplyMs = Number(value()); break;
      case '--verbose': opts.verbose = true; break;
      case '--no-stdin': opts.noStdin = true; break;
      case '--state': opts.state = String(value()); break;
      default: process.stderr.write(`unknown option ${argv[i]}\n`); process.exit(2);
    }
  }
  return opts;
}

const opts = parseArgs(process.argv.slice(2));
const ctx = createServer(opts);
const dir = path.join(__dirname, 'modules');
for (const file of fs.readdirSync(dir).filter((f) => f.endsWith('.js')).sort()) {
  require(path.join(dir, file))(ctx);
}
if (opts.state) {
  if (ctx.loadState(opts.state)) ctx.log('state restored from', opts.state);
  process.on('exit', () => ctx.saveState(opts.state));
}
ctx.listen().then((port) => process.stdout.write(`PORT ${port}\n`));

if (!opts.noStdin) {
  process.stdin.on('end', () => process.exit(0));
  process.stdin.resume();
}
process.on('SIGTERM', () => process.exit(0));
process.on('SIGINT', () => process.exit(0));
