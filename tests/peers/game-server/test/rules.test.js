// The server's own rules: meld reading, lay-off places, the moves of a hand.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const M = require('../lib/melds');
const R = require('../lib/round');
const { seededRandom } = require('../core');
const { REASON } = require('../codes');

// id of colour c (0 black .. 3 yellow), value v, copy k
const id = (c, v, k = 0) => 26 * c + 13 * k + v - 1;
const W = 104;

test('runs and groups are read, wilds take their places, points follow the faces', () => {
  const cases = [
    { ids: [id(0, 3), id(0, 4), id(0, 5)], kind: 'run', points: 12 },
    { ids: [id(0, 5), id(0, 4), id(0, 3)], kind: 'run', points: 12, order: [id(0, 3), id(0, 4), id(0, 5)] },
    { ids: [id(1, 9), W, id(1, 11)], kind: 'run', points: 30 },
    { ids: [id(1, 12), id(1, 13), W], kind: 'run', points: 36, order: [W, id(1, 12), id(1, 13)] },
    { ids: [id(2, 7), id(1, 7), W], kind: 'group', points: 21 },
    { ids: [id(2, 7), id(1, 7), id(0, 7), id(3, 7)], kind: 'group', points: 28 },
    { ids: [id(0, 12), id(0, 13), id(0, 1)], kind: null },      // no wrap from 13 to 1
    { ids: [id(2, 7), id(2, 7, 1), id(1, 7)], kind: null },     // one colour twice in a group
    { ids: [id(0, 3), id(0, 4)], kind: null },                   // too short
    { ids: [id(0, 3), id(0, 3), id(0, 4)], kind: null },         // an id twice
    { ids: [id(0, 3), id(1, 4), id(0, 5)], kind: null },
    { ids: [999, 1, 2], kind: null },
  ];
  for (const c of cases) {
    const m = M.readMeld(c.ids);
    if (c.kind === null) { assert.strictEqual(m, null, JSON.stringify(c.ids)); continue; }
    assert.strictEqual(m.kind, c.kind, JSON.stringify(c.ids));
    assert.strictEqual(m.points, c.points, JSON.stringify(c.ids));
    if (c.order) assert.deepStrictEqual(m.ids, c.order);
  }
  assert.ok(M.readPair([id(3, 4), id(3, 4, 1)]));
  assert.ok(M.readPair([W, id(3, 4)]));
  assert.strictEqual(M.readPair([104, 105]), null);
  assert.strictEqual(M.readPair([id(3, 4), id(2, 4)]), null);
});

test('lay-off places: ends of runs, free colours of groups, swaps for wilds', () => {
  const sets = [M.readMeld([id(0, 3), id(0, 4), id(0, 5)]), M.readMeld([id(2, 7), id(1, 7), W])];
  const doubles = [M.readPair([105, id(3, 9)])];
  assert.deepStrictEqual(M.harvestOptions(id(0, 2), sets, doubles), [{ row: 0, type: 2, column: -1 }]);
  assert.deepStrictEqual(M.harvestOptions(id(0, 6, 1), sets, doubles), [{ row: 0, type: 2, column: 1 }]);
  // The wild of the group stands for black 7 (the first free colour): black 7 swaps; yellow 7 joins.
  assert.deepStrictEqual(M.harvestOptions(id(0, 7), sets, doubles), [{ okey: true, okeyIndex: 2, row: 1 }]);
  assert.deepStrictEqual(M.harvestOptions(id(3, 7), sets, doubles), [{ row: 1, type: 1, column: 1 }]);
  assert.deepStrictEqual(M.harvestOptions(id(3, 8), sets, doubles), []);
  assert.deepStrictEqual(M.harvestOptions(id(3, 9, 1), sets, doubles), [{ okey: true, okeyIndex: 0, double: true, row: 0 }]);
  const applied = M.applyHarvest({ rawIndex: id(0, 7), row: 1, column: 2, okey: true }, sets, doubles);
  assert.strictEqual(applied.freed, W);
  assert.deepStrictEqual(applied.sets[1].ids, [id(2, 7), id(1, 7), id(0, 7)]);
  assert.deepStrictEqual(sets[1].ids, [id(2, 7), id(1, 7), W], 'the rows given are not changed');
  assert.strictEqual(M.applyHarvest({ rawIndex: id(0, 2), row: 0, column: 1, type: 2 }, sets, doubles), null);
});

