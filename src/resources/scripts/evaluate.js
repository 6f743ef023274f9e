// Called with a function that gives a value: the value as "1" + its JSON
// text, or "0" when that failed.
(function (get) {
  try {
    var v = get();
    var j = JSON.stringify(v === undefined ? null : v);
    return '1' + (j === undefined ? 'null' : j);
  } catch (e) { return '0'; }
})
