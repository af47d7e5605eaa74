// The server end to end with a plain socket.io client: sign-in, quick play,
// a whole round with the bots playing on by themselves, refusals, the
// answer to every event, a lost connection with its recovery, and the
// purchase credit.
'use strict';
const crypto = require('crypto');
const test = require('node:test');
const assert = require('node:assert');
const { startServer, rest, connect } = require('./harness');
const codes = require('../codes');

const { REQUEST, GAME_LOGIC: GL, RESULT } = codes;

async function seated(port, settings = { min_coin: 750, turns: 2 }) {
  const login = await rest(port, 'POST', 'api/users/loginAsGuest');
  const c = connect(port, login.data.token);
  await c.connected();
  c.send(REQUEST.JOIN_QUICK_ROOM, { roomSettings: settings, slotId: null });
  const joined = await c.next(GL.USER_JOINED_ROOM);
  return { c, login, joined };
}

test('sign-in: guest, the stored token, the user record, settings, a refused token', async () => {
  const { ctx, port } = await startServer();
  try {
    const guest = await rest(port, 'POST', 'api/users/loginAsGuest');
    assert.strictEqual(guest.status, true);
    assert.match(guest.data.token, /^[0-9a-f]+$/);
    assert.strictEqual(guest.data.user.coin, 10000);
    const again = await rest(port, 'POST', 'api/users/isLogin', { token: guest.data.token });
    assert.deepStrictEqual([again.status, again.data.user._id], [true, guest.data.user._id]);
    const info = await rest(port, 'GET', 'api/users/info/', { token: guest.data.token });
    assert.deepStrictEqual(info.data.game_statics, { MIN_COIN: 750, COIN_STEP: 50 });
    const refused = await rest(port, 'POST', 'api/users/isLogin', { token: 'nope' });
    assert.strictEqual(refused.status, false);
    const settings = await rest(port, 'PUT', 'api/users/settings', { token: guest.data.token, turns: 3, is_team: true, min_coin: 1000 });
    assert.deepStrictEqual(settings.data.user.table_settings, { is_assist: false, is_folding: false, is_team: true, min_coin: 1000, turns: 3 });
  } finally { ctx.close(); }
});

test('purchase credit: the store module answers, a signed proof credits once, others are refused', async () => {
  const { ctx, port } = await startServer();
  try {
    const { token } = (await rest(port, 'POST', 'api/users/loginAsGuest')).data;
    const receipt = JSON.stringify({ orderId: 'T1', productId: 'com.brevalon.50k', store: 'test' });
    const signature = crypto.createHmac('sha256', 'okey-local-test-store').update(receipt).digest('hex');
    const credit = (fields) => rest(port, 'POST', 'api/users/inapp', Object.assign({ token, productId: 'com.brevalon.50k', transactionId: 'T1' }, fields));
    const first = await credit({ receipt, signature });
    assert.deepStrictEqual(first.data, { product: { type: 'coin', id: 'com.brevalon.50k', amount: 50000, coin: 60000 }, duplicate: false });
    const again = await credit({ receipt, signature });
    assert.deepStrictEqual([again.data.product.coin, again.data.duplicate], [60000, true]);
    for (const refused of [{ receipt: 'r' }, { receipt, signature: '0'.repeat(64) }, { receipt, signature, productId: 'com.brevalon.200m' }]) {
      assert.strictEqual((await credit(refused)).error, 'invalid_receipt', JSON.stringify(refused));
    }
    const state = await rest(port, 'GET', 'api/test/store');
    assert.deepStrictEqual(state.data.credited, { T1: 'com.brevalon.50k' });
    assert.strictEqual(state.data.requests.length, 5);
  } finally { ctx.close(); }
});

test('the modules load side by side; a route an earlier one covers whole is refused', async () => {
  const { ctx, port } = await startServer();
  try {
    const hidden = [['post', 'api/users/inapp'], ['GET', 'api/users/info/:playerId'], ['GET', 'api/users/friends/x'],
      ['GET', 'api/users/friends'], ['GET', 'api/users/info/']];
    for (const [method, pattern] of hidden) assert.throws(() => ctx.rest(method, pattern, () => ctx.ok({})), /is hidden by/, pattern);
    // Not covered: another method, a longer path, a literal where the earlier route has none.
    ctx.rest('PUT', 'api/users/inapp', () => ctx.ok({ put: true }));
    ctx.rest('GET', 'api/users/friends/x/y', () => ctx.ok({ deeper: true }));
    assert.strictEqual((await rest(port, 'PUT', 'api/users/inapp')).data.put, true);
    assert.strictEqual((await rest(port, 'GET', 'api/users/friends/x/y')).data.deeper, true);

    // Another player's profile: the public fields and the achievements, from the social module.
    const { token, user } = (await rest(port, 'POST', 'api/users/loginAsGuest')).data;
    const other = (await rest(port, 'POST', 'api/users/loginAsGuest')).data.user;
    const own = await rest(port, 'GET', 'api/users/info/', { token });
    assert.deepStrictEqual([own.data.user._id, own.data.game_statics], [user._id, { MIN_COIN: 750, COIN_STEP: 50 }]);
    const seen = await rest(port, 'GET', 'api/users/info/' + other._id, { token });
    assert.deepStrictEqual(Object.keys(seen.data.user).sort(), ['_id', 'achievements', 'coin', 'extra', 'level', 'name', 'photo']);
  } finally { ctx.close(); }
});

