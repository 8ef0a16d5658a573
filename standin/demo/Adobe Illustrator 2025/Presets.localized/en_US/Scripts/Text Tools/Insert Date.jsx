#target illustrator
var range = app.selection;
range.contents = new Date().toDateString();
range.length = 0;
range.select();
alert("Inserted today's date.");
