// The server restarted with --state: the players, their tokens and their
// tables come back, and a player back from the outage recovers the game.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { spawn } = require('child_process');
const test = require('node:test');
const assert = require('node:assert');
const { rest, connect } = require('./harness');
const codes = require('../codes');

const { REQUEST, GAME_LOGIC: GL } = codes;
const SERVER = path.join(__dirname, '..', 'server.js');

// server.js as its own process; resolves with it and its port.
function launch(args, { quiet = false } = {}) {
  const child = spawn(process.execPath, [SERVER, ...args], { stdio: ['pipe', 'pipe', quiet ? 'ignore' : 'inherit'] });
  return new Promise((resolve, reject) => {
    let out = '';
    child.stdout.on('data', (chunk) => {
      out += chunk;
      const m = /PORT (\d+)\n/.exec(out);
      if (m) resolve({ child, port: Number(m[1]) });
    });
    child.on('exit', (code) => reject(new Error('the server ended with ' + code)));
  });
}
// Ends it as a test or scripts/run does: its standard input closes.
function stop(child) {
  return new Promise((resolve) => { child.on('exit', resolve); child.stdin.end(); });
}

test('a restart with --state keeps the players, their tokens and a game in the middle of a hand', async () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'game-state-'));
  const file = path.join(dir, 'state.json');
  const args = ['--seed', '5', '--turn-ms', '60000', '--quick-bots', '--state', file];
  let server = await launch(['--port', '0', ...args]);
  const { port } = server;
  try {
    const login = await rest(port, 'POST', 'api/users/loginAsGuest');
    const token = login.data.token;
    const c = connect(port, token);
    await c.connected();
    c.send(REQUEST.JOIN_QUICK_ROOM, { roomSettings: { min_coin: 750, turns: 1 } });
    const joined = await c.next(GL.USER_JOINED_ROOM, (p) => p.newPlayer._id === login.data.user._id);
    await c.next(GL.GAME_PREPARED);
    c.send(REQUEST.PLAYER_PREPARED, joined.roomInfo.id);
    await c.next(GL.GAME_STARTED);
    await c.next(GL.START_TURN);
    // The player's connection goes first: the table holds still, paused.
    c.close();
    let before;
    do {
      await new Promise((resolve) => setTimeout(resolve, 20));
      before = (await rest(port, 'GET', 'test/table', { token })).data;
    } while (!before.paused);
    assert.strictEqual(before.state, 'playing');
    await stop(server.child);
    assert.ok(fs.existsSync(file), 'the state is written as the server ends');
    server = await launch(['--port', String(port), ...args]);
    assert.strictEqual(server.port, port, 'the same port again');

    const again = await rest(port, 'POST', 'api/users/isLogin', { token });
    assert.deepStrictEqual([again.status, again.data.user._id], [true, login.data.user._id], 'the token still signs in');
    const held = (await rest(port, 'GET', 'test/table', { token })).data;
    assert.deepStrictEqual([held.room, held.state, held.paused, held.turn, held.hand, held.pile],
      [before.room, 'playing', true, before.turn, before.hand, before.pile], 'the table waits for its player');

    const back = connect(port, token);
    await back.connected();
    back.send(REQUEST.RECOVER_ROOM_CONNECTION);
    const resumed = await back.next(GL.GAME_RESUMED);
    assert.strictEqual(resumed.turnSlot, before.turn);
    const state = await back.next(GL.CURRENT_STATE_UPDATED, (s) => Array.isArray(s.hand));
    assert.deepStrictEqual(state.hand, before.hand);
    assert.strictEqual((await rest(port, 'GET', 'test/table', { token })).data.paused, false);
    back.close();
  } finally {
    await stop(server.child);
    fs.rmSync(dir, { recursive: true, force: true });
  }
});

test('a state file the server does not know stops it at start', async () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'game-state-'));
  const file = path.join(dir, 'state.json');
  fs.writeFileSync(file, JSON.stringify({ version: 99 }));
  try {
    await assert.rejects(launch(['--port', '0', '--state', file], { quiet: true }), /ended with/);
  } finally { fs.rmSync(dir, { recursive: true, force: true }); }
});
