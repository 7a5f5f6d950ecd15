async (sourceUrl) => {
  // The same bounds as the request interface: 30 s and 100 MiB per resource.
  const timeLimitMs = 30000;
  const maxBytes = 100 * 1024 * 1024;
  const chunkSize = 32768;
  const controller = new AbortController();
  const timer = setTimeout(() => controller.abort(), timeLimitMs);
  try {
    const response = await fetch(sourceUrl, { credentials: "include", signal: controller.signal });
    if (!response.ok) {
      return { ok: false, reason: "HTTP " + response.status };
    }
    const declared = Number(response.headers.get("content-length") || 0);
    if (declared > maxBytes) {
      return { ok: false, reason: "resource larger than " + maxBytes + " bytes" };
    }
    // The bound holds while the body arrives: an endless answer is cut at it.
    const parts = [];
    let size = 0;
    const reader = response.body ? response.body.getReader() : null;
    while (reader) {
      const { done, value } = await reader.read();
      if (done) break;
      size += value.length;
      if (size > maxBytes) {
        controller.abort();
        return { ok: false, reason: "resource larger than " + maxBytes + " bytes" };
      }
      parts.push(value);
    }
    const bytes = new Uint8Array(size);
    let offset = 0;
    for (const part of parts) {
      bytes.set(part, offset);
      offset += part.length;
    }
    let binary = "";
    for (let start = 0; start < bytes.length; start += chunkSize) {
      binary += String.fromCharCode.apply(null, bytes.subarray(start, start + chunkSize));
    }
    return {
      ok: true,
      mime_type: response.headers.get("content-type") || "",
      data_base64: btoa(binary),
    };
  } catch (error) {
    return { ok: false, reason: String(error) };
  } finally {
    clearTimeout(timer);
  }
};
