  const maps = payload && typeof payload === 'object' ? payload : {};
  const mapOf = (key) => (maps[key] && typeof maps[key] === 'object' ? maps[key] : {});
  const imageMap = mapOf('image_mapping');
  const resourceMap = mapOf('resource_mapping');
  const inlineStyleMap = mapOf('inline_style_mapping');
  const styleAttributeMap = mapOf('style_attribute_mapping');
  const has = (map, key) => key !== '' && Object.prototype.hasOwnProperty.call(map, key) && typeof map[key] === 'string';
  const lookup = (map, first, second) => (has(map, first) ? map[first] : has(map, second) ? map[second] : '');
  const baseUrl = document.baseURI;
  const resolve = (raw) => {
    try {
      return new URL(raw, baseUrl).href;
    } catch (error) {
      return raw;
    }
  };

  const live = document.documentElement;
  const clone = live.cloneNode(true);
  // Live and clone elements pair by position in the lists a selector gives;
  // the clone's list must include the clone root as the document's does.
  const liveAll = (selector) => Array.from(document.querySelectorAll(selector));
  const cloneAll = (selector) => {
    const list = Array.from(clone.querySelectorAll(selector));
    if (clone.matches(selector)) list.unshift(clone);
    return list;
  };
  const pairs = (selector) => {
    const liveList = liveAll(selector);
    const cloneList = cloneAll(selector);
    const out = [];
    for (let i = 0; i < liveList.length && i < cloneList.length; i += 1) out.push([liveList[i], cloneList[i], i]);
    return out;
  };

  // Relative references that are not stored would break once the copy lives in
  // the archive folder: make them absolute first; stored ones are set below.
  const urlAttributes = ['href', 'src', 'poster', 'data', 'action', 'formaction', 'cite', 'background', 'xlink:href'];
  const hasScheme = (value) => /^[a-zA-Z][a-zA-Z0-9+.-]*:/.test(value);
  const absolute = (value) => {
    const trimmed = value.trim();
    if (trimmed === '' || trimmed.startsWith('#') || hasScheme(trimmed)) return value;
    return resolve(trimmed);
  };
  const absoluteSrcset = (value) => {
    const out = [];
    let at = 0;
    while (at < value.length) {
      while (at < value.length && /[\s,]/.test(value[at])) at += 1;
      if (at >= value.length) break;
      let end = at;
      while (end < value.length && !/\s/.test(value[end])) end += 1;
      let address = value.slice(at, end);
      let descriptor = '';
      if (address.endsWith(',')) {
        address = address.replace(/,+$/, '');
      } else {
        let close = end;
        while (close < value.length && value[close] !== ',') close += 1;
        descriptor = value.slice(end, close).trim();
        end = close;
      }
      at = end;
      out.push(descriptor ? absolute(address) + ' ' + descriptor : absolute(address));
    }
    return out.join(', ');
  };
  for (const [liveElement, copy] of pairs('*')) {
    for (const name of urlAttributes) {
      const value = liveElement.getAttribute(name);
      if (value !== null) copy.setAttribute(name, absolute(value));
    }
    for (const name of ['srcset', 'data-srcset']) {
      const value = liveElement.getAttribute(name);
      if (value !== null) copy.setAttribute(name, absoluteSrcset(value));
    }
  }

  const stored = new Set();
  for (const [image, copy] of pairs('img')) {
    const raw = image.getAttribute('src') || '';
    const resolved = image.currentSrc || image.src || raw;
    const local = lookup(imageMap, resolved, raw);
    if (!local) continue;
    copy.setAttribute('src', local);
    copy.removeAttribute('srcset');
    copy.removeAttribute('data-srcset');
    for (const name of ['data-src', 'data-original', 'data-lazy-src']) {
      if (copy.hasAttribute(name)) copy.setAttribute(name, local);
    }
    // A cross-origin request cannot reach a stored file, and a picture's
    // sources would be chosen over it.
    copy.removeAttribute('crossorigin');
    const picture = copy.parentElement;
    if (picture && picture.tagName.toLowerCase() === 'picture') {
      for (const source of picture.querySelectorAll(':scope > source')) {
        source.removeAttribute('srcset');
        source.removeAttribute('src');
      }
    }
    stored.add(copy);
  }

  const linkRows = [
    ['link[href]', 'href'],
    ['source[src]', 'src'],
    ['video[src]', 'src'],
    ['audio[src]', 'src'],
    ["input[type='image'][src]", 'src'],
    ['object[data]', 'data'],
    ['embed[src]', 'src'],
  ];
  for (const [selector, attribute] of linkRows) {
    for (const [element, copy] of pairs(selector)) {
      const raw = element.getAttribute(attribute) || '';
      const local = lookup(resourceMap, resolve(raw), raw);
      if (!local) continue;
      copy.setAttribute(attribute, local);
      // The stored file differs from what a hash was taken of, and a file address
      // answers no cross-origin request.
      copy.removeAttribute('integrity');
      copy.removeAttribute('crossorigin');
    }
  }

  for (const [, copy, index] of pairs('style')) {
    if (has(inlineStyleMap, String(index))) copy.textContent = inlineStyleMap[String(index)];
  }
  for (const [, copy, index] of pairs('[style]')) {
    if (has(styleAttributeMap, String(index))) copy.setAttribute('style', styleAttributeMap[String(index)]);
  }

  tkvPreserveMath(clone);

  for (const element of cloneAll('script, base')) element.remove();

  // Opening the copy must run nothing of the page: handlers, script addresses,
  // inline frames with their own document, automatic navigation and foreign
  // charsets go; a policy forbidding scripts is added to the head below.
  const activeData = /^data:\s*(text\/html|application\/xhtml\+xml|image\/svg\+xml|text\/xml|application\/xml)/i;
  const scriptAddress = /^(javascript|vbscript):/i;
  // The policy of the copy does not reach a document that a frame, object or embed
  // loads by address, a stored companion page included: an inline frame is
  // sandboxed without scripts, and the other three lose an address that names a
  // document, for they have no sandbox.
  const documentType = /^(text\/html|application\/xhtml\+xml|image\/svg\+xml|text\/xml|application\/xml)/i;
  const documentPath = /\.(html?|xhtml?|xht|shtml|svgz?|xml|xsl|mht|mhtml)$/i;
  const namesDocument = (address) => documentPath.test(address.split(/[?#]/)[0]);
  const unsandboxed = new Map([['object', 'data'], ['embed', 'src'], ['frame', 'src']]);
  for (const element of cloneAll('*')) {
    const tag = element.tagName.toLowerCase();
    for (const attribute of Array.from(element.attributes)) {
      const name = attribute.name.toLowerCase();
      const value = attribute.value.replace(/[\u0000-\u0020\u007f]+/g, '');
      if (name.startsWith('on') || name === 'srcdoc') {
        element.removeAttribute(attribute.name);
      } else if (scriptAddress.test(value)) {
        element.removeAttribute(attribute.name);
      } else if (/^(iframe|frame|object|embed)$/.test(tag) && activeData.test(value)) {
        element.removeAttribute(attribute.name);
      }
    }
    if (tag === 'iframe') element.setAttribute('sandbox', '');
    const addressName = unsandboxed.get(tag);
    if (addressName && element.hasAttribute(addressName)) {
      const type = (element.getAttribute('type') || '').trim();
      const address = element.getAttribute(addressName).replace(/[\u0000-\u0020\u007f]+/g, '');
      if (documentType.test(type) || namesDocument(address)) element.removeAttribute(addressName);
    }
  }
  for (const meta of cloneAll('meta')) {
    const equiv = (meta.getAttribute('http-equiv') || '').trim().toLowerCase();
    if (meta.hasAttribute('charset') || equiv === 'refresh' || equiv === 'content-type' || equiv === 'content-security-policy') {
      meta.remove();
    }
  }

  const pageHead = clone.querySelector('head');
  let safetyHead = pageHead;
  if (!safetyHead && clone.tagName.toLowerCase() === 'html') {
    safetyHead = document.createElement('head');
    clone.insertBefore(safetyHead, clone.firstChild);
  }
  const mathStyle = document.createElement('style');
  mathStyle.textContent = 
