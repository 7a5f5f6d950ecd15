;
  if (pageHead) {
    pageHead.appendChild(mathStyle);
    const generator = document.createElement('meta');
    generator.setAttribute('name', 'generator');
    generator.setAttribute('content', 'Kestrune Web Archive');
    pageHead.insertBefore(generator, pageHead.firstChild);
  }
  if (safetyHead) {
    const policy = document.createElement('meta');
    policy.setAttribute('http-equiv', 'Content-Security-Policy');
    policy.setAttribute('content', "script-src 'none'");
    safetyHead.insertBefore(policy, safetyHead.firstChild);
    const charset = document.createElement('meta');
    charset.setAttribute('charset', 'utf-8');
    safetyHead.insertBefore(charset, safetyHead.firstChild);
  }
  return '<!doctype html>\n' + clone.outerHTML;
}
