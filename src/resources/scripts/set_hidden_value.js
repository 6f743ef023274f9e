// Called with a form (or null), an element index and a value: sets the value
// of that element if it is a hidden input.
(function (f, index, value) {
  var e = f && f.elements[index];
  if (!e || e.tagName.toLowerCase() !== 'input' ||
      String(e.getAttribute('type') || '').toLowerCase() !== 'hidden') return false;
  e.value = value;
  return true;
})
