// Sign-in (stored token, guest, social profile), the own user record and
// what another player may see of one (`ctx.publicUser`), the settings the
// server keeps and the push registration. The credit of a store
// purchase is the store module's.
'use strict';

const GAME_STATICS = { MIN_COIN: 750, COIN_STEP: 50 };

// What another player may see of a user.
const publicUser = (u) => ({
  _id: u._id, name: u.name, photo: u.photo, coin: u.coin, level: u.level, extra: { game_count: (u.extra || {}).game_count || 0, won_count: (u.extra || {}).won_count || 0 },
});

module.exports = (ctx) => {
  const signedIn = (user) => ctx.ok({ token: ctx.newToken(user), user });
  // A new guest is a new player: the first quick play offers the tutorial.
  const newPlayer = () => ctx.newUser({ extra: { game_count: 0, won_count: 0, show_tutorial: true } });
  const needUser = (req, then) => (req.user ? then(req.user) : ctx.fail('Oturumunuz sona erdi.', 'not_logged_in'));

  ctx.rest('POST', 'api/users/loginAsGuest', () => signedIn(newPlayer()));

  ctx.rest('POST', 'api/users/isLogin', (req) =>
    needUser(req, (user) => ctx.ok({ token: req.token, user })));

  ctx.rest('POST', 'api/users/loginWithFacebook', (req) => {
    const fbId = String(req.fields.fb_id || '');
    if (!fbId) return ctx.fail('Facebook ile giriş yapılamadı.', 'no_fb_id');
    let user = [...ctx.users.values()].find((u) => u.fb_id === fbId);
    // A guest who signs in with the social profile keeps the guest's record.
    if (!user && req.user && !req.user.fb_id) user = req.user;
    if (!user) user = newPlayer();
    Object.assign(user, { fb_id: fbId, email: String(req.fields.email || ''), name: String(req.fields.name || user.name), photo: String(req.fields.photo || user.photo) });
    return signedIn(user);
  });

  // The own record; another player's profile is the social module's.
  ctx.rest('GET', 'api/users/info', (req) => needUser(req, (user) => ctx.ok({ user, game_statics: GAME_STATICS })));
  ctx.publicUser = publicUser;

  ctx.rest('PUT', 'api/users/settings', (req) => needUser(req, (user) => {
    const f = req.fields;
    const bool = (v, d) => (v === undefined ? d : v === 'true' || v === true);
    const num = (v, d) => (Number.isFinite(Number(v)) ? Number(v) : d);
    const t = user.table_settings || {};
    user.table_settings = {
      is_assist: bool(f.is_assist, t.is_assist), is_folding: bool(f.is_folding, t.is_folding), is_team: bool(f.is_team, t.is_team),
      min_coin: num(f.min_coin, t.min_coin), turns: num(f.turns, t.turns),
    };
    const g = user.general_settings || {};
    user.general_settings = {
      notification: bool(f.notification, g.notification), invitation: bool(f.invitation, g.invitation), friend_request: bool(f.friend_request, g.friend_request),
    };
    return ctx.ok({ user });
  }));

  ctx.rest('PUT', 'api/users/pushToken', (req) => needUser(req, (user) => {
    user.push_token = String(req.fields.push_token || '');
    return ctx.ok({});
  }));

  // Tests: the server drops the caller's realtime connection, as a lost
  // network would.
  ctx.rest('POST', 'test/dropConnection', (req) => needUser(req, (user) => {
    const session = ctx.sessions.get(user._id);
    if (session) setTimeout(() => session.socket.disconnect(true), 10);
    return ctx.ok({ dropped: !!session });
  }));
};
