// One hand of 101 at one table, without any I/O: the deal, the turn order,
// every move checked against the rules, undo within a turn, and the scores
// at the end. Each move returns { ok: true, ... } or { error: reason, data }
// with the refusal reason the client knows (REASON of the code table).
'use strict';
const T = require('./tiles');
const M = require('./melds');
const { REASON } = require('../codes');

const PENALTY_POINTS = 101;
const NOT_OPENED_POINTS = 202;
const FINISH_POINTS = -101;

const leftOf = (slot) => (slot + 3) % 4;
const nextOf = (slot) => (slot + 1) % 4;
const copyRows = (rows) => rows.map((m) => Object.assign({}, m, { ids: m.ids.slice(), faces: m.faces ? m.faces.slice() : undefined }));
const refuse = (reason, data) => ({ error: reason, data });

// starter: the seat that gets 22 tiles and discards first.
function deal(rng, starter, { folding = false } = {}) {
  const deck = T.newDeck(rng);
  // The indicator is a numbered tile; it stays face up beside the pile.
  const at = deck.findIndex((id) => !T.isWild(id));
  const indicator = deck.splice(at, 1)[0];
  const okey = T.okeyOf(indicator);
  const hands = [[], [], [], []];
  for (let s = 0; s < 4; s++) {
    const seat = (starter + s) % 4;
    hands[seat] = deck.splice(0, s === 0 ? 22 : 21);
  }
  return {
    indicator, okey,
    selection: { indicator: { value: T.valueOf(indicator), colorIndex: T.colourOf(indicator) }, okey: { value: okey.value, colorIndex: okey.colorIndex } },
    pile: deck, hands, discards: [[], [], [], []], sets: [], doubles: [],
    opened: [null, null, null, null], openedPoints: [0, 0, 0, 0], penalties: [0, 0, 0, 0],
    thresholds: { set: 101, double: 5 }, folding,
    starter, turn: starter, firstTurn: true, discardLog: [], finished: null, exhausted: false,
    step: newStep(),
  };
}

function newStep() { return { drawn: false, leftTaken: null, undo: [] }; }

// The seat whose turn it is starts its turn.
function startTurn(r, slot) {
  r.turn = slot;
  r.step = newStep();
}

const isStarterFirst = (r, slot) => r.firstTurn && slot === r.starter;
const mayPlay = (r, slot) => r.step.drawn || isStarterFirst(r, slot);

function checkTurn(r, slot) {
  if (r.finished || r.exhausted) return refuse(REASON.IMPOSSIBLE_MOVE);
  if (slot !== r.turn) return refuse(REASON.NOT_YOUR_TURN);
  return null;
}

function draw(r, slot) {
  const no = checkTurn(r, slot);
  if (no) return no;
  if (r.step.drawn || isStarterFirst(r, slot) || !r.pile.length) return refuse(REASON.IMPOSSIBLE_MOVE);
  const id = r.pile.shift();
  r.hands[slot].push(id);
  r.step.drawn = true;
  return { ok: true, id };
}

function takeLeft(r, slot, rawIndex) {
  const no = checkTurn(r, slot);
  if (no) return no;
  const pile = r.discards[leftOf(slot)];
  if (r.step.drawn || isStarterFirst(r, slot) || !pile.length || pile[pile.length - 1] !== rawIndex) return refuse(REASON.IMPOSSIBLE_MOVE);
  pile.pop();
  r.hands[slot].push(rawIndex);
  r.step.drawn = true;
  r.step.leftTaken = rawIndex;
  return { ok: true, id: rawIndex };
}

function giveBack(r, slot) {
  const no = checkTurn(r, slot);
  if (no) return no;
  const id = r.step.leftTaken;
  const hand = r.hands[slot];
  if (id === null || !hand.includes(id)) return refuse(REASON.IMPOSSIBLE_MOVE);
  hand.splice(hand.indexOf(id), 1);
  r.discards[leftOf(slot)].push(id);
  r.step.drawn = false;
  r.step.leftTaken = null;
  return { ok: true, id };
}

