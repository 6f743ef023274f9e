// Called with a window: the text selected in it or, if none, in the first of
// its frames that has a selection; '' when there is none.
(function find(w) {
  try {
    var s = String(w.getSelection());
    if (s) return s;
    for (var i = 0; i < w.frames.length; i++) { var t = find(w.frames[i]); if (t) return t; }
  } catch (e) {}
  return '';
})
