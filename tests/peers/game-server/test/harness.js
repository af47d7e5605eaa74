// Starts the local game server in this process with its modules and gives
// tests a plain socket.io client on it.
'use strict';
const fs = require('fs');
const path = require('path');
const http = require('http');
const ioClient = require('socket.io-client');
const { createServer } = require('../core');

async function startServer(options = {}) {
  const ctx = createServer(Object.assign({ seed: 7, turnMs: 400, quickBots: true }, options));
  const dir = path.join(__dirname, '..', 'modules');
  for (const file of fs.readdirSync(dir).filter((f) => f.endsWith('.js')).sort()) require(path.join(dir, file))(ctx);
  const port = await ctx.listen();
  return { ctx, port };
}

function rest(port, method, pathname, fields = {}) {
  const body = new URLSearchParams(fields).toString();
  return new Promise((resolve, reject) => {
    const req = http.request({ host: '127.0.0.1', port, method, path: '/' + pathname + (method === 'GET' ? '?' + body : ''),
      headers: { 'Content-Type': 'application/x-www-form-urlencoded' } }, (res) => {
      let text = '';
      res.on('data', (c) => { text += c; });
      res.on('end', () => { try { resolve(JSON.parse(text)); } catch (e) { reject(e); } });
    });
    req.on('error', reject);
    if (method !== 'GET') req.write(body);
    req.end();
  });
}

// A client that records every event: [code, payload] in arrival order.
// next() reads the events in order: it returns the first matching event
// after the one it returned last, waiting for it if it has not come yet.
function connect(port, token) {
  const socket = ioClient(`http://127.0.0.1:${port}`, { transports: ['websocket'], query: { token }, reconnection: false, forceNew: true });
  const seen = [];
  const waiters = [];
  let cursor = 0;
  const onevent = socket.onevent;
  socket.onevent = function (packet) {
    const [code, payload] = packet.data;
    seen.push([Number(code), payload]);
    const w = waiters[0];
    if (w && w.test(Number(code), payload)) { waiters.shift(); cursor = seen.length; w.resolve(payload); }
    onevent.call(this, packet);
  };
  const client = {
    socket, seen,
    send: (code, payload) => socket.emit(code, payload),
    next(code, test = () => true, timeoutMs = 5000) {
      const match = (c, p) => c === code && test(p);
      for (let i = cursor; i < seen.length; i++) {
        if (match(seen[i][0], seen[i][1])) { cursor = i + 1; return Promise.resolve(seen[i][1]); }
      }
      cursor = seen.length;
      return new Promise((resolve, reject) => {
        const w = { test: match, resolve };
        waiters.push(w);
        setTimeout(() => { if (waiters.includes(w)) { waiters.splice(waiters.indexOf(w), 1); reject(new Error('no event ' + code)); } }, timeoutMs);
      });
    },
    connected: () => new Promise((resolve, reject) => { socket.on('connect', resolve); socket.on('error', reject); socket.on('connect_error', reject); }),
    close: () => socket.close(),
  };
  return client;
}

module.exports = { startServer, rest, connect };
