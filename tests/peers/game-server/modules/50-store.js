// The store's server side: the campaign offers (GET api/users/campaigns),
// their pictures (media/campaigns/*.png), and the purchase credit
// (POST api/users/inapp), which checks the store's proof and credits a
// store transaction once, however often it is sent.
//
// The proofs of the test store: `receipt` is a JSON object with `orderId`
// (the transaction) and `productId`; `signature` is HMAC-SHA256 of the
// receipt with TEST_STORE_KEY, in hex.
//
// Test switches, POST api/test/store with any of:
//   campaigns=<scenario>   the offers sent (see SCENARIOS), "standard" at start
//   credit=fail-once       the next credit is refused (nothing credited)
//   credit=fail-<n>        the next n credits are refused
//   credit=timeout-once    the next credit is made but never answered
//   credit=ok              every credit answered again (refusals still to come called off)
//   reset=1                switches and credits back to the start
// GET api/test/store answers { requests: [transaction...], credited: { transaction: productId },
// creditedTo: { transaction: userId } }.
//
// A transaction belongs to the player it was first credited to: sent again
// by that player it is answered as a duplicate (no chips added), by another
// player it is refused.
'use strict';
const crypto = require('crypto');
const fs = require('fs');
const path = require('path');

const TEST_STORE_KEY = 'okey-local-test-store';
const MEDIA = path.join(__dirname, '..', 'media', 'campaigns');

// Chips per product.
const PRODUCTS = {
  'com.brevalon.50k': 50000,
  'com.brevalon.300k': 300000,
  'com.brevalon.1m800k': 1800000,
  'com.brevalon.10m': 10000000,
  'com.brevalon.50m': 50000000,
  'com.brevalon.200m': 200000000,
  'com.brevalon.special.coin1': 1000000,
  'com.brevalon.sale.coin1': 500000,
};

// Both pictures are 1200 x 760 design units, their buttons placed on them.
function offer(kind, { close = true, interval = 24, buttons = true } = {}) {
  const o = {
    image: `media/campaigns/${kind}.png`,
    imageWidth: 1200,
    imageHeight: 760,
    product_id: `com.brevalon.${kind}.coin1`,
  };
  if (interval !== undefined) o.interval = interval;
  if (buttons) {
    o.buttons = [{ type: 'purchase', image: `media/campaigns/buy_${kind}.png`, x: 600, y: 676, width: 380, height: 120 }];
    if (close) o.buttons.push({ type: 'close', image: 'media/campaigns/close.png', x: 1140, y: 62, width: 100, height: 100 });
  }
  return o;
}

const SCENARIOS = {
  standard: () => ({ sale: offer('sale'), special: offer('special') }),
  'sale-only': () => ({ sale: offer('sale') }),
  'special-only': () => ({ special: offer('special') }),
  'no-close': () => ({ sale: offer('sale', { close: false }), special: offer('special', { close: false }) }),
  'no-interval': () => ({ sale: offer('sale', { interval: 0 }), special: offer('special', { interval: undefined }) }),
  'no-buttons': () => ({ sale: offer('sale', { buttons: false }), special: offer('special', { buttons: false }) }),
  none: () => ({}),
  refused: null,  // the server refuses the request
};

function signatureOk(receipt, signature) {
  if (typeof receipt !== 'string' || typeof signature !== 'string' || !/^[0-9a-f]{64}$/.test(signature)) return false;
  const expected = crypto.createHmac('sha256', TEST_STORE_KEY).update(receipt).digest();
  return crypto.timingSafeEqual(expected, Buffer.from(signature, 'hex'));
}

module.exports = (ctx) => {
  const fresh = () => ({ campaigns: 'standard', credit: 'ok', failsLeft: 0, requests: [], credited: new Map() });
  let state = fresh();
  ctx.store = state;

  ctx.rest('GET', 'api/users/campaigns', () => {
    const scenario = SCENARIOS[state.campaigns];
    if (!scenario) return ctx.fail('Kampanya bulunamadı', 'no_campaigns');
    return ctx.ok({ campaigns: scenario() });
  });

  ctx.rest('GET', 'media/campaigns/:file', (req) => {
    const file = req.params.file;
    if (!/^[a-z0-9_-]+\.png$/.test(file)) return { raw: 'not found', statusCode: 404 };
    try {
      return { raw: fs.readFileSync(path.join(MEDIA, file)), contentType: 'image/png' };
    } catch (e) {
      return { raw: 'not found', statusCode: 404 };
    }
  });

  ctx.rest('POST', 'api/users/inapp', (req) => {
    const user = req.user;
    if (!user) return ctx.fail('Oturum bulunamadı', 'not_logged_in');
    const { productId, transactionId, receipt, signature } = req.fields;
    state.requests.push(transactionId);
    if (state.failsLeft > 0) {
      state.failsLeft -= 1;
      return ctx.fail('Ödeme doğrulanamadı', 'verify_failed');
    }
    let order = null;
    try { order = signatureOk(receipt, signature) ? JSON.parse(receipt) : null; } catch (e) { order = null; }
    const chips = PRODUCTS[productId];
    if (!order || order.orderId !== transactionId || order.productId !== productId || !chips || !transactionId) {
      return ctx.fail('Ödeme doğrulanamadı', 'invalid_receipt');
    }
    const earlier = state.credited.get(transactionId);
    if (earlier && earlier.userId !== user._id) return ctx.fail('Ödeme doğrulanamadı', 'already_used');
    if (!earlier) {
      user.coin = (Number(user.coin) || 0) + chips;
      state.credited.set(transactionId, { productId, userId: user._id });
    }
    const reply = ctx.ok({ product: { type: 'coin', id: productId, amount: chips, coin: user.coin }, duplicate: !!earlier });
    if (state.credit === 'timeout-once') {
      state.credit = 'ok';
      return new Promise(() => {});  // credited; the answer is lost
    }
    return reply;
  });

  ctx.rest('POST', 'api/test/store', (req) => {
    const f = req.fields;
    if (f.reset) state = ctx.store = fresh();
    if (f.campaigns !== undefined) {
      if (!(f.campaigns in SCENARIOS)) return ctx.fail('unknown scenario ' + f.campaigns);
      state.campaigns = f.campaigns;
    }
    if (f.credit !== undefined) {
      const fails = f.credit === 'fail-once' ? ['', '1'] : /^fail-([1-9][0-9]{0,2})$/.exec(f.credit);
      if (fails) state.failsLeft = Number(fails[1]);
      else if (f.credit === 'ok') { state.credit = 'ok'; state.failsLeft = 0; }
      else if (f.credit === 'timeout-once') state.credit = f.credit;
      else return ctx.fail('unknown credit switch ' + f.credit);
    }
    return ctx.ok({});
  });

  ctx.rest('GET', 'api/test/store', () => ctx.ok({
    requests: state.requests,
    credited: Object.fromEntries([...state.credited].map(([t, c]) => [t, c.productId])),
    creditedTo: Object.fromEntries([...state.credited].map(([t, c]) => [t, c.userId])),
  }));
};
