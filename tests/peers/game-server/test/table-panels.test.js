// The server's side of the table's panels: the score sheet, a hand ended on
// order with its result, the next round, the game's end with rewards, a
// tournament game's result and leaving the table.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const codes = require('../codes');
const { startServer, rest, connect } = require('./harness');

const { REQUEST: RQ, GAME_LOGIC: GL } = codes;

async function seatedGuest(port, settings) {
  const login = await rest(port, 'POST', 'api/users/loginAsGuest');
  const token = login.data.token;
  const client = connect(port, token);
  await client.connected();
  client.send(RQ.JOIN_QUICK_ROOM, { roomSettings: settings, slotId: null });
  await client.next(GL.USER_JOINED_ROOM, (p) => p.newPlayer._id === login.data.user._id);
  await client.next(GL.GAME_PREPARED);
  client.send(RQ.PLAYER_PREPARED);
  await client.next(GL.SENT_INITIAL_HAND);
  return { client, token, user: login.data.user };
}

test('a game of two hands: scores, each hand ended on order, the next round, the rewards, leaving', async () => {
  const { ctx, port } = await startServer();
  try {
    const { client, token } = await seatedGuest(port, { min_coin: 1000, turns: 2 });
    client.send(RQ.GET_USER_SCORES);
    const empty = await client.next(RQ.GET_USER_SCORES);
    assert.strictEqual(empty.users.length, 4);
    assert.deepStrictEqual(empty.scores, []);

    assert.strictEqual((await rest(port, 'POST', 'test/endHand', { token })).status, true);
    const round = (await client.next(GL.ROUND_COMPLETED, () => true, 8000)).result;
    assert.strictEqual(round.nextRound, true);
    assert.ok(round.roundStartTime > 0);
    assert.strictEqual(round.userScores.length, 4);
    for (let i = 1; i < 4; i++) assert.ok(round.userScores[i - 1].score <= round.userScores[i].score);
    assert.strictEqual(round.detailScores.scores.length, 1);
    assert.strictEqual(round.tournamentId, undefined);

    client.send(RQ.GET_USER_SCORES);
    assert.strictEqual((await client.next(RQ.GET_USER_SCORES)).scores.length, 1);

    await client.next(GL.NEXT_ROUND_PREPARED, () => true, 8000);
    await client.next(GL.GAME_PREPARED);
    client.send(RQ.PLAYER_PREPARED);
    await client.next(GL.SENT_INITIAL_HAND);
    assert.strictEqual((await rest(port, 'POST', 'test/endHand', { token })).status, true);
    const end = (await client.next(GL.GAME_COMPLETED, () => true, 8000)).result;
    assert.strictEqual(end.nextRound, false);
    assert.ok(end.userScores.every((e) => e.reward && typeof e.reward.won === 'boolean'));

    client.send(RQ.LEAVE_ROOM);
    assert.deepStrictEqual(await client.next(RQ.LEAVE_ROOM), { status: true });
    client.send(RQ.GET_USER_SCORES);
    assert.deepStrictEqual(await client.next(RQ.GET_USER_SCORES), { users: [], scores: [] });
    assert.strictEqual((await rest(port, 'POST', 'test/endHand', { token })).status, false);
    client.close();
  } finally {
    ctx.close();
  }
});

test('a tournament game ends with a result that names its tournament', async () => {
  const { ctx, port } = await startServer();
  try {
    const login = await rest(port, 'POST', 'api/users/loginAsGuest');
    const token = login.data.token;
    assert.strictEqual((await rest(port, 'POST', 'test/tournamentTable', { token })).status, false);  // not connected
    const client = connect(port, token);
    await client.connected();
    const seated = await rest(port, 'POST', 'test/tournamentTable', { token, stage: 3 });
    assert.strictEqual(seated.status, true);
    const joined = await client.next(GL.USER_JOINED_ROOM);
    assert.strictEqual(joined.roomInfo.isTournament, true);
    assert.strictEqual(joined.roomInfo.roomSettings.stage, 3);
    await client.next(GL.GAME_PREPARED);
    client.send(RQ.PLAYER_PREPARED);
    await client.next(GL.SENT_INITIAL_HAND);
    await rest(port, 'POST', 'test/endHand', { token });
    const result = (await client.next(GL.GAME_COMPLETED, () => true, 8000)).result;
    assert.strictEqual(result.tournamentId, seated.data.tournamentId);
    client.close();
  } finally {
    ctx.close();
  }
});