test('quick play: three bots, the deal, a whole round to its result, every event answered', async () => {
  const { ctx, port } = await startServer({ botReplyMs: 20, turnMs: 300 });
  try {
    const { c, joined } = await seated(port);
    assert.strictEqual(joined.roomInfo.users.length, 4);
    assert.strictEqual(joined.newPlayer.slot, 0);
    await c.next(GL.GAME_PREPARED);
    c.send(REQUEST.PLAYER_PREPARED, joined.roomInfo.id);
    const deal = await c.next(GL.SENT_INITIAL_HAND);
    assert.ok(deal.hand.length === 21 || deal.hand.length === 22);
    assert.strictEqual(deal.openingThreshold, 101);
    // A move out of turn or a bad one is refused, never ignored.
    const turn = await c.next(GL.START_TURN);
    if (turn.turnSlot !== 0) {
      c.send(REQUEST.MOVE, { moveType: 2, takenBlock: 'random' });
      assert.strictEqual((await c.next(GL.INVALID_MOVE)).reason, codes.REASON.NOT_YOUR_TURN);
    }
    // An event with no answer of its own still gets one.
    c.send(REQUEST.GET_MOVE_HISTORY, null);
    await c.next(RESULT.RESPOND);
    const done = await c.next(GL.ROUND_COMPLETED, () => true, 30000);
    const { result } = done;
    assert.strictEqual(result.userScores.length, 4);
    const totals = result.userScores.map((e) => e.score);
    assert.deepStrictEqual(totals, totals.slice().sort((a, b) => a - b));
    assert.strictEqual(result.nextRound, true);
    assert.strictEqual(result.detailScores.scores.length, 1);
    assert.ok(c.seen.some(([code]) => code === GL.BOT_WORK), 'the bots asked the client');
    const prepared = await c.next(GL.NEXT_ROUND_PREPARED, () => true, 5000);
    assert.strictEqual(prepared.roomInfo.round, 2);
    c.close();
  } finally { ctx.close(); }
});

test('a lost connection pauses the game; recovery resumes it with the whole table', async () => {
  const { ctx, port } = await startServer({ botReplyMs: 20, turnMs: 5000 });
  try {
    const { c, login, joined } = await seated(port);
    await c.next(GL.GAME_PREPARED);
    c.send(REQUEST.PLAYER_PREPARED, joined.roomInfo.id);
    await c.next(GL.GAME_STARTED);
    await rest(port, 'POST', 'test/dropConnection', { token: login.data.token });
    await new Promise((resolve) => c.socket.on('disconnect', resolve));
    const room = ctx.game.rooms.get(joined.roomInfo.id);
    await new Promise((resolve) => setTimeout(resolve, 50));
    assert.strictEqual(room.paused, true);
    const back = connect(port, login.data.token);
    await back.connected();
    back.send(REQUEST.RECOVER_ROOM_CONNECTION);
    const resumed = await back.next(GL.GAME_RESUMED);
    assert.strictEqual(resumed.turnSlot, room.hand.turn);
    const state = await back.next(GL.CURRENT_STATE_UPDATED);
    assert.deepStrictEqual(state.hand, room.hand.hands[0]);
    // The resume started the turn: the state does not start it again.
    assert.strictEqual(state.unified, false);
    assert.strictEqual(room.paused, false);
    back.send(REQUEST.LEAVE_ROOM);
    assert.strictEqual((await back.next(REQUEST.LEAVE_ROOM)).status, true);
    assert.strictEqual(ctx.game.rooms.size, 0, 'a room without players closes');
    back.send(REQUEST.RECOVER_ROOM_CONNECTION);
    assert.strictEqual((await back.next(GL.CURRENT_STATE_UPDATED)).noRoom, true);
    back.close();
  } finally { ctx.close(); }
});

test('the same seed deals the same game', async () => {
  const deals = [];
  for (let run = 0; run < 2; run++) {
    const { ctx, port } = await startServer({ seed: 42, botReplyMs: 20 });
    try {
      const { c, joined } = await seated(port);
      await c.next(GL.GAME_PREPARED);
      c.send(REQUEST.PLAYER_PREPARED, joined.roomInfo.id);
      const deal = await c.next(GL.SENT_INITIAL_HAND);
      const room = ctx.game.rooms.get(joined.roomInfo.id);
      deals.push({ hand: deal.hand, selection: deal.selection, starter: room.hand.starter, pile: room.hand.pile.slice() });
      c.close();
    } finally { ctx.close(); }
  }
  assert.deepStrictEqual(deals[0], deals[1]);
});
