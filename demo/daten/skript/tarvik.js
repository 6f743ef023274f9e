// Seitenskript des Demowerks: Seitenbefehle des Programms, Blättern nach
// ord.js, Hervorhebung der Suchbegriffe aus dem Anker #hl_ und Schließen.

// Der Pfad vom Ordner der Seite zum Ordner "daten"; jede Seite setzt tvkBasis.
var tvkBasis = (typeof tvkBasis === "string") ? tvkBasis : "../";

// Navigiert zu einem Hash-Befehl, den das Programm abfängt.
function tvkBefehl(name) {
  var adresse = String(window.location.href).split("#")[0];
  window.location.href = adresse + "#" + name;
}

function tvkDateiname() {
  var pfad = String(window.location.pathname);
  return decodeURIComponent(pfad.substring(pfad.lastIndexOf("/") + 1));
}

// Blättert in der Lesereihenfolge des Ordners (Liste ord aus ord.js).
function tvkBlaettern(schritt) {
  if (typeof ord === "undefined") return;
  var name = tvkDateiname().toLowerCase();
  for (var i = 0; i < ord.length; i++) {
    if (String(ord[i]).toLowerCase() === name) {
      var ziel = i + schritt;
      if (ziel >= 0 && ziel < ord.length) window.location.href = ord[ziel];
      return;
    }
  }
}

// Seitenbefehle, die das Programm mit javascript:menu_cmd(n) schickt.
function menu_cmd(nummer) {
  switch (Number(nummer)) {
    case 999: window.location.href = tvkBasis + "index.htm"; break;
    case 10001: window.location.href = tvkBasis + "kapitel6/hilfe.htm"; break;
    case 10100: tvkBefehl("_suchen"); break;
    case 10101: tvkBefehl("_sucherg"); break;
    case 10102: tvkBefehl("_suchweiter"); break;
    case 10103: tvkBefehl("_suchvor"); break;
    case 10200: tvkBlaettern(1); break;
    case 10201: tvkBlaettern(-1); break;
    default: break;
  }
}

// Beim Schließen fragt das Programm die Seite; ohne Eingaben darf es sofort.
function pruefen_ob_gespeichert() {
  tvkBefehl("_beenden1");
}

// Die Wörter der Suchanfrage aus dem Anker "#hl_" (Leerzeichen als "_").
function tvkSuchwoerter() {
  var anker = String(window.location.hash);
  if (anker.indexOf("#hl_") !== 0) return [];
  var text = anker.substring(4);
  try {
    text = decodeURIComponent(text);
  } catch (e) {
    text = unescape(text);
  }
  var woerter = text.replace(/_/g, " ").replace(/[()"*\u00a7]/g, " ").split(/\s+/);
  var ergebnis = [];
  for (var i = 0; i < woerter.length; i++) {
    var w = woerter[i];
    if (w.length < 2 || /^(UND|ODER|NICHT)$/i.test(w)) continue;
    ergebnis.push(w.toLowerCase());
  }
  return ergebnis;
}

// Nimmt die Markierungen einer früheren Suche zurück.
function tvkMarkierungenEntfernen() {
  var alte = document.querySelectorAll ? document.querySelectorAll("mark.tvk-treffer") : [];
  for (var i = 0; i < alte.length; i++) {
    var eltern = alte[i].parentNode;
    eltern.replaceChild(document.createTextNode(alte[i].textContent), alte[i]);
    eltern.normalize();
  }
}

// Markiert die Suchwörter als Textknoten in <mark>-Elementen; der Seitentext
// wird nie als HTML behandelt.
function tvkHervorheben() {
  if (!document.body) return;
  tvkMarkierungenEntfernen();
  var woerter = tvkSuchwoerter();
  if (woerter.length === 0) return;
  var knoten = [];
  var gang = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT, null, false);
  while (gang.nextNode()) {
    var eltern = gang.currentNode.parentNode.nodeName;
    if (eltern !== "SCRIPT" && eltern !== "STYLE" && eltern !== "MARK") knoten.push(gang.currentNode);
  }
  var erster = null;
  for (var k = 0; k < knoten.length; k++) {
    var rest = knoten[k];
    for (;;) {
      var klein = rest.nodeValue.toLowerCase();
      var pos = -1, laenge = 0;
      for (var w = 0; w < woerter.length; w++) {
        var p = klein.indexOf(woerter[w]);
        if (p >= 0 && (pos < 0 || p < pos)) { pos = p; laenge = woerter[w].length; }
      }
      if (pos < 0) break;
      var treffer = rest.splitText(pos);
      rest = treffer.splitText(laenge);
      var mark = document.createElement("mark");
      mark.className = "tvk-treffer";
      mark.appendChild(document.createTextNode(treffer.nodeValue));
      treffer.parentNode.replaceChild(mark, treffer);
      if (!erster) erster = mark;
    }
  }
  if (erster && erster.scrollIntoView) erster.scrollIntoView();
}

// F9 und F8: nächste und vorherige Fundstelle, wie die Schaltflächen des Programms.
function tvkTaste(ereignis) {
  if (ereignis.altKey || ereignis.ctrlKey || ereignis.metaKey || ereignis.shiftKey) return;
  if (ereignis.key === "F9") menu_cmd(10102);
  else if (ereignis.key === "F8") menu_cmd(10103);
  else return;
  ereignis.preventDefault();
}

// Fenstertitel, Verlauf und Lesezeichen lesen den Titel des obersten
// Dokuments: im Rahmen gibt jede Seite ihm ihren eigenen, noch vor "load".
function tvkTitelNachOben() {
  if (window.top === window || !document.title) return;
  try { window.top.document.title = document.title; } catch (e) {}
}
tvkTitelNachOben();

document.addEventListener("keydown", tvkTaste);
window.addEventListener("load", tvkHervorheben);
window.addEventListener("hashchange", tvkHervorheben);
