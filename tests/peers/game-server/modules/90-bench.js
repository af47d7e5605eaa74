// For the client's benchmarks, which run the real client without anyone to
// tap it: test orders that do what the player's taps would.
module.exports = (ctx) => {
  // Seats the caller at a new quick table with three bots, as JOIN_QUICK_ROOM
  // does, once its realtime connection is there ('not_connected' until then).
  ctx.rest('POST', 'test/quickJoin', (req) => {
    if (!req.user) return ctx.fail('Oturumunuz sona erdi.', 'not_logged_in');
    const session = ctx.sessions.get(req.user._id);
    if (!session) return ctx.fail('no realtime connection yet', 'not_connected');
    if (ctx.game.roomOfUser(req.user._id)) return ctx.ok({ seated: true });
    ctx.game.quickJoin(session, { min_coin: 750, turns: 1 });
    return ctx.ok({ seated: true });
  });

  // Whether the caller's realtime connection is up (the client reached its lobby).
  ctx.rest('GET', 'test/connected', (req) => {
    if (!req.user) return ctx.fail('Oturumunuz sona erdi.', 'not_logged_in');
    return ctx.ok({ connected: ctx.sessions.has(req.user._id) });
  });
};
