// The page's worker: builds on the core, off the page's main thread, and reports progress. It
// only hands the form's fields to the core and its texts back: every rule is the core's.
// Runs after the core's script, which defines createQbvCore.
'use strict';
/* global createQbvCore */

let job = 0;
const core = createQbvCore({
    onProgress: (done, total) => self.postMessage({job, progress: done / total}),
});

// The fields the core asks, for the page to show: a line each, the field's name and its label.
core.then((m) => {
    const fields = m.UTF8ToString(m._qbv_fields()).split('\n').filter((line) => line !== '')
        .map((line) => line.split('\t'));
    self.postMessage({fields});
});

// Calls use with a copy of each text in the core's memory, NUL-terminated.
function withTexts(m, texts, use) {
    const pointers = texts.map((text) => {
        const size = m.lengthBytesUTF8(text) + 1;
        const pointer = m._malloc(size);
        m.stringToUTF8(text, pointer, size);
        return pointer;
    });
    try {
        return use(...pointers);
    } finally {
        pointers.forEach((pointer) => m._free(pointer));
    }
}

self.onmessage = async (event) => {
    const request = event.data;
    const m = await core;
    job = request.job;
    const started = performance.now();
    for (const [name, text] of request.fields) {
        withTexts(m, [name, text], (n, t) => m._qbv_set_field(n, t));
    }
    const limits = request.limits;
    const status = m._qbv_build(request.crlf ? 1 : 0, limits.draw, limits.download,
        limits.fractionalDownload, limits.build);
    const builtMs = performance.now() - started;
    const bytes = (name) => {
        const start = m[`_qbv_${name}`]();
        return m.HEAPU8.slice(start, start + m[`_qbv_${name}_size`]());
    };
    const decoder = new TextDecoder();
    const records = bytes('records');
    const model = bytes('model');
    const mol = bytes('mol');
    self.postMessage({
        job: request.job,
        status,
        atoms: m._qbv_atoms(),
        whole: m._qbv_whole() === 1,
        drawn: m._qbv_drawn() === 1,
        offered: m._qbv_offered() === 1,
        builtMs,
        memoryBytes: m.HEAPU8.length,
        console: decoder.decode(bytes('console')),
        messages: decoder.decode(bytes('messages')),
        closing: decoder.decode(bytes('closing')),
        records,
        model,
        mol,
    }, [records.buffer, model.buffer, mol.buffer]);
};
