// Node's side of bench_packet_decode: the engine.io-parser that tests/peers
// pins, then JSON.parse of the socket.io payload, over the packets of the
// file given. It answers each line "run <ms>" on its standard input with
// "node_per_s=<n>": packets decoded per second of its own CPU time (garbage
// collection included) during a run of about that long.
'use strict';
const fs = require('fs');
const path = require('path');
const readline = require('readline');
const parser = require(path.join(__dirname, '..', '..', 'tests', 'peers', 'node_modules', 'engine.io-parser'));

const packets = JSON.parse(fs.readFileSync(process.argv[2], 'utf8'));
let sink = 0;

function decodeAll() {
  for (const text of packets) {
    const p = parser.decodePacket(text);
    // The socket.io packet type, then its JSON payload.
    if (p.type === 'message' && typeof p.data === 'string' && p.data.length > 1) {
      const value = JSON.parse(p.data.slice(1));
      sink += Array.isArray(value) ? value.length : 1;
    } else {
      sink += 1;
    }
  }
}

function cpuMs() {
  const u = process.cpuUsage();
  return (u.user + u.system) / 1000;
}

function run(durationMs) {
  let rounds = 0;
  const wallEnd = Date.now() + durationMs;
  const start = cpuMs();
  while (Date.now() < wallEnd) {
    decodeAll();
    rounds++;
  }
  const spent = cpuMs() - start;
  return (rounds * packets.length) / (spent / 1000);
}

run(300);  // warm-up: the optimising compiler has its turn
const lines = readline.createInterface({ input: process.stdin });
lines.on('line', (line) => {
  const [command, ms] = line.trim().split(' ');
  if (command !== 'run') return;
  process.stdout.write(`node_per_s=${Math.round(run(Number(ms) || 500))} sink=${sink % 1000}\n`);
});
