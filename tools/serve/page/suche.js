// Die Suchseite: Eingabefeld mit Vorschlägen, Suchbereiche, die sortierbare
// Trefferliste und das Blättern von Fundstelle zu Fundstelle. Alle Texte der
// Antworten werden als Text eingesetzt, nie als HTML.
"use strict";

(function () {
  var SEITE = 25;  // Fundstellen je Abruf; die weiteren kommen aus dem Zwischenspeicher des Servers
  var basis = String(window.location.pathname).replace(/\/suche$/, "");
  var $ = function (id) { return document.getElementById(id); };
  var feld = $("feld"), liste = $("vorschlaege"), ganz = $("ganz"), bereich = $("bereich");
  var tabelle = $("treffer"), koerper = tabelle.tBodies[0], meldung = $("meldung");
  var seite = $("seite");

  var suche = null;      // {parameter, anzahl, treffer: [], ausdruck}
  var aktuell = -1;      // Index der zuletzt geöffneten Fundstelle in Rangfolge
  var vorschlagZeit = 0, vorschlagNummer = 0, gewaehlt = -1;

  function abrufen(pfad, weiter, fehler) {
    var anfrage = new XMLHttpRequest();
    anfrage.open("GET", basis + pfad);
    anfrage.onload = function () {
      if (anfrage.status !== 200) { fehler("Der Server antwortete mit " + anfrage.status + "."); return; }
      var daten;
      try { daten = JSON.parse(anfrage.responseText); } catch (e) { fehler("Ungültige Antwort."); return; }
      weiter(daten);
    };
    anfrage.onerror = function () { fehler("Der Server ist nicht erreichbar."); };
    anfrage.send();
  }

  function parameter(werte) {
    var teile = [];
    for (var name in werte) {
      if (werte[name] !== null && werte[name] !== undefined) {
        teile.push(encodeURIComponent(name) + "=" + encodeURIComponent(werte[name]));
      }
    }
    return teile.join("&");
  }

  function bereichWert() {
    return $("bereich-zeile").hidden ? null : String(bereich.selectedIndex < 0 ? 0 : bereich.selectedIndex);
  }

  // Vorschläge: wie im Programm kurz nach der letzten Änderung des Felds.
  function vorschlaegeSchliessen() {
    liste.hidden = true;
    feld.setAttribute("aria-expanded", "false");
    feld.removeAttribute("aria-activedescendant");
    gewaehlt = -1;
  }

  function vorschlaegeZeigen(zeilen) {
    while (liste.firstChild) liste.removeChild(liste.firstChild);
    gewaehlt = -1;
    for (var i = 0; i < zeilen.length; i++) {
      var teile = String(zeilen[i]).split("\t");
      var eintrag = document.createElement("li");
      eintrag.id = "vorschlag-" + i;
      eintrag.setAttribute("role", "option");
      eintrag.setAttribute("aria-selected", "false");
      eintrag.dataset.wort = teile[0];
      var wort = document.createElement("span");
      wort.textContent = teile[0];
      eintrag.appendChild(wort);
      if (teile.length > 1) {
        var anzahl = document.createElement("span");
        anzahl.className = "anzahl";
        anzahl.textContent = teile[1];
        anzahl.setAttribute("aria-label", teile[1] + " Seiten");
        eintrag.appendChild(anzahl);
      }
      eintrag.addEventListener("mousedown", function (e) {
        e.preventDefault();
        vorschlagUebernehmen(this.dataset.wort);
      });
      liste.appendChild(eintrag);
    }
    var offen = zeilen.length > 0;
    liste.hidden = !offen;
    feld.setAttribute("aria-expanded", offen ? "true" : "false");
  }

  function vorschlagWaehlen(index) {
    var eintraege = liste.children;
    if (eintraege.length === 0) return;
    if (index < 0) index = 0;
    if (index >= eintraege.length) index = eintraege.length - 1;
    if (gewaehlt >= 0 && eintraege[gewaehlt]) eintraege[gewaehlt].setAttribute("aria-selected", "false");
    gewaehlt = index;
    eintraege[index].setAttribute("aria-selected", "true");
    feld.setAttribute("aria-activedescendant", eintraege[index].id);
    eintraege[index].scrollIntoView({ block: "nearest" });
  }

  function vorschlagUebernehmen(wort) {
    feld.value = wort;
    vorschlaegeSchliessen();
    feld.focus();
  }

  function vorschlaegeHolen() {
    var text = feld.value.substring(0, 39);
    if (text === "" || text.charAt(0) === " ") { vorschlaegeSchliessen(); return; }
    var nummer = ++vorschlagNummer;
    abrufen("/api/suggest?" + parameter({ prefix: text, bereich: bereichWert() }), function (daten) {
      if (nummer !== vorschlagNummer || document.activeElement !== feld) return;
      vorschlaegeZeigen(daten.lines || []);
    }, function () {});
  }

  feld.addEventListener("input", function () {
    window.clearTimeout(vorschlagZeit);
    vorschlagZeit = window.setTimeout(vorschlaegeHolen, 150);
  });
  feld.addEventListener("blur", function () { window.setTimeout(vorschlaegeSchliessen, 100); });
  feld.addEventListener("keydown", function (e) {
    if (e.key === "ArrowDown" && !liste.hidden) { vorschlagWaehlen(gewaehlt + 1); e.preventDefault(); }
    else if (e.key === "ArrowUp" && !liste.hidden) { vorschlagWaehlen(gewaehlt - 1); e.preventDefault(); }
    else if (e.key === "Escape" && !liste.hidden) { vorschlaegeSchliessen(); e.preventDefault(); }
    else if (e.key === "Enter" && !liste.hidden && gewaehlt >= 0) {
      vorschlagUebernehmen(liste.children[gewaehlt].dataset.wort);
      e.preventDefault();
    }
  });

  // Die Suche und ihre Trefferliste.
  function melden(text) { meldung.textContent = text; }

  function zeileFuer(treffer, index) {
    var zeile = document.createElement("tr");
    zeile.dataset.index = String(index);
    var text = document.createElement("td");
    var verweis = document.createElement("a");
    verweis.textContent = treffer.title || "(ohne Titel)";
    verweis.href = treffer.url || "#";
    verweis.addEventListener("click", function (e) {
      e.preventDefault();
      oeffnen(index);
    });
    text.appendChild(verweis);
    var abschnitt = document.createElement("td");
    abschnitt.textContent = treffer.section;
    var nr = document.createElement("td");
    nr.textContent = String(treffer.rank);
    zeile.appendChild(text);
    zeile.appendChild(abschnitt);
    zeile.appendChild(nr);
    return zeile;
  }

  function weitereLaden(danach) {
    var von = suche.treffer.length;
    var werte = Object.assign({}, suche.parameter, { start: von, count: SEITE });
    abrufen("/api/search?" + parameter(werte), function (daten) {
      var neu = daten.hits || [];
      for (var i = 0; i < neu.length; i++) {
        suche.treffer.push(neu[i]);
        koerper.appendChild(zeileFuer(neu[i], von + i));
      }
      $("mehr").hidden = suche.treffer.length >= suche.anzahl;
      if (danach) danach();
    }, melden);
  }

  function suchen(werte) {
    vorschlaegeSchliessen();
    melden("Suche läuft …");
    abrufen("/api/search?" + parameter(Object.assign({}, werte, { start: 0, count: SEITE })), function (daten) {
      while (koerper.firstChild) koerper.removeChild(koerper.firstChild);
      suche = { parameter: werte, anzahl: daten.count, treffer: [] };
      aktuell = -1;
      var hinweise = (daten.messages || []).join(" ");
      $("suchbegriff").textContent = daten.count > 0 ? "Suchbegriff: " + daten.expanded : "";
      if (daten.code !== 0) {
        melden(hinweise || "Fehler " + daten.code + " aufgetreten");
      } else if (daten.count === 0) {
        melden(hinweise || "Keine Fundstellen.");
      } else {
        melden((hinweise ? hinweise + " " : "") + "Suchergebnis (" + daten.count + " Fundstellen)");
      }
      var hits = daten.hits || [];
      for (var i = 0; i < hits.length; i++) {
        suche.treffer.push(hits[i]);
        koerper.appendChild(zeileFuer(hits[i], i));
      }
      tabelle.hidden = hits.length === 0;
      $("mehr").hidden = suche.treffer.length >= suche.anzahl;
      sortierungZuruecksetzen();
      if (hits.length > 0) oeffnen(0);
    }, melden);
  }

  $("formular").addEventListener("submit", function (e) {
    e.preventDefault();
    var werte = { q: feld.value, bereich: bereichWert(), ganz: ganz.checked ? "1" : null };
    var adresse = basis + "/suche?" + parameter(werte);
    window.history.replaceState(null, "", adresse);
    suchen(werte);
  });
  $("mehr").addEventListener("click", function () { weitereLaden(null); });

  // Sortieren: Zahlenfolgen nach ihrem Wert, sonst Zeichen für Zeichen.
  function vergleichen(a, b) {
    var i = 0;
    while (i < a.length && i < b.length && a.charAt(i) === b.charAt(i) && !/\d/.test(a.charAt(i))) i++;
    var za = /^\d+/.exec(a.substring(i)), zb = /^\d+/.exec(b.substring(i));
    if (za && zb) return Number(za[0]) - Number(zb[0]);
    var ca = i < a.length ? a.charCodeAt(i) : 0, cb = i < b.length ? b.charCodeAt(i) : 0;
    return ca === cb ? 0 : (ca < cb ? -1 : 1);
  }

  function sortierungZuruecksetzen() {
    var koepfe = tabelle.tHead.rows[0].cells;
    for (var k = 0; k < koepfe.length; k++) koepfe[k].setAttribute("aria-sort", k === 2 ? "ascending" : "none");
  }

  function sortieren(spalte) {
    var zeilen = Array.prototype.slice.call(koerper.rows);
    zeilen.sort(function (x, y) {
      var a = suche.treffer[Number(x.dataset.index)], b = suche.treffer[Number(y.dataset.index)];
      if (spalte === 0) return vergleichen(a.title, b.title);
      if (spalte === 1) return vergleichen(a.section, b.section);
      return a.rank - b.rank;
    });
    for (var i = 0; i < zeilen.length; i++) koerper.appendChild(zeilen[i]);
    var koepfe = tabelle.tHead.rows[0].cells;
    for (var k = 0; k < koepfe.length; k++) koepfe[k].setAttribute("aria-sort", k === spalte ? "ascending" : "none");
  }

  var knoepfe = tabelle.querySelectorAll("th button");
  for (var s = 0; s < knoepfe.length; s++) {
    knoepfe[s].addEventListener("click", function () { if (suche) sortieren(Number(this.dataset.spalte)); });
  }

  // Fundstellen öffnen und in Rangfolge blättern, unabhängig von der Sortierung.
  function oeffnen(index) {
    var treffer = suche.treffer[index];
    if (!treffer) return;
    aktuell = index;
    $("anzeige").hidden = false;
    if (treffer.url) seite.src = treffer.url;
    $("position").textContent = "Fundstelle " + (index + 1) + " von " + suche.anzahl + ": " + treffer.title;
    var zeilen = koerper.rows;
    for (var i = 0; i < zeilen.length; i++) {
      var ist = Number(zeilen[i].dataset.index) === index;
      zeilen[i].className = ist ? "aktuell" : "";
      if (ist) zeilen[i].setAttribute("aria-current", "true"); else zeilen[i].removeAttribute("aria-current");
    }
  }

  function schritt(richtung) {
    if (!suche || aktuell < 0) { melden("Keine weiteren Fundstellen"); return; }
    var ziel = aktuell + richtung;
    if (ziel < 0 || ziel >= suche.anzahl) { melden("Keine weiteren Fundstellen"); return; }
    if (ziel < suche.treffer.length) { oeffnen(ziel); return; }
    weitereLaden(function () { oeffnen(ziel); });
  }
  window.tvkSchritt = schritt;  // für die Seiten im Rahmen: #_suchweiter, #_suchvor

  $("vorige").addEventListener("click", function () { schritt(-1); });
  $("naechste").addEventListener("click", function () { schritt(1); });
  document.addEventListener("keydown", function (e) {
    if (e.altKey || e.ctrlKey || e.metaKey || e.shiftKey) return;
    if (e.key === "F9") { schritt(1); e.preventDefault(); }
    else if (e.key === "F8") { schritt(-1); e.preventDefault(); }
  });

  // Das Werk: Titel und Suchbereiche; eine Suche aus der Adresse läuft gleich.
  abrufen("/api/info", function (werk) {
    if (werk.title) {
      $("werk").textContent = "Suche: " + werk.title;
      document.title = "Suche – " + werk.title;
    }
    $("startseite").href = basis + "/";
    var bereiche = werk.areas || [];
    for (var i = 0; i < bereiche.length; i++) {
      var wahl = document.createElement("option");
      wahl.textContent = bereiche[i];
      bereich.appendChild(wahl);
    }
    $("bereich-zeile").hidden = bereiche.length === 0;
    var angefragt = new URLSearchParams(window.location.search);
    var b = angefragt.get("bereich");
    if (b !== null && Number(b) < bereiche.length) bereich.selectedIndex = Number(b);
    ganz.checked = angefragt.get("ganz") === "1";
    if (angefragt.has("q")) {
      feld.value = angefragt.get("q");
      suchen({ q: feld.value, bereich: bereichWert(), ganz: ganz.checked ? "1" : null });
    }
  }, melden);
  feld.focus();
})();
