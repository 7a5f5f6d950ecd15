// Closes the equation page's tab.
() => window.close();
