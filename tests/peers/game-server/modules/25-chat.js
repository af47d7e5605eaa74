// Table chat: a line sent at a table reaches everyone there, the sender too.
'use strict';
module.exports = (ctx) => {
  ctx.on(ctx.codes.CHAT.SEND_MESSAGE, (session, text) => {
    const room = ctx.game && ctx.game.roomOfUser(session.user._id);
    if (!room || typeof text !== 'string' || !text.trim()) return;
    const me = room.seats.find((p) => p && p._id === session.user._id);
    ctx.game.broadcast(room, ctx.codes.CHAT.RECEIVED_MESSAGE, { name: me.name, photo: me.photo || '', message: text.slice(0, 500), slot: me.slot });
  });
};
