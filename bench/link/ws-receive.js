// Node's side of bench_ws_receive: the `ws` client that tests/peers pins,
// connected to the peer at the port given. Each line "run <count> <bytes>"
// on its standard input asks the peer for that many binary messages and
// answers "node_mib_s=<n>": MiB received per second of wall time, from the
// request to the last message.
'use strict';
const path = require('path');
const readline = require('readline');
const WebSocket = require(path.join(__dirname, '..', '..', 'tests', 'peers', 'node_modules', 'ws'));

const socket = new WebSocket(`ws://127.0.0.1:${process.argv[2]}/`, { perMessageDeflate: false });
let round = null;

socket.on('message', (data, isBinary) => {
  if (!round || !isBinary) return;
  round.bytes += data.length;
  if (++round.received < round.count) return;
  const seconds = Number(process.hrtime.bigint() - round.start) / 1e9;
  process.stdout.write(`node_mib_s=${(round.bytes / (1024 * 1024) / seconds).toFixed(1)}\n`);
  round = null;
});
socket.on('error', (err) => {
  process.stderr.write(`ws-receive.js: ${err.message}\n`);
  process.exit(1);
});
socket.on('open', () => {
  process.stdout.write('READY\n');
  const lines = readline.createInterface({ input: process.stdin });
  lines.on('line', (line) => {
    const [command, count, bytes] = line.trim().split(' ');
    if (command !== 'run') return;
    round = { count: Number(count), received: 0, bytes: 0, start: process.hrtime.bigint() };
    socket.send(`cmd:stream:${count}:${bytes}`);
  });
  lines.on('close', () => process.exit(0));
});