// The tile taken from the left must lie on the table before the turn's discard.
const leftTileStillHeld = (r, slot) => r.step.leftTaken !== null && r.hands[slot].includes(r.step.leftTaken);

function discard(r, slot, rawIndex) {
  const no = checkTurn(r, slot);
  if (no) return no;
  const hand = r.hands[slot];
  if (!mayPlay(r, slot) || !hand.includes(rawIndex) || leftTileStillHeld(r, slot)) return refuse(REASON.IMPOSSIBLE_MOVE);
  // Throwing away a tile that could have been laid off costs points.
  const penalty = M.harvestOptions(rawIndex, r.sets, r.doubles).length > 0;
  hand.splice(hand.indexOf(rawIndex), 1);
  r.discards[slot].push(rawIndex);
  r.discardLog.push(rawIndex);
  if (penalty) r.penalties[slot] += PENALTY_POINTS;
  if (slot === r.starter) r.firstTurn = false;
  r.step.undo = [];
  if (hand.length === 0) r.finished = { slot, byPairs: r.opened[slot] === 'double' };
  else if (!r.pile.length) r.exhausted = true;
  return { ok: true, id: rawIndex, penalty, finished: !!r.finished, exhausted: r.exhausted };
}

function snapshot(r, slot, kind) {
  return {
    kind, hand: r.hands[slot].slice(), sets: copyRows(r.sets), doubles: copyRows(r.doubles),
    opened: r.opened[slot], openedPoints: r.openedPoints[slot], thresholds: Object.assign({}, r.thresholds),
  };
}

// Takes the given ids out of a copy of the hand; null when one is not there
// or is named twice.
function without(hand, ids) {
  const rest = hand.slice();
  for (const id of ids) {
    const at = rest.indexOf(id);
    if (at < 0) return null;
    rest.splice(at, 1);
  }
  return rest;
}

// type "set": melds is a list of runs and groups; "double": a list of pairs.
function open(r, slot, type, melds) {
  const no = checkTurn(r, slot);
  if (no) return no;
  if (!mayPlay(r, slot)) return refuse(REASON.IMPOSSIBLE_MOVE);
  if (type !== 'set' && type !== 'double') return refuse(REASON.IMPOSSIBLE_MOVE);
  const opened = r.opened[slot];
  if (type === 'set' && opened === 'double') return refuse(REASON.ALREADY_OPENED_DOUBLE);
  if (type === 'double' && opened === 'set' && !r.opened.includes('double')) return refuse(REASON.NO_OPENED_DOUBLE);
  const read = Array.isArray(melds) ? melds.map(type === 'set' ? M.readMeld : M.readPair) : [];
  if (!read.length || read.some((m) => !m)) return refuse(REASON.NO_VALID_PAIR, type);
  const ids = read.flatMap((m) => m.ids);
  const rest = without(r.hands[slot], ids);
  if (!rest) return refuse(REASON.IMPOSSIBLE_MOVE);
  if (rest.length < 1) return refuse(REASON.MUST_HAVE_LEAST_A_BLOCK);
  const points = type === 'set' ? read.reduce((s, m) => s + m.points, 0) : 0;
  if (!opened) {
    // A first opening reaches the threshold, or lays down all but one tile.
    const enough = type === 'set' ? points >= r.thresholds.set || rest.length <= 1 : read.length >= r.thresholds.double;
    if (!enough) return refuse(REASON.IMPOSSIBLE_MOVE);
  }
  r.step.undo.push(snapshot(r, slot, 'open'));
  r.hands[slot] = rest;
  if (type === 'set') r.sets.push(...read);
  else r.doubles.push(...read);
  let thresholdsChanged = false;
  if (!opened) {
    r.opened[slot] = type;
    // A folding table asks each later opener to beat the last opening.
    if (r.folding) {
      if (type === 'set' && points + 1 > r.thresholds.set) { r.thresholds.set = points + 1; thresholdsChanged = true; }
      if (type === 'double' && read.length + 1 > r.thresholds.double) { r.thresholds.double = read.length + 1; thresholdsChanged = true; }
    }
  }
  r.openedPoints[slot] += points;
  return { ok: true, points, count: read.length, thresholdsChanged };
}

