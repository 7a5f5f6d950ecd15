// The text the page shows, as the browser lays it out.
() => (document.body ? document.body.innerText || "" : "");
