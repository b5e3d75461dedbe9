// The page's WebAssembly core under node: one press of Build with the fields, its texts as bytes.
'use strict';

async function loadCore(corePath) {
    const createQbvCore = require(corePath);
    const core = await createQbvCore();
    const bytes = (name) => {
        const start = core[`_qbv_${name}`]();
        return Buffer.from(core.HEAPU8.subarray(start, start + core[`_qbv_${name}_size`]()));
    };
    const withText = (text, use) => {
        const size = core.lengthBytesUTF8(text) + 1;
        const pointer = core._malloc(size);
        core.stringToUTF8(text, pointer, size);
        try {
            return use(pointer);
        } finally {
            core._free(pointer);
        }
    };
    // Limits far above any count given: every model built is offered and drawn.
    const unlimited = {draw: 1e9, download: 1e9, fractionalDownload: 1e9, build: 1e9};
    return (fields, {crlf = false, limits = unlimited} = {}) => {
        for (const [name, text] of Object.entries(fields)) {
            withText(name, (n) => withText(text, (t) => core._qbv_set_field(n, t)));
        }
        const status = core._qbv_build(crlf ? 1 : 0, limits.draw, limits.download,
            limits.fractionalDownload, limits.build);
        return {
            status,
            atoms: core._qbv_atoms(),
            offered: core._qbv_offered() === 1,
            console: bytes('console'),
            messages: bytes('messages'),
            closing: bytes('closing').toString(),
            records: bytes('records'),
            model: bytes('model'),
            mol: bytes('mol'),
        };
    };
}

module.exports = {loadCore};
