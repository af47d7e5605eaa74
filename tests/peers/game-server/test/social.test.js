// The social side of the server with a plain socket.io client: another
// player's profile beside the own record, and a gift at a quick-play table
// echoed to the table with the seats as the game module holds them.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const { startServer, rest, connect } = require('./harness');
const codes = require('../codes');

const { REQUEST, GAME_LOGIC: GL, RESULT } = codes;
const ZEYNEP = 'p100000000000000000000a3';

test('profiles: the own record from sign-in, another player public with that player\'s achievements', async () => {
  const { ctx, port } = await startServer();
  try {
    const login = await rest(port, 'POST', 'api/users/loginAsGuest');
    const token = login.data.token;
    const own = await rest(port, 'GET', 'api/users/info/', { token });
    assert.strictEqual(own.data.user._id, login.data.user._id);
    assert.ok(own.data.game_statics);
    const other = await rest(port, 'GET', 'api/users/info/' + ZEYNEP, { token });
    assert.strictEqual(other.data.user.name, 'Zeynep Demir');
    assert.deepStrictEqual(other.data.user.extra, { game_count: 9, won_count: 7 });
    assert.strictEqual(other.data.user.achievements.length, 3);
    // Only public fields: no friends, tokens or settings of another player.
    for (const hidden of ['friends', 'push_token', 'general_settings', 'social'])
      assert.ok(!(hidden in other.data.user), hidden);
    const nobody = await rest(port, 'GET', 'api/users/info/nobody', { token });
    assert.strictEqual(nobody.status, false);
  } finally { ctx.close(); }
});

test('gifts: sent to a bot\'s seat, echoed to the table by slot, refused off the table or to oneself', async () => {
  const { ctx, port } = await startServer();
  try {
    const login = await rest(port, 'POST', 'api/users/loginAsGuest');
    const c = connect(port, login.data.token);
    await c.connected();
    // Off a table: nothing is echoed, the event is still answered.
    c.send(REQUEST.SEND_GIFT, { playerId: ZEYNEP, giftId: 'tea' });
    await c.next(RESULT.RESPOND);
    c.send(REQUEST.JOIN_QUICK_ROOM, { roomSettings: { min_coin: 750, turns: 1 }, slotId: null });
    const joined = await c.next(GL.USER_JOINED_ROOM, (p) => p.newPlayer._id === login.data.user._id);
    const bot = joined.roomInfo.users.find((u) => u.slot === 2);
    c.send(REQUEST.SEND_GIFT, { playerId: bot._id, giftId: 'rose' });
    const echo = await c.next(REQUEST.SEND_GIFT);
    assert.deepStrictEqual(echo.from, { slot: 0, name: login.data.user.name });
    assert.deepStrictEqual(echo.to, { slot: 2, name: bot.name });
    assert.deepStrictEqual(echo.gift, { id: 'rose', label: 'Gül', thumbnail: 'media/gifts/rose.png' });
    const gained = await c.next(RESULT.ACHIEVEMENT_GAINED);
    assert.strictEqual(gained.achievements[0].icon, 'media/achievements/generous.png');
    const before = c.seen.filter(([code]) => code === REQUEST.SEND_GIFT).length;
    c.send(REQUEST.SEND_GIFT, { playerId: login.data.user._id, giftId: 'rose' });
    c.send(REQUEST.SEND_GIFT, { playerId: bot._id, giftId: 'no-such-gift' });
    await c.next(RESULT.RESPOND);
    await c.next(RESULT.RESPOND);
    assert.strictEqual(c.seen.filter(([code]) => code === REQUEST.SEND_GIFT).length, before);
    c.close();
  } finally { ctx.close(); }
});
