// The social side: profiles, achievements and missions, friends and online
// players, table invitations, friendship requests and gifts (with the echo
// of a sent gift to the whole table), with a few players of its own and the
// pictures they name.
'use strict';
const zlib = require('zlib');

// --- small PNG pictures, drawn here so the module needs no files ----------
const CRC_TABLE = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function crc32(buf) {
  let c = 0xffffffff;
  for (const b of buf) c = CRC_TABLE[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}
function chunk(type, data) {
  const len = Buffer.alloc(4);
  len.writeUInt32BE(data.length);
  const body = Buffer.concat([Buffer.from(type, 'ascii'), data]);
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(body));
  return Buffer.concat([len, body, crc]);
}
// The pictures are served at least as large as the client draws them on a
// full-HD screen (the profile's photo 250, the gift catalogue's 196, the
// achievement banner's 324 points), in powers of two so that the client can
// mipmap them where it draws them smaller, with their edges smoothed.
const SIZES = { avatar: 256, gift: 256, medal: 512 };
// paint(u, v) -> [r, g, b, a] at a point of the unit square; each pixel
// averages 2 x 2 points of it, so that edges come out smooth.
function png(size, paint) {
  const N = 2;
  const raw = Buffer.alloc(size * (size * 4 + 1));
  for (let y = 0; y < size; y++) {
    raw[y * (size * 4 + 1)] = 0;
    for (let x = 0; x < size; x++) {
      let r = 0, g = 0, b = 0, a = 0;
      for (let j = 0; j < N; j++) {
        for (let i = 0; i < N; i++) {
          const [pr, pg, pb, pa] = paint((x + (i + 0.5) / N) / size, (y + (j + 0.5) / N) / size);
          r += pr * pa; g += pg * pa; b += pb * pa; a += pa;
        }
      }
      const at = y * (size * 4 + 1) + 1 + x * 4;
      // Colours averaged by their coverage, so that a soft edge keeps its colour.
      raw[at] = a ? Math.round(r / a) : 0; raw[at + 1] = a ? Math.round(g / a) : 0;
      raw[at + 2] = a ? Math.round(b / a) : 0; raw[at + 3] = Math.round(a / (N * N));
    }
  }
  const head = Buffer.alloc(13);
  head.writeUInt32BE(size, 0);
  head.writeUInt32BE(size, 4);
  head[8] = 8; head[9] = 6; head[10] = 0; head[11] = 0; head[12] = 0;
  return Buffer.concat([Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]), chunk('IHDR', head),
    chunk('IDAT', zlib.deflateSync(raw)), chunk('IEND', Buffer.alloc(0))]);
}
const rgb = (hex) => [(hex >> 16) & 255, (hex >> 8) & 255, hex & 255];
// The drawings below are laid out on a grid of 96 (128 for the avatar) and
// painted at any size.
const on = (grid, paint) => (u, v) => paint(u * grid, v * grid);
// A coin-like medal: a disc of one colour with a lighter ring and a star-ish centre.
function medal(color, points) {
  const [r, g, b] = rgb(color);
  return png(SIZES.medal, on(96, (x, y) => {
    const dx = x - 48, dy = y - 48, d = Math.hypot(dx, dy);
    if (d > 46.5) return [0, 0, 0, 0];
    if (d > 40.5) return [Math.min(255, r + 80), Math.min(255, g + 80), Math.min(255, b + 80), 255];
    const angle = Math.atan2(dy, dx);
    const star = 14 + 10 * Math.cos(points * angle);
    if (d < star) return [255, 255, 255, 255];
    return [r, g, b, 255];
  }));
}
// A wrapped present: a box with a ribbon.
function present(color, ribbon) {
  const [r, g, b] = rgb(color), [rr, rg, rb] = rgb(ribbon);
  return png(SIZES.gift, on(96, (x, y) => {
    if (x < 12 || x >= 84 || y < 24 || y >= 88) {
      const bow = Math.hypot(x - 38.5, y - 16.5) < 9 || Math.hypot(x - 58.5, y - 16.5) < 9;
      return bow ? [rr, rg, rb, 255] : [0, 0, 0, 0];
    }
    if (Math.abs(x - 48) < 6 || Math.abs(y - 50.5) < 6) return [rr, rg, rb, 255];
    return [r, g, b, 255];
  }));
}
// A head and shoulders on a coloured ground.
function avatar(color) {
  const [r, g, b] = rgb(color);
  return png(SIZES.avatar, on(128, (x, y) => {
    const head = Math.hypot(x - 64.5, y - 50.5) < 24;
    const body = Math.hypot((x - 64.5) / 46, (y - 124.5) / 40) < 1;
    return head || body ? [245, 245, 245, 255] : [r, g, b, 255];
  }));
}

