// Lesereihenfolge dieses Kapitels
var ord = [
"verkehrswege.htm",
"beleuchtung.htm",
"raumklima.htm",
"bildschirmarbeit.htm",
"leitern.htm",
"maschinen.htm",
"elektrik.htm",
"pruefungen.htm"
];
