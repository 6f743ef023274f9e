#!/usr/bin/python3
"""Corrections of misspelled queries: tarvik against Xapian's spelling suggestions.

Makes tables of misspellings from the corpus's own words (fixed seed), drops the
rows whose typed query finds hits (no correction is offered for those), runs the
rest through tarvik's search action (tarvik-bench-correction) and through
Xapian's get_spelling_suggestion on a database with spelling data from the same
word list and document counts, and prints top-1 and top-5 accuracy per kind and
the time per query for both, side by side, with ratios.

Usage: compare.py BUILD_DIR CORPUS_DIR
"""
import multiprocessing
import os
import random
import re
import subprocess
import sys
import time

import xapian

SEED = 27
ROWS = 300          # at least this many per kind after dropping queries with hits
MADE = 460          # rows made per kind before that
LETTERS = "abcdefghijklmnopqrstuvwxyzäöüß"
KEYBOARD = ["qwertzuiopü", "asdfghjklöä", "yxcvbnm"]
OPERATORS = {"UND", "ODER", "NICHT"}


def key(word):
    """The search key's spelling, near enough to compare what two corrections find."""
    s = word.lower().replace("ä", "a").replace("ö", "o").replace("ü", "u").replace("ß", "s")
    out, i = [], 0
    while i < len(s):
        two = s[i:i + 2]
        if two in ("ph", "ou", "qu", "ss"):
            out.append({"ph": "f", "ou": "u", "qu": "k", "ss": "s"}[two])
            i += 2
            continue
        if s[i:i + 3] in ("fff", "ttt"):
            out.append(s[i] * 2)
            i += 3
            continue
        out.append(s[i])
        i += 1
    return "".join(out)


def read_words(corpus):
    words = []
    with open(os.path.join(corpus, "daten/index/words.dat"), "rb") as f:
        for raw in f:
            line = raw.decode("cp1252", "replace").rstrip("\r\n")
            word, _, note = line.partition("=")
            m = re.search(r"\d+", note)
            words.append((word, int(m.group()) if m else 0))
    return words


def neighbours(c):
    for r, row in enumerate(KEYBOARD):
        k = row.find(c)
        if k < 0:
            continue
        near = [row[j] for j in (k - 1, k + 1) if 0 <= j < len(row)]
        for rr in (r - 1, r + 1):
            if 0 <= rr < len(KEYBOARD):
                near += [KEYBOARD[rr][j] for j in (k - 1, k, k + 1) if 0 <= j < len(KEYBOARD[rr])]
        return near
    return list("aeiou")


def same_case(new, old):
    return new.upper() if old.isupper() else new


def random_edit(w, rnd):
    op = rnd.choice(("insert", "delete", "replace", "swap"))
    i = rnd.randrange(len(w))
    if op == "insert":
        return w[:i] + rnd.choice(LETTERS) + w[i:]
    if op == "delete":
        return w[:i] + w[i + 1:]
    if op == "replace":
        return w[:i] + same_case(rnd.choice(LETTERS.replace(w[i].lower(), "")), w[i]) + w[i + 1:]
    if i + 1 >= len(w):
        i = len(w) - 2
    return w[:i] + w[i + 1] + w[i] + w[i + 2:]


def german_mistake(w, rnd):
    """What Germans mistype: a lost h, doubled or single letters, dt/tt, ie/ei, a neighbouring key."""
    kinds = []
    if "h" in w[1:]:
        kinds.append("h")
    if re.search(r"([bcdfgklmnprstz])\1", w):
        kinds.append("single")
    if re.search(r"[bdfglmnprt](?=[aeiouäöü])", w[1:]):
        kinds.append("double")
    if "ie" in w or "ei" in w:
        kinds.append("ie")
    if "dt" in w or "tt" in w:
        kinds.append("dt")
    kinds += ["neighbour", "neighbour"]
    kind = rnd.choice(kinds)
    if kind == "h":
        spots = [m.start() for m in re.finditer("h", w) if m.start() > 0]
        i = rnd.choice(spots)
        return w[:i] + w[i + 1:]
    if kind == "single":
        m = rnd.choice(list(re.finditer(r"([bcdfgklmnprstz])\1", w)))
        return w[:m.start()] + w[m.start()] + w[m.end():]
    if kind == "double":
        m = rnd.choice(list(re.finditer(r"[bdfglmnprt](?=[aeiouäöü])", w[1:])))
        i = m.start() + 1
        return w[:i] + w[i] + w[i:]
    if kind == "ie":
        spots = [m.start() for m in re.finditer("ie|ei", w)]
        i = rnd.choice(spots)
        return w[:i] + w[i + 1] + w[i] + w[i + 2:]
    if kind == "dt":
        spots = [m.start() for m in re.finditer("dt|tt", w)]
        i = rnd.choice(spots)
        return w[:i] + ("t" if w[i] == "d" else "d") + w[i + 1:]
    i = rnd.randrange(1, len(w))
    return w[:i] + same_case(rnd.choice(neighbours(w[i].lower())), w[i]) + w[i + 1:]


