// Lesereihenfolge dieses Kapitels
var ord = [
"formular.htm",
"bild.htm",
"medien.htm",
"hilfe.htm"
];
