// Pages the help screen links to.
'use strict';
module.exports = (ctx) => {
  const page = (title) => () => ({
    raw: `<!doctype html><meta charset="utf-8"><title>${title}</title><h1>${title}</h1>`,
    contentType: 'text/html; charset=utf-8',
  });
  ctx.rest('GET', 'privacy', page('Gizlilik'));
  ctx.rest('GET', 'userAgreement', page('Kullanıcı Sözleşmesi'));
};
