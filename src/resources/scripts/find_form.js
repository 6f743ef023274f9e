// Called with a document and a form name: its first form of that name or id, or null.
(function (d, name) {
  for (var i = 0; i < d.forms.length; i++) {
    var f = d.forms[i];
    if (f.getAttribute('name') === name || f.id === name) return f;
  }
  return null;
})