module.exports = (ctx) => {
  const { codes } = ctx;

  const ACHIEVEMENTS = [
    { id: 'first_game', color: 0x2e7d32, points: 5, desc: 'İlk oyununu oynadın' },
    { id: 'first_win', color: 0xf9a825, points: 6, desc: 'İlk galibiyetini aldın' },
    { id: 'ten_games', color: 0x1565c0, points: 7, desc: '10 oyun oynadın' },
    { id: 'generous', color: 0xad1457, points: 8, desc: 'İlk hediyeni gönderdin' },
    { id: 'social', color: 0x6a1b9a, points: 4, desc: 'İlk arkadaşını ekledin' },
    { id: 'okey_master', color: 0xc62828, points: 9, desc: '100 oyun kazandın' },
    { id: 'tournament', color: 0x00838f, points: 10, desc: 'Bir turnuvayı bitirdin' },
    { id: 'rich', color: 0x4e342e, points: 12, desc: '1M çipe ulaştın' },
  ];
  const achievementOf = (id) => ACHIEVEMENTS.find((a) => a.id === id);
  const achievementRecord = (a, withDesc) =>
    Object.assign({ icon: 'media/achievements/' + a.id + '.png' }, withDesc ? { desc: a.desc } : {});

  const GIFTS = [
    { id: 'tea', label: 'Çay', color: 0xc62828, ribbon: 0xffd54f },
    { id: 'coffee', label: 'Türk Kahvesi', color: 0x5d4037, ribbon: 0xffffff },
    { id: 'rose', label: 'Gül', color: 0xd81b60, ribbon: 0x66bb6a },
    { id: 'baklava', label: 'Baklava', color: 0xf9a825, ribbon: 0x8d6e63 },
    { id: 'simit', label: 'Simit', color: 0xbf7a30, ribbon: 0xfff3e0 },
    { id: 'trophy', label: 'Kupa', color: 0x1e88e5, ribbon: 0xffeb3b },
  ];
  const giftRecord = (g) => ({ id: g.id, label: g.label, thumbnail: 'media/gifts/' + g.id + '.png' });

  const AVATAR_COLORS = [0x1e88e5, 0x43a047, 0xe53935, 0x8e24aa, 0xfb8c00, 0x00897b];

  // Players of this module's own: always there, some online, some busy.
  const PLAYERS = [
    { _id: 'p100000000000000000000a1', name: 'Ayşe Yıldız', coin: 1250000, level: 23, games: 412, won: 131, status: 'Çevrimiçi' },
    { _id: 'p100000000000000000000a2', name: 'Mehmet Kaya', coin: 84000, level: 9, games: 88, won: 21, status: 'Oyunda' },
    { _id: 'p100000000000000000000a3', name: 'Zeynep Demir', coin: 5300, level: 4, games: 9, won: 7, status: 'Çevrimiçi' },
    { _id: 'p100000000000000000000a4', name: 'Can Öztürk', coin: 310000, level: 15, games: 203, won: 60, status: 'Meşgul' },
    { _id: 'p100000000000000000000a5', name: 'Elif Şahin', coin: 999, level: 2, games: 3, won: 0, status: 'Çevrimiçi' },
    { _id: 'p100000000000000000000a6', name: '<b>Burak</b> & Co', coin: 47000, level: 7, games: 40, won: 12, status: 'Çevrimiçi' },
  ];
  PLAYERS.forEach((p, i) => {
    const user = ctx.newUser({
      _id: p._id, name: p.name, photo: 'media/avatars/' + i + '.png', coin: p.coin, level: p.level,
      extra: { game_count: p.games, won_count: p.won, show_tutorial: false },
    });
    user.social = { status: p.status, bot: true };
  });

  // Per signed-in user: done achievement ids, pending friendship requests
  // (ids of the players asking), whether a gift was sent. Made on first use:
  // every new player starts with two friends and two requests.
  const social = new Map();
  function stateOf(user) {
    let s = social.get(user._id);
    if (s) return s;
    s = { done: ['first_game', 'first_win', 'ten_games'], requests: [], giftSent: false };
    social.set(user._id, s);
    if (!(user.social && user.social.bot) && !user.isBot) {
      user.friends = Array.isArray(user.friends) ? user.friends : [];
      for (const id of [PLAYERS[0]._id, PLAYERS[1]._id]) if (!user.friends.includes(id)) user.friends.push(id);
      s.requests.push(PLAYERS[2]._id, PLAYERS[5]._id);
    }
    return s;
  }

  const statusOf = (u) => (u.social && u.social.status) || (ctx.sessions.has(u._id) ? 'Çevrimiçi' : 'Çevrimdışı');
  const row = (u, withStatus = true) =>
    Object.assign({ _id: u._id, name: u.name, photo: u.photo || '' }, withStatus ? { status: statusOf(u) } : {});
  const isOnline = (u) => (u.social && u.social.bot ? u.social.status !== 'Çevrimdışı' : ctx.sessions.has(u._id));
  const needUser = (req) => (req.user ? null : ctx.fail('Oturum bulunamadı', 'not_logged_in'));

  function gain(user, id) {
    const s = stateOf(user);
    if (s.done.includes(id)) return;
    s.done.push(id);
    ctx.emitTo(user._id, codes.RESULT.ACHIEVEMENT_GAINED, { achievements: [achievementRecord(achievementOf(id), true)] });
  }

  // --- pictures ------------------------------------------------------------
  const pictures = new Map();
  const picture = (key, make) => {
    if (!pictures.has(key)) pictures.set(key, make());
    return { raw: pictures.get(key), contentType: 'image/png' };
  };
  const notFound = () => ({ raw: 'not found', statusCode: 404 });
  ctx.rest('GET', 'media/avatars/:file', (req) => {
    const n = Number.parseInt(req.params.file, 10);
    if (!(n >= 0 && n < AVATAR_COLORS.length)) return notFound();
    return picture('avatar' + n, () => avatar(AVATAR_COLORS[n]));
  });
  ctx.rest('GET', 'media/achievements/:file', (req) => {
    const a = achievementOf(req.params.file.replace(/\.png$/, ''));
    return a ? picture('ach' + a.id, () => medal(a.color, a.points)) : notFound();
  });
  ctx.rest('GET', 'media/gifts/:file', (req) => {
    const g = GIFTS.find((x) => x.id === req.params.file.replace(/\.png$/, ''));
    return g ? picture('gift' + g.id, () => present(g.color, g.ribbon)) : notFound();
  });

  // --- profile and achievements ------------------------------------------
  ctx.rest('GET', 'api/users/info/:playerId', (req) => {
    const refused = needUser(req);
    if (refused) return refused;
    const other = ctx.users.get(req.params.playerId);
    if (!other) return ctx.fail('Oyuncu bulunamadı', 'user_not_found');
    const achievements = stateOf(other).done.map((id) => achievementRecord(achievementOf(id), false));
    return ctx.ok({ user: Object.assign(ctx.publicUser(other), { achievements }) });
  });
  ctx.rest('GET', 'api/users/achievement/done', (req) => {
    const refused = needUser(req);
    if (refused) return refused;
    return ctx.ok({ achievements: stateOf(req.user).done.map((id) => achievementRecord(achievementOf(id), false)) });
  });
  ctx.rest('GET', 'api/users/achievement/undone', (req) => {
    const refused = needUser(req);
    if (refused) return refused;
    const done = stateOf(req.user).done;
    return ctx.ok({ achievements: ACHIEVEMENTS.filter((a) => !done.includes(a.id)).map((a) => achievementRecord(a, false)) });
  });

  // --- friendship requests (before the friends list, whose optional id would take "invite") ---
  ctx.rest('GET', 'api/users/friends/invite/:playerId?', (req) => {
    const refused = needUser(req);
    if (refused) return refused;
    const mine = stateOf(req.user);
    if (!req.params.playerId) {
      return ctx.ok({ requests: mine.requests.map((id) => ctx.users.get(id)).filter(Boolean).map((u) => row(u, false)) });
    }
    const target = ctx.users.get(req.params.playerId);
    if (!target || target._id === req.user._id) return ctx.fail('Oyuncu bulunamadı', 'user_not_found');
    const theirs = stateOf(target);
    if (!theirs.requests.includes(req.user._id) && !(target.friends || []).includes(req.user._id))
      theirs.requests.push(req.user._id);
    return ctx.ok({});
  });
  ctx.rest('GET', 'api/users/friends/replyToInvitation/:playerId/:answer', (req) => {
    const refused = needUser(req);
    if (refused) return refused;
    const mine = stateOf(req.user);
    const at = mine.requests.indexOf(req.params.playerId);
    if (at < 0) return ctx.fail('İstek bulunamadı', 'no_request');
    mine.requests.splice(at, 1);
    if (req.params.answer === 'true') {
      const other = ctx.users.get(req.params.playerId);
      for (const [a, b] of [[req.user, other], [other, req.user]]) {
        a.friends = Array.isArray(a.friends) ? a.friends : [];
        if (!a.friends.includes(b._id)) a.friends.push(b._id);
      }
      gain(req.user, 'social');
    }
    return ctx.ok({});
  });

  // --- friends and players -------------------------------------------------
  ctx.rest('GET', 'api/users/friends/:friendId?', (req) => {
    const refused = needUser(req);
    if (refused) return refused;
    stateOf(req.user);
    const friends = (req.user.friends || []).map((id) => ctx.users.get(id)).filter(Boolean);
    if (req.params.friendId) {
      const f = friends.find((u) => u._id === req.params.friendId);
      return f ? ctx.ok({ friend: row(f) }) : ctx.fail('Arkadaş bulunamadı', 'not_a_friend');
    }
    return ctx.ok({ friends: friends.map((u) => row(u)) });
  });
  ctx.rest('GET', 'api/users/community/online', (req) => {
    const refused = needUser(req);
    if (refused) return refused;
    const online = [...ctx.users.values()].filter((u) => u._id !== req.user._id && isOnline(u));
    return ctx.ok({ online_players: online.map((u) => row(u)) });
  });
  ctx.rest('POST', 'api/users/inviteToPlay', (req) => {
    const refused = needUser(req);
    if (refused) return refused;
    const invited = ctx.users.get(req.fields.invitedId);
    const slot = Number(req.fields.slotId);
    if (!invited || !req.fields.roomId || !(Number.isInteger(slot) && slot >= 0 && slot <= 3))
      return ctx.fail('Davet gönderilemedi', 'bad_invitation');
    const status = invited.social && invited.social.status;
    if (status === 'Oyunda' || status === 'Meşgul') return ctx.fail('Oyuncu meşgul', 'busy');
    ctx.log('invitation', req.user.name, '->', invited.name, req.fields.roomId, slot);
    return ctx.ok({});
  });

  // --- gifts -----------------------------------------------------------------
  ctx.rest('GET', 'api/users/gifts', (req) => {
    const refused = needUser(req);
    if (refused) return refused;
    return ctx.ok({ gifts: GIFTS.map(giftRecord) });
  });

  // The taken seats of a game module's room (seats[4], null when empty) as
  // [{ userId, slot, name }]; a seat's index is its slot. Bots take gifts too.
  const seatsOf = (room) => room.seats
    .map((p, slot) => (p ? { userId: p._id, slot, name: p.name } : null))
    .filter(Boolean);

  ctx.on(codes.REQUEST.SEND_GIFT, (session, payload) => {
    const game = ctx.game;
    const gift = GIFTS.find((g) => payload && g.id === payload.giftId);
    if (!game || !gift || !payload || typeof payload.playerId !== 'string') return;
    const room = game.roomOfUser(session.user._id);
    if (!room) return;
    const seats = seatsOf(room);
    const from = seats.find((s) => s.userId === session.user._id);
    const to = seats.find((s) => s.userId === payload.playerId);
    if (!from || !to || from === to) return;
    game.broadcast(room, codes.REQUEST.SEND_GIFT, {
      from: { slot: from.slot, name: from.name }, to: { slot: to.slot, name: to.name }, gift: giftRecord(gift),
    });
    gain(session.user, 'generous');
  });
};
