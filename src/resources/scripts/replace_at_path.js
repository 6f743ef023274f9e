// Called with a frame path (indexes from the top window) and a URL: the
// frame's document replaced by the URL, which takes over its history entry.
// The frame may show a document of another origin.
(function (path, url) {
  var w = window;
  for (var i = 0; i < path.length; i++) { w = w.frames[path[i]]; if (!w) return false; }
  w.location.replace(url);
  return true;
})