def make_tables(words, corpus, rnd):
    known = {key(w) for w, _ in words}
    plain = [w for w, n in words if n >= 2 and w.isalpha()]
    nouns = {w for w in plain if w[0].isupper()}
    rows = []

    def add(kind, typed, intended):
        if key(typed) != key(intended) and key(typed) not in known:
            rows.append((kind, typed, intended))
            return True
        return False

    def fill(kind, pool, make):
        made = tries = 0
        while made < MADE and tries < MADE * 50:
            tries += 1
            w = rnd.choice(pool)
            typed = make(w)
            if typed and add(kind, typed, w):
                made += 1

    fill("one edit", [w for w in plain if len(w) >= 5], lambda w: random_edit(w, rnd))
    fill("two edits", [w for w in plain if len(w) >= 8],
         lambda w: random_edit(random_edit(w, rnd), rnd))
    suffixes = ("n", "en", "s", "es", "e", "er", "ern", "em", "ens")
    fill("inflected", [w for w in sorted(nouns) if len(w) >= 6], lambda w: w + rnd.choice(suffixes))

    # Compounds of two nouns of the work, with or without a Fugen-s.
    compounds = []
    for w in rnd.sample(plain, min(len(plain), 200000)):
        if len(w) < 10 or not w[0].isupper():
            continue
        for i in range(4, len(w) - 3):
            head, tail = w[:i], w[i:]
            joint = ""
            if head.endswith("s") and head[:-1] in nouns:
                head, joint = head[:-1], "s"
            elif head not in nouns:
                continue
            if tail[0].upper() + tail[1:] in nouns and len(tail) >= 4:
                compounds.append((w, head, joint, tail))
                break
        if len(compounds) >= 3 * MADE:
            break

    def joint_mistake(c):
        w, head, joint, tail = c
        wrong = rnd.choice(("", "es", "en") if joint == "s" else ("s", "en", "e", "es"))
        return head + wrong + tail

    made = 0
    for c in compounds:
        if made < MADE and add("compound joint", joint_mistake(c), c[0]):
            made += 1
    fill("three in a compound", [w for w in plain if len(w) >= 14],
         lambda w: german_mistake(german_mistake(german_mistake(w, rnd), rnd), rnd))

    def first_letters(w):
        n = 2 if rnd.random() < 0.3 else 1
        out = w
        for i in range(n):
            out = out[:i] + same_case(rnd.choice(LETTERS.replace(out[i].lower(), "")), out[i]) + out[i + 1:]
        return out

    fill("first letters", [w for w in plain if len(w) >= 6], first_letters)

    # Several terms: words of one page's title, one or two of them misspelled.
    pages = []
    for folder in sorted(os.listdir(os.path.join(corpus, "daten"))):
        if folder.startswith("teil"):
            pages += [os.path.join(corpus, "daten", folder, p)
                      for p in sorted(os.listdir(os.path.join(corpus, "daten", folder)))]
    # A third of these find hits or name words the search cannot find: more are made.
    made = tries = 0
    while made < MADE + 100 and tries < MADE * 20:
        tries += 1
        raw = open(rnd.choice(pages), "rb").read()
        try:
            text = raw.decode("utf-8")
        except UnicodeDecodeError:
            text = raw.decode("cp1252", "replace")
        m = re.search(r"<title>(.*?)</title>", text)
        if not m:
            continue
        terms = [t for t in re.split(r"[ ,\-]+", m.group(1)) if t.isalpha() and len(t) >= 5]
        terms = list(dict.fromkeys(terms))
        if len(terms) < 2:
            continue
        terms = rnd.sample(terms, min(len(terms), rnd.choice((2, 3))))
        typed = list(terms)
        wrong = rnd.sample(range(len(terms)), rnd.choice((1, 2)) if len(terms) > 2 else 1)
        for k in wrong:
            typed[k] = random_edit(terms[k], rnd)
        if any(key(typed[k]) in known or key(typed[k]) == key(terms[k]) for k in wrong):
            continue
        joiner = " UND " if rnd.random() < 0.3 else " "
        rows.append(("several terms", joiner.join(typed), joiner.join(terms)))
        made += 1
    return rows


def same_query(a, b):
    ta, tb = a.split(), b.split()
    return len(ta) == len(tb) and all(
        (x.upper() == y.upper()) if x.upper() in OPERATORS else key(x) == key(y)
        for x, y in zip(ta, tb))


def xapian_database(path, words):
    marker = os.path.join(path, ".complete")
    if os.path.exists(marker):
        return xapian.Database(path), None
    t0 = time.perf_counter()
    db = xapian.WritableDatabase(path, xapian.DB_CREATE_OR_OVERWRITE)
    for w, n in words:
        if w:
            db.add_spelling(w.lower(), max(n, 1))
    db.commit()
    db.close()
    open(marker, "w").close()
    return xapian.Database(path), time.perf_counter() - t0


_worker = {}


