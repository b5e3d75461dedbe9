// The page: the core's questions as a form, the build in a worker made from the embedded core,
// the molecule drawn by 3Dmol.js from the MOL file, to turn, read and measure, and the files to
// download or copy. It asks, shows, draws and offers: what is built, drawn, offered, read and
// measured is the core's to say.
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
    // How the first view, and a reset one, is turned from looking down the ring's axis: enough
    // for the hydrogens above and below the ring to stand apart. [degrees]
    const FIRST_TILT = -55;
    // Turn of one key press, and zoom of one. [degrees], [factor]
    const KEY_TURN = 15;
    const KEY_ZOOM = 1.25;
    // Room left around the molecule in the viewer, as a share of its smaller side.
    const MARGIN = 0.06;

    const $ = (id) => document.getElementById(id);
    const form = $('questions');
    const messages = $('messages');
    const progress = $('progress');
    const state = $('state');
    const viewerBox = $('viewer');
    const placeholder = $('placeholder');
    const downloads = {'download-001': null, 'download-model': null, 'download-mol': null,
        'download-sdf': null, 'download-pdb': null};
    const copies = {'copy-001': null, 'copy-model': null};
    let viewer = null;
    let unturned = null;  // the viewer's view before any turn
    let model = null;
    let job = 0;
    let atomCount = 0;  // of the molecule drawn
    let ionRadius = 0;  // of the metal drawn, where the core gives it [Å]
    let focused = 0;  // the atom the keyboard is on, by its number from 1; 0 for none
    let picks = [];  // the atoms picked for a measurement, by number
    let question = 0;
    const answers = new Map();

    const worker = window.qbvWorker;

    const windows = /Win/.test(navigator.platform || '') ||
        /Windows/.test(navigator.userAgent || '');
    $('line-ends').value = windows ? 'crlf' : 'lf';

    // Asks the core about atoms of the molecule drawn, by their numbers; resolves to its words.
    function ask(atoms) {
        question += 1;
        worker.postMessage({question, atoms});
        return new Promise((resolve) => answers.set(question, resolve));
    }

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

    function offer(id, bytes, type, name) {
        const link = $(id);
        if (downloads[id]) URL.revokeObjectURL(downloads[id]);
        downloads[id] = bytes && bytes.length > 0 ?
            URL.createObjectURL(new Blob([bytes], {type})) : null;
        if (downloads[id]) {
            link.href = downloads[id];
            link.download = name;
            link.textContent = name;
            link.removeAttribute('aria-disabled');
        } else {
            link.removeAttribute('href');
            link.setAttribute('aria-disabled', 'true');
        }
    }

    function offerCopy(id, bytes) {
        copies[id] = bytes && bytes.length > 0 ? new TextDecoder().decode(bytes) : null;
        $(id).disabled = copies[id] === null;
    }

    async function copy(id) {
        const text = copies[id];
        if (text === null) return;
        try {
            await navigator.clipboard.writeText(text);
        } catch (e) {
            // Where the clipboard is not granted to a page from a file, a selection is copied.
            const area = document.createElement('textarea');
            area.value = text;
            document.body.append(area);
            area.select();
            document.execCommand('copy');
            area.remove();
        }
        $('copied').textContent = `Copied ${$(id).textContent.replace(/^Copy /, '')}.`;
    }

    function showConsole(text) {
        const lines = text.split('\n');
        const left = lines.length - SHOWN_CONSOLE_LINES;
        $('console').textContent = left > 0
            ? lines.slice(0, SHOWN_CONSOLE_LINES).join('\n') +
              `\n[${left} more lines of the trace are not shown]`
            : text;
    }

    function ensureViewer() {
        if (!viewer) {
            // Drawn at the screen's own resolution, smoothed by the graphics card: not at twice
            // it, which costs a viewer drawn in software four times the time.
            viewer = $3Dmol.createViewer(viewerBox, {backgroundColor: getComputedStyle(viewerBox)
                .backgroundColor, upscale: false});
            viewer.setHoverDuration(60);
            unturned = viewer.getView();
            // Where the page's tests find out where each atom is drawn.
            viewerBox.viewer = viewer;
        }
        return viewer;
    }

    // The molecule in the style chosen: ball and stick, sticks or space-filling, with or without
    // its hydrogens; the metal, bonded to nothing, drawn as a ball in every style.
    function applyStyle(event) {
        if (!model) return;
        const colours = {colorscheme: 'Jmol'};
        const style = $('style').value;
        const shown = style === 'sticks' ? {stick: {radius: 0.2, ...colours}}
            : style === 'space-filling' ? {sphere: {scale: 1.0, ...colours}}
                : {stick: {radius: 0.14, ...colours}, sphere: {scale: 0.28, ...colours}};
        viewer.setStyle({}, shown);
        // The metal, bonded to nothing, as a ball: at its ionic radius where the core gives one,
        // the size that fits the hole or not, smaller beside balls and sticks.
        const share = {'ball-and-stick': 0.6, 'sticks': 0.5, 'space-filling': 1.0}[style];
        model.setStyle({bonds: 0}, {sphere: ionRadius > 0 ? {radius: share * ionRadius, ...colours}
            : {scale: style === 'space-filling' ? 1.0 : share, ...colours}});
        if (!$('hydrogens').checked) viewer.setStyle({elem: 'H'}, {});
        // A new molecule is drawn once, in its first view.
        if (event) showMarks();
    }

    // The first view: the whole molecule in the viewer, turned so that its ring is seen at a
    // slant, with room at every side whatever the viewer's shape.
    function firstView() {
        if (!model) return;
        viewer.setView(unturned);
        viewer.rotate(FIRST_TILT, 'x');
        viewer.zoomTo();
        // zoomTo fits the molecule to the viewer's height: a viewer narrower than it is tall
        // needs that much more room.
        const {width, height} = viewerBox.getBoundingClientRect();
        viewer.zoom(Math.min(1, width / height) * (1 - 2 * MARGIN));
        viewer.render();
    }

    // The picked atoms and the one the keyboard is on, marked around their balls.
    function showMarks() {
        if (!viewer) return;
        viewer.removeAllShapes();
        const atoms = model ? model.selectedAtoms({}) : [];
        const mark = (number, color) => {
            const atom = atoms[number - 1];
            if (!atom) return;
            viewer.addSphere({center: {x: atom.x, y: atom.y, z: atom.z}, radius: 0.55, color,
                opacity: 0.45});
        };
        picks.forEach((number) => mark(number, '#ffd23f'));
        if (focused) mark(focused, '#4fd1ff');
        viewer.render();
    }

    function clearPicks() {
        picks = [];
        $('measure').textContent = '';
        showMarks();
    }

    async function read(number) {
        $('readout').textContent = number ? await ask([number]) : '';
    }

    async function pick(number) {
        picks = picks.length >= 3 ? [number] : [...picks, number];
        showMarks();
        const text = picks.length >= 2 ? await ask(picks)
            : `${await ask([number])}; pick one more atom for a distance, two for an angle`;
        $('measure').textContent = text;
    }

    // The legend: each element of the molecule in its colour, in the order of 001.xyz.
    function showLegend() {
        const legend = $('legend');
        legend.replaceChildren();
        if (!model) return;
        const seen = [];
        for (const atom of model.selectedAtoms({})) {
            if (!seen.includes(atom.elem)) seen.push(atom.elem);
        }
        for (const element of seen) {
            const colour = $3Dmol.elementColors.Jmol[element] ?? $3Dmol.elementColors.defaultColor;
            const item = document.createElement('li');
            const swatch = document.createElement('span');
            swatch.className = 'swatch';
            swatch.style.background = `#${Number(colour).toString(16).padStart(6, '0')}`;
            item.append(swatch, element);
            legend.append(item);
        }
    }

    function draw(mol, title, radius) {
        ensureViewer();
        ionRadius = radius;
        viewer.clear();
        model = viewer.addModel(mol, 'sdf', {keepH: true});
        atomCount = model.selectedAtoms({}).length;
        focused = 0;
        picks = [];
        $('measure').textContent = '';
        $('readout').textContent = '';
        placeholder.hidden = true;
        viewerBox.setAttribute('aria-label', title);
        viewer.setHoverable({}, true, (atom) => read(atom.index + 1), () => read(focused));
        viewer.setClickable({}, true, (atom) => pick(atom.index + 1));
        applyStyle();
        firstView();
        showLegend();
    }

    function undraw(text) {
        model = null;
        atomCount = 0;
        focused = 0;
        picks = [];
        if (viewer) {
            viewer.clear();
            viewer.render();
        }
        placeholder.textContent = text;
        placeholder.hidden = false;
        viewerBox.setAttribute('aria-label', text);
        $('legend').replaceChildren();
        $('readout').textContent = '';
        $('measure').textContent = '';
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

    function built(r) {
        progress.value = 1;
        form.removeAttribute('aria-busy');
        showMessages(r.messages, r.status === 1);
        showConsole(r.console);
        $('title').textContent = r.status === 0 ? r.title : '';
        $('fit').hidden = r.status !== 0 || r.fit === '';
        $('fit-line').textContent = r.fit;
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
        const offered = (bytes) => (r.offered ? bytes : null);
        offer('download-001', offered(r.records), 'chemical/x-xyz', '001.xyz');
        offer('download-model', offered(r.model), 'chemical/x-xyz', r.names.model);
        offer('download-mol', offered(r.mol), 'chemical/x-mdl-molfile', r.names.mol);
        offer('download-sdf', offered(r.sd), 'chemical/x-mdl-sdfile', r.names.sd);
        offer('download-pdb', offered(r.pdb), 'chemical/x-pdb', r.names.pdb);
        offerCopy('copy-001', offered(r.records));
        offerCopy('copy-model', offered(r.model));
        $('copied').textContent = '';
        if (r.drawn) {
            draw(new TextDecoder().decode(r.mol), r.title, r.ionRadius);
        } else {
            undraw(r.status === 0 ? `Rings of up to ${DRAW_LIMIT} oxygens are drawn; this one ` +
                'is built, not drawn.'
                : 'Nothing is drawn: the answers above build no model yet.');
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
    }

    function listen(event) {
        const r = event.data;
        if (r.fields) {
            $('pdb-limit').textContent = `${r.pdbLimit} oxygens`;
            showFields(r.fields);
            return;
        }
        if (r.question !== undefined) {
            const resolve = answers.get(r.question);
            answers.delete(r.question);
            if (resolve) resolve(r.text);
            return;
        }
        if (r.job !== job) return;
        if (r.progress !== undefined) {
            progress.value = r.progress;
            document.body.dataset.progressReports =
                String(Number(document.body.dataset.progressReports || 0) + 1);
            return;
        }
        built(r);
    }
    worker.onmessage = listen;
    window.qbvEarly.forEach(listen);
    ensureViewer();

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
    $('style').addEventListener('change', applyStyle);
    $('hydrogens').addEventListener('change', applyStyle);
    $('reset-view').addEventListener('click', firstView);
    $('clear-picks').addEventListener('click', clearPicks);
    for (const id of Object.keys(copies)) $(id).addEventListener('click', () => copy(id));

    // The viewer from the keyboard: Left and Right step through the atoms, Enter or Space picks
    // the one stepped to, Escape clears the measurement, Shift and an arrow turn the molecule, +
    // and - zoom.
    viewerBox.addEventListener('keydown', (event) => {
        if (!model) return;
        const turns = {ArrowLeft: [-KEY_TURN, 'y'], ArrowRight: [KEY_TURN, 'y'],
            ArrowUp: [-KEY_TURN, 'x'], ArrowDown: [KEY_TURN, 'x']};
        if (event.shiftKey && turns[event.key]) {
            viewer.rotate(...turns[event.key]);
            viewer.render();
        } else if (event.key === 'ArrowRight' || event.key === 'ArrowLeft') {
            const step = event.key === 'ArrowRight' ? 1 : atomCount - 1;
            focused = focused === 0 ? (step === 1 ? 1 : atomCount)
                : (focused - 1 + step) % atomCount + 1;
            showMarks();
            read(focused);
        } else if ((event.key === 'Enter' || event.key === ' ') && focused) {
            pick(focused);
        } else if (event.key === 'Escape') {
            clearPicks();
        } else if (event.key === '+' || event.key === '=') {
            viewer.zoom(KEY_ZOOM);
            viewer.render();
        } else if (event.key === '-' || event.key === '−') {
            viewer.zoom(1 / KEY_ZOOM);
            viewer.render();
        } else {
            return;
        }
        event.preventDefault();
    });
}());
