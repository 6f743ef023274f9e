// Lesereihenfolge dieses Kapitels
var ord = [
"kennzeichnung.htm",
"sicherheitsdatenblatt.htm",
"stop_prinzip.htm",
"lagerung.htm",
"hautschutz.htm",
"atemschutz.htm",
"betriebsanweisung.htm",
"ersatzstoffe.htm"
];
