// The game of 101 at the tables: rooms and seats, quick play with bots, the
// deal, turns under the turn clock, every move checked and answered, the
// round's end with its scores, the next round and the game's end. For each
// bot's turn the table's client is asked to work the bot's plays out
// (BOT_WORK); without a reply in time the bot plays on by itself.
//
// Other modules use ctx.game (see README.md).
'use strict';
const { EventEmitter } = require('events');
const T = require('../lib/tiles');
const M = require('../lib/melds');
const R = require('../lib/round');
const B = require('../lib/bot');

const BOT_NAMES = ['Ayşe', 'Mehmet', 'Zeynep', 'Can', 'Elif', 'Emre', 'Deniz', 'Selin', 'Burak'];

module.exports = (ctx) => {
  const { REQUEST, GAME_LOGIC: GL, RESULT, PENALTIES } = ctx.codes;
  const quick = ctx.options.quickBots;
  const timing = {
    turnMs: ctx.options.turnMs,
    botStepMs: ctx.options.botStepMs || (quick ? 20 : 700),
    // Long enough for a client that is busy drawing a frame.
    botReplyMs: ctx.options.botReplyMs || 4000,
    startMs: quick ? 50 : 500,
    prepareMs: 6000,
    nextRoundSeconds: quick ? 2 : 10,
    graceMs: Math.max(20000, 2 * ctx.options.turnMs),
  };

  const events = new EventEmitter();
  const rooms = new Map();
  let roomSerial = 0;
  let botSerial = 0;

  // --- helpers ----------------------------------------------------------------

  const humans = (room) => room.seats.filter((p) => p && !p.isBot);
  const connectedHumans = (room) => humans(room).filter((p) => ctx.sessions.has(p._id) && !p.away);
  const playerRecord = (p) => ({ _id: p._id, name: p.name, photo: p.photo, slot: p.slot });

  function roomRecord(room) {
    return {
      id: room.id, capacity: 4, round: room.round,
      users: room.seats.filter(Boolean).map(playerRecord),
      isTournament: room.isTournament, roomSettings: room.settings,
    };
  }

  function broadcast(room, code, data) {
    for (const p of humans(room)) ctx.emitTo(p._id, code, data);
  }
  const toSeat = (room, slot, code, data) => {
    const p = room.seats[slot];
    if (p && !p.isBot) ctx.emitTo(p._id, code, data);
  };

  function later(room, ms, fn) {
    const handle = setTimeout(() => { room.timers.delete(handle); fn(); }, ms);
    room.timers.add(handle);
    return handle;
  }
  function clearTimers(room) {
    room.timers.forEach(clearTimeout);
    room.timers.clear();
  }
  const sleep = (room, ms) => new Promise((resolve) => later(room, ms, resolve));

  // The table options as sent, with sane bounds.
  function readSettings(s) {
    const o = s && typeof s === 'object' ? s : {};
    const int = (v, lo, hi, d) => (Number.isFinite(Number(v)) ? Math.min(hi, Math.max(lo, Math.round(Number(v)))) : d);
    const bool = (v) => v === true || v === 'true' || v === 1;
    const out = {
      is_assist: bool(o.is_assist), is_folding: bool(o.is_folding), is_team: bool(o.is_team),
      min_coin: int(o.min_coin, 0, 1e12, 750), turns: int(o.turns, 1, 21, 1),
    };
    if (o.stage !== undefined && o.stage !== null) out.stage = int(o.stage, 0, 100, 0);
    // Tests play a game of several hands whatever the client asks.
    if (ctx.options.rounds) out.turns = ctx.options.rounds;
    return out;
  }

  function newBot(slot) {
    botSerial += 1;
    const user = ctx.newUser({ _id: 'bot' + String(botSerial).padStart(4, '0'), name: 'Bot ' + BOT_NAMES[(botSerial - 1) % BOT_NAMES.length], isBot: true });
    return { _id: user._id, name: user.name, photo: user.photo, slot, isBot: true };
  }

  // --- rooms ------------------------------------------------------------------

  function createRoom(roomSettings, opts = {}) {
    roomSerial += 1;
    const settings = readSettings(roomSettings);
    if (opts.stage !== undefined) settings.stage = opts.stage;
    const room = {
      id: 'room' + String(roomSerial).padStart(4, '0'),
      settings, isTournament: !!opts.isTournament, tournamentId: opts.tournamentId,
      seats: [null, null, null, null], state: 'waiting', round: 1,
      scores: [], totals: [0, 0, 0, 0], hand: null, paused: false,
      timers: new Set(), token: 0, starter: null, lastResult: null,
      // How the bots' turns went: requests sent to a client, good replies, and
      // plays the server worked out itself.
      bots: { asked: 0, answered: 0, refused: 0, own: 0 },
    };
    rooms.set(room.id, room);
    const bots = opts.bots === true ? 4 : Math.max(0, Math.min(4, Number(opts.bots) || 0));
    for (let slot = 3; slot >= 0 && bots > 3 - slot; slot--) room.seats[slot] = newBot(slot);
    events.emit('roomsChanged');
    return room;
  }

  function closeRoom(room) {
    if (!rooms.has(room.id)) return;
    room.token += 1;
    clearTimers(room);
    room.state = 'closed';
    rooms.delete(room.id);
    events.emit('roomsChanged');
  }

  function roomOfUser(userId) {
    for (const room of rooms.values()) if (room.seats.some((p) => p && p._id === userId)) return room;
    return null;
  }

  // Seats the session's user; slot null takes the first empty seat. False
  // (and the reason sent) when the seat or the room cannot take the player.
  function joinRoom(session, roomId, slot = null) {
    const room = rooms.get(roomId);
    const user = session.user;
    if (!room || room.state !== 'waiting') { session.emit(RESULT.ROOM_FULL, {}); return false; }
    const free = slot === null || slot === undefined ? room.seats.findIndex((p) => !p) : Number(slot);
    if (!(free >= 0 && free < 4) || room.seats[free]) { session.emit(RESULT.ROOM_FULL, {}); return false; }
    if ((user.coin || 0) < room.settings.min_coin) { session.emit(GL.USER_COIN_NOT_ENOUGH, {}); return false; }
    const old = roomOfUser(user._id);
    if (old) leave(session, { quiet: true });
    const player = { _id: user._id, name: user.name, photo: user.photo || '', slot: free, isBot: false };
    room.seats[free] = player;
    broadcast(room, GL.USER_JOINED_ROOM, { newPlayer: playerRecord(player), roomInfo: roomRecord(room) });
    events.emit('roomsChanged');
    if (room.seats.every(Boolean)) later(room, timing.startMs, () => prepare(room));
    return true;
  }

  function quickJoin(session, roomSettings) {
    const room = createRoom(roomSettings, { bots: 3 });
    if (!joinRoom(session, room.id, 0)) { closeRoom(room); return null; }
    return room;
  }

  function addBot(room, slot = null) {
    const free = slot === null ? room.seats.findIndex((p) => !p) : slot;
    if (free < 0 || room.seats[free] || room.state !== 'waiting') return null;
    const bot = newBot(free);
    room.seats[free] = bot;
    broadcast(room, GL.USER_JOINED_ROOM, { newPlayer: playerRecord(bot), roomInfo: roomRecord(room) });
    events.emit('roomsChanged');
    if (room.seats.every(Boolean)) later(room, timing.startMs, () => prepare(room));
    return bot;
  }

  // The player leaves the table: during a game a bot takes the seat; a room
  // without players closes.
  function leave(session, { quiet = false } = {}) {
    const room = roomOfUser(session.user._id);
    if (!room) return false;
    const slot = room.seats.findIndex((p) => p && p._id === session.user._id);
    vacate(room, slot);
    if (!quiet) ctx.log('left', room.id, slot);
    return true;
  }

  function vacate(room, slot) {
    const playing = ['preparing', 'playing', 'between'].includes(room.state);
    room.seats[slot] = null;
    broadcast(room, GL.USER_LEFT_ROOM, { leftSlot: slot });
    if (!humans(room).length) { closeRoom(room); return; }
    if (playing) {
      const bot = newBot(slot);
      room.seats[slot] = bot;
      broadcast(room, GL.USER_JOINED_ROOM, { newPlayer: playerRecord(bot), roomInfo: roomRecord(room) });
      if (room.paused && connectedHumans(room).length === humans(room).length) resume(room);
      else if (room.state === 'playing' && room.hand && room.hand.turn === slot && !room.paused) runTurn(room);
    }
    events.emit('roomsChanged');
  }

  // --- the game's flow ---------------------------------------------------------

  function prepare(room) {
    if (room.state !== 'waiting' && room.state !== 'between') return;
    room.state = 'preparing';
    room.seats.forEach((p) => { if (p) p.prepared = !!p.isBot; });
    broadcast(room, GL.GAME_PREPARED, {});
    later(room, timing.prepareMs, () => dealRound(room));
    events.emit('roomsChanged');
  }

  function onPrepared(session, payload) {
    const room = roomOfUser(session.user._id);
    if (!room || room.state !== 'preparing' || room.paused || (payload !== undefined && payload !== null && payload !== room.id)) return;
    const me = room.seats.find((p) => p && p._id === session.user._id);
    me.prepared = true;
    if (connectedHumans(room).every((p) => p.prepared)) dealRound(room);
  }

  function dealRound(room) {
    if (room.state !== 'preparing' || room.paused) return;
    clearTimers(room);
    room.state = 'playing';
    if (room.starter === null) room.starter = ctx.rng.int(4);
    else room.starter = (room.starter + 1) % 4;
    const r = R.deal(ctx.rng, room.starter, { folding: room.settings.is_folding });
    room.hand = r;
    for (const p of humans(room)) {
      ctx.emitTo(p._id, GL.SENT_INITIAL_HAND, {
        hand: r.hands[p.slot].slice(), selection: r.selection,
        openingThreshold: r.thresholds.set, openingDoubleThreshold: r.thresholds.double,
      });
    }
    broadcast(room, GL.GAME_STARTED, {});
    sendThresholds(room);
    broadcast(room, GL.UPDATED_GAME_INFO, { type: 'availableBlockNum', value: r.pile.length });
    beginTurn(room, r.starter);
  }

  function sendThresholds(room) {
    const r = room.hand;
    broadcast(room, GL.UPDATED_GAME_INFO, { type: 'openingThreshold', value: r.thresholds.set });
    broadcast(room, GL.UPDATED_GAME_INFO, { type: 'openingDoubleThreshold', value: r.thresholds.double });
  }

  function beginTurn(room, slot) {
    const r = room.hand;
    R.startTurn(r, slot);
    room.turnStartedAt = Date.now();
    room.spentBeforePause = 0;
    broadcast(room, GL.START_TURN, { turnSlot: slot, turnTime: 0 });
    sendHarvestMaps(room);
    runTurn(room);
  }

  const turnSeconds = (room) => Math.round((Date.now() - room.turnStartedAt) / 1000);

  // Starts what the seat to play does: a bot thinks, a player gets the clock.
  function runTurn(room) {
    room.token += 1;
    const token = room.token;
    const r = room.hand;
    const p = room.seats[r.turn];
    if (p.isBot) {
      playBot(room, token).catch((e) => ctx.log('bot failed', e && e.stack));
    } else {
      const left = Math.max(0, timing.turnMs - (Date.now() - room.turnStartedAt));
      later(room, left, () => { if (room.token === token) timeOut(room); });
    }
  }

  const alive = (room, token) => room.token === token && rooms.has(room.id) && !room.paused && room.state === 'playing';

  // --- what every move sends ---------------------------------------------------

  function fullState(room, slot, { withHand = false, unified = false } = {}) {
    const r = room.hand;
    const v = R.view(r, slot);
    const state = {
      discardedSlots: v.discardedSlots, openedSet: v.openedSet, openedDouble: v.openedDouble,
      turnSlot: r.turn, unified, turnTime: turnSeconds(room), redoCount: v.redoCount,
      firstTurn: v.firstTurn, leftDrawn: v.leftDrawn, blockDrawn: v.blockDrawn, alreadyOpened: v.alreadyOpened,
    };
    if (withHand) {
      Object.assign(state, { hand: v.hand, selection: v.selection, openingThreshold: v.openingThreshold, openingDoubleThreshold: v.openingDoubleThreshold });
    }
    return state;
  }

  function sendStates(room, mover, { handToMover = false } = {}) {
    for (const p of humans(room)) {
      ctx.emitTo(p._id, GL.CURRENT_STATE_UPDATED, fullState(room, p.slot, { withHand: handToMover && p.slot === mover }));
    }
  }

  function sendHarvestMaps(room) {
    const r = room.hand;
    for (const p of humans(room)) {
      ctx.emitTo(p._id, GL.UPDATED_GAME_INFO, { type: 'harvestArray', value: M.harvestMap(r.hands[p.slot], r.sets, r.doubles) });
    }
  }

  function refuse(room, slot, result) {
    toSeat(room, slot, GL.INVALID_MOVE, { reason: result.error, data: result.data === undefined ? null : result.data });
  }

  // --- the moves, for players and bots alike ----------------------------------

  function doDraw(room, slot) {
    const r = room.hand;
    const res = R.draw(r, slot);
    if (!res.ok) return res;
    for (const p of humans(room)) {
      const own = p.slot === slot;
      ctx.emitTo(p._id, GL.MOVE_COMPLETED, own
        ? { moveType: 2, turnSlot: slot, random: true, takenBlock: res.id }
        : { moveType: 2, turnSlot: slot, random: true });
    }
    broadcast(room, GL.UPDATED_GAME_INFO, { type: 'availableBlockNum', value: r.pile.length });
    sendStates(room, slot);
    toSeat(room, slot, GL.UPDATED_GAME_INFO, { type: 'harvestArray', value: M.harvestMap(r.hands[slot], r.sets, r.doubles) });
    return res;
  }

  function doTakeLeft(room, slot, rawIndex) {
    const r = room.hand;
    const res = R.takeLeft(r, slot, rawIndex);
    if (!res.ok) return res;
    broadcast(room, GL.MOVE_COMPLETED, { moveType: 2, turnSlot: slot, random: false, takenBlock: T.tileRecord(res.id, r.okey) });
    sendStates(room, slot);
    toSeat(room, slot, GL.UPDATED_GAME_INFO, { type: 'harvestArray', value: M.harvestMap(r.hands[slot], r.sets, r.doubles) });
    return res;
  }

  function doGiveBack(room, slot) {
    const r = room.hand;
    const res = R.giveBack(r, slot);
    if (!res.ok) return res;
    broadcast(room, GL.MOVE_COMPLETED, { moveType: 5, turnSlot: slot, takenBlock: T.tileRecord(res.id, r.okey) });
    sendStates(room, slot);
    return res;
  }

  function doDiscard(room, slot, rawIndex) {
    const r = room.hand;
    const res = R.discard(r, slot, rawIndex);
    if (!res.ok) return res;
    broadcast(room, GL.MOVE_COMPLETED, { moveType: 1, turnSlot: slot, givenBlock: T.tileRecord(res.id, r.okey) });
    if (res.penalty) broadcast(room, GL.PENALTY, { type: PENALTIES.HANDLED_BLOCK_GIVEN, playerName: room.seats[slot].name });
    sendStates(room, slot);
    if (res.finished || res.exhausted) finishRound(room);
    else beginTurn(room, R.nextOf(slot));
    return res;
  }

  function openedResult(room, slot, type, extra) {
    const r = room.hand;
    const rows = type === 'set' ? r.sets : r.doubles;
    return Object.assign({
      moveType: 3, turnSlot: slot, openType: type, openedHands: rows.map((m) => m.ids.slice()),
      isRedo: false, isHarvested: false, playerName: room.seats[slot].name, totalOpenedHandScore: r.openedPoints[slot],
    }, extra);
  }

  function doOpen(room, slot, type, melds) {
    const r = room.hand;
    const res = R.open(r, slot, type, melds);
    if (!res.ok) return res;
    broadcast(room, GL.MOVE_COMPLETED, openedResult(room, slot, type, type === 'set' ? { handScore: res.points } : { openedHandsNum: res.count }));
    if (res.thresholdsChanged) sendThresholds(room);
    sendStates(room, slot, { handToMover: true });
    sendHarvestMaps(room);
    return res;
  }

  function doHarvest(room, slot, entries) {
    const r = room.hand;
    const res = R.harvest(r, slot, entries);
    if (!res.ok) return res;
    broadcast(room, GL.MOVE_COMPLETED, { moveType: 4, turnSlot: slot });
    if (res.changedSets) broadcast(room, GL.MOVE_COMPLETED, openedResult(room, slot, 'set', { isHarvested: true }));
    if (res.changedDoubles) broadcast(room, GL.MOVE_COMPLETED, openedResult(room, slot, 'double', { isHarvested: true }));
    sendStates(room, slot, { handToMover: true });
    sendHarvestMaps(room);
    return res;
  }

  function doUndo(room, slot) {
    const r = room.hand;
    const res = R.undo(r, slot);
    if (!res.ok) return res;
    const type = res.kind === 'open' ? PENALTIES.TAKEN_OPENED_HAND_BACK : PENALTIES.TAKEN_HARVESTED_BLOCK_BACK;
    broadcast(room, GL.PENALTY, { type, playerName: room.seats[slot].name });
    broadcast(room, GL.MOVE_COMPLETED, openedResult(room, slot, 'set', { isRedo: true }));
    broadcast(room, GL.MOVE_COMPLETED, openedResult(room, slot, 'double', { isRedo: true }));
    sendThresholds(room);
    sendStates(room, slot, { handToMover: true });
    sendHarvestMaps(room);
    return res;
  }

  // The clock ran out: the move is finished for the player.
  function timeOut(room) {
    const r = room.hand;
    const slot = r.turn;
    toSeat(room, slot, GL.TURN_TIMEOUT, { turnSlot: slot });
    autoPlay(room, slot);
  }

  function autoPlay(room, slot) {
    const r = room.hand;
    if (R.leftTileStillHeld(r, slot)) doGiveBack(room, slot);
    if (!R.mayPlay(r, slot)) {
      if (!r.pile.length) { r.exhausted = true; finishRound(room); return; }
      doDraw(room, slot);
    }
    doDiscard(room, slot, B.chooseDiscard(r, slot));
  }

  // --- bots --------------------------------------------------------------------

  // Asks the table's client to work a bot's plays out; resolves with the
  // reply, or null when none comes in time.
  function askClient(room, token, payload) {
    const worker = connectedHumans(room)[0];
    if (!worker) return Promise.resolve(null);
    room.bots.asked += 1;
    return new Promise((resolve) => {
      const waiting = { botId: payload.botId, roomId: room.id, resolve };
      room.waitingBot = waiting;
      ctx.emitTo(worker._id, GL.BOT_WORK, payload);
      later(room, timing.botReplyMs, () => { if (room.waitingBot === waiting) { room.waitingBot = null; resolve(null); } });
    }).then((reply) => (room.token === token ? reply : null));
  }

  function onBotWorkDone(session, reply) {
    if (!reply || typeof reply !== 'object') return;
    const room = rooms.get(reply.roomId);
    const waiting = room && room.waitingBot;
    if (!waiting || waiting.botId !== reply.botId || !room.seats.some((p) => p && p._id === session.user._id)) return;
    room.waitingBot = null;
    waiting.resolve(reply);
  }

  async function boardOf(room, token, slot, given) {
    const r = room.hand;
    const bot = room.seats[slot];
    const hand = r.hands[slot];
    const selection = Object.assign({}, r.selection);
    if (given !== undefined) selection.givenBlock = T.tileRecord(given, r.okey);
    const reply = await askClient(room, token, { type: 'calculateBotBoard', botId: bot._id, roomId: room.id, hand: hand.slice(), selection });
    // The turn was stopped meanwhile (a lost connection, the round's end): it starts over later.
    if (room.token !== token) return { board: null, withGiven: null, answered: false };
    let board = null;
    let withGiven = null;
    if (reply && reply.type === 'calculatedBotBoard') {
      board = B.readBoard(reply.bestSet, reply.bestDouble, hand);
      if (given !== undefined) withGiven = B.readBoard(reply.bestSetWithGiven, reply.bestDoubleWithGiven, hand.concat([given]));
      if (board && (given === undefined || withGiven)) room.bots.answered += 1;
      else room.bots.refused += 1;
    }
    if (!board) { board = B.ownBoard(hand); room.bots.own += 1; }
    if (given !== undefined && !withGiven) withGiven = B.ownBoard(hand.concat([given]));
    return { board, withGiven, answered: !!reply };
  }

  async function harvestOf(room, token, slot) {
    const r = room.hand;
    const bot = room.seats[slot];
    const worker = connectedHumans(room)[0];
    let entries = [];
    if (worker) {
      // The bot's own lay-off map goes with the request; the player's map on
      // that client stays the player's.
      const reply = await askClient(room, token, {
        type: 'calculateHarvestBlocks', botId: bot._id, roomId: room.id, hand: r.hands[slot].slice(), selection: r.selection,
        harvestObject: M.harvestMap(r.hands[slot], r.sets, r.doubles),
      });
      if (room.token !== token) return [];
      if (reply && reply.type === 'calculatedHarvestBlocks') {
        entries = B.readHarvest(r, slot, reply.harvestArray);
        room.bots.answered += 1;
      }
    }
    if (!entries.length) entries = B.ownHarvest(r, slot);
    return entries;
  }

  async function playBot(room, token) {
    const r = room.hand;
    const slot = r.turn;
    await sleep(room, timing.botStepMs);
    if (!alive(room, token)) return;
    if (!R.mayPlay(r, slot)) {
      const leftPile = r.discards[R.leftOf(slot)];
      const given = leftPile.length ? leftPile[leftPile.length - 1] : undefined;
      const first = await boardOf(room, token, slot, given);
      if (!alive(room, token)) return;
      if (given !== undefined && B.wantsLeft(r, slot, first.withGiven, given)) {
        doTakeLeft(room, slot, given);
      } else {
        if (!r.pile.length) { r.exhausted = true; finishRound(room); return; }
        doDraw(room, slot);
      }
      await sleep(room, timing.botStepMs);
      if (!alive(room, token)) return;
    }
    const { board } = await boardOf(room, token, slot);
    if (!alive(room, token)) return;
    const opening = B.chooseOpening(r, slot, board);
    if (opening) {
      const res = doOpen(room, slot, opening.type, opening.melds);
      if (!res.ok) ctx.log('bot opening refused', room.id, slot, res.error);
      await sleep(room, timing.botStepMs);
      if (!alive(room, token)) return;
    }
    if (r.opened[slot]) {
      const entries = await harvestOf(room, token, slot);
      if (!alive(room, token)) return;
      if (entries.length) {
        doHarvest(room, slot, entries);
        await sleep(room, timing.botStepMs);
        if (!alive(room, token)) return;
      }
    }
    // A left take that ended in no meld goes back, and the bot draws instead.
    if (R.leftTileStillHeld(r, slot)) {
      doGiveBack(room, slot);
      if (!r.pile.length) { r.exhausted = true; finishRound(room); return; }
      doDraw(room, slot);
    }
    doDiscard(room, slot, B.chooseDiscard(r, slot));
  }

  // --- the end of a round and of the game -------------------------------------

  function userScores(room, withRewards) {
    const entries = room.seats.map((p, slot) => ({
      user: { id: p._id, name: p.name, photo: p.photo || '' }, score: room.totals[slot], slot,
    }));
    entries.sort((a, b) => a.score - b.score || a.slot - b.slot);
    if (withRewards) {
      const best = entries[0].score;
      const winners = entries.filter((e) => e.score === best).length;
      const stake = room.settings.min_coin;
      const pot = stake * (4 - winners);
      for (const e of entries) {
        const won = e.score === best;
        e.reward = { coin: won ? Math.floor(pot / winners) : -stake, xp: won ? 20 : 5, won };
      }
    }
    return entries.map(({ slot, ...e }) => e);
  }

  function scoreSheet(room) {
    return {
      users: room.seats.map((p) => (p ? { name: p.name, photo: p.photo || '', coin: (ctx.users.get(p._id) || {}).coin || 0 } : null)),
      scores: room.scores.map((s) => s.slice()),
    };
  }

  function settle(room, scores) {
    for (const e of scores) {
      const user = ctx.users.get(e.user.id);
      if (!user || user.isBot || !e.reward) continue;
      user.coin = Math.max(0, (user.coin || 0) + e.reward.coin);
      user.current_exp = (user.current_exp || 0) + e.reward.xp;
      user.extra = Object.assign({}, user.extra, {
        game_count: ((user.extra && user.extra.game_count) || 0) + 1,
        won_count: ((user.extra && user.extra.won_count) || 0) + (e.reward.won ? 1 : 0),
      });
      while (user.current_exp >= (user.target_exp || 100)) {
        user.current_exp -= user.target_exp || 100;
        user.level = (user.level || 1) + 1;
        user.notifications = Object.assign({}, user.notifications, { show_level_up: { bonus_coin: 1000 } });
      }
    }
  }

  function finishRound(room) {
    const r = room.hand;
    room.token += 1;
    clearTimers(room);
    const round = R.scores(r);
    room.scores.push(round);
    room.totals = room.totals.map((t, s) => t + round[s]);
    if (r.finished) broadcast(room, GL.USER_HAND_FINISHED, { name: room.seats[r.finished.slot].name });
    const last = room.round >= room.settings.turns;
    const result = {
      userScores: userScores(room, last),
      detailScores: scoreSheet(room),
      nextRound: !last,
      roundStartTime: timing.nextRoundSeconds,
      finishedUserName: r.finished ? room.seats[r.finished.slot].name : '',
    };
    if (room.tournamentId !== undefined) result.tournamentId = room.tournamentId;
    room.lastResult = result;
    if (last) {
      settle(room, result.userScores);
      room.state = 'done';
      broadcast(room, GL.GAME_COMPLETED, { result });
      events.emit('gameCompleted', room, result);
    } else {
      room.state = 'between';
      broadcast(room, GL.ROUND_COMPLETED, { result });
      events.emit('roundCompleted', room, result);
      later(room, timing.nextRoundSeconds * 1000, () => nextRound(room));
    }
    events.emit('roomsChanged');
  }

  function nextRound(room) {
    if (room.state !== 'between') return;
    room.round += 1;
    room.hand = null;
    broadcast(room, GL.NEXT_ROUND_PREPARED, { roomInfo: roomRecord(room), isTournament: room.isTournament });
    prepare(room);
  }

  // --- a player's connection coming and going --------------------------------

  function pause(room) {
    room.paused = true;
    room.token += 1;
    clearTimers(room);
    if (room.state === 'playing') {
      room.spentBeforePause = Date.now() - room.turnStartedAt;
      for (const p of connectedHumans(room)) ctx.emitTo(p._id, GL.GAME_STOPPED, {});
    }
  }

  // A player who stays away too long gives the seat to a bot.
  function awaitReturn(room, slot) {
    const player = room.seats[slot];
    later(room, timing.graceMs, () => {
      if (room.seats[slot] === player && player.away) vacate(room, slot);
    });
  }

  function resume(room) {
    room.paused = false;
    clearTimers(room);
    if (room.state === 'playing') {
      room.turnStartedAt = Date.now() - (room.spentBeforePause || 0);
      broadcast(room, GL.GAME_RESUMED, { turnSlot: room.hand.turn, turnTime: turnSeconds(room) });
      runTurn(room);
    } else if (room.state === 'preparing') {
      later(room, timing.prepareMs, () => dealRound(room));
    } else if (room.state === 'between') {
      later(room, timing.nextRoundSeconds * 1000, () => nextRound(room));
    }
  }

  ctx.onDisconnect((session) => {
    if (ctx.sessions.get(session.user._id)) return;  // a newer connection took over
    const room = roomOfUser(session.user._id);
    if (!room) return;
    const slot = room.seats.findIndex((p) => p && p._id === session.user._id);
    if (['preparing', 'playing', 'between'].includes(room.state)) {
      room.seats[slot].away = true;
      if (!room.paused) pause(room);
      awaitReturn(room, slot);
    } else {
      vacate(room, slot);
    }
  });

  // The table as it stands, for a player back from a lost connection.
  function recover(session) {
    const room = roomOfUser(session.user._id);
    if (!room || !['preparing', 'playing', 'between', 'done'].includes(room.state)) {
      session.emit(GL.CURRENT_STATE_UPDATED, { noRoom: true });
      return;
    }
    const me = room.seats.find((p) => p && p._id === session.user._id);
    const wasAway = me.away;
    me.away = false;
    const everyoneBack = connectedHumans(room).length === humans(room).length;
    // What the player may have missed while away.
    if (wasAway && room.state === 'preparing') session.emit(GL.GAME_PREPARED, {});
    if (wasAway && (room.state === 'between' || room.state === 'done')) {
      session.emit(room.state === 'done' ? GL.GAME_COMPLETED : GL.ROUND_COMPLETED, { result: room.lastResult });
    }
    // One recovery starts the running turn once: by the resume when the
    // game was stopped, else by the full state below.
    const resumed = room.paused && everyoneBack;
    if (resumed) resume(room);
    else if (room.paused && room.state === 'playing') session.emit(GL.GAME_STOPPED, {});
    if (room.state === 'playing') {
      const r = room.hand;
      session.emit(GL.UPDATED_GAME_INFO, { type: 'openingThreshold', value: r.thresholds.set });
      session.emit(GL.UPDATED_GAME_INFO, { type: 'openingDoubleThreshold', value: r.thresholds.double });
      session.emit(GL.UPDATED_GAME_INFO, { type: 'availableBlockNum', value: r.pile.length });
      session.emit(GL.CURRENT_STATE_UPDATED, fullState(room, me.slot, { withHand: true, unified: !room.paused && !resumed }));
      session.emit(GL.UPDATED_GAME_INFO, { type: 'harvestArray', value: M.harvestMap(r.hands[me.slot], r.sets, r.doubles) });
    }
  }

  // --- the realtime events of the table --------------------------------------

  const seatOf = (session) => {
    const room = roomOfUser(session.user._id);
    if (!room) return null;
    return { room, slot: room.seats.findIndex((p) => p && p._id === session.user._id) };
  };
  const playing = (at) => at && at.room.state === 'playing' && at.room.hand && !at.room.paused;

  ctx.on(REQUEST.JOIN_QUICK_ROOM, (session, payload) => {
    quickJoin(session, payload && payload.roomSettings);
  });

  ctx.on(REQUEST.LEAVE_ROOM, (session) => {
    // A test may have switched leaving off (test/refuse): the player stays seated.
    if (ctx.refuses && ctx.refuses(session.user, 'leaveRoom')) {
      session.emit(REQUEST.LEAVE_ROOM, { status: false, error: 'leave_refused' });
      return;
    }
    leave(session);
    session.emit(REQUEST.LEAVE_ROOM, { status: true });
  });

  ctx.on(REQUEST.PLAYER_PREPARED, onPrepared);
  ctx.on(REQUEST.RECOVER_ROOM_CONNECTION, recover);
  ctx.on(REQUEST.BOT_WORK_DONE, onBotWorkDone);

  ctx.on(REQUEST.MOVE, (session, move) => {
    const at = seatOf(session);
    if (!playing(at)) { session.emit(GL.INVALID_MOVE, { reason: ctx.codes.REASON.IMPOSSIBLE_MOVE, data: null }); return; }
    const { room, slot } = at;
    const m = move && typeof move === 'object' ? move : {};
    let res;
    switch (m.moveType) {
      case 1: res = doDiscard(room, slot, m.givenBlock && m.givenBlock.rawIndex); break;
      case 2: res = m.takenBlock === 'random' ? doDraw(room, slot) : doTakeLeft(room, slot, m.takenBlock && m.takenBlock.rawIndex); break;
      case 3: res = doOpen(room, slot, m.openType, m.openedHand); break;
      case 4: res = doHarvest(room, slot, m.harvestArray); break;
      case 5: res = doGiveBack(room, slot); break;
      default: res = { error: ctx.codes.REASON.IMPOSSIBLE_MOVE };
    }
    if (!res.ok) {
      refuse(room, slot, res);
      // The refused move may have moved tiles on the client: put them back.
      sendStates(room, slot, { handToMover: true });
    }
  });

  ctx.on(REQUEST.GAMEPLAY_ACTION, (session) => {
    const at = seatOf(session);
    const ok = playing(at) && at.room.hand.turn === at.slot && at.room.hand.step.undo.length > 0;
    if (ok) {
      // An opening gives the player a fresh clock.
      at.room.turnStartedAt = Date.now();
      runTurn(at.room);
    }
    session.emit(REQUEST.GAMEPLAY_ACTION, { status: ok });
  });

  ctx.on(REQUEST.REDO_ACTION, (session) => {
    const at = seatOf(session);
    if (!playing(at)) return;
    const res = doUndo(at.room, at.slot);
    if (!res.ok) refuse(at.room, at.slot, res);
  });

  ctx.on(REQUEST.UPDATE_GAME_STATE, (session) => {
    const at = seatOf(session);
    if (!at || !at.room.hand) { session.emit(GL.CURRENT_STATE_UPDATED, { noRoom: !at }); return; }
    session.emit(GL.CURRENT_STATE_UPDATED, fullState(at.room, at.slot, { withHand: true }));
  });

  ctx.on(GL.CHECK_DOUBLED_PLAYER, (session) => {
    const at = seatOf(session);
    session.emit(GL.CHECK_DOUBLED_PLAYER, !!(at && at.room.hand && at.room.hand.opened.includes('double')));
  });

  ctx.on(REQUEST.GET_DISCARDED_BLOCKS, (session) => {
    const at = seatOf(session);
    session.emit(REQUEST.GET_DISCARDED_BLOCKS, at && at.room.hand ? at.room.hand.discardLog.slice() : []);
  });

  // Tests: the caller's table as the server holds it, with the count of
  // events sent on the caller's connection so far (the record is the one
  // the client should show once it has handled that many).
  ctx.rest('GET', 'test/table', (req) => {
    if (!req.user) return ctx.fail('Oturum bulunamadı', 'not_logged_in');
    const room = roomOfUser(req.user._id);
    if (!room) return ctx.ok({ room: null });
    const slot = room.seats.findIndex((p) => p && p._id === req.user._id);
    const r = room.hand;
    const session = ctx.sessions.get(req.user._id);
    return ctx.ok({
      room: room.id, state: room.state, paused: room.paused, round: room.round, seat: slot, bots: room.bots,
      hand: r ? r.hands[slot] : null, turn: r ? r.turn : null, pile: r ? r.pile.length : null,
      discards: r ? r.discards : null, sets: r ? r.sets.map((m) => m.ids) : null, doubles: r ? r.doubles.map((m) => m.ids) : null,
      opened: r ? r.opened : null, leftTaken: r ? r.step.leftTaken : null, results: room.scores.length,
      sent: session ? session.sent : null,
    });
  });

  // Across a restart (--state): the tables as they stood. Nobody is
  // connected when the server comes back, so each player is away as after a
  // lost connection: a game waits for them (paused, with the turn's time
  // spent kept) until they recover it or the grace gives their seat to a bot.
  ctx.keep('game', {
    save: () => ({
      roomSerial, botSerial,
      rooms: [...rooms.values()].map(({ timers, waitingBot, ...room }) => Object.assign(JSON.parse(JSON.stringify(room)), {
        spentBeforePause: room.state === 'playing' && !room.paused ? Date.now() - room.turnStartedAt : room.spentBeforePause || 0,
      })),
    }),
    load: (saved) => {
      roomSerial = saved.roomSerial || 0;
      botSerial = saved.botSerial || 0;
      for (const record of saved.rooms || []) {
        const room = Object.assign(record, { timers: new Set(), waitingBot: null, token: 0 });
        rooms.set(room.id, room);
        if (['preparing', 'playing', 'between'].includes(room.state)) {
          room.paused = true;
          for (const p of humans(room)) { p.away = true; awaitReturn(room, p.slot); }
        } else if (room.state === 'waiting') {
          for (const p of humans(room)) vacate(room, p.slot);
        }
      }
    },
  });

  // Tests: puts the caller's hand (and the tile on top of the left
  // neighbour's place, and melds of other seats on the table) as asked, at
  // the start of the caller's own turn before any move. The tiles asked for
  // are swapped with the caller's others wherever they lie, so that every
  // tile stays once in the game; a tile already on the table is refused.
  // The caller gets the full state as after a move.
  ctx.rest('POST', 'test/arrange', (req) => {
    if (!req.user) return ctx.fail('Oturum bulunamadı', 'not_logged_in');
    const room = roomOfUser(req.user._id);
    const r = room && room.hand;
    const slot = room ? room.seats.findIndex((p) => p && p._id === req.user._id) : -1;
    if (!r || room.state !== 'playing' || r.turn !== slot || r.step.drawn || r.step.undo.length) return ctx.ok({ arranged: false, error: 'not_your_turn' });
    let spec;
    try { spec = JSON.parse(req.fields.spec || '{}'); } catch (e) { return ctx.fail('spec', 'bad_spec'); }
    const res = R.arrange(r, slot, spec);
    if (!res.ok) return ctx.ok({ arranged: false, error: res.error });
    broadcast(room, GL.UPDATED_GAME_INFO, { type: 'availableBlockNum', value: r.pile.length });
    sendStates(room, slot, { handToMover: true });
    sendHarvestMaps(room);
    return ctx.ok({ arranged: true, count: res.count, replaced: res.replaced });
  });

  ctx.game = {
    rooms, events, timing,
    createRoom, joinRoom, quickJoin, addBot, roomOfUser, roomRecord, scoreSheet,
    leave: (session) => leave(session),
    broadcast,
    close: closeRoom,
  };
};
