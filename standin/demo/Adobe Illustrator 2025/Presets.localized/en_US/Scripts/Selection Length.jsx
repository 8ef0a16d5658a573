#target illustrator
var range = app.selection;
alert("The selection holds " + range.length + " characters: \"" + range.contents + "\"");
