// The local game server's core: one HTTP port for the REST interface and the
// realtime connection (socket.io 2.x). Modules in modules/ add the endpoints
// and events of each screen; see README.md for the contract.
'use strict';
const fs = require('fs');
const http = require('http');
const crypto = require('crypto');
const querystring = require('querystring');
const socketio = require('socket.io');
const codes = require('./codes');

// A small seeded generator, so the same seed plays the same game.
function seededRandom(seed) {
  let a = (Number(seed) >>> 0) || 1;
  const next = () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
  next.int = (n) => Math.floor(next() * n);
  // Its position, to go on from there after a restart.
  next.position = () => a;
  next.moveTo = (position) => { a = (Number(position) >>> 0) || 1; };
  next.shuffle = (list) => {
    for (let i = list.length - 1; i > 0; i--) {
      const j = next.int(i + 1);
      [list[i], list[j]] = [list[j], list[i]];
    }
    return list;
  };
  return next;
}

function compilePath(pattern) {
  // 'api/users/info/:playerId?' -> a matcher giving { playerId }
  const names = [];
  const source = pattern.split('/').map((segment) => {
    const m = /^:(\w+)(\?)?$/.exec(segment);
    if (!m) return '/' + segment.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
    names.push(m[1]);
    return m[2] ? '(?:/([^/]*))?' : '/([^/]+)';
  }).join('');
  const re = new RegExp('^' + source + '/?$');
  // Request paths come without their leading slash.
  return (path) => {
    const m = re.exec('/' + path);
    if (!m) return null;
    const params = {};
    names.forEach((n, i) => { if (m[i + 1] !== undefined) params[n] = decodeURIComponent(m[i + 1]); });
    return params;
  };
}

// The segment lists a pattern matches: each optional ':name?' present or
// left out. A segment is a literal, 'one' (':name', never empty) or 'any'
// (a present ':name?', which may be empty).
function segmentForms(pattern) {
  let forms = [[]];
  // A trailing slash is optional in every route.
  for (const segment of pattern.replace(/\/$/, '').split('/')) {
    const m = /^:(\w+)(\?)?$/.exec(segment);
    if (!m) forms = forms.map((f) => [...f, { literal: segment }]);
    else if (!m[2]) forms = forms.map((f) => [...f, { param: 'one' }]);
    else forms = forms.flatMap((f) => [f, [...f, { param: 'any' }]]);
  }
  return forms;
}

// Whether every path the later pattern matches is matched by the earlier one
// already, so that the later route would never answer.
function covers(earlier, later) {
  const wider = segmentForms(earlier);
  const segmentCovers = (a, b) => (a.literal !== undefined ? b.literal === a.literal
    : a.param === 'any' || b.param === 'one' || (b.literal !== undefined && b.literal !== ''));
  return segmentForms(later).every((form) => wider.some((w) =>
    w.length === form.length && w.every((a, i) => segmentCovers(a, form[i]))));
}

