// Called with a form (or null) and a count: the kind, name and value of its
// first elements, at most that many; null without a form.
(function (f, max) {
  if (!f) return null;
  var out = [];
  for (var i = 0; i < f.elements.length && i < max; i++) {
    var e = f.elements[i], tag = e.tagName.toLowerCase();
    var type = String(e.getAttribute('type') || 'text').toLowerCase();
    var kind = 'other';
    if (tag === 'textarea') kind = 'textarea';
    else if (tag === 'input') {
      if (type === 'checkbox' || type === 'radio') kind = 'option';
      else if (type === 'hidden') kind = 'hidden';
      else if (/^(text|password|search|email|url|tel|number)$/.test(type)) kind = 'text';
    }
    var has = kind !== 'other' && e.value !== undefined && e.value !== null;
    out.push({kind: kind, name: String(e.getAttribute('name') || ''),
              value: has ? String(e.value) : null});
  }
  return out;
})
