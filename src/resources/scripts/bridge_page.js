// The wrappers, after bridge_common.js. Among the page's scripts: wraps the
// page functions and replaces window.open, which would end the whole program
// inside the browser.
  // Handed to the watching part through the document both share.
  function ask(kind, value) {
    var root = document.documentElement;
    if (!root) return;
    try {
      root.setAttribute('data-tarvik-' + kind, value);
      root.dispatchEvent(new Event('tarvik-' + kind));
    } catch (e) {}
    try { root.removeAttribute('data-tarvik-' + kind); } catch (e) {}
  }
  function wrap() {
    wrapped.forEach(function (name) {
      var original = window[name];
      if (typeof original !== 'function' || original.tarvikOriginal) return;
      var wrapper = function () { ask('call', name); };
      wrapper.tarvikOriginal = original;
      try { window[name] = wrapper; } catch (e) {}
    });
  }
  document.addEventListener('DOMContentLoaded', wrap, true);
  window.addEventListener('load', wrap, true);
  window.open = function (url) {
    var target = '';
    try { target = new URL(String(url === undefined ? '' : url), location.href).href; } catch (e) {}
    ask('open', target);
    return null;
  };
