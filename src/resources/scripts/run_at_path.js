// Called with a frame path (indexes from the top window) and code: its value
// run in that frame, which must show a page of the work.
(function (path, code) {
  var w = window;
  for (var i = 0; i < path.length; i++) { w = w.frames[path[i]]; if (!w) throw 0; }
  if (w.location.protocol !== 'tarvik:') throw 0;
  return w.eval(code);
})