function harvest(r, slot, entries) {
  const no = checkTurn(r, slot);
  if (no) return no;
  if (!mayPlay(r, slot) || !r.opened[slot] || !Array.isArray(entries) || !entries.length) return refuse(REASON.IMPOSSIBLE_MOVE);
  let sets = r.sets;
  let doubles = r.doubles;
  let hand = r.hands[slot].slice();
  let changedSets = false;
  let changedDoubles = false;
  for (const entry of entries) {
    if (!entry || !hand.includes(entry.rawIndex)) return refuse(REASON.IMPOSSIBLE_MOVE);
    const applied = M.applyHarvest(entry, sets, doubles);
    if (!applied) return refuse(REASON.IMPOSSIBLE_MOVE);
    if (entry.okey === true && entry.double === true) changedDoubles = true;
    else changedSets = true;
    sets = applied.sets;
    doubles = applied.doubles;
    hand.splice(hand.indexOf(entry.rawIndex), 1);
    if (applied.freed !== null) hand.push(applied.freed);
  }
  if (hand.length < 1) return refuse(REASON.MUST_HAVE_LEAST_A_BLOCK);
  r.step.undo.push(snapshot(r, slot, 'harvest'));
  r.sets = sets;
  r.doubles = doubles;
  r.hands[slot] = hand;
  return { ok: true, changedSets, changedDoubles };
}

// Takes back the turn's last opening or lay-off, at the price of a penalty.
function undo(r, slot) {
  const no = checkTurn(r, slot);
  if (no) return no;
  const last = r.step.undo.pop();
  if (!last) return refuse(REASON.IMPOSSIBLE_MOVE);
  r.hands[slot] = last.hand;
  r.sets = last.sets;
  r.doubles = last.doubles;
  r.opened[slot] = last.opened;
  r.openedPoints[slot] = last.openedPoints;
  r.thresholds = last.thresholds;
  r.penalties[slot] += PENALTY_POINTS;
  return { ok: true, kind: last.kind };
}

// The hand's points for each seat: lower is better.
function scores(r) {
  return [0, 1, 2, 3].map((slot) => {
    let score;
    if (r.finished && r.finished.slot === slot) score = r.finished.byPairs ? 2 * FINISH_POINTS : FINISH_POINTS;
    else if (!r.opened[slot]) score = NOT_OPENED_POINTS;
    else {
      score = r.hands[slot].reduce((s, id) => s + T.handValue(id, r.okey), 0);
      if (r.opened[slot] === 'double') score *= 2;
    }
    return score + r.penalties[slot];
  });
}

// What a seat sees of the table (the client's full state, without the turn).
function view(r, slot) {
  const own = slot === r.turn;
  return {
    hand: r.hands[slot].slice(),
    selection: r.selection,
    openingThreshold: r.thresholds.set,
    openingDoubleThreshold: r.thresholds.double,
    discardedSlots: r.discards.map((d) => d.slice()),
    openedSet: r.sets.map((m) => m.ids.slice()),
    openedDouble: r.doubles.map((p) => p.ids.slice()),
    redoCount: own ? r.step.undo.length : 0,
    firstTurn: isStarterFirst(r, slot),
    leftDrawn: own && leftTileStillHeld(r, slot),
    blockDrawn: own && r.step.drawn,
    alreadyOpened: !!r.opened[slot],
  };
}

