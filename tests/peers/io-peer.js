// A socket.io 2.x server (Engine.IO 3) for the realtime client's interop
// tests. Listens on 127.0.0.1 only, on the port in OKEY_IO_PEER_PORT or an
// ephemeral one, and prints "PORT <n>" once listening. The heartbeat comes
// from OKEY_IO_PING_INTERVAL and OKEY_IO_PING_TIMEOUT (milliseconds).
//
// It prints what it sees, one line each:
//   CONNECTION <json of the handshake query>
//   EVENT <code> <json of the payload>
//   PING
//   DISCONNECT <reason>
// A connection whose token is "refused" is turned away by middleware.
// Handlers by event code, each answering with an event:
//   1076  answers under 1076 with the payload it was given
//   1079  answers 16 (tournament state) with {"type": <the payload's type>, "state": 5}
//   1010  answers under 1010 with {"status": true}
//   1087  pushes 128 {"turnSlot": 2}, then 10001 {"message": "Merhaba", "slot": 1}
//   9001  (test order) answers 9001, then the server says nothing more to anyone
//   9002  (test order) disconnects the client from the server side
// The peer exits when its standard input ends.
'use strict';
const http = require('http');
const engine = require('engine.io');
const socketio = require('socket.io');

const port = Number(process.env.OKEY_IO_PEER_PORT || 0);
const pingInterval = Number(process.env.OKEY_IO_PING_INTERVAL || 25000);
const pingTimeout = Number(process.env.OKEY_IO_PING_TIMEOUT || 5000);

const print = (line) => process.stdout.write(line + '\n');

const server = http.createServer();
const io = socketio(server, { pingInterval, pingTimeout, transports: ['websocket'] });

io.use((socket, next) => {
  if (socket.handshake.query.token === 'refused') return next(new Error('unauthorized'));
  next();
});

io.on('connection', (socket) => {
  const { EIO, transport, token } = socket.handshake.query;
  print(`CONNECTION ${JSON.stringify({ EIO, transport, token })}`);
  socket.conn.on('packet', (packet) => {
    if (packet.type === 'ping') print('PING');
  });
  socket.use((packet, next) => {
    print(`EVENT ${packet[0]} ${JSON.stringify(packet.length > 1 ? packet[1] : null)}`);
    next();
  });
  socket.on(1076, (payload) => socket.emit(1076, payload));
  socket.on(1079, (payload) => socket.emit(16, { type: payload && payload.type, state: 5 }));
  socket.on(1010, () => socket.emit(1010, { status: true }));
  socket.on(1087, () => {
    socket.emit(128, { turnSlot: 2 });
    socket.emit(10001, { message: 'Merhaba', slot: 1 });
  });
  socket.on(9001, () => {
    socket.emit(9001, null);
    // Once the answer is out, nothing leaves any connection: no pong, no open
    // packet, no connect confirmation, no event.
    setImmediate(() => {
      engine.Socket.prototype.sendPacket = function () {};
    });
  });
  socket.on(9002, () => socket.disconnect(true));
  socket.on('disconnect', (reason) => print(`DISCONNECT ${reason}`));
});

server.listen(port, '127.0.0.1', () => print(`PORT ${server.address().port}`));

process.stdin.on('end', () => process.exit(0));
process.stdin.resume();
