// Test switches: refusals that the server otherwise never makes, so that
// end-to-end tests can take the client's ways through them.
//   POST test/refuse  leaveRoom=true|false  tournamentFull=true|false
// switches the caller's refusals on or off; each stays until switched off.
// Modules ask ctx.refuses(user, name) where they would grant.
'use strict';

const NAMES = ['leaveRoom', 'tournamentFull'];

module.exports = (ctx) => {
  const switches = new Map();  // user id -> Set of the refusals switched on

  ctx.refuses = (user, name) => !!user && !!switches.get(user._id) && switches.get(user._id).has(name);

  ctx.rest('POST', 'test/refuse', (req) => {
    if (!req.user) return ctx.fail('Oturumunuz sona erdi.', 'not_logged_in');
    const on = switches.get(req.user._id) || new Set();
    for (const name of NAMES) {
      const v = req.fields[name];
      if (v === 'true' || v === true) on.add(name);
      else if (v === 'false' || v === false) on.delete(name);
    }
    switches.set(req.user._id, on);
    return ctx.ok({ refusing: [...on].sort() });
  });
};
