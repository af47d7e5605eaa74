// The store module: a transaction is credited once and to one player, and
// the test switches that the client's store tests lean on.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const crypto = require('crypto');
const { startServer, rest } = require('./harness');

function proof(transactionId, productId) {
  const receipt = JSON.stringify({ orderId: transactionId, productId, store: 'test' });
  const signature = crypto.createHmac('sha256', 'okey-local-test-store').update(receipt).digest('hex');
  return { productId, transactionId, receipt, signature };
}

test('store: a transaction is the first player\'s; another player sending it is refused', async () => {
  const { ctx, port } = await startServer();
  try {
    const a = (await rest(port, 'POST', 'api/users/loginAsGuest')).data;
    const b = (await rest(port, 'POST', 'api/users/loginAsGuest')).data;
    const t1 = proof('T1', 'com.brevalon.300k');
    const first = await rest(port, 'POST', 'api/users/inapp', Object.assign({ token: a.token }, t1));
    assert.strictEqual(first.data.product.coin, a.user.coin + 300000);
    const byOther = await rest(port, 'POST', 'api/users/inapp', Object.assign({ token: b.token }, t1));
    assert.deepStrictEqual([byOther.status, byOther.error], [false, 'already_used']);
    const again = await rest(port, 'POST', 'api/users/inapp', Object.assign({ token: a.token }, t1));
    assert.deepStrictEqual([again.data.duplicate, again.data.product.coin], [true, a.user.coin + 300000]);
    const signedOut = await rest(port, 'POST', 'api/users/inapp', proof('T2', 'com.brevalon.50k'));
    assert.strictEqual(signedOut.error, 'not_logged_in');

    const state = (await rest(port, 'GET', 'api/test/store')).data;
    assert.deepStrictEqual(state.creditedTo, { T1: a.user._id });
    assert.deepStrictEqual(state.credited, { T1: 'com.brevalon.300k' });
    assert.strictEqual(ctx.users.get(b.user._id).coin, b.user.coin);
  } finally { ctx.close(); }
});

test('store: credit=fail-<n> refuses the next n credits, then credits; unknown switches are refused', async () => {
  const { ctx, port } = await startServer();
  try {
    const { token } = (await rest(port, 'POST', 'api/users/loginAsGuest')).data;
    assert.strictEqual((await rest(port, 'POST', 'api/test/store', { credit: 'fail-2' })).status, true);
    const t = Object.assign({ token }, proof('T7', 'com.brevalon.50k'));
    const answers = [];
    for (let i = 0; i < 3; i++) answers.push((await rest(port, 'POST', 'api/users/inapp', t)).status);
    assert.deepStrictEqual(answers, [false, false, true]);
    await rest(port, 'POST', 'api/test/store', { credit: 'fail-once' });
    assert.strictEqual((await rest(port, 'POST', 'api/users/inapp', t)).error, 'verify_failed');
    assert.strictEqual((await rest(port, 'POST', 'api/users/inapp', t)).data.duplicate, true);
    for (const bad of ['fail-0', 'fail-x', 'sometimes']) {
      assert.strictEqual((await rest(port, 'POST', 'api/test/store', { credit: bad })).status, false, bad);
    }
    const state = (await rest(port, 'GET', 'api/test/store')).data;
    assert.deepStrictEqual(state.requests, ['T7', 'T7', 'T7', 'T7', 'T7']);
    await rest(port, 'POST', 'api/test/store', { reset: 1 });
    assert.deepStrictEqual((await rest(port, 'GET', 'api/test/store')).data.creditedTo, {});
  } finally { ctx.close(); }
});
