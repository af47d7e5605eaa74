// How a bot plays: from the arrangement the client worked out for it (read
// with the server's own rules, as untrusted input) or, without one, from the
// server's plain finder.
'use strict';
const T = require('./tiles');
const M = require('./melds');
const R = require('./round');

// The client's reply to a board request, checked: every meld valid, every
// id in the hand, no id twice. Null when anything is off.
function readBoard(bestSet, bestDouble, hand) {
  const inHand = new Set(hand);
  const used = new Set();
  const take = (ids) => ids.every((id) => inHand.has(id) && !used.has(id)) && (ids.forEach((id) => used.add(id)), true);
  let melds = [];
  if (bestSet !== null && bestSet !== undefined) {
    if (typeof bestSet !== 'object' || !Array.isArray(bestSet.set)) return null;
    melds = bestSet.set.map(M.readMeld);
    if (melds.some((m) => !m || !take(m.ids))) return null;
  }
  used.clear();
  if (!Array.isArray(bestDouble)) return null;
  const pairs = bestDouble.map(M.readPair);
  if (pairs.some((p) => !p || !take(p.ids))) return null;
  return { melds, points: melds.reduce((s, m) => s + m.points, 0), pairs: pairs.map((p) => p.ids) };
}

function ownBoard(hand) {
  const found = M.findMelds(hand);
  return { melds: found.melds, points: found.points, pairs: M.findPairs(hand) };
}

// Keeps at least one tile in the hand: drops the smallest melds until it does.
function leaveOne(handSize, groups) {
  const out = groups.slice();
  while (out.length && handSize - out.reduce((s, g) => s + g.length, 0) < 1) out.pop();
  return out;
}

// Whether taking the left discard is worth it: the tile ends in a meld the
// bot can lay down this turn.
function wantsLeft(r, slot, boardWithGiven, given) {
  if (!boardWithGiven || r.opened[slot] === 'double') return false;
  const holds = boardWithGiven.melds.some((m) => m.ids.includes(given));
  if (!holds) return false;
  return r.opened[slot] === 'set' || boardWithGiven.points >= r.thresholds.set;
}

// The opening to send now, or null: { type, melds: [[ids]] }.
function chooseOpening(r, slot, board) {
  const hand = r.hands[slot];
  const opened = r.opened[slot];
  const sorted = board.melds.slice().sort((a, b) => b.points - a.points);
  const sets = leaveOne(hand.length, sorted.map((m) => m.ids));
  const pairs = leaveOne(hand.length, board.pairs);
  if (opened === 'set') return sets.length ? { type: 'set', melds: sets } : null;
  if (opened === 'double') return pairs.length ? { type: 'double', melds: pairs } : null;
  const setPoints = sets.reduce((s, ids) => s + M.readMeld(ids).points, 0);
  if (sets.length && setPoints >= r.thresholds.set) return { type: 'set', melds: sets };
  if (pairs.length >= r.thresholds.double) return { type: 'double', melds: pairs };
  return null;
}

// Lay-offs the server finds itself: each tile's first place, lowest first.
function ownHarvest(r, slot) {
  const entries = [];
  let sets = r.sets;
  let doubles = r.doubles;
  const hand = r.hands[slot].slice().sort((a, b) => T.valueOf(a) - T.valueOf(b));
  let left = hand.length;
  for (const id of hand) {
    if (left <= 1) break;
    const option = M.harvestOptions(id, sets, doubles)[0];
    if (!option) continue;
    const entry = option.okey
      ? Object.assign({ rawIndex: id, row: option.row, column: option.okeyIndex, okey: true }, option.double ? { double: true } : {})
      : { rawIndex: id, row: option.row, column: option.column, type: option.type };
    const applied = M.applyHarvest(entry, sets, doubles);
    if (!applied) continue;
    sets = applied.sets;
    doubles = applied.doubles;
    entries.push(entry);
    if (applied.freed === null) left--;
  }
  return entries;
}

// The client's lay-off entries, keeping those that apply in order and leave
// a tile to discard.
function readHarvest(r, slot, entries) {
  if (!Array.isArray(entries)) return [];
  const kept = [];
  let sets = r.sets;
  let doubles = r.doubles;
  const hand = r.hands[slot].slice();
  for (const e of entries) {
    if (!e || typeof e !== 'object' || !hand.includes(e.rawIndex) || hand.length <= 1) continue;
    const applied = M.applyHarvest(e, sets, doubles);
    if (!applied) continue;
    sets = applied.sets;
    doubles = applied.doubles;
    hand.splice(hand.indexOf(e.rawIndex), 1);
    if (applied.freed !== null) hand.push(applied.freed);
    kept.push(e);
  }
  return kept;
}

// The tile to throw: one in no meld, without a lay-off place, highest first;
// a wild only when nothing else is left.
function chooseDiscard(r, slot) {
  const hand = r.hands[slot];
  if (R.leftTileStillHeld(r, slot)) return null;
  const inMelds = new Set(M.findMelds(hand).melds.flatMap((m) => m.ids));
  const pairs = r.opened[slot] === 'double' ? new Set(M.findPairs(hand).flat()) : new Set();
  const rank = (id) => {
    let cost = 0;
    if (T.isWild(id)) cost += 1000;
    if (inMelds.has(id) || pairs.has(id)) cost += 100;
    if (M.harvestOptions(id, r.sets, r.doubles).length) cost += 200;
    return cost - T.valueOf(id);
  };
  return hand.slice().sort((a, b) => rank(a) - rank(b))[0];
}

module.exports = { readBoard, ownBoard, wantsLeft, chooseOpening, ownHarvest, readHarvest, chooseDiscard };
