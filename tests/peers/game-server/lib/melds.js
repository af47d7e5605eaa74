// The server's own reading of melds: runs, groups and pairs checked and put
// in order, their points, the places where a hand tile may be laid off,
// and a plain finder of melds and pairs for bots that get no help.
'use strict';
const T = require('./tiles');

// A run or group as the table keeps it: ids in order and, at each position,
// the face the tile stands for (a wild's face is the one it replaces).
// { kind: 'run'|'group', ids: [...], faces: [{value, colour}], points }
function face(value, colour) { return { value, colour }; }

function runFromOrder(ids) {
  const numbered = ids.filter((id) => !T.isWild(id));
  if (numbered.length === 0) return null;
  const colour = T.colourOf(numbered[0]);
  if (numbered.some((id) => T.colourOf(id) !== colour)) return null;
  const firstAt = ids.findIndex((id) => !T.isWild(id));
  const start = T.valueOf(ids[firstAt]) - firstAt;
  if (start < 1 || start + ids.length - 1 > 13) return null;
  for (let k = 0; k < ids.length; k++) {
    if (!T.isWild(ids[k]) && T.valueOf(ids[k]) !== start + k) return null;
  }
  const faces = ids.map((_, k) => face(start + k, colour));
  return { kind: 'run', ids: ids.slice(), faces, points: faces.reduce((s, f) => s + f.value, 0) };
}

function readRun(ids) {
  if (ids.length < 3 || ids.length > 13) return null;
  const asGiven = runFromOrder(ids) || runFromOrder(ids.slice().reverse());
  if (asGiven) return asGiven;
  // Any order: the numbered tiles sorted, wilds in the gaps, then above the top.
  const numbered = ids.filter((id) => !T.isWild(id)).sort((a, b) => T.valueOf(a) - T.valueOf(b));
  let wilds = ids.filter(T.isWild);
  if (numbered.length === 0) return null;
  const out = [numbered[0]];
  for (let i = 1; i < numbered.length; i++) {
    let gap = T.valueOf(numbered[i]) - T.valueOf(numbered[i - 1]) - 1;
    if (gap < 0) return null;
    while (gap-- > 0) { if (!wilds.length) return null; out.push(wilds[0]); wilds = wilds.slice(1); }
    out.push(numbered[i]);
  }
  const top = T.valueOf(numbered[numbered.length - 1]);
  const above = Math.min(wilds.length, 13 - top);
  for (let i = 0; i < above; i++) out.push(wilds[i]);
  for (let i = above; i < wilds.length; i++) out.unshift(wilds[i]);
  return runFromOrder(out);
}

function readGroup(ids) {
  if (ids.length < 3 || ids.length > 4) return null;
  const numbered = ids.filter((id) => !T.isWild(id));
  if (numbered.length === 0) return null;
  const value = T.valueOf(numbered[0]);
  const colours = new Set();
  for (const id of numbered) {
    if (T.valueOf(id) !== value || colours.has(T.colourOf(id))) return null;
    colours.add(T.colourOf(id));
  }
  const missing = [0, 1, 2, 3].filter((c) => !colours.has(c));
  const ordered = numbered.concat(ids.filter(T.isWild));
  const faces = ordered.map((id) => face(value, T.isWild(id) ? missing.shift() : T.colourOf(id)));
  return { kind: 'group', ids: ordered, faces, points: value * ordered.length };
}

// A run or a group, or null. Ids must be distinct tile ids.
function readMeld(ids) {
  if (!Array.isArray(ids) || !ids.every(T.isTileId) || new Set(ids).size !== ids.length) return null;
  return readRun(ids) || readGroup(ids);
}

// A pair: two of one face, or one tile with a wild.
function readPair(ids) {
  if (!Array.isArray(ids) || ids.length !== 2 || !ids.every(T.isTileId) || ids[0] === ids[1]) return null;
  const [a, b] = ids;
  if (T.isWild(a) && T.isWild(b)) return null;
  if (T.isWild(a) || T.isWild(b) || T.sameFace(a, b)) return { kind: 'pair', ids: ids.slice() };
  return null;
}

const faceOfTile = (id) => face(T.valueOf(id), T.colourOf(id));
const sameAs = (id, f) => !T.isWild(id) && T.valueOf(id) === f.value && T.colourOf(id) === f.colour;

// Where tile `id` may be laid off on the table, swaps first, in the order the
// client reads them.
function harvestOptions(id, sets, doubles) {
  const swaps = [];
  const others = [];
  sets.forEach((m, row) => {
    m.ids.forEach((t, k) => { if (T.isWild(t) && sameAs(id, m.faces[k])) swaps.push({ okey: true, okeyIndex: k, row }); });
    if (m.kind === 'run') {
      const first = m.faces[0];
      const last = m.faces[m.faces.length - 1];
      if (first.value > 1 && (T.isWild(id) || sameAs(id, face(first.value - 1, first.colour)))) others.push({ row, type: 2, column: -1 });
      if (last.value < 13 && (T.isWild(id) || sameAs(id, face(last.value + 1, last.colour)))) others.push({ row, type: 2, column: 1 });
    } else if (m.ids.length < 4) {
      const value = m.faces[0].value;
      const taken = new Set(m.faces.map((f) => f.colour));
      if (T.isWild(id) || (T.valueOf(id) === value && !taken.has(T.colourOf(id)))) others.push({ row, type: 1, column: 1 });
    }
  });
  doubles.forEach((p, row) => {
    p.ids.forEach((t, k) => {
      const other = p.ids[1 - k];
      if (T.isWild(t) && !T.isWild(id) && !T.isWild(other) && T.sameFace(id, other)) swaps.push({ okey: true, okeyIndex: k, double: true, row });
    });
  });
  return swaps.concat(others);
}

