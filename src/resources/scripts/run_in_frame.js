// Called with a frame window (or null) and code: its value run there.
(function (f, code) { if (!f) throw 0; return f.eval(code); })
