// Called with a frame window (or null) and code: runs it from a timer of the
// frame. The browser resolves a URL assigned to location against the document
// of the outermost script running; the timer makes that the frame.
(function (f, code) {
  if (!f) return false;
  f.setTimeout(f.Function(code), 0);
  return true;
})
