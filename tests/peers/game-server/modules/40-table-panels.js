// The table's panels: the score sheet asked of the server, and the test
// orders that bring a table quickly to what its panels show (the end of a
// hand, a tournament game). The game itself is ctx.game's (20-game.js).
'use strict';
module.exports = (ctx) => {
  const { REQUEST } = ctx.codes;
  const game = () => ctx.game;
  let tournamentSerial = 0;

  // The scores of the caller's table; a player at no table gets an empty sheet.
  ctx.on(REQUEST.GET_USER_SCORES, (session) => {
    const room = game().roomOfUser(session.user._id);
    session.emit(REQUEST.GET_USER_SCORES, room ? game().scoreSheet(room) : { users: [], scores: [] });
  });

  const needSession = (req, fn) => {
    if (!req.user) return ctx.fail('not signed in', 'auth');
    const session = ctx.sessions.get(req.user._id);
    if (!session) return ctx.fail('not connected', 'not_connected');
    return fn(session);
  };

  // Test order: the caller's hand ends at its next draw, as when the pile
  // runs out (the round's scores and result follow).
  ctx.rest('POST', 'test/endHand', (req) => needSession(req, (session) => {
    const room = game().roomOfUser(session.user._id);
    if (!room || room.state !== 'playing' || !room.hand) return ctx.fail('no hand is being played', 'no_hand');
    room.hand.pile.length = 0;
    return ctx.ok({ roomId: room.id, round: room.round });
  }));

  // Test order: seats the caller at a tournament table of one hand against
  // three bots, as the next game of a tournament would (its result carries
  // the tournament's id).
  ctx.rest('POST', 'test/tournamentTable', (req) => needSession(req, (session) => {
    tournamentSerial += 1;
    const stage = Math.max(1, Math.min(7, Number(req.fields.stage) || 1));
    const room = game().createRoom({ min_coin: 0, turns: 1, is_assist: true },
      { isTournament: true, stage, tournamentId: 'test-tournament-' + tournamentSerial, bots: 3 });
    if (!game().joinRoom(session, room.id, 0)) { game().close(room); return ctx.fail('not seated', 'not_seated'); }
    return ctx.ok({ roomId: room.id, tournamentId: room.tournamentId });
  }));
};
