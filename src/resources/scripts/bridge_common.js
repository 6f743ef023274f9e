// The start of both bridge scripts, the body of a function called with
// (handlerName, wrapped): the name of the message handler it reports to (''
// for none: the wrappers among the page's scripts report nothing themselves)
// and the names of the page functions to wrap. Kept short and old-fashioned:
// they run in every frame before the page's own scripts.
  var handlers = window.webkit && window.webkit.messageHandlers;
  var handler = handlerName ? handlers && handlers[handlerName] : null;
  if (handlerName && !handler) return;
  var post = handler ? handler.postMessage.bind(handler) : function () {};
  var stringify = JSON.stringify;
  // This document, told apart from every other; a page kept in memory and
  // shown again keeps it. The person's actions in it: a click or a key is one.
  var doc = Math.random().toString(36).slice(2) + Date.now().toString(36);
  var actions = 0;
  function framePath() {
    var path = [];
    try {
      for (var w = window; w !== w.parent; w = w.parent) {
        var siblings = w.parent.frames, i = 0;
        while (i < siblings.length && siblings[i] !== w) i++;
        if (i >= siblings.length) return null;
        path.unshift(i);
      }
    } catch (e) { return null; }
    return path;
  }
  // This document and every one above it are of the work's origin (a blank
  // one takes its origin from its parent): the browser refuses a look into a
  // document of another origin, so no page can make this true.
  function ofWork() {
    try {
      for (var w = window; ; w = w.parent) {
        var l = w.location;
        var own = l.protocol === 'tarvik:' && l.host === 'werk';
        if (!own && !(l.protocol === 'about:' && w !== w.parent)) return false;
        if (w === w.parent) return true;
      }
    } catch (e) { return false; }
  }
  // Texts longer than the program takes are cut (a page's address may be
  // megabytes long).
  var kMaxText = 8192;
  function send(message) {
    for (var key in message)
      if (typeof message[key] === 'string') message[key] = message[key].slice(0, kMaxText);
    message.work = ofWork();
    message.from = String(location.href).slice(0, kMaxText);
    message.frame = String(window.name || '').slice(0, kMaxText);
    message.top = window === window.top;
    message.path = framePath();
    message.doc = doc;
    message.action = doc + ':' + actions;
    try { post(stringify(message)); } catch (e) {}
  }
