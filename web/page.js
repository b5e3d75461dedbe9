// The page: the core's questions as a form, the build in a worker made from the embedded core,
// the molecule drawn by 3Dmol.js from the MOL file, and the files to download. It asks, shows,
// draws and offers: what is built, drawn and offered is the core's to say.
'use strict';
/* global $3Dmol */
(function () {
    // Largest whole numbers of oxygens whose molecule is drawn, whose files are offered (those
    // shown to be the console program's, byte for byte), and that the page builds at all.
    const DRAW_LIMIT = Number(document.body.dataset.drawLimit);  // [oxygens]
    const DOWNLOAD_LIMIT = Number(document.body.dataset.downloadLimit);  // [oxygens]
    const BUILD_LIMIT = Number(document.body.dataset.buildLimit);  // [oxygens]
    // The files limit of a count that is no whole number: only a sample of those is compared.
    const FRACTIONAL_DOWNLOAD_LIMIT =
        Number(document.body.dataset.fractionalDownloadLimit);  // [oxygens]
    // Console lines shown on the page; the rest of a large ring's trace is counted. [lines]
    const SHOWN_CONSOLE_LINES = 2000;

    const $ = (id) => document.getElementById(id);
    const form = $('questions');
    const messages = $('messages');
    const progress = $('progress');
    const state = $('state');
    const downloads = {'download-001': null, 'download-model': null, 'download-mol': null};
    let viewer = null;
    let job = 0;

    const source = $('qbv-core').textContent + '\n' + $('qbv-worker').textContent;
    const worker = new Worker(URL.createObjectURL(new Blob([source], {type: 'text/javascript'})));

    const windows = /Win/.test(navigator.platform || '') ||
        /Windows/.test(navigator.userAgent || '');
    $('line-ends').value = windows ? 'crlf' : 'lf';

    function showMessages(text, refused) {
        messages.replaceChildren();
        for (const line of text.split('\n').filter((l) => l !== '')) {
            const p = document.createElement('p');
            p.textContent = line;
            p.className = 'note';
            messages.append(p);
        }
        if (refused && messages.lastChild) {
            messages.lastChild.className = 'refusal';
        }
        for (const field of form.querySelectorAll('[data-question]')) {
            field.setAttribute('aria-invalid', refused ? 'true' : 'false');
        }
    }

    function offer(id, bytes, type) {
        const link = $(id);
        if (downloads[id]) URL.revokeObjectURL(downloads[id]);
        downloads[id] = bytes ? URL.createObjectURL(new Blob([bytes], {type})) : null;
        if (downloads[id]) {
            link.href = downloads[id];
            link.removeAttribute('aria-disabled');
        } else {
            link.removeAttribute('href');
            link.setAttribute('aria-disabled', 'true');
        }
    }

    function showConsole(text) {
        const lines = text.split('\n');
        const left = lines.length - SHOWN_CONSOLE_LINES;
        $('console').textContent = left > 0
            ? lines.slice(0, SHOWN_CONSOLE_LINES).join('\n') +
              `\n[${left} more lines of the trace are not shown]`
            : text;
    }

    function draw(mol) {
        if (!viewer) {
            viewer = $3Dmol.createViewer($('viewer'), {backgroundColor: '#1b1f2a'});
        }
        viewer.clear();
        const model = viewer.addModel(mol, 'sdf', {keepH: true});
        // Each element in its usual colour: O red, C grey, H white, K violet.
        const colours = {colorscheme: 'Jmol'};
        viewer.setStyle({}, {stick: {radius: 0.14, ...colours}, sphere: {scale: 0.28, ...colours}});
        // The metal, bonded to nothing, drawn as an ion.
        model.setStyle({bonds: 0}, {sphere: {scale: 0.7, ...colours}});
        viewer.zoomTo();
        viewer.render();
    }

    // The core's questions, each a field of the form, before the line ends' choice.
    function showFields(fields) {
        const before = form.querySelector('label[for="line-ends"]');
        for (const [name, text] of fields) {
            const label = document.createElement('label');
            label.htmlFor = name;
            label.textContent = text;
            const input = document.createElement('input');
            Object.assign(input, {id: name, name, type: 'text', spellcheck: false,
                autocomplete: 'off'});
            input.dataset.question = name;
            input.setAttribute('autocapitalize', 'off');
            input.setAttribute('aria-describedby', 'messages');
            form.insertBefore(label, before);
            form.insertBefore(input, before);
        }
        // A link may give the answers: qbv.html?count=6&symbol=K builds 18-crown-6 around K at
        // once.
        const given = new URLSearchParams(location.search);
        for (const [name, text] of given) {
            const field = form.querySelector(`[data-question="${CSS.escape(name)}"]`);
            if (field) field.value = text;
        }
        document.body.dataset.ready = 'yes';
        if ([...given.keys()].length > 0) form.requestSubmit();
    }

    worker.onmessage = (event) => {
        const r = event.data;
        if (r.fields) {
            showFields(r.fields);
            return;
        }
        if (r.job !== job) return;
        if (r.progress !== undefined) {
            progress.value = r.progress;
            document.body.dataset.progressReports =
                String(Number(document.body.dataset.progressReports || 0) + 1);
            return;
        }
        progress.value = 1;
        form.removeAttribute('aria-busy');
        showMessages(r.messages, r.status === 1);
        showConsole(r.console);
        if (r.status === 2) {
            state.textContent = `This model has ${r.atoms} atoms: the page builds models of at ` +
                `most ${BUILD_LIMIT} oxygens; the console program builds it.`;
        } else if (r.status === 0) {
            state.textContent = `Built ${r.atoms} atoms in ${Math.round(r.builtMs)} ms ` +
                `(${Math.round(r.memoryBytes / 1048576)} MiB of WebAssembly memory).`;
        } else {
            state.textContent = '';
        }
        const filesLimit = r.whole ? DOWNLOAD_LIMIT : FRACTIONAL_DOWNLOAD_LIMIT;
        offer('download-001', r.offered ? r.records : null, 'chemical/x-xyz');
        offer('download-model', r.offered ? r.model : null, 'chemical/x-xyz');
        offer('download-mol', r.offered ? r.mol : null, 'chemical/x-mdl-molfile');
        if (r.drawn) {
            draw(new TextDecoder().decode(r.mol));
        } else if (viewer) {
            viewer.clear();
            viewer.render();
        }
        if (r.status === 0 && !r.drawn) {
            state.textContent += ` The page draws rings of at most ${DRAW_LIMIT} oxygens.`;
        }
        if (r.status === 0 && !r.offered) {
            state.textContent += ` Its files are offered for rings of at most ${filesLimit} ` +
                `oxygens${r.whole ? '' : ' of a count that is no whole number'}, whose records ` +
                'are shown to be the console program\'s; the console program writes this one.';
        }
        document.body.dataset.status =
            ['built', 'refused', 'too large', 'waiting'][r.status] || String(r.status);
        document.body.dataset.built = String(job);
        document.body.dataset.builtMs = String(r.builtMs);
        document.body.dataset.memoryBytes = String(r.memoryBytes);
        document.body.dataset.drawn = r.drawn ? 'yes' : 'no';
    };

    form.addEventListener('submit', (event) => {
        event.preventDefault();
        // Each field as typed, by its question: the core turns them into answers.
        const fields = [...form.querySelectorAll('[data-question]')]
            .map((field) => [field.dataset.question, field.value]);
        job += 1;
        progress.value = 0;
        state.textContent = 'Building…';
        form.setAttribute('aria-busy', 'true');
        delete document.body.dataset.built;
        delete document.body.dataset.status;
        document.body.dataset.progressReports = '0';
        worker.postMessage({job, fields, crlf: $('line-ends').value === 'crlf',
            limits: {draw: DRAW_LIMIT, download: DOWNLOAD_LIMIT,
                fractionalDownload: FRACTIONAL_DOWNLOAD_LIMIT, build: BUILD_LIMIT}});
    });
    $('line-ends').addEventListener('change', () => {
        if (document.body.dataset.built) form.requestSubmit();
    });
}());
