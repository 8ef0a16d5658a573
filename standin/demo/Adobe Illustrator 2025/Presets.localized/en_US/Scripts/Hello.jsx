#target illustrator
alert("Hello from the script panel!");
