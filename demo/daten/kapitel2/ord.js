// Lesereihenfolge dieses Kapitels
var ord = [
"laerm.htm",
"grenzwerte.htm",
"gehoerschutz.htm",
"laermminderung.htm",
"vorsorge_laerm.htm",
"vibration_hand.htm",
"vibration_ganzkoerper.htm",
"messung.htm"
];
