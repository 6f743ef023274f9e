// Lesereihenfolge dieses Kapitels
var ord = [
"arbeitsschutzgesetz.htm",
"verantwortung.htm",
"gefaehrdungsbeurteilung.htm",
"unterweisung.htm",
"fachkraft.htm",
"betriebsarzt.htm",
"sicherheitsbeauftragte.htm",
"praevention.htm"
];
