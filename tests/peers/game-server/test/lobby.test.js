// The lobby's side of the server with a plain socket.io client: the free
// chips, the leaderboard, the open tables and their seats, table creation
// and a tournament from its entry to its stages.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const { startServer, rest, connect } = require('./harness');
const codes = require('../codes');

const { REQUEST, GAME_LOGIC: GL, RESULT } = codes;

async function guest(port) {
  const login = await rest(port, 'POST', 'api/users/loginAsGuest');
  const c = connect(port, login.data.token);
  await c.connected();
  return { c, token: login.data.token, user: login.data.user };
}

test('free chips: the timed bonus once, then after a game; the daily bonus once a day', async () => {
  const { ctx, port } = await startServer();
  try {
    const { c, token, user } = await guest(port);
    assert.ok(Date.parse(user.timers.coin_bonus_time) <= Date.now());
    const first = await rest(port, 'GET', 'api/users/bonus', { token, bonusType: 'daily' });
    assert.strictEqual(first.status, true);
    assert.strictEqual(first.data.new_coin, 11000);
    assert.ok(Date.parse(first.data.new_time) > Date.now());
    const early = await rest(port, 'GET', 'api/users/bonus', { token, bonusType: 'daily' });
    assert.deepStrictEqual([early.status, early.error], [false, 'not_yet']);
    await rest(port, 'POST', 'test/patchUser', { token, patch: JSON.stringify({ timers: { coin_bonus_time: new Date(Date.now() - 1000).toISOString() } }) });
    const noGame = await rest(port, 'GET', 'api/users/bonus', { token, bonusType: 'daily' });
    assert.deepStrictEqual([noGame.status, noGame.error], [false, 'need_a_playing']);

    const today = await rest(port, 'GET', 'api/users/bonus', { token, bonusType: 'auto_daily' });
    assert.deepStrictEqual([today.status, today.error], [false, 'already_taken']);
    await rest(port, 'POST', 'test/patchUser', { token, patch: JSON.stringify({ timers: { last_daily_bonus_time: '2020-03-05T10:00:00Z' } }) });
    const daily = await rest(port, 'GET', 'api/users/bonus', { token, bonusType: 'auto_daily' });
    assert.strictEqual(daily.status, true);
    assert.deepStrictEqual([daily.data.bonus, daily.data.new_coin], [2500, 13500]);
    c.close();
  } finally {
    ctx.close();
  }
});

test('leaderboard: richest first, the players who signed in among them', async () => {
  const { ctx, port } = await startServer();
  try {
    const { c, token } = await guest(port);
    const board = await rest(port, 'GET', 'api/users/leaderboard', { token });
    const coins = board.data.leaderboard.map((r) => r.coin);
    assert.deepStrictEqual(coins, [...coins].sort((a, b) => b - a));
    assert.ok(board.data.leaderboard.some((r) => r.coin === 10000));
    assert.ok(board.data.leaderboard.every((r) => !String(r._id).startsWith('bot')));
    c.close();
  } finally {
    ctx.close();
  }
});

