// Lesereihenfolge dieses Kapitels
var ord = [
"erste_hilfe.htm",
"ersthelfer.htm",
"brandschutz.htm",
"fluchtwege.htm",
"alarmplan.htm",
"unfallmeldung.htm",
"verbandbuch.htm",
"psychische_belastung.htm"
];
