// Called with a frame window (or null) and a URL: shows the URL there.
(function (f, url) { if (!f) return false; f.location.href = url; return true; })