test('a hand: the starter discards first, a draw then a discard, refusals with their reasons', () => {
  const r = R.deal(seededRandom(3), 1);
  assert.deepStrictEqual(r.hands.map((h) => h.length), [21, 22, 21, 21]);
  assert.strictEqual(r.pile.length, 20);
  const all = new Set([...r.hands.flat(), ...r.pile, r.indicator]);
  assert.strictEqual(all.size, 106);
  assert.strictEqual(R.draw(r, 1).error, REASON.IMPOSSIBLE_MOVE, 'the starter holds 22 and discards first');
  assert.strictEqual(R.draw(r, 2).error, REASON.NOT_YOUR_TURN);
  const t = r.hands[1][0];
  assert.ok(R.discard(r, 1, t).ok);
  R.startTurn(r, 2);
  assert.strictEqual(R.discard(r, 2, r.hands[2][0]).error, REASON.IMPOSSIBLE_MOVE, 'no discard before a draw');
  assert.ok(R.takeLeft(r, 2, t).ok);
  assert.strictEqual(R.discard(r, 2, r.hands[2][0]).error, REASON.IMPOSSIBLE_MOVE, 'the left tile must be laid down first');
  assert.ok(R.giveBack(r, 2).ok);
  assert.deepStrictEqual(r.discards[1], [t]);
  assert.ok(R.draw(r, 2).ok);
  assert.ok(R.discard(r, 2, r.hands[2][0]).ok);
});

test('openings: threshold, pairs against runs, one tile kept, undo with its penalty, the scores', () => {
  const r = R.deal(seededRandom(5), 0);
  // A hand made for the test: runs worth 101+, some pairs.
  r.hands[0] = [id(0, 11), id(0, 12), id(0, 13), id(1, 11), id(1, 12), id(1, 13), id(2, 10), id(2, 11), id(2, 12), id(2, 13), id(3, 1), id(3, 1, 1), id(3, 5)];
  const runs = [[id(0, 11), id(0, 12), id(0, 13)], [id(1, 11), id(1, 12), id(1, 13)], [id(2, 10), id(2, 11), id(2, 12), id(2, 13)]];
  assert.strictEqual(R.open(r, 0, 'set', runs.slice(0, 2)).error, REASON.IMPOSSIBLE_MOVE, '72 points is below 101');
  assert.strictEqual(R.open(r, 0, 'set', [[id(3, 1), id(3, 5), id(0, 11)]]).error, REASON.NO_VALID_PAIR);
  assert.strictEqual(R.open(r, 0, 'double', [[id(3, 1), id(3, 1, 1)]]).error, REASON.IMPOSSIBLE_MOVE, 'one pair of five');
  const opened = R.open(r, 0, 'set', runs);
  assert.ok(opened.ok);
  assert.strictEqual(opened.points, 118);
  assert.strictEqual(R.open(r, 0, 'double', [[id(3, 1), id(3, 1, 1)]]).error, REASON.NO_OPENED_DOUBLE);
  assert.deepStrictEqual(r.hands[0], [id(3, 1), id(3, 1, 1), id(3, 5)]);
  assert.ok(R.undo(r, 0).ok);
  assert.strictEqual(r.hands[0].length, 13);
  assert.strictEqual(r.opened[0], null);
  assert.strictEqual(r.penalties[0], 101);
  assert.ok(R.open(r, 0, 'set', runs).ok);
  r.hands[0] = [id(3, 5)];
  assert.strictEqual(R.open(r, 0, 'set', [[id(3, 5)]]).error, REASON.NO_VALID_PAIR);
  assert.ok(R.discard(r, 0, id(3, 5)).finished);
  const s = R.scores(r);
  assert.strictEqual(s[0], -101 + 101);
  assert.deepStrictEqual(s.slice(1), [202, 202, 202]);
});

test('a test arrangement keeps every tile once, and gives a twin for a tile on the table', () => {
  const r = R.deal(seededRandom(5), 0);
  R.discard(r, 0, r.hands[0][0]);
  R.startTurn(r, 1);
  const all = () => [].concat(r.pile, ...r.discards, ...r.hands, ...r.sets.map((m) => m.ids), [r.indicator]).sort((a, b) => a - b);
  const hand = [id(0, 10), id(0, 11), id(0, 12), id(0, 13), id(2, 1), id(2, 3), id(2, 5), id(3, 7), id(3, 9), id(1, 2),
    id(1, 4), id(1, 6), id(1, 8), id(0, 1), id(0, 3), id(0, 5), id(0, 7), id(2, 8), id(2, 10), id(2, 12), id(3, 2)]
    .filter((t) => t !== r.indicator);
  while (hand.length < 21) hand.push(id(3, 13 - hand.length % 3, 1));
  const res = R.arrange(r, 1, { hand, leftTop: id(1, 10), melds: [[id(2, 4, 1), W, id(2, 6, 1)]] });
  assert.strictEqual(res.ok, true);
  assert.strictEqual(res.count, 106);
  assert.deepStrictEqual(all(), Array.from({ length: 106 }, (_, i) => i));
  assert.deepStrictEqual(r.hands[1].slice().sort(), hand.slice().sort());
  assert.strictEqual(r.discards[0][r.discards[0].length - 1], id(1, 10));
  // A tile on the table comes as its twin.
  R.startTurn(r, 1);
  const again = R.arrange(r, 1, { hand: [W].concat(hand.slice(1)) });
  assert.strictEqual(again.ok, true);
  assert.deepStrictEqual(again.replaced, { [W]: 105 });
  assert.ok(r.hands[1].includes(105));
  assert.deepStrictEqual(all(), Array.from({ length: 106 }, (_, i) => i));
});
