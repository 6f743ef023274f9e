// Called with a frame name: the window of that name anywhere in the frame
// tree ('' the top window), or null.
(function (name) {
  function find(w) {
    for (var i = 0; i < w.frames.length; i++) {
      var f = w.frames[i];
      try {
        if (f.name === name) return f;
        var g = find(f);
        if (g) return g;
      } catch (e) {}
    }
    return null;
  }
  return name === '' ? window : find(window);
})
