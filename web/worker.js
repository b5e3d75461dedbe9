// The page's worker: builds on the core, off the page's main thread, and reports progress.
// Runs after the core's script, which defines createQbvCore.
'use strict';
/* global createQbvCore */

let job = 0;
const core = createQbvCore({
    onProgress: (done, total) => self.postMessage({job, progress: done / total}),
});

// The bytes of text with every LF written as CR LF, as a Windows console program writes them.
function withCrLf(bytes) {
    let lines = 0;
    for (let i = 0; i < bytes.length; ++i) {
        if (bytes[i] === 10) ++lines;
    }
    const out = new Uint8Array(bytes.length + lines);
    let o = 0;
    for (let i = 0; i < bytes.length; ++i) {
        if (bytes[i] === 10) out[o++] = 13;
        out[o++] = bytes[i];
    }
    return out;
}

function concat(parts) {
    const out = new Uint8Array(parts.reduce((size, p) => size + p.length, 0));
    let o = 0;
    for (const p of parts) {
        out.set(p, o);
        o += p.length;
    }
    return out;
}

self.onmessage = async (event) => {
    const request = event.data;
    const m = await core;
    job = request.job;
    const started = performance.now();
    const size = m.lengthBytesUTF8(request.answers) + 1;
    const text = m._malloc(size);
    m.stringToUTF8(request.answers, text, size);
    const status = m._qbv_build(text, request.maxMolAtoms, request.maxAtoms);
    m._free(text);
    const builtMs = performance.now() - started;
    const bytes = (name) => {
        const start = m[`_qbv_${name}`]();
        return m.HEAPU8.slice(start, start + m[`_qbv_${name}_size`]());
    };
    const decoder = new TextDecoder();
    let records = bytes('records');
    const atoms = m._qbv_atoms();
    // model.xyz: the atom count and a title line before the records, as the header scripts make it.
    let model = concat([new TextEncoder().encode(`${atoms}\ncrown ether from qbv\n`), records]);
    if (request.crlf) {
        records = withCrLf(records);
        model = withCrLf(model);
    }
    const mol = bytes('mol');
    self.postMessage({
        job: request.job,
        status,
        atoms,
        count: m._qbv_count(),
        builtMs,
        memoryBytes: m.HEAPU8.length,
        console: decoder.decode(bytes('console')),
        messages: decoder.decode(bytes('messages')),
        records,
        model,
        mol,
    }, [records.buffer, model.buffer, mol.buffer]);
};