// Tiles of the game, wherever they lie; with the indicator, every tile once.
function tileCount(r) {
  const rows = r.sets.concat(r.doubles);
  return r.hands.reduce((n, h) => n + h.length, 0) + r.pile.length + r.discards.reduce((n, d) => n + d.length, 0) +
    rows.reduce((n, m) => n + m.ids.length, 0) + 1;
}

// Tests: the seat's hand, the top of its left neighbour's place and melds
// on the table as asked. The tiles asked for come from wherever they lie
// (the hand's by swapping with the seat's other tiles), so that every tile
// stays once in the game; a tile on the table already is refused.
// A tile that is on the table already (or is the indicator) is replaced by
// its twin of the same face, else by the first numbered tile free; the
// reply names the replacements.
function arrange(r, slot, spec) {
  const onTable = new Set(r.sets.concat(r.doubles).flatMap((m) => m.ids));
  const taken = (id) => onTable.has(id) || id === r.indicator;
  const twin = (id) => (T.isWild(id) ? 209 - id : id % 26 < 13 ? id + 13 : id - 13);
  const replaced = {};
  const used = new Set();
  const usable = (id) => T.isTileId(id) && !taken(id) && !used.has(id);
  // The tile asked for, else its twin, else the first numbered tile free.
  const pick = (id) => {
    let got = id;
    if (!usable(got)) got = twin(id);
    for (let t = 0; !usable(got) && t <= T.LAST_NUMBERED; t++) got = t;
    if (!usable(got)) return -1;
    if (got !== id) replaced[id] = got;
    used.add(got);
    return got;
  };
  const hand = (spec.hand || r.hands[slot]).map(pick);
  const melds = (spec.melds || []).map((m) => m.map(pick));
  const leftTop = spec.leftTop === undefined ? undefined : pick(spec.leftTop);
  const moved = (leftTop === undefined ? [] : [leftTop]).concat(melds.flat());
  const wanted = hand.concat(moved);
  if (new Set(wanted).size !== wanted.length || !wanted.every(T.isTileId)) return refuse('bad_spec');
  if (wanted.some(taken)) return refuse('on_table');
  const read = melds.map(M.readMeld);
  if (read.some((m) => !m)) return refuse('bad_meld');
  // Every tile asked for leaves its place, which keeps a hole; the
  // caller's other tiles fill the holes of the other hands and discard
  // places (the pile's when they run out), and the rest go under the pile.
  const want = new Set(wanted);
  const others = [...r.discards, ...r.hands.filter((h, s) => s !== slot)];
  const free = r.hands[slot].filter((id) => !want.has(id));
  for (const place of others.concat([r.pile])) {
    for (let i = 0; i < place.length; i++) if (want.has(place[i])) place[i] = null;
  }
  const fromPile = () => {
    for (let i = r.pile.length - 1; i >= 0; i--) if (r.pile[i] !== null) return r.pile.splice(i, 1)[0];
    return null;
  };
  for (const place of others) {
    for (let i = 0; i < place.length; i++) if (place[i] === null) place[i] = free.length ? free.pop() : fromPile();
  }
  for (let i = 0; i < r.pile.length; i++) if (r.pile[i] === null && free.length) r.pile[i] = free.pop();
  r.pile = r.pile.filter((id) => id !== null).concat(free);
  r.hands[slot] = hand;
  if (leftTop !== undefined) r.discards[leftOf(slot)].push(leftTop);
  r.sets.push(...read);
  // The seat counts as opened (with runs or pairs) without melds of its own.
  if (spec.opened === 'set' || spec.opened === 'double') r.opened[slot] = spec.opened;
  return { ok: true, count: tileCount(r), replaced };
}

module.exports = {
  arrange, tileCount,
  PENALTY_POINTS, leftOf, nextOf, deal, startTurn, draw, takeLeft, giveBack, discard, open, harvest, undo, scores, view,
  mayPlay, isStarterFirst, leftTileStillHeld,
};
