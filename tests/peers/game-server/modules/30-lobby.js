// The lobby's side: the free chips (the timed bonus and the daily bonus),
// the leaderboard, the open tables and their seats, table creation, and the
// tournaments with their states and stages. The tables themselves are the
// game module's (ctx.game), read at call time.
'use strict';

const HOUR = 3600 * 1000;
const BONUS = { chips: 1000, intervalMs: 4 * HOUR };
const DAILY_CHIPS = 2500;
const MIN_COIN = 750;
const KINDS = {
  BRONZE: { title: 'Bronz Turnuva', minCoin: 5000, minLevel: 1, basePrize: 1000 },
  SILVER: { title: 'Gümüş Turnuva', minCoin: 25000, minLevel: 3, basePrize: 5000 },
  GOLD: { title: 'Altın Turnuva', minCoin: 100000, minLevel: 5, basePrize: 20000 },
};
const STAGES = 7;
const MAX_LOSSES = 2;
const STATE = { WAITING_PLAYERS: 1, WAITING_TABLES: 2, WAITING_TIME: 3, DONE: 4, OPENED: 5, ELIMINATED: 6 };
// Players of the leaderboard besides the ones who signed in here.
const BOARD = [['Kral Ali', 4200000], ['Sultan', 2750000], ['Deniz K.', 1900000], ['Ece', 880000], ['Murat', 640000],
  ['Yıldız', 420000], ['Kaan', 300000], ['Nil', 125000]];
// The open tables offered when the server has none: settings and bots.
const OPEN_TABLES = [
  [{ min_coin: 750, turns: 1, is_assist: true }, 2],
  [{ min_coin: 1500, turns: 1, is_team: true }, 1],
  [{ min_coin: 6000, turns: 2, is_folding: true }, 3],
];

const iso = (ms) => new Date(ms).toISOString();
// The daily bonus goes by UTC days, and the client counts the same days.
const utcDay = (ms) => new Date(ms).toISOString().slice(0, 10);

