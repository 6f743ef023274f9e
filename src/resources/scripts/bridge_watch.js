// The watching part, after bridge_common.js. In our own world: sees the
// shared document and events, not the page's variables.
  // Before any script of the page runs: which document this frame shows now.
  send({kind: 'start', url: String(location.href)});
  // The reader's own clicks and keys, as the browser tells them apart from a
  // page's imitations; a key held down is one action.
  ['keydown', 'mousedown', 'touchstart'].forEach(function (type) {
    window.addEventListener(type, function (event) {
      if (!event.isTrusted || event.repeat) return;
      actions++;
      send({kind: 'act'});
    }, true);
  });
  window.addEventListener('pagehide', function (event) {
    if (event.isTrusted) send({kind: 'gone'});
  });
  // A page kept in memory and shown again starts without this script running anew.
  window.addEventListener('pageshow', function (event) {
    if (event.isTrusted && event.persisted) send({kind: 'start', url: String(location.href)});
  });
  window.addEventListener('load', function () {
    send({kind: 'load', url: String(location.href)});
  });
  // The frame a context menu was asked for, for its "Open Frame in New Window".
  document.addEventListener('contextmenu', function () {
    send({kind: 'context', url: String(location.href)});
  }, true);
  // Script links of the work's own pages go through the program first.
  if (location.protocol !== 'tarvik:') return;
  document.addEventListener('click', function (event) {
    var node = event.target;
    while (node && !(node.nodeType === 1 && /^(a|area)$/i.test(node.nodeName) &&
                     node.hasAttribute('href'))) node = node.parentNode;
    if (!node || event.defaultPrevented) return;
    var href = String(node.getAttribute('href')).replace(/^\s+|\s+$/g, '');
    if (/^javascript:/i.test(href)) {
      event.preventDefault();
      send({kind: 'link', url: href});
    } else if (String(node.getAttribute('target') || '').toLowerCase() === '_blank') {
      // A link into a new window: the program decides, knowing who asks.
      event.preventDefault();
      send({kind: 'open', url: String(node.href), user: event.isTrusted});
    }
  }, true);
  // What the wrappers among the page's scripts ask for, reported from here:
  // the frame that asks is then known for sure, whatever its scripts claim.
  function fromPage(kind, report) {
    document.addEventListener('tarvik-' + kind, function (event) {
      var root = document.documentElement;
      if (!root || event.target !== root) return;
      var value = root.getAttribute('data-tarvik-' + kind);
      if (value !== null) report(value);
    }, true);
  }
  fromPage('call', function (name) { send({kind: 'call', name: name}); });
  fromPage('open', function (url) {
    var activation = navigator.userActivation;
    send({kind: 'open', url: url, user: !!(activation && activation.isActive)});
  });