test('open tables: listed, pushed on every change, a free seat taken, the lists stop on leaving', async () => {
  const { ctx, port } = await startServer();
  try {
    const { c } = await guest(port);
    c.send(REQUEST.JOIN_ROOM_SELECTION_AREA);
    const list = await c.next(RESULT.ROOM_LIST_UPDATED);
    assert.ok(list.length >= 3);
    const room = list.find((r) => r.roomInfo.min_coin === 750);
    assert.strictEqual(room.users.length, 4);
    const free = room.users.findIndex((u) => u === null);
    c.send(REQUEST.JOIN_ROOM, { roomId: room.id, slotId: free });
    const joined = await c.next(GL.USER_JOINED_ROOM);
    assert.deepStrictEqual([joined.roomInfo.id, joined.newPlayer.slot], [room.id, free]);
    const after = await c.next(RESULT.ROOM_LIST_UPDATED);
    const same = after.find((r) => r.id === room.id);
    assert.ok(!same || same.users[free] !== null);

    // A seat taken meanwhile, and a table too dear.
    c.send(REQUEST.JOIN_ROOM, { roomId: room.id, slotId: free });
    await c.next(RESULT.ROOM_FULL);
    const dear = ctx.game.createRoom({ min_coin: 1e9, turns: 1 }, {});
    c.send(REQUEST.JOIN_ROOM, { roomId: dear.id, slotId: 0 });
    await c.next(GL.USER_COIN_NOT_ENOUGH);

    c.send(REQUEST.LEAVE_ROOM_SELECTION_AREA);
    await new Promise((r) => setTimeout(r, 50));
    const seen = c.seen.length;
    ctx.game.createRoom({ min_coin: 750, turns: 1 }, { bots: 1 });
    await new Promise((r) => setTimeout(r, 50));
    assert.ok(c.seen.slice(seen).every(([code]) => code !== RESULT.ROOM_LIST_UPDATED));
    c.close();
  } finally {
    ctx.close();
  }
});

test('table creation: the rule of entry and hands, the player seated, bots after a while', async () => {
  const { ctx, port } = await startServer();
  try {
    const { c } = await guest(port);
    c.send(REQUEST.CREATE_ROOM, { roomSettings: { is_assist: true, is_folding: false, is_team: false, min_coin: 5000, turns: 2 } });
    await c.next(GL.USER_COIN_NOT_ENOUGH);  // two hands need 6000
    c.send(REQUEST.CREATE_ROOM, { roomSettings: { is_assist: true, is_folding: false, is_team: true, min_coin: 6000, turns: 2 } });
    const joined = await c.next(GL.USER_JOINED_ROOM);
    assert.deepStrictEqual([joined.newPlayer.slot, joined.roomInfo.roomSettings.min_coin, joined.roomInfo.roomSettings.is_team], [0, 6000, true]);
    await c.next(GL.GAME_PREPARED, () => true, 3000);
    c.close();
  } finally {
    ctx.close();
  }
});

test('tournaments: the offer, what is missing, the entry, the state, a game at the stage', async () => {
  const { ctx, port } = await startServer();
  try {
    const { c, token } = await guest(port);
    c.send(REQUEST.GET_TOURNAMENT_STATE, { type: 'GOLD' });
    assert.deepStrictEqual(await c.next(RESULT.TOURNAMENT_STATE), { status: false, error: 'not_enough_level', minLevel: 5 });
    await rest(port, 'POST', 'test/patchUser', { token, patch: JSON.stringify({ level: 6 }) });
    c.send(REQUEST.GET_TOURNAMENT_STATE, { type: 'GOLD' });
    assert.deepStrictEqual(await c.next(RESULT.TOURNAMENT_STATE), { status: false, error: 'not_enough_coin', minCoin: 100000 });
    c.send(REQUEST.GET_TOURNAMENT_STATE, { type: 'BRONZE' });
    assert.deepStrictEqual(await c.next(RESULT.TOURNAMENT_STATE), { status: false, error: 'no_tournament', type: 'BRONZE', minCoin: 5000 });
    c.send(REQUEST.JOIN_TOURNAMENT, { type: 'BRONZE' });
    await c.next(RESULT.JOINED_TOURNAMENT);
    c.send(REQUEST.GET_TOURNAMENT_STATE, { type: 'GOLD' });
    assert.strictEqual((await c.next(RESULT.TOURNAMENT_STATE)).error, 'already_another_tournament');
    c.send(REQUEST.GET_TOURNAMENT_STATE, {});
    const state = (await c.next(RESULT.TOURNAMENT_STATE)).state;
    assert.deepStrictEqual([state.stateType, state.title, state.stageIndex, state.prize.current.chip, state.prize.next.chip, state.maxLosses, state.totalLosses],
      [5, 'Bronz Turnuva', 0, 1000, 2000, 2, 0]);
    c.send(REQUEST.PLAY_TOURNAMENT_GAME);
    const joined = await c.next(GL.USER_JOINED_ROOM);
    assert.deepStrictEqual([joined.roomInfo.isTournament, joined.roomInfo.roomSettings.stage], [true, 1]);
    c.close();
  } finally {
    ctx.close();
  }
});

