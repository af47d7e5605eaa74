// Tile ids as the client numbers them: 0..103 the numbered tiles
// (colour = id / 26, value = id % 13 + 1), 104 and 105 the two wild tiles,
// which take the okey's face.
'use strict';

const LAST_NUMBERED = 103;
const WILDS = [104, 105];
const ALL_TILES = 106;

const isTileId = (id) => Number.isInteger(id) && id >= 0 && id < ALL_TILES;
const isWild = (id) => id === 104 || id === 105;
const colourOf = (id) => Math.floor(id / 26);
const valueOf = (id) => (id % 13) + 1;
const sameFace = (a, b) => !isWild(a) && !isWild(b) && colourOf(a) === colourOf(b) && valueOf(a) === valueOf(b);

// The okey is the indicator's value plus one in its colour, 13 wrapping to 1.
function okeyOf(indicatorId) {
  const v = valueOf(indicatorId);
  return { value: v === 13 ? 1 : v + 1, colorIndex: colourOf(indicatorId) };
}

// A tile as it travels in moves.
function tileRecord(id, okey) {
  if (isWild(id)) {
    return { colorIndex: okey.colorIndex, value: okey.value, isFakeOkey: false, isOkey: true, rawIndex: id, isClosed: true };
  }
  const fake = valueOf(id) === okey.value && colourOf(id) === okey.colorIndex;
  return { colorIndex: colourOf(id), value: valueOf(id), isFakeOkey: fake, isOkey: false, rawIndex: id, isClosed: false };
}

// A shuffled set of all 106 tiles.
function newDeck(rng) {
  const deck = [];
  for (let id = 0; id < ALL_TILES; id++) deck.push(id);
  return rng.shuffle(deck);
}

// Points a tile counts in a hand left at the end of a round: its face
// value; a wild counts the okey's value.
const handValue = (id, okey) => (isWild(id) ? okey.value : valueOf(id));

module.exports = { LAST_NUMBERED, WILDS, ALL_TILES, isTileId, isWild, colourOf, valueOf, sameFace, okeyOf, tileRecord, newDeck, handValue };
