// The page's worker: builds on the core, off the page's main thread, and reports progress; reads
// and measures the atoms the page picks. It only hands the form's fields and the picked atoms'
// numbers to the core and its texts back: every rule is the core's.
// Runs after the core's script, which defines createQbvCore.
'use strict';
/* global createQbvCore */

let job = 0;
const core = createQbvCore({
    onProgress: (done, total) => self.postMessage({job, progress: done / total}),
});

// The fields the core asks, for the page to show: a line each, the field's name and its label;
// and the largest ring whose PDB file it offers.
core.then((m) => {
    const fields = m.UTF8ToString(m._qbv_fields()).split('\n').filter((line) => line !== '')
        .map((line) => line.split('\t'));
    self.postMessage({fields, pdbLimit: m._qbv_pdb_limit()});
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

// A question about the atoms of the last molecule drawn: what one atom is, or the distance or
// angle of two or three, as the core words it.
function answer(m, request) {
    const atoms = request.atoms;
    const text = atoms.length === 1 ? m._qbv_atom(atoms[0])
        : m._qbv_measure(atoms[0], atoms[1], atoms.length > 2 ? atoms[2] : 0);
    self.postMessage({question: request.question, atoms, text: m.UTF8ToString(text)});
}

self.onmessage = async (event) => {
    const request = event.data;
    const m = await core;
    if (request.question !== undefined) {
        answer(m, request);
        return;
    }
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
    const text = (name) => decoder.decode(bytes(name));
    const files = {records: bytes('records'), model: bytes('model'), mol: bytes('mol'),
        sd: bytes('sd'), pdb: bytes('pdb')};
    self.postMessage({
        job: request.job,
        status,
        atoms: m._qbv_atoms(),
        whole: m._qbv_whole() === 1,
        drawn: m._qbv_drawn() === 1,
        offered: m._qbv_offered() === 1,
        ionRadius: m._qbv_ion_radius(),
        builtMs,
        memoryBytes: m.HEAPU8.length,
        console: text('console'),
        messages: text('messages'),
        closing: text('closing'),
        title: text('title'),
        fit: text('fit'),
        names: {model: text('xyz_name'), mol: text('mol_name'), sd: text('sd_name'),
            pdb: text('pdb_name')},
        ...files,
    }, Object.values(files).map((file) => file.buffer));
};