test('a new guest is a new player: the tutorial is offered until it is turned off', async () => {
  const { ctx, port } = await startServer();
  try {
    const { c, token, user } = await guest(port);
    assert.strictEqual(user.extra.show_tutorial, true);
    assert.deepStrictEqual([user.extra.game_count, user.extra.won_count], [0, 0]);
    const fb = await rest(port, 'POST', 'api/users/loginWithFacebook', { fb_id: 'fb-new', name: 'Yeni' });
    assert.strictEqual(fb.data.user.extra.show_tutorial, true);
    assert.strictEqual((await rest(port, 'POST', 'api/users/disableTutorial', { token })).status, true);
    const info = await rest(port, 'GET', 'api/users/info', { token });
    assert.strictEqual(info.data.user.extra.show_tutorial, false);
    c.close();
  } finally {
    ctx.close();
  }
});

test('test switches: a refused leave keeps the seat, a full tournament takes no one and no fee', async () => {
  const { ctx, port } = await startServer();
  try {
    const { c, token } = await guest(port);
    c.send(REQUEST.JOIN_QUICK_ROOM, { roomSettings: { is_assist: true, is_folding: false, is_team: false, min_coin: 750, turns: 1 }, slotId: null });
    await c.next(GL.USER_JOINED_ROOM);
    assert.deepStrictEqual((await rest(port, 'POST', 'test/refuse', { token, leaveRoom: 'true' })).data.refusing, ['leaveRoom']);
    c.send(REQUEST.LEAVE_ROOM);
    assert.deepStrictEqual(await c.next(REQUEST.LEAVE_ROOM), { status: false, error: 'leave_refused' });
    const seated = (await rest(port, 'GET', 'test/table', { token })).data;
    assert.ok(seated.room);
    assert.strictEqual(seated.seat, 0);
    await rest(port, 'POST', 'test/refuse', { token, leaveRoom: 'false' });
    c.send(REQUEST.LEAVE_ROOM);
    assert.deepStrictEqual(await c.next(REQUEST.LEAVE_ROOM), { status: true });
    assert.strictEqual((await rest(port, 'GET', 'test/table', { token })).data.room, null);

    const coin = (await rest(port, 'GET', 'api/users/info', { token })).data.user.coin;
    await rest(port, 'POST', 'test/refuse', { token, tournamentFull: 'true' });
    c.send(REQUEST.JOIN_TOURNAMENT, { type: 'BRONZE' });
    assert.deepStrictEqual(await c.next(RESULT.TOURNAMENT_FULL), { type: 'BRONZE' });
    assert.strictEqual((await rest(port, 'GET', 'api/users/info', { token })).data.user.coin, coin);
    c.send(REQUEST.GET_TOURNAMENT_STATE, { type: 'BRONZE' });
    assert.strictEqual((await c.next(RESULT.TOURNAMENT_STATE)).error, 'no_tournament');
    // Another player's switches are their own.
    const other = await guest(port);
    other.c.send(REQUEST.JOIN_TOURNAMENT, { type: 'BRONZE' });
    await other.c.next(RESULT.JOINED_TOURNAMENT);
    await rest(port, 'POST', 'test/refuse', { token, tournamentFull: 'false' });
    c.send(REQUEST.JOIN_TOURNAMENT, { type: 'BRONZE' });
    await c.next(RESULT.JOINED_TOURNAMENT);
    assert.strictEqual((await rest(port, 'GET', 'api/users/info', { token })).data.user.coin, coin - 5000);
    other.c.close();
    c.close();
  } finally {
    ctx.close();
  }
});