module.exports = (ctx) => {
  const { REQUEST, GAME_LOGIC: GL, RESULT } = ctx.codes;
  const game = () => ctx.game;
  const quick = ctx.options.quickBots;
  // A human alone at a table gets bots after this wait, so that every table starts.
  const fillMs = quick ? 300 : 8000;

  // New players may take the timed bonus at once; their daily bonus starts today.
  const newUser = ctx.newUser;
  ctx.newUser = (fields = {}) => {
    const user = newUser(fields);
    if (!user.isBot && !fields.timers) user.timers = { coin_bonus_time: iso(Date.now()), last_daily_bonus_time: iso(Date.now()) };
    return user;
  };
  BOARD.forEach(([name, coin], i) => ctx.newUser({ _id: 'board' + String(i + 1).padStart(2, '0'), name, coin, level: 12 - i, listed: true }));

  const needUser = (req, then) => (req.user ? then(req.user) : ctx.fail('Oturumunuz sona erdi.', 'not_logged_in'));
  const gamesPlayed = (user) => (user.extra && user.extra.game_count) || 0;

  // --- the free chips ---------------------------------------------------------

  // The game count at each player's last timed bonus: the next one needs a game played since.
  const bonusAtGame = new Map();

  function timedBonus(user) {
    const now = Date.now();
    const next = Date.parse((user.timers || {}).coin_bonus_time || '');
    if (Number.isFinite(next) && next > now) return ctx.fail('Bonus zamanı henüz gelmedi.', 'not_yet');
    if (bonusAtGame.has(user._id) && bonusAtGame.get(user._id) === gamesPlayed(user))
      return ctx.fail('Ödülünüzü almak için en az bir oyun oynamalısınız.', 'need_a_playing');
    bonusAtGame.set(user._id, gamesPlayed(user));
    user.coin = (user.coin || 0) + BONUS.chips;
    user.timers = Object.assign({}, user.timers, { coin_bonus_time: iso(now + BONUS.intervalMs) });
    return ctx.ok({ new_time: user.timers.coin_bonus_time, new_coin: user.coin, bonus: BONUS.chips });
  }

  function dailyBonus(user) {
    const now = Date.now();
    const last = Date.parse((user.timers || {}).last_daily_bonus_time || '');
    if (Number.isFinite(last) && utcDay(last) === utcDay(now)) return ctx.fail('Günlük ödül bugün alındı.', 'already_taken');
    user.coin = (user.coin || 0) + DAILY_CHIPS;
    user.timers = Object.assign({}, user.timers, { last_daily_bonus_time: iso(now) });
    return ctx.ok({ last_daily_bonus_time: user.timers.last_daily_bonus_time, new_coin: user.coin, bonus: DAILY_CHIPS });
  }

  ctx.rest('GET', 'api/users/bonus', (req) => needUser(req, (user) => {
    if (req.fields.bonusType === 'daily') return timedBonus(user);
    if (req.fields.bonusType === 'auto_daily') return dailyBonus(user);
    return ctx.fail('Bilinmeyen bonus.', 'unknown_bonus');
  }));

  ctx.rest('PUT', 'api/users/notification', (req) => needUser(req, (user) => {
    const name = String(req.fields.notification_name || '');
    if (user.notifications && name in user.notifications) delete user.notifications[name];
    return ctx.ok({});
  }));

  ctx.rest('POST', 'api/users/disableTutorial', (req) => needUser(req, (user) => {
    user.extra = Object.assign({}, user.extra, { show_tutorial: false });
    return ctx.ok({});
  }));

  // --- the leaderboard ----------------------------------------------------------

  ctx.rest('GET', 'api/users/leaderboard', () => {
    const players = [...ctx.users.values()].filter((u) => !u.isBot);
    players.sort((a, b) => (b.coin || 0) - (a.coin || 0) || String(a._id).localeCompare(String(b._id)));
    return ctx.ok({ leaderboard: players.slice(0, 20).map((u) => ({ _id: u._id, name: u.name, coin: u.coin || 0, photo: u.photo || '' })) });
  });

  // --- open tables ------------------------------------------------------------

  const area = new Set();  // the sessions looking at the open tables
  const openRooms = () => [...game().rooms.values()].filter((r) => r.state === 'waiting' && !r.isTournament && r.seats.some((p) => !p));
  const listEntry = (room) => ({
    id: room.id, roomInfo: room.settings,
    users: room.seats.map((p) => (p ? { name: p.name, photo: p.photo || '' } : null)),
  });
  const roomList = () => openRooms().map(listEntry);

  function pushList() {
    const list = roomList();
    for (const session of area) session.emit(RESULT.ROOM_LIST_UPDATED, list);
  }
  let listening = false;
  function listen() {
    if (listening || !game()) return;
    listening = true;
    game().events.on('roomsChanged', pushList);
    game().events.on('gameCompleted', onGameCompleted);
  }

  ctx.onConnect(() => listen());
  ctx.onDisconnect((session) => area.delete(session));

  ctx.on(REQUEST.JOIN_ROOM_SELECTION_AREA, (session) => {
    listen();
    if (!openRooms().length) OPEN_TABLES.forEach(([settings, bots]) => game().createRoom(settings, { bots }));
    area.add(session);
    session.emit(RESULT.ROOM_LIST_UPDATED, roomList());
  });

  ctx.on(REQUEST.LEAVE_ROOM_SELECTION_AREA, (session) => {
    area.delete(session);
  });

  // The rest of a table that a human sat at fills with bots after a while.
  function fillLater(room) {
    setTimeout(() => {
      if (!game().rooms.has(room.id) || room.state !== 'waiting') return;
      while (room.seats.some((p) => !p) && room.state === 'waiting') game().addBot(room);
    }, fillMs);
  }

  ctx.on(REQUEST.JOIN_ROOM, (session, payload) => {
    const p = payload && typeof payload === 'object' ? payload : {};
    const slot = Number.isInteger(p.slotId) ? p.slotId : null;
    const room = game().rooms.get(String(p.roomId));
    if (game().joinRoom(session, String(p.roomId), slot) && room) fillLater(room);
  });

  ctx.on(REQUEST.CREATE_ROOM, (session, payload) => {
    const s = payload && typeof payload === 'object' && payload.roomSettings && typeof payload.roomSettings === 'object' ? payload.roomSettings : {};
    const minCoin = Number(s.min_coin);
    const turns = Number.isInteger(s.turns) ? s.turns : 1;
    const coin = session.user.coin || 0;
    if (!Number.isFinite(minCoin) || minCoin < Math.max(MIN_COIN, turns ** 3 * MIN_COIN) || minCoin > coin) {
      session.emit(GL.USER_COIN_NOT_ENOUGH, {});
      return;
    }
    const room = game().createRoom(s, {});
    if (game().joinRoom(session, room.id, 0)) fillLater(room);
    else game().close(room);
  });

  // --- tournaments ------------------------------------------------------------

  const entries = new Map();  // user id -> the player's tournament
  let tournamentSerial = 0;

  const prizeOf = (kind, stage) => (stage < STAGES ? { chip: KINDS[kind].basePrize * 2 ** stage } : null);
  function stateOf(t) {
    return {
      stateType: t.stateType, title: KINDS[t.type].title, stageIndex: t.stageIndex,
      prize: { current: prizeOf(t.type, t.stageIndex), next: prizeOf(t.type, t.stageIndex + 1) },
      maxLosses: MAX_LOSSES, totalLosses: t.totalLosses, result: t.result,
    };
  }
  function offer(user, type) {
    const kind = KINDS[type];
    if (!kind) return { status: false, error: 'unknown_type' };
    if (entries.has(user._id)) return { status: false, error: 'already_another_tournament' };
    if ((user.level || 0) < kind.minLevel) return { status: false, error: 'not_enough_level', minLevel: kind.minLevel };
    if ((user.coin || 0) < kind.minCoin) return { status: false, error: 'not_enough_coin', minCoin: kind.minCoin };
    return { status: false, error: 'no_tournament', type, minCoin: kind.minCoin };
  }

  ctx.on(REQUEST.GET_TOURNAMENT_STATE, (session, payload) => {
    const user = session.user;
    if (payload && typeof payload === 'object' && typeof payload.type === 'string') {
      session.emit(RESULT.TOURNAMENT_STATE, offer(user, payload.type));
      return;
    }
    const t = entries.get(user._id);
    session.emit(RESULT.TOURNAMENT_STATE, t ? { status: true, state: stateOf(t) } : { status: false, error: 'not_in_tournament' });
  });

  ctx.on(REQUEST.JOIN_TOURNAMENT, (session, payload) => {
    const user = session.user;
    const type = payload && typeof payload === 'object' ? String(payload.type) : '';
    const o = offer(user, type);
    if (o.error !== 'no_tournament') { session.emit(RESULT.TOURNAMENT_STATE, o); return; }
    // A test may have every tournament full (test/refuse): no entry, no fee.
    if (ctx.refuses && ctx.refuses(user, 'tournamentFull')) { session.emit(RESULT.TOURNAMENT_FULL, { type }); return; }
    user.coin -= KINDS[type].minCoin;
    tournamentSerial += 1;
    entries.set(user._id, { id: 'tour' + String(tournamentSerial).padStart(4, '0'), type, stageIndex: 0, totalLosses: 0, stateType: STATE.OPENED, result: null });
    session.emit(RESULT.JOINED_TOURNAMENT, { type });
  });

  ctx.on(REQUEST.PLAY_TOURNAMENT_GAME, (session) => {
    const t = entries.get(session.user._id);
    if (!t || t.stateType !== STATE.OPENED) return;
    listen();
    const room = game().createRoom({ min_coin: 0, turns: 1, is_assist: true }, { isTournament: true, stage: t.stageIndex + 1, tournamentId: t.id, bots: 3 });
    if (!game().joinRoom(session, room.id, 0)) game().close(room);
  });

  ctx.on(REQUEST.LEAVE_TOURNAMENT, (session) => {
    const t = entries.get(session.user._id);
    // A finished tournament is left; one still running keeps its player.
    if (t && (t.stateType === STATE.DONE || t.stateType === STATE.ELIMINATED)) entries.delete(session.user._id);
  });

  function onGameCompleted(room, result) {
    if (!room.isTournament) return;
    for (const e of result.userScores || []) {
      const t = entries.get(e.user && e.user.id);
      if (!t || t.id !== room.tournamentId || t.stateType !== STATE.OPENED) continue;
      const user = ctx.users.get(e.user.id);
      if (e.reward && e.reward.won) {
        t.stageIndex += 1;
        if (t.stageIndex >= STAGES) {
          t.stageIndex = STAGES - 1;
          t.stateType = STATE.DONE;
          const prize = prizeOf(t.type, STAGES - 1).chip;
          if (user) user.coin = (user.coin || 0) + prize;
          t.result = { won: true, message: `Tebrikler! ${KINDS[t.type].title} şampiyonu oldunuz ve ${prize} çip kazandınız.` };
        }
      } else {
        t.totalLosses += 1;
        if (t.totalLosses >= MAX_LOSSES) {
          t.stateType = STATE.ELIMINATED;
          t.result = { won: false, message: `${KINDS[t.type].title} sona erdi: ${t.stageIndex + 1}. aşamada elendiniz.` };
        }
      }
    }
  }

  // --- test orders ------------------------------------------------------------

  // Merges a JSON object into the caller's user record (times, flags, chips).
  ctx.rest('POST', 'test/patchUser', (req) => needUser(req, (user) => {
    let patch;
    try { patch = JSON.parse(String(req.fields.patch || '{}')); } catch (e) { return ctx.fail('bad patch', 'bad_patch'); }
    const merge = (target, source) => {
      for (const [k, v] of Object.entries(source)) {
        if (v && typeof v === 'object' && !Array.isArray(v)) target[k] = merge(target[k] && typeof target[k] === 'object' ? target[k] : {}, v);
        else target[k] = v;
      }
      return target;
    };
    merge(user, patch && typeof patch === 'object' ? patch : {});
    return ctx.ok({ user });
  }));

  // Sets the caller's tournament (stage, losses, state) as a test needs it.
  ctx.rest('POST', 'test/tournament', (req) => needUser(req, (user) => {
    const f = req.fields;
    const type = KINDS[f.type] ? f.type : 'BRONZE';
    const t = entries.get(user._id) || { id: 'tour-test', type, stageIndex: 0, totalLosses: 0, stateType: STATE.OPENED, result: null };
    if (f.stageIndex !== undefined) t.stageIndex = Math.max(0, Math.min(STAGES - 1, Number(f.stageIndex) || 0));
    if (f.totalLosses !== undefined) t.totalLosses = Math.max(0, Number(f.totalLosses) || 0);
    if (f.stateType !== undefined) t.stateType = Number(f.stateType) || STATE.OPENED;
    if (f.message !== undefined) t.result = { won: f.won === 'true', message: String(f.message) };
    entries.set(user._id, t);
    return ctx.ok({ state: stateOf(t) });
  }));
};