// The map of a whole hand: only tiles with at least one place.
function harvestMap(hand, sets, doubles) {
  const map = {};
  for (const id of hand) {
    const options = harvestOptions(id, sets, doubles);
    if (options.length) map[String(id)] = options;
  }
  return map;
}

// Applies one lay-off entry to copies of the rows; null when the entry names
// no place the tile has. Returns { sets, doubles, freed } (freed: a wild
// taken off the table, or null).
function applyHarvest(entry, sets, doubles) {
  if (!entry || typeof entry !== 'object') return null;
  const id = entry.rawIndex;
  if (!T.isTileId(id)) return null;
  const options = harvestOptions(id, sets, doubles);
  const row = entry.row;
  const isSwap = entry.okey === true;
  const isDouble = entry.double === true;
  const option = options.find((o) => {
    if (o.row !== row) return false;
    if (isSwap) return o.okey === true && o.okeyIndex === entry.column && (o.double === true) === isDouble;
    if (o.okey) return false;
    if (entry.type === 2) return o.type === 2 && o.column === entry.column;
    if (entry.type === 1) return o.type === 1;
    return false;
  });
  if (!option) return null;
  const nextSets = sets.map((m) => ({ kind: m.kind, ids: m.ids.slice(), faces: m.faces.slice(), points: m.points }));
  const nextDoubles = doubles.map((p) => ({ kind: 'pair', ids: p.ids.slice() }));
  let freed = null;
  if (option.okey && option.double) {
    freed = nextDoubles[row].ids[option.okeyIndex];
    nextDoubles[row].ids[option.okeyIndex] = id;
  } else if (option.okey) {
    freed = nextSets[row].ids[option.okeyIndex];
    nextSets[row].ids[option.okeyIndex] = id;
  } else if (option.type === 2) {
    const m = nextSets[row];
    if (option.column === -1) {
      m.ids.unshift(id);
      m.faces.unshift(face(m.faces[0].value - 1, m.faces[0].colour));
    } else {
      const last = m.faces[m.faces.length - 1];
      m.ids.push(id);
      m.faces.push(face(last.value + 1, last.colour));
    }
    m.points = m.faces.reduce((s, f) => s + f.value, 0);
  } else {
    const m = nextSets[row];
    const taken = new Set(m.faces.map((f) => f.colour));
    const colour = T.isWild(id) ? [0, 1, 2, 3].find((c) => !taken.has(c)) : T.colourOf(id);
    m.ids.push(id);
    m.faces.push(face(m.faces[0].value, colour));
    m.points = m.faces[0].value * m.ids.length;
  }
  return { sets: nextSets, doubles: nextDoubles, freed };
}

// --- a plain finder for bots the client did not answer for -------------------

// Every run and group the hand can form (wilds filling one gap or one end).
function candidates(hand) {
  const wilds = hand.filter(T.isWild);
  const numbered = hand.filter((id) => !T.isWild(id));
  const out = [];
  for (let colour = 0; colour < 4; colour++) {
    const byValue = new Map();
    for (const id of numbered) if (T.colourOf(id) === colour && !byValue.has(T.valueOf(id))) byValue.set(T.valueOf(id), id);
    for (let start = 1; start <= 13; start++) {
      const ids = [];
      let used = 0;
      for (let v = start; v <= 13; v++) {
        if (byValue.has(v)) ids.push(byValue.get(v));
        else if (used < wilds.length && ids.length > 0) ids.push(wilds[used++]);
        else break;
        if (ids.length >= 3 && !T.isWild(ids[0])) out.push(ids.slice());
      }
    }
  }
  for (let value = 1; value <= 13; value++) {
    const byColour = new Map();
    for (const id of numbered) if (T.valueOf(id) === value && !byColour.has(T.colourOf(id))) byColour.set(T.colourOf(id), id);
    const same = [...byColour.values()];
    if (same.length >= 3) {
      out.push(same.slice());
      if (same.length === 4) for (let i = 0; i < 4; i++) out.push(same.filter((_, k) => k !== i));
    }
    if (same.length + wilds.length >= 3) {
      const withWild = same.concat(wilds.slice(0, Math.max(0, Math.min(4, same.length + wilds.length) - same.length)));
      if (withWild.length >= 3 && withWild.length > same.length) out.push(withWild.slice(0, 4));
    }
  }
  return out.map(readMeld).filter(Boolean);
}

// The melds chosen greedily by points, sharing no tile.
function findMelds(hand) {
  const chosen = [];
  const used = new Set();
  const all = candidates(hand).sort((a, b) => b.points - a.points || b.ids.length - a.ids.length);
  for (const m of all) {
    if (m.ids.some((id) => used.has(id))) continue;
    m.ids.forEach((id) => used.add(id));
    chosen.push(m);
  }
  return { melds: chosen, points: chosen.reduce((s, m) => s + m.points, 0) };
}

// Pairs of one face, then wilds with the highest single tiles.
function findPairs(hand) {
  const rest = hand.filter((id) => !T.isWild(id));
  const wilds = hand.filter(T.isWild);
  const pairs = [];
  for (let i = 0; i < rest.length; i++) {
    const j = rest.findIndex((id, k) => k > i && T.sameFace(id, rest[i]));
    if (j > i) { pairs.push([rest[i], rest[j]]); rest.splice(j, 1); rest.splice(i, 1); i = -1; }
  }
  for (const w of wilds) {
    if (!rest.length) break;
    let best = 0;
    rest.forEach((id, k) => { if (T.valueOf(id) > T.valueOf(rest[best])) best = k; });
    pairs.push([w, rest[best]]);
    rest.splice(best, 1);
  }
  return pairs;
}

module.exports = { readMeld, readPair, harvestOptions, harvestMap, applyHarvest, findMelds, findPairs, candidates };
