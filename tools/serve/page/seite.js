// In die Seiten des Werks eingefügt, wenn der Server sie ausliefert: die
// Hash-Befehle, die im Programm der Desktop ausführt, tun im Browser, was
// dort geht (Suche, Fundstellen), und sagen sonst kurz, dass es sie nur im
// Programm gibt, statt still nichts zu tun.
"use strict";

(function () {
  var skript = document.currentScript ? String(document.currentScript.src) : "";
  var basis = skript.replace(/\/_tarvik\/seite\.js.*$/, "");
  var NUR_PROGRAMM = "Diese Funktion gibt es nur im Programm auf dem Desktop.";
  var befehle = [
    ["#_set_zoom_", "zoom"], ["#_load_var", NUR_PROGRAMM], ["#_save_var", NUR_PROGRAMM],
    ["#_lindora_exe", NUR_PROGRAMM], ["#_zeptik_exe", NUR_PROGRAMM], ["#_suchen", "suchen"],
    ["#_sucherg_", "suchtext"], ["#_sucherg", "suchen"], ["#_suchvor", "vor"],
    ["#_suchweiter", "weiter"], ["#_beenden1", "Das Fenster schließt der Browser."],
    ["#_browse_img", NUR_PROGRAMM]
  ];

  function notiz(text) {
    var alt = document.getElementById("tvk-notiz");
    if (alt) alt.parentNode.removeChild(alt);
    var kasten = document.createElement("div");
    kasten.id = "tvk-notiz";
    kasten.setAttribute("role", "alert");
    kasten.style.cssText = "position:fixed;left:1em;right:1em;bottom:1em;padding:.6em 1em;" +
      "background:#234;color:#fff;border-radius:.3em;font:16px system-ui,sans-serif;z-index:9999";
    kasten.textContent = text;
    document.body.appendChild(kasten);
    window.setTimeout(function () { if (kasten.parentNode) kasten.parentNode.removeChild(kasten); }, 6000);
  }

  // Die Suchseite, die diese Seite zeigt, oder null.
  function suchseite() {
    try {
      for (var w = window.parent; w; w = w.parent) {
        if (typeof w.tvkSchritt === "function") return w;
        if (w === w.parent) break;
      }
    } catch (e) {}
    return null;
  }

  function ausfuehren() {
    var hash = String(window.location.hash);
    var was = null, marke = "";
    for (var i = 0; i < befehle.length; i++) {
      if (hash.indexOf(befehle[i][0]) === 0) { was = befehle[i][1]; marke = befehle[i][0]; break; }
    }
    if (was === null) return;
    window.history.replaceState(null, "", String(window.location.href).split("#")[0]);
    var such = suchseite();
    if (was === "suchen") {
      window.top.location.href = basis + "/suche";
    } else if (was === "suchtext") {
      var text = hash.substring(marke.length);
      try { text = decodeURIComponent(text); } catch (e) {}
      window.top.location.href = basis + "/suche?q=" + encodeURIComponent(text);
    } else if (was === "vor" || was === "weiter") {
      if (such) such.tvkSchritt(was === "weiter" ? 1 : -1);
      else notiz("Keine weiteren Fundstellen");
    } else if (was === "zoom") {
      notiz("Die Größe stellt der Browser ein (Strg und Plus oder Minus).");
    } else {
      notiz(was);
    }
  }

  window.addEventListener("hashchange", ausfuehren);
  if (document.readyState === "loading") document.addEventListener("DOMContentLoaded", ausfuehren);
  else ausfuehren();
})();
