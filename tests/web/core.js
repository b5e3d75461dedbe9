// The page's WebAssembly core under node: one build of a dialogue, its texts as bytes.
'use strict';

async function loadCore(corePath) {
    const createQbvCore = require(corePath);
    const core = await createQbvCore();
    const bytes = (name) => {
        const start = core[`_qbv_${name}`]();
        return Buffer.from(core.HEAPU8.subarray(start, start + core[`_qbv_${name}_size`]()));
    };
    return (answers, withMol = false, maxAtoms = 1e9) => {
        const size = core.lengthBytesUTF8(answers) + 1;
        const text = core._malloc(size);
        core.stringToUTF8(answers, text, size);
        const status = core._qbv_build(text, withMol ? maxAtoms : 0, maxAtoms);
        core._free(text);
        return {
            status,
            atoms: core._qbv_atoms(),
            console: bytes('console'),
            messages: bytes('messages'),
            records: bytes('records'),
            mol: bytes('mol'),
        };
    };
}

module.exports = {loadCore};
