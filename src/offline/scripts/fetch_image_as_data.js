async (sourceUrl) => {
  // The same bounds as the request interface: 30 s and 100 MiB per resource.
  const timeLimitMs = 30000;
  const maxBytes = 100 * 1024 * 1024;
  const chunkSize = 32768;
  const controller = new AbortController();
  const timer = setTimeout(() => controller.abort(), timeLimitMs);
  try {
    const response = await fetch(sourceUrl, { credentials: 'include', signal: controller.signal });
    if (!response.ok) {
      return { ok: false, reason: 'HTTP ' + response.status };
    }
    const declared = Number(response.headers.get('content-length') || 0);
    if (declared > maxBytes) {
      return { ok: false, reason: 'resource larger than ' + maxBytes + ' bytes' };
    }
    const blob = await response.blob();
    if (blob.size > maxBytes) {
      return { ok: false, reason: 'resource larger than ' + maxBytes + ' bytes' };
    }
    const bytes = new Uint8Array(await blob.arrayBuffer());
    let binary = '';
    for (let start = 0; start < bytes.length; start += chunkSize) {
      binary += String.fromCharCode.apply(null, bytes.subarray(start, start + chunkSize));
    }
    return {
      ok: true,
      mime_type: blob.type || response.headers.get('content-type') || '',
      data_base64: btoa(binary),
    };
  } catch (error) {
    return { ok: false, reason: String(error) };
  } finally {
    clearTimeout(timer);
  }
}
