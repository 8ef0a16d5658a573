#target illustrator
var range = app.selection;
range.contents = range.contents.toUpperCase();
range.select();
alert("Upper-cased " + range.length + " characters.");