def xapian_worker_start(path, words_path):
    _worker["db"] = xapian.Database(path)
    _worker["spelled"] = {w.lower() for w, _ in read_words(os.path.dirname(os.path.dirname(
        os.path.dirname(words_path))))}


def xapian_worker(query):
    t = time.perf_counter()
    answer = xapian_correct(_worker["db"], _worker["spelled"], query)
    return query, (answer, (time.perf_counter() - t) * 1e6)


def xapian_correct(db, spelled, query):
    out = []
    for t in query.split():
        if t.upper() in OPERATORS or t.lower() in spelled:
            out.append(t)
            continue
        s = db.get_spelling_suggestion(t.lower())
        if isinstance(s, bytes):
            s = s.decode("utf-8")
        out.append(s if s else t)
    return " ".join(out)


def main():
    build, corpus = sys.argv[1], sys.argv[2]
    rnd = random.Random(SEED)
    words = read_words(corpus)
    rows = make_tables(words, corpus, rnd)
    work = os.path.join(build, "bench", "correction")
    os.makedirs(work, exist_ok=True)
    table = os.path.join(work, "table.tsv")
    ours = os.path.join(work, "tarvik.tsv")
    with open(table, "w", encoding="utf-8") as f:
        for r in rows:
            f.write("\t".join(r) + "\n")
    t0 = time.perf_counter()
    subprocess.run([os.path.join(build, "bench", "tarvik-bench-correction"),
                    os.path.join(corpus, "programm"), table, ours], check=True, timeout=600)
    tarvik_run = time.perf_counter() - t0
    _, built = xapian_database(os.path.join(work, "xapian-spelling"), words)
    if built is not None:
        print(f"Xapian spelling database built from {len(words)} words in {built:.1f} s")

    results, unfindable, todo = {}, {}, []
    with open(ours, encoding="utf-8") as f:
        for line in f:
            cells = line.rstrip("\n").split("\t")
            kind, typed, intended, hits, findable, search_us, correct_us, word_us = cells[:8]
            if hits == "1":
                continue
            if findable == "0":
                unfindable[kind] = unfindable.get(kind, 0) + 1
                continue
            r = results.setdefault(kind, [])
            if len(r) >= ROWS:
                continue
            r.append([typed, intended, cells[8:], float(search_us), float(correct_us), None, None,
                      float(word_us)])
            todo.append(typed)
    # Xapian's side on two processes: it takes ten times as long as ours.
    with multiprocessing.Pool(2, initializer=xapian_worker_start,
                              initargs=(os.path.join(work, "xapian-spelling"),
                                        os.path.join(corpus, "daten/index/words.dat"))) as pool:
        answers = dict(pool.map(xapian_worker, todo, chunksize=50))
    for r in results.values():
        for q in r:
            q[5], q[6] = answers[q[0]]

    def ratio(a, b):
        return f"{a / b:.2f}" if b else ("=" if a == 0 else "inf")

    print(f"tarvik run (word list read once, then every row): {tarvik_run:.1f} s")
    head = ("kind", "rows", "top-1 t/X", "ratio", "top-5 t/X", "ms/query t/X", "ratio", "worst t ms",
            "words ms", "search ms")
    print("%-20s %5s %13s %6s %13s %15s %6s %10s %8s %9s" % head)
    failed = False
    for kind, r in results.items():
        n = len(r)
        t1 = sum(1 for q in r if q[2] and same_query(q[2][0], q[1])) / n * 100
        t5 = sum(1 for q in r if any(same_query(c, q[1]) for c in q[2][:5])) / n * 100
        x1 = sum(1 for q in r if same_query(q[5], q[1])) / n * 100
        tm = sum(q[4] for q in r) / n / 1000
        xm = sum(q[6] for q in r) / n / 1000
        worst = max(q[4] for q in r) / 1000
        sm = sum(q[3] for q in r) / n / 1000
        wm = sum(q[7] for q in r) / n / 1000
        print("%-20s %5d %6.1f/%5.1f %6s %6.1f/%5.1f %7.3f/%6.3f %6s %10.1f %8.2f %9.2f" % (
            kind, n, t1, x1, ratio(t1, x1), t5, x1, tm, xm, ratio(tm, xm), worst, wm, sm))
        if n < ROWS:
            print(f"  only {n} rows of this kind found no hits")
            failed = True
    print("top-1, top-5: % of rows whose intended query is the first or among the first five "
          "offers (Xapian suggests one); ms/query: mean time of the corrections (tarvik: the "
          "terms' checks, the candidates and the checks of the offers, through the search "
          "action's path; Xapian: get_spelling_suggestion for each term it does not know)")
    print("left out, as their intended query finds no hits here (a key beyond the 25000 lines a "
          "bucket's scan passes): " + ", ".join(f"{k} {v}" for k, v in unfindable.items()))
    print("words ms: the candidates of the query as one word alone; search ms: the search that "
          "found nothing")
    print("goal: top-1 ratio >= 1 for every kind, time ratio < 1, worst <= 50 ms")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
