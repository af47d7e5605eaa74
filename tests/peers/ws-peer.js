// A standard WebSocket server for the transport's interop tests.
// Listens on 127.0.0.1 only, on the port given as the first argument or an
// ephemeral one, and prints "PORT <n>" once listening. Every message is
// echoed back as it came; text messages starting with "cmd:" are orders:
//   cmd:fragment:<bytes>:<parts>  send a text message of <bytes> in <parts> frames
//   cmd:ping:<payload>            ping the client; its pong is reported as "pong:<payload>"
//   cmd:close:<code>              close the connection with <code> and the reason "bye"
//   cmd:stream:<count>:<bytes>    send <count> binary messages of <bytes> each, as fast as
//                                 the connection takes them
// A ping from the client is answered by the library and reported as
// "got-ping:<payload>". Each closing handshake is printed as
// "CLOSE <code> <reason>". The peer exits when its standard input ends.
'use strict';
const { WebSocketServer } = require('ws');

const port = Number(process.argv[2] || 0);
const server = new WebSocketServer({ host: '127.0.0.1', port, perMessageDeflate: false, maxPayload: 16 * 1024 * 1024 });

server.on('listening', () => {
  process.stdout.write(`PORT ${server.address().port}\n`);
});

// One buffer sent again and again: the peer spends nothing on making data.
// A few messages are kept in flight so its own queue stays small.
function stream(socket, count, bytes) {
  const payload = Buffer.alloc(bytes, 0x5a);
  let queued = 0;
  let done = 0;
  const more = () => {
    while (queued < count && queued - done < 4 && socket.readyState === socket.OPEN) {
      queued++;
      socket.send(payload, { binary: true }, () => {
        done++;
        more();
      });
    }
  };
  more();
}

server.on('connection', (socket, request) => {
  process.stdout.write(`CONNECT ${request.url}\n`);
  socket.on('message', (data, isBinary) => {
    if (!isBinary) {
      const text = data.toString('utf8');
      if (text.startsWith('cmd:')) {
        const [, name, a, b] = text.split(':');
        if (name === 'fragment') {
          const total = Number(a);
          const parts = Number(b);
          const chunk = Math.ceil(total / parts);
          for (let sent = 0, i = 0; i < parts; i++, sent += chunk) {
            const n = Math.max(0, Math.min(chunk, total - sent));
            socket.send('f'.repeat(n), { fin: i === parts - 1, binary: false });
          }
        } else if (name === 'ping') {
          socket.ping(Buffer.from(a || ''));
        } else if (name === 'close') {
          socket.close(Number(a), 'bye');
        } else if (name === 'stream') {
          stream(socket, Number(a), Number(b));
        }
        return;
      }
    }
    socket.send(data, { binary: isBinary });
  });
  socket.on('ping', (payload) => socket.send(`got-ping:${payload.toString('utf8')}`));
  socket.on('pong', (payload) => socket.send(`pong:${payload.toString('utf8')}`));
  socket.on('close', (code, reason) => process.stdout.write(`CLOSE ${code} ${reason.toString('utf8')}\n`));
  socket.on('error', (err) => process.stdout.write(`ERROR ${err.message}\n`));
});

process.stdin.on('end', () => process.exit(0));
process.stdin.resume();