function createServer(options = {}) {
  const opts = Object.assign({ port: 0, seed: 1, turnMs: 35000, quickBots: false, verbose: false }, options);
  const routes = [];
  const eventHandlers = new Map();
  const connectHooks = [];
  const disconnectHooks = [];
  const keptParts = new Map();  // name -> { save, load }

  const ctx = {
    options: opts,
    codes,
    rng: seededRandom(opts.seed),
    users: new Map(),     // user id -> the server's user object (sent whole as the UserRecord)
    tokens: new Map(),    // token -> user id
    sessions: new Map(),  // user id -> { user, socket, emit(code, data) }
    log: (...args) => { if (opts.verbose) process.stderr.write(args.join(' ') + '\n'); },

    ok: (data = {}) => ({ status: true, data }),
    fail: (message, error) => ({ status: false, message, error }),

    // handler(req) -> envelope | { raw: text, contentType } | Promise of either.
    // req = { method, path, params, fields, user (or null), token }
    // The first route that matches answers, so a route that an earlier one
    // covers whole (the same route from a second module, say) would never be
    // reached: that is refused at start.
    rest(method, pattern, handler) {
      method = method.toUpperCase();
      const earlier = routes.find((r) => r.method === method && covers(r.pattern, pattern));
      if (earlier) throw new Error(`route ${method} ${pattern} is hidden by ${method} ${earlier.pattern}`);
      routes.push({ method, pattern, match: compilePath(pattern), handler });
    },
    // handler(session, payload); session.user is the signed-in user.
    on(code, handler) {
      if (!eventHandlers.has(code)) eventHandlers.set(code, []);
      eventHandlers.get(code).push(handler);
    },
    onConnect(hook) { connectHooks.push(hook); },
    onDisconnect(hook) { disconnectHooks.push(hook); },
    emitTo(userId, code, data) {
      const s = ctx.sessions.get(userId);
      if (s) s.emit(code, data);
    },

    newUser(fields = {}) {
      const id = fields._id || crypto.createHash('sha1').update('user' + ctx.users.size + ':' + opts.seed).digest('hex').slice(0, 24);
      const user = Object.assign({
        _id: id, name: 'Misafir' + (ctx.users.size + 1), photo: '', coin: 10000, level: 1,
        current_exp: 0, target_exp: 100, friends: [],
        extra: { game_count: 0, won_count: 0, show_tutorial: false },
        general_settings: { notification: true, invitation: true, friend_request: true },
        table_settings: { is_assist: false, is_folding: false, is_team: false, min_coin: 750, turns: 1 },
        timers: {}, notifications: {},
      }, fields);
      ctx.users.set(id, user);
      return user;
    },
    newToken(user) {
      const token = crypto.randomBytes(18).toString('hex');
      ctx.tokens.set(token, user._id);
      return token;
    },
    userOfToken(token) {
      const id = typeof token === 'string' ? ctx.tokens.get(token) : undefined;
      return id ? ctx.users.get(id) || null : null;
    },

    // What a module keeps across a restart (--state FILE): save() gives
    // plain JSON, load(saved) takes it back before the server listens.
    keep(name, part) {
      if (keptParts.has(name)) throw new Error(`state part ${name} is kept twice`);
      keptParts.set(name, part);
    },
    // The users, their tokens, the random's position and the modules' parts,
    // written whole (a new file renamed over the old one).
    saveState(file) {
      const parts = {};
      for (const [name, part] of keptParts) parts[name] = part.save();
      const state = { version: 1, rng: ctx.rng.position(), users: [...ctx.users.values()], tokens: [...ctx.tokens], parts };
      fs.writeFileSync(file + '.new', JSON.stringify(state));
      fs.renameSync(file + '.new', file);
    },
    // False when there is no such file yet; a file that is not a state
    // stops the server rather than starting it half restored.
    loadState(file) {
      if (!fs.existsSync(file)) return false;
      const state = JSON.parse(fs.readFileSync(file, 'utf8'));
      if (!state || state.version !== 1) throw new Error(`${file} is no state of this server`);
      ctx.rng.moveTo(state.rng);
      for (const user of state.users || []) ctx.users.set(user._id, user);
      for (const [token, id] of state.tokens || []) ctx.tokens.set(token, id);
      for (const [name, part] of keptParts) if (state.parts && state.parts[name] !== undefined) part.load(state.parts[name]);
      return true;
    },
  };

  async function answer(req, res) {
    const url = new URL(req.url, 'http://local');
    let body = '';
    for await (const chunk of req) {
      body += chunk;
      if (body.length > 1 << 20) { res.writeHead(413).end(); return; }
    }
    const fields = Object.assign({}, Object.fromEntries(url.searchParams), querystring.parse(body));
    const path = url.pathname.replace(/^\/+/, '');
    const token = fields.token;
    const request = { method: req.method, path, fields, token, user: ctx.userOfToken(token), params: {} };
    let reply = ctx.ok({});  // an endpoint nobody has built yet answers an empty success
    for (const route of routes) {
      if (route.method !== req.method) continue;
      const params = route.match(path);
      if (!params) continue;
      request.params = params;
      try {
        reply = await route.handler(request);
      } catch (e) {
        ctx.log('route failed', path, e && e.stack);
        res.writeHead(500, { 'Content-Type': 'application/json' }).end(JSON.stringify(ctx.fail('server error')));
        return;
      }
      break;
    }
    if (reply && reply.raw !== undefined) {
      res.writeHead(reply.statusCode || 200, { 'Content-Type': reply.contentType || 'text/plain; charset=utf-8' });
      res.end(reply.raw);
      return;
    }
    res.writeHead(200, { 'Content-Type': 'application/json' });
    res.end(JSON.stringify(reply));
  }

  const server = http.createServer((req, res) => {
    if (req.url.startsWith('/socket.io/')) return;  // socket.io answers these
    answer(req, res).catch((e) => { ctx.log('request failed', e && e.stack); res.destroy(); });
  });
  const io = socketio(server, { transports: ['websocket'], pingInterval: opts.pingInterval || 25000, pingTimeout: opts.pingTimeout || 5000 });
  ctx.io = io;

  io.use((socket, next) => {
    const user = ctx.userOfToken(socket.handshake.query.token);
    if (!user) return next(new Error('unauthorized'));
    socket.user = user;
    next();
  });

  io.on('connection', (socket) => {
    const user = socket.user;
    const old = ctx.sessions.get(user._id);
    if (old && old.socket !== socket) old.socket.disconnect(true);
    const session = {
      user, socket, sent: 0,
      emit: (code, data) => { session.sent += 1; ctx.log('->', user.name, code, JSON.stringify(data)); socket.emit(code, data); },
    };
    ctx.sessions.set(user._id, session);
    connectHooks.forEach((hook) => hook(session));
    socket.use((packet, next) => {
      const [code, payload] = packet;
      ctx.log('<-', user.name, code, JSON.stringify(payload));
      const handlers = eventHandlers.get(Number(code));
      if (!handlers) ctx.log('no handler for', code);
      const sentBefore = session.sent;
      for (const h of handlers || []) {
        try { h(session, payload); } catch (e) { ctx.log('handler failed', code, e && e.stack); }
      }
      // Every client event is answered, so the client's watchdog stays calm.
      if (session.sent === sentBefore) session.emit(codes.RESULT.RESPOND, {});
      next();
    });
    socket.on('disconnect', (reason) => {
      if (ctx.sessions.get(user._id) === session) ctx.sessions.delete(user._id);
      disconnectHooks.forEach((hook) => hook(session, reason));
    });
  });

  ctx.listen = () => new Promise((resolve) => server.listen(opts.port, '127.0.0.1', () => resolve(server.address().port)));
  ctx.close = () => { io.close(); server.close(); };
  return ctx;
}

module.exports = { createServer, seededRandom };
