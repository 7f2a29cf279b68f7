'use strict';
// The page's side of both tools. Each program is the command-line program
// compiled to WebAssembly: the page puts the picked files into the program's
// in-memory file system, runs it there with the arguments a shell would give,
// and shows what it printed and offers what it wrote. Nothing is sent
// anywhere.

const BELL = '\x07';

// Each program is a script of its own that defines its factory. The page
// loads the two itself, one apart from the other, so that a script that is
// missing or stops as it runs takes only its own form out of use, and that
// form can say why. A script that stops raises an error event on the window
// before its load event; the event's message names the cause, unless the
// browser keeps it back (Chromium does for a page opened from disk).
function loadFactory(script, factoryName) {
  return new Promise((resolve, reject) => {
    let stop = '';
    const noteStop = (event) => {
      if (event.filename && new URL(event.filename).pathname.endsWith('/' + script))
        stop = event.message;
    };
    window.addEventListener('error', noteStop);
    const element = document.createElement('script');
    element.src = script;
    element.addEventListener('load', () => {
      window.removeEventListener('error', noteStop);
      if (typeof window[factoryName] === 'function')
        resolve(window[factoryName]);
      else if (stop)
        reject(new Error('its script ' + script + ' stopped as it ran (' + stop + ')'));
      else
        reject(new Error('its script ' + script + ' ran but did not define ' + factoryName +
          ' (if it stopped with an error, the browser\'s console names it)'));
    });
    element.addEventListener('error', () => {
      window.removeEventListener('error', noteStop);
      reject(new Error('its script ' + script + ' could not be read'));
    });
    document.head.append(element);
  });
}

// A file a program writes front to back, as Toneproof writes a WAV: a
// device whose writes the page keeps, each as it comes. The in-memory file
// system grows a file of more than a megabyte by an eighth at a time,
// copying it whole each time, which for a preview of minutes took more time
// than making its sound. Returns the list the writes go to.
let streamDevices = 0;
const STREAM_DEVICE_MAJOR = 100;  // above the file system's own devices

function streamInto(FS, path) {
  const chunks = [];
  const device = FS.makedev(STREAM_DEVICE_MAJOR, ++streamDevices % 256);
  FS.registerDevice(device, {
    open: (stream) => { stream.seekable = false; },
    close: () => {},
    write: (stream, buffer, offset, length) => {
      chunks.push(buffer.slice(offset, offset + length));
      return length;
    },
  });
  FS.mkdev(path, 0o666, device);
  return chunks;
}

function joined(chunks) {
  const whole = new Uint8Array(chunks.reduce((sum, chunk) => sum + chunk.length, 0));
  let at = 0;
  for (const chunk of chunks) {
    whole.set(chunk, at);
    at += chunk.length;
  }
  return whole;
}

// One program: its WebAssembly instance, made on first use and made again
// after a run that broke it (out of memory, say). Standard output and
// standard error are devices of our own, not a terminal, so the converter
// adds no colour codes; both are gathered into one console. `advice` says
// what to do about each kind of message the program prints.
class Program {
  constructor(name, script, factoryName, advice) {
    this.name = name;
    this.factory = loadFactory(script, factoryName);
    this.advice = advice;
    this.instance = null;
    this.unavailable = false;
    this.consoleBytes = [];
    this.runs = 0;
  }

  load() {
    if (!this.instance) {
      const gather = (byte) => { if (byte !== null) this.consoleBytes.push(byte); };
      this.instance = this.factory.then((create) => create({ stdout: gather, stderr: gather })).catch((error) => {
        this.instance = null;
        throw error;
      });
    }
    return this.instance;
  }

  // The program's own table of message kinds and what its last run printed:
  // {kinds: {name: severity, ...}, printed: [name, ...], reason: line}, the
  // reason being the line of the error that ended the run ("" if none did).
  async messages() {
    const module = await this.load();
    return JSON.parse(module.UTF8ToString(module._web_messages()));
  }

  // Runs the program in a fresh folder holding the inputs (name to bytes).
  // Returns the exit status, the console text, the messages (for a program
  // with a table of message kinds) and every file in the folder afterwards
  // except those named in `unchanged`. Files named in `streamed` are written
  // front to back through a device of the page's (see streamInto). `inFolder`,
  // if given, is called with the instance and the status after the run,
  // while its files are still there; what it returns is `read`.
  async run(args, inputs, { unchanged = [], streamed = [], inFolder = null } = {}) {
    const module = await this.load();
    const FS = module.FS;
    const folder = '/run' + ++this.runs;
    FS.mkdir(folder);
    // The bytes were read for this run alone: the file system keeps them
    // rather than a copy, which for a module of megabytes is noticeable.
    for (const [name, bytes] of inputs)
      FS.writeFile(folder + '/' + name, bytes, { canOwn: true });
    const streams = new Map(streamed.filter((name) => !inputs.some(([input]) => input === name))
      .map((name) => [name, streamInto(FS, folder + '/' + name)]));
    FS.chdir(folder);
    this.consoleBytes = [];
    const words = [this.name, ...args].map((word) => module.allocateUTF8(word));
    const argv = module._malloc(4 * (words.length + 1));
    words.forEach((word, index) => module.setValue(argv + 4 * index, word, 'i32'));
    module.setValue(argv + 4 * words.length, 0, 'i32');
    let status;
    try {
      status = module._web_run(words.length, argv);
    } catch (error) {
      this.instance = null;
      throw error;
    }
    words.forEach((word) => module._free(word));
    module._free(argv);
    const read = inFolder ? inFolder(module, status) : null;
    const messages = this.advice ? await this.messages() : null;
    const files = new Map();
    for (const name of FS.readdir(folder)) {
      if (name === '.' || name === '..')
        continue;
      if (!unchanged.includes(name))
        files.set(name, streams.has(name) ? joined(streams.get(name)) : FS.readFile(folder + '/' + name));
      FS.unlink(folder + '/' + name);
    }
    FS.chdir('/');
    FS.rmdir(folder);
    const consoleText = new TextDecoder().decode(new Uint8Array(this.consoleBytes));
    return { status, consoleText, messages, files, read };
  }
}

// What to do about each kind of message the converter prints, by the kind's
// name in its own table (converter/message_kinds.cpp). The page learns which
// kinds a run printed from the program, never from the wording of a line.
const CONVERTER_ADVICE = {
  'usage': 'The converter takes exactly one module name, and the page gives it one: reload the page and ' +
    'pick the module again.',
  'output-names': 'The output names are the module\'s name less its last three characters, and here that cut ' +
    'would leave its folder or split a character. Rename the file so its name has at least three plain ' +
    'characters after its last folder, such as a .mod ending, and pick it again.',
  'output-over-input': 'The module would be overwritten by its own report or music source (a module named ' +
    'song.txt, say). Rename the file, for example to end in .mod, and pick it again.',
  'song-too-long': 'The converter holds at most 128 positions. Shorten the song in the tracker, or split it ' +
    'into two modules, and convert again.',
  'pattern-beyond-model': 'The converter holds 128 patterns, numbered 0 to 127. Remove unused patterns in the ' +
    'tracker so that every pattern the song plays is numbered below 128, and convert again; if the song has ' +
    'no such pattern, the file is damaged.',
  'channel-count': 'The converter reads four channels a row. Save the song as a four-channel module in the ' +
    'tracker (most trackers can reduce the channel count), then convert again.',
  'longer-header': 'This is the "FA04" layout, whose header is four bytes longer than a four-channel ' +
    'module\'s. Load it into a tracker, save the song again as an ordinary four-channel module, and convert ' +
    'that.',
  'other-format': 'The file is another tracker\'s song, not a MOD module, whatever its name says. Load it into ' +
    'that tracker (or one that reads it), save the song as a four-channel MOD module, and convert that.',
  'unknown-tracker-id': 'The file was converted anyway. If it is not a module at all, the output is nonsense; ' +
    'if it is an old 15-sample module, load it into a tracker and save it again as a 31-sample one.',
  'ends-early': 'The file was cut off; the converted song is complete only up to the cut. Get the whole file ' +
    'again.',
  'more-than-one-loop': 'Only the last position jump in the file goes into the music source. Remove the jumps ' +
    'you do not mean.',
  'loop-beyond-song': 'The last position jump goes to a position the song does not have, so the music source ' +
    'loops to the start, as a tracker plays it. Set the jump to a position the song has if you meant another.',
  'too-low': 'A note below C-3 (a typical tracker\'s C-1) plays two octaves too high. Transpose that channel ' +
    'up in the tracker and convert again.',
  'lost': 'A note alone in its row is written as $00, which reads as an empty row, so the driver never plays ' +
    'it. Move it to another octave, or give the row another note.',
  'io-failure': 'A file could not be opened, read or written; the line names the file and the cause. A module ' +
    'that ends before its header does is too short to convert: get the whole file again.',
};

// The same for Blobfold (sfxtool/refusals.cpp), whose messages are all
// errors.
const BLOBFOLD_ADVICE = {
  'missing-parameters': 'Blobfold takes three arguments, and the page gives all three: reload the page and ' +
    'try again.',
  'invalid-label': 'The label heads a line of its own and Blobfold adds its colon: type one without blanks, ' +
    'colons or control characters, such as sfx1.',
  'listing-is-input': 'The listing and the sound effect are one file, and appending would destroy the sound ' +
    'effect. Pick the listing, a text file, or name a new one.',
  'input-not-opened': 'The sound effect could not be opened: pick it again.',
  'input-empty': 'There is nothing to append: pick the file that holds the sound.',
  'input-without-length': 'The sound effect has no length, as a pipe or a device has none: pick a file ' +
    'saved on disk.',
  'input-too-large': 'Blobfold appends at most 2,147,483,647 bytes: pick a smaller file.',
  'no-memory': 'The browser gave Blobfold too little memory for the whole sound effect. Close other tabs and ' +
    'try again, or run Blobfold on the command line.',
  'short-read': 'The sound effect could not be read whole: pick it again.',
  'listing-not-opened': 'The listing could not be opened to append to it: pick it again, or name a new one.',
  'listing-not-text': 'You may have named the sound effect, or another binary file, as the listing. Pick the ' +
    'listing, a text file, or start a new one; the file is left as it was.',
  'listing-not-written': 'The block could not be written whole, so the listing is left as it was (the ' +
    'browser may be short of memory). Try again.',
};

// For a kind the page does not know, as a newer program may print: its line
// in the console still says what happened, and the page says so rather than
// nothing.
const GENERAL_ADVICE = {
  caution: 'The console holds a caution the page has no advice for (%s); its line says what to check.',
  warning: 'The console holds a warning the page has no advice for (%s); its line says what to check.',
  error: 'The run ended with an error the page has no advice for (%s); its line says what went wrong.',
};

// Advice on every kind the run printed, the errors first.
function adviceFor(program, messages) {
  const isError = (kind) => messages.kinds[kind] === 'error';
  const ordered = [...messages.printed.filter(isError), ...messages.printed.filter((kind) => !isError(kind))];
  return ordered.map((kind) => program.advice[kind] ??
    (GENERAL_ADVICE[messages.kinds[kind]] ?? GENERAL_ADVICE.error).replace('%s', kind));
}

// The converter starts an error line with this mark; the outcome says it in
// words of its own.
const ERROR_MARK = ' >> Error: ';
const SHELL_STATUS_MASK = 255;

// A refusal: what went wrong, in the program's own line, then what to do
// about it, and only then the status (and the one a shell shows, if other).
function refusal(program, run, notDone) {
  const reason = run.messages.reason;
  const line = reason.startsWith(ERROR_MARK) ? reason.slice(ERROR_MARK.length) : reason;
  const said = line === '' ? program.name + ' gave no reason; the console\'s last lines may say more.'
    : /[.!?]$/.test(line) ? line : line + '.';
  const inShell = run.status & SHELL_STATUS_MASK;
  const status = inShell === run.status ? String(run.status) : run.status + ' (' + inShell + ' in a shell)';
  return [notDone + said, ...adviceFor(program, run.messages),
    'Nothing to download; ' + program.name + ' ended with status ' + status + '.'];
}

const tonewright = new Program('Tonewright', 'tonewright.js', 'createTonewright', CONVERTER_ADVICE);
const blobfold = new Program('Blobfold', 'blobfold.js', 'createBlobfold', BLOBFOLD_ADVICE);

// Shows a run: the console as the command line prints it, the outcome in
// words, and a link for each file offered.
class ResultView {
  constructor(prefix) {
    this.box = document.getElementById(prefix + '-result');
    this.console = document.getElementById(prefix + '-console');
    this.outcome = document.getElementById(prefix + '-outcome');
    this.downloads = document.getElementById(prefix + '-downloads');
    this.links = [];
  }

  clear(message) {
    for (const url of this.links)
      URL.revokeObjectURL(url);
    this.links = [];
    this.downloads.replaceChildren();
    this.console.textContent = '';
    this.outcome.textContent = message;
    this.box.hidden = false;
  }

  // The bell, which makes a terminal beep, is shown as a mark of its own:
  // "BEL" in a box. (The control picture for it is missing from many fonts.)
  show(consoleText, sentences, files) {
    const parts = consoleText.split(BELL);
    this.console.replaceChildren(parts[0]);
    for (const part of parts.slice(1)) {
      const mark = document.createElement('span');
      mark.className = 'bell';
      mark.title = 'bell character: a terminal beeps here';
      mark.textContent = 'BEL';
      this.console.append(mark, part);
    }
    this.outcome.replaceChildren(...sentences.map((sentence) => {
      const line = document.createElement('span');
      line.className = 'sentence';
      line.textContent = sentence;
      return line;
    }));
    for (const [name, bytes] of files) {
      const url = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
      this.links.push(url);
      const link = document.createElement('a');
      link.href = url;
      link.download = name;
      link.textContent = 'Download ' + name;
      const item = document.createElement('li');
      item.append(link, ' (' + bytes.length.toLocaleString('en') + ' bytes)');
      this.downloads.append(item);
    }
  }

  fail(error) {
    this.outcome.textContent = 'The program stopped in the browser: ' + error +
      '. Nothing to download; reload the page to try again.';
  }
}

async function bytesOf(file) {
  return new Uint8Array(await file.arrayBuffer());
}

// A form is busy while its program runs: its button is off until the run
// ends, and stays off if the program could not be loaded.
async function whileBusy(form, program, work) {
  const button = form.querySelector('button[type=submit]');
  button.disabled = true;
  form.setAttribute('aria-busy', 'true');
  try {
    await work();
  } finally {
    button.disabled = program.unavailable;
    form.removeAttribute('aria-busy');
  }
}

const converterForm = document.getElementById('converter-form');
const moduleInput = document.getElementById('module-file');
const converterView = new ResultView('converter');

async function convert() {
  const file = moduleInput.files[0];
  converterView.clear('Converting ' + file.name + '\u2026');
  try {
    const bytes = await bytesOf(file);
    const run = await tonewright.run([file.name], [[file.name, bytes]], { unchanged: [file.name] });
    if (run.status === 0) {
      const names = [...run.files.keys()];
      const report = names.find((name) => name.endsWith('txt'));
      const music = names.find((name) => name.endsWith('asm'));
      converterView.show(run.consoleText,
        ['Both files written: ' + report + ' and ' + music + '.', ...adviceFor(tonewright, run.messages)],
        [[report, run.files.get(report)], [music, run.files.get(music)]]);
      sourceInput.value = '';  // the panel now holds the conversion, not a file picked before
      if (!toneproof.unavailable)
        listenView.prove({ name: music, bytes: run.files.get(music), module: { name: file.name, bytes } });
    } else {
      converterView.show(run.consoleText, refusal(tonewright, run, 'Not converted: '), []);
    }
  } catch (error) {
    converterView.fail(error);
  }
}

const listingForm = document.getElementById('listing-form');
const effectInput = document.getElementById('effect-file');
const labelInput = document.getElementById('label-name');
const listingInput = document.getElementById('listing-file');
const listingNameInput = document.getElementById('listing-name');
const listingNameProblem = document.getElementById('listing-name-problem');
const heldNote = document.getElementById('listing-held');
const listingView = new ResultView('listing');

// The listing the next Append goes on, as the last append left it: a second
// Append adds to it, as a second run in a shell adds to the file on disk.
// Picking another listing, changing the new listing's name or starting a new
// one lets it go. null: the picked listing, or a new one of the given name.
let heldListing = null;

function letGoOfListing() {
  heldListing = null;
  heldNote.hidden = true;
}

function holdListing(name, bytes) {
  heldListing = { name, bytes };
  heldNote.textContent = 'Append adds to ' + name + ' as the last append left it (' +
    bytes.length.toLocaleString('en') + ' bytes).';
  heldNote.hidden = false;
}

// The new listing is made in the program's folder, so its name is a file's
// name alone: no folder (a "\" is one on Windows, and a download would not
// keep it), and neither "." nor "..", which name folders. The browser's
// pattern attribute cannot say this, so the page checks it here.
function listingNameFault(name) {
  if (name === '')
    return 'Name the new listing, for example sounds.asm.';
  if (name.includes('/') || name.includes('\\'))
    return 'A file name alone, without a folder: no / or \\ in it.';
  if (name === '.' || name === '..')
    return '"' + name + '" names a folder, not a file.';
  return '';
}

// The new listing's name counts only while no listing is picked. Its fault
// shows beside it, and the form is not sent while there is one.
function updateListingName() {
  listingNameInput.disabled = listingInput.files.length > 0;
  const fault = listingNameInput.disabled ? '' : listingNameFault(listingNameInput.value);
  listingNameInput.setCustomValidity(fault);
  listingNameProblem.textContent = fault;
}

// Where the block goes: the listing held, the one picked, or a new one. A
// run gets a copy of the held bytes, as the file system keeps what it is
// given and the page's copy must stay as it is whatever the run does.
async function listingToAppendTo() {
  if (heldListing)
    return { name: heldListing.name, bytes: heldListing.bytes.slice(), origin: 'as the last append left it' };
  const picked = listingInput.files[0];
  if (picked)
    return { name: picked.name, bytes: await bytesOf(picked), origin: 'the listing picked' };
  return { name: listingNameInput.value, bytes: null, origin: 'a new listing' };
}

async function append() {
  const effect = effectInput.files[0];
  const label = labelInput.value;
  listingView.clear('Appending ' + effect.name + '\u2026');
  try {
    const listing = await listingToAppendTo();
    // Both names given alike are one file, as in a shell: Blobfold then
    // refuses to append to its own input.
    const inputs = [[effect.name, await bytesOf(effect)]];
    if (listing.bytes && listing.name !== effect.name)
      inputs.push([listing.name, listing.bytes]);
    const run = await blobfold.run([effect.name, listing.name, label], inputs, { unchanged: [effect.name] });
    if (run.status === 0) {
      const bytes = run.files.get(listing.name);
      holdListing(listing.name, bytes);
      listingView.show(run.consoleText, [
        'Block appended to ' + listing.name + ' (' + listing.origin + '): it now ends with the label ' + label + '.',
        'The next Append adds to this same ' + listing.name + ', as a second run of Blobfold would. To start ' +
          'afresh, pick another listing, change the new listing\'s name or choose "Start a new listing instead".',
      ], [[listing.name, bytes]]);
    } else {
      listingView.show(run.consoleText, refusal(blobfold, run, 'Not appended: '), []);
    }
  } catch (error) {
    listingView.fail(error);
  }
}

// Dropping a file on a form picks it, as the file chooser would: a module on
// the converter, the sound effect on Blobfold's form.
function acceptDrops(form, input) {
  form.addEventListener('dragover', (event) => {
    event.preventDefault();
    form.classList.add('dragging');
  });
  form.addEventListener('dragleave', () => form.classList.remove('dragging'));
  form.addEventListener('drop', (event) => {
    event.preventDefault();
    form.classList.remove('dragging');
    if (event.dataTransfer.files.length === 0)
      return;
    const picked = new DataTransfer();
    picked.items.add(event.dataTransfer.files[0]);
    input.files = picked.files;
    input.dispatchEvent(new Event('change', { bubbles: true }));
  });
}

function onSubmit(form, program, work) {
  form.addEventListener('submit', (event) => {
    event.preventDefault();
    if (form.reportValidity())
      whileBusy(form, program, work);
  });
}

// Both programs are made while the user picks files. One that cannot be
// made takes its own form out of use and says why there; the other works on.
const tools = [
  { program: tonewright, form: converterForm, view: converterView, worksOn: 'The converter above still works.' },
  { program: blobfold, form: listingForm, view: listingView, worksOn: 'Blobfold below still works.' },
];
Promise.allSettled(tools.map((tool) => tool.program.load())).then((loads) => {
  tools.forEach((tool, index) => { tool.program.unavailable = loads[index].status === 'rejected'; });
  tools.forEach((tool, index) => {
    if (!tool.program.unavailable)
      return;
    const why = String(loads[index].reason?.message ?? loads[index].reason).replace(/\.$/, '');
    const other = tools[1 - index];
    tool.form.querySelector('button[type=submit]').disabled = true;
    tool.view.clear(tool.program.name + ' could not be loaded in this browser: ' + why + '.' +
      (other.program.unavailable ? '' : ' ' + other.worksOn));
  });
});

// The Listen panel: Toneproof on the music source just converted (with its
// module) or on one opened alone. The proof is what Toneproof prints, the
// sound is the WAV it writes, and the picture is drawn from the song as
// Toneproof reads it (web_picture): the page decodes and synthesises nothing
// itself.
const toneproof = new Program('Toneproof', 'toneproof.js', 'createToneproof', null);

// The columns of `Toneproof --events`, in its order.
const EVENT_COLUMNS = ['frame', 'position', 'pattern', 'row', 'voice', 'byte', 'plays'];
const EVENTS_PAGE_ROWS = 256;
const DRIVER_VOICES = 3;
const DRIVER_NOTES = 60;        // note bytes $00 (C-3) to $3B (H-7)
const MODULE_NOTES = 84;        // the song model's notes, 0 = C-1, for the fourth channel
const PCM_SCALE = 32768;        // 16-bit samples to Web Audio's -1 to 1

// The canvas, in CSS pixels from the top: the ruler of positions and rows,
// the three voices, the fourth channel, then one band per kind of place.
const RULER_HEIGHT = 30;
const LANE_HEIGHT = 88;        // room for a note name at each octave
const FOURTH_HEIGHT = 40;
const BAND_NAME_HEIGHT = 12;   // a band's name, at the left edge above its marks
const BAND_MARKS_HEIGHT = 9;
const LANE_LABEL_WIDTH = 24;
const OCTAVE_NOTES = 12;
const LOWEST_OCTAVE = 3;        // note byte $00 is C-3
const MARK_REACH = 6;           // how far from a mark the pointer still finds it
const LABEL_WIDTH = 120;        // room for a position's number and label on the ruler
const LONGEST_ROW = 127;        // frames: the largest speed byte
const FOURTH_FADE = 0.35;
const ZOOM_STEP = 2;
const SMALLEST_ZOOM = 1 / 64;   // pixels a frame
const LARGEST_ZOOM = 32;
const READABLE_ZOOM = 1.5;      // a long song opens at this many pixels a frame

// Each kind of place Toneproof finds (proof/module_comparison.cpp), in a
// colour of its own, and what the legend says of it.
const PLACE_COLOURS = {
  'fourth channel': '#8a8f98',
  'not in the note table': '#dc2626',
  'too low': '#ea8c00',
  'lone $00': '#db2777',
  'silent': '#c026d3',
  'moved voice': '#8b5cf6',
  'drum': '#0891b2',
  'instrument': '#65a30d',
  'instrument without note': '#a16207',
  'effect': '#3b82f6',
  'skipped row': '#be123c',
};

// The drums by what Toneproof says they play, each drawn as a mark of its
// own at its own height in the lane (0 bottom, 1 top); any other drum
// ("drum $05") as "other".
const DRUM_MARKS = {
  'bass drum': { shape: 'circle', height: 0.1 },
  'snare drum': { shape: 'diamond', height: 0.5 },
  'hihat drum': { shape: 'cross', height: 0.9 },
  other: { shape: 'square', height: 0.5 },
};

const VOICES_SAID = 'V0 to V2: the driver\'s voices, each note a bar at its pitch';
const FOURTH_SAID = 'Ch3: the module\'s fourth channel, which the driver never plays';

const listenForm = document.getElementById('listen-form');
const sourceInput = document.getElementById('source-file');
const frameRateChoice = document.getElementById('frame-rate');
const frameRateOther = document.getElementById('frame-rate-other');
const loopInput = document.getElementById('loop-count');

// The loops and another frame rate are digits alone, within Toneproof's
// ranges: a browser's number field would also take 1.0, 1e1 or +5, which
// Toneproof refuses. A fault shows beside its field, and nothing is proved
// while there is one, after a conversion too.
const COUNT_FIELDS = [
  { input: frameRateOther, what: 'Another rate', lowest: 1, highest: 1000 },
  { input: loopInput, what: 'Loops after the song', lowest: 0, highest: 99 },
];

function countFault({ input, what, lowest, highest }) {
  const range = 'a whole number from ' + lowest + ' to ' + highest;
  if (input.disabled)
    return '';
  if (!/^[0-9]+$/.test(input.value))
    return what + ': digits alone, ' + range + '.';
  const count = Number(input.value);
  return count < lowest || count > highest ? what + ': ' + input.value + ' is not ' + range + '.' : '';
}

// Shows each field's fault; returns the first, or "" if none.
function updateCountFields() {
  let first = '';
  for (const field of COUNT_FIELDS) {
    const fault = countFault(field);
    field.input.setCustomValidity(fault);
    document.getElementById(field.input.id + '-problem').textContent = fault;
    first ||= fault;
  }
  return first;
}

function hex(byte) {
  return byte.toString(16).toUpperCase().padStart(2, '0');
}

// The preview is named as the converter names its outputs: the music
// source's name less its last three characters, then "wav" (demo.asm gives
// demo.wav). Where that is an input's name (a music source named x.wav, or a
// module named x.wav converted), Toneproof would refuse to overwrite it, and
// the user cannot choose another: then x-preview.wav, x-preview-2.wav and
// on, the first that names no input.
function wavName(sourceName, inputNames) {
  const plain = sourceName.slice(0, -3) + 'wav';
  if (!inputNames.includes(plain))
    return plain;
  const stem = plain.slice(0, -'wav'.length).replace(/\.$/, '');
  for (let count = 1; ; ++count) {
    const name = stem + '-preview' + (count > 1 ? '-' + count : '') + '.wav';
    if (!inputNames.includes(name))
      return name;
  }
}

// The samples of the WAV Toneproof wrote (16-bit mono PCM) as an audio buffer.
function audioBufferOf(context, wav) {
  const view = new DataView(wav.buffer, wav.byteOffset, wav.byteLength);
  const tag = (at) => String.fromCharCode(...wav.subarray(at, at + 4));
  let at = 12;
  while (tag(at) !== 'data')
    at += 8 + view.getUint32(at + 4, true);
  const count = view.getUint32(at + 4, true) / 2;
  const buffer = context.createBuffer(1, Math.max(count, 1), view.getUint32(24, true));
  const samples = buffer.getChannelData(0);
  for (let index = 0; index < count; ++index)
    samples[index] = view.getInt16(at + 8 + 2 * index, true) / PCM_SCALE;
  return buffer;
}

// The song as Toneproof reads it, made into lanes of marks for drawing and
// for moving from mark to mark: the three voices, the fourth channel, then a
// band per kind of place, these last only when there is a module to compare
// with. Every lane is in time order. What a mark says is made when it is
// said: a long song has a hundred thousand marks.
function lanesOf(picture, framesPerSecond, compared) {
  const rowAt = new Map(picture.rows.map(([frame, position, row, speed, label]) =>
    [frame, { position, row, speed, label }]));
  const when = (frame) => 'frame ' + frame + ', ' + (frame / framesPerSecond).toFixed(2) + ' s';
  // Positions, patterns and rows as the proof and the converter's report write them.
  const where = (frame, position, label, row) => 'position $' + hex(position) + ' (' + label + '), row $' + hex(row) +
    ', ' + when(frame);
  const voices = Array.from({ length: DRIVER_VOICES }, (_, voice) => ({
    name: 'voice ' + voice, short: 'V' + voice, height: LANE_HEIGHT, kind: 'voice', marks: [],
    say: ({ entry: [frame, position, label, row, , byte, plays] }) => 'Voice ' + voice + ': ' + plays + ' (byte $' +
      hex(byte) + ') at ' + where(frame, position, label, row) }));
  for (const entry of picture.events) {
    const [frame, , , , voice, , plays, note] = entry;
    const drum = note < 0 ? DRUM_MARKS[plays] ?? DRUM_MARKS.other : null;
    voices[voice].marks.push({ frame, length: rowAt.get(frame).speed, note, drum, entry });
  }
  const fourth = { name: 'fourth channel, never played', short: 'Ch3', height: FOURTH_HEIGHT, kind: 'fourth',
    marks: picture.fourth.filter(([frame]) => frame >= 0).map((entry) =>
      ({ frame: entry[0], length: rowAt.get(entry[0]).speed, note: entry[3], entry })),
    say: ({ entry: [frame, position, row] }) => 'Fourth channel, never played: a note at ' +
      where(frame, position, rowAt.get(frame).label, row) };
  const bands = (compared ? picture.kinds : []).map((kind) => ({ name: kind, short: '',
    height: BAND_NAME_HEIGHT + BAND_MARKS_HEIGHT,
    kind: 'place', colour: PLACE_COLOURS[kind], marks: [], count: 0,
    say: ({ entry: [, name, position, pattern, row, channel, frame] }) => name[0].toUpperCase() + name.slice(1) +
      ': position $' + hex(position) + ', the module\'s pattern $' + hex(pattern) + ', row $' + hex(row) + ', ' +
      (channel < 0 ? 'the whole row' : 'channel ' + channel) + '; ' + when(frame) }));
  const bandOf = new Map(bands.map((band) => [band.name, band]));
  for (const entry of picture.places) {
    const band = bandOf.get(entry[0]);
    band.count += 1;
    const frame = entry[6];
    if (frame >= 0)
      band.marks.push({ frame, length: rowAt.get(frame).speed, entry });
  }
  for (const band of bands)
    band.marks.sort((a, b) => a.frame - b.frame);
  const lanes = [...voices, ...(compared ? [fourth] : []), ...bands];
  let top = RULER_HEIGHT;
  for (const lane of lanes) {
    lane.top = top;
    top += lane.height;
  }
  return { lanes, height: top, bands };
}

// The first mark of the lane at or after the frame; the lane's length if none.
function firstMarkFrom(lane, frame) {
  let low = 0;
  let high = lane.marks.length;
  while (low < high) {
    const middle = (low + high) >> 1;
    if (lane.marks[middle].frame < frame)
      low = middle + 1;
    else
      high = middle;
  }
  return low;
}

class ListenView {
  constructor() {
    this.result = new ResultView('listen');
    this.shown = document.getElementById('listen-shown');
    this.canvas = document.getElementById('picture');
    this.scroller = document.getElementById('picture-scroller');
    this.widthKeeper = document.getElementById('picture-width');
    this.markSaid = document.getElementById('picture-mark');
    this.legend = document.getElementById('picture-legend');
    this.playButton = document.getElementById('play-button');
    this.eventsBody = document.querySelector('#events-table tbody');
    this.eventsRange = document.getElementById('events-range');
    this.source = null;       // {name, bytes, module: {name, bytes} or null}
    this.picture = null;
    this.wav = null;
    this.audio = null;
    this.playing = null;      // {node, startedAt}
    this.clock = () => this.audio.currentTime - this.playing.startedAt;  // seconds played; tests may replace it
    this.cursorFrame = null;
    this.focus = null;        // {lane, index}
    this.zoom = READABLE_ZOOM;
    this.eventsPage = 0;
    this.drawPending = false;
    document.querySelector('#events-table thead tr').replaceChildren(...EVENT_COLUMNS.map((name) => {
      const cell = document.createElement('th');
      cell.scope = 'col';
      cell.textContent = name;
      return cell;
    }));
  }

  framesPerSecond() {
    return Number(frameRateChoice.value === 'other' ? frameRateOther.value : frameRateChoice.value);
  }

  // The music source (and module) the next proof is of; a conversion or a
  // file picked in the panel replaces the last.
  prove(source) {
    this.source = source;
    listenForm.setAttribute('aria-busy', 'true');
    this.running = (this.running ?? Promise.resolve()).then(() => this.run()).finally(() => {
      if (this.source === source)
        listenForm.removeAttribute('aria-busy');
    });
    return this.running;
  }

  async run() {
    this.stop();
    this.wav = null;
    const fault = updateCountFields();
    if (fault) {
      this.shown.hidden = true;
      this.result.clear('Not proved: ' + fault + ' Put it right, and ' + this.source.name + ' is proved.');
      return;
    }
    const { name, bytes, module } = this.source;
    const inputs = [[name, bytes], ...(module ? [[module.name, module.bytes]] : [])];
    const wav = wavName(name, inputs.map(([input]) => input));
    // The names after "--": a music source named -x.asm is no option.
    const rate = this.framesPerSecond();
    const args = ['--frames-per-second', String(rate), '--loops', loopInput.value, '--wav', wav,
      '--', ...inputs.map(([input]) => input)];
    this.result.clear('Proving ' + name + '\u2026');
    this.shown.hidden = true;
    try {
      const picture = (instance, status) => {
        if (status !== 0)
          return null;
        const paths = [name, module ? module.name : ''].map((path) => instance.allocateUTF8(path));
        const text = instance.UTF8ToString(instance._web_picture(...paths));
        paths.forEach((path) => instance._free(path));
        return JSON.parse(text);
      };
      const run = await toneproof.run(args, inputs,
        { unchanged: inputs.map(([input]) => input), streamed: [wav], inFolder: picture });
      if (run.status !== 0) {
        const said = run.consoleText.trim().split('\n').pop();
        this.result.show(run.consoleText, ['Not proved: ' + said,
          'Nothing to play or download; Toneproof ended with status ' + run.status + '.'], []);
        return;
      }
      this.wav = run.files.get(wav);
      this.audioBuffer = null;
      this.result.show(run.consoleText, [(module ? 'Proved ' + name + ' against ' + module.name : 'Proved ' + name) +
        ': play it, look at it below, or download ' + wav + '.'], [[wav, this.wav]]);
      this.showPicture(run.read, Boolean(module), rate);
    } catch (error) {
      this.result.fail(error);
    }
  }

  // The picture, and its legend: each kind of place in its colour with its
  // count, what the lanes hold and each drum's mark.
  showPicture(picture, compared, rate) {
    this.picture = picture;
    this.rate = rate;  // the cursor keeps to the rate proved, whatever the field holds meanwhile
    this.layout = lanesOf(picture, rate, compared);
    this.focus = null;
    const item = (said, colour) => {
      const line = document.createElement('li');
      if (colour) {
        const swatch = document.createElement('span');
        swatch.className = 'swatch';
        swatch.style.setProperty('--swatch', colour);
        line.append(swatch);
      }
      line.append(said);
      return line;
    };
    this.legend.replaceChildren(
      ...this.layout.bands.map((band) => item(band.name + ': ' + band.count.toLocaleString('en'), band.colour)),
      item(VOICES_SAID), ...(compared ? [item(FOURTH_SAID)] : []),
      ...Object.entries(DRUM_MARKS).map(([drum, mark]) => item((drum === 'other' ? 'other drums' : drum) + ': ' +
        mark.shape)));
    this.shown.hidden = false;
    this.canvas.style.height = this.layout.height + 'px';
    this.fitZoom(Math.max(READABLE_ZOOM, this.fittingZoom()));
    this.markSaid.textContent = '';
    this.eventsPage = 0;
    this.showEvents();
    this.draw();
  }

  fittingZoom() {
    return (this.scroller.clientWidth - LANE_LABEL_WIDTH) / Math.max(this.picture.frames, 1);
  }

  // Zooms to pixels a frame, keeping the frame at the middle of the view where it was.
  fitZoom(zoom) {
    const middle = (this.scroller.scrollLeft + this.scroller.clientWidth / 2 - LANE_LABEL_WIDTH) / this.zoom;
    this.zoom = Math.min(LARGEST_ZOOM, Math.max(SMALLEST_ZOOM, zoom));
    this.widthKeeper.style.width = Math.ceil(this.picture.frames * this.zoom + LANE_LABEL_WIDTH) + 'px';
    this.scroller.scrollLeft = middle * this.zoom + LANE_LABEL_WIDTH - this.scroller.clientWidth / 2;
    this.draw();
  }

  x(frame) {
    return LANE_LABEL_WIDTH + frame * this.zoom - this.scroller.scrollLeft;
  }

  draw() {
    if (this.drawPending || !this.picture)
      return;
    this.drawPending = true;
    requestAnimationFrame(() => {
      this.drawPending = false;
      this.paint();
    });
  }

  paint() {
    const style = getComputedStyle(document.documentElement);
    const colour = (name) => style.getPropertyValue(name).trim();
    const width = this.scroller.clientWidth;
    const { lanes, height } = this.layout;
    const ratio = window.devicePixelRatio || 1;
    this.canvas.width = Math.round(width * ratio);
    this.canvas.height = Math.round(height * ratio);
    this.canvas.style.width = width + 'px';
    const pen = this.canvas.getContext('2d');
    pen.scale(ratio, ratio);
    pen.fillStyle = colour('--background');
    pen.fillRect(0, 0, width, height);
    const first = (this.scroller.scrollLeft - LANE_LABEL_WIDTH) / this.zoom;
    const last = first + width / this.zoom;
    this.paintRuler(pen, colour, first, last, height);
    lanes.forEach((lane, index) => {
      pen.strokeStyle = colour('--border');
      pen.globalAlpha = 0.4;
      pen.beginPath();
      pen.moveTo(0, lane.top + lane.height - 0.5);
      pen.lineTo(width, lane.top + lane.height - 0.5);
      pen.stroke();
      if (lane.kind === 'voice')
        this.paintOctaves(pen, colour, lane, width);
      pen.globalAlpha = lane.kind === 'fourth' ? FOURTH_FADE : 1;
      const marks = lane.marks;
      for (let at = firstMarkFrom(lane, first - LONGEST_ROW); at < marks.length && marks[at].frame <= last; ++at)
        this.paintMark(pen, colour, lane, marks[at]);
      pen.globalAlpha = 1;
      if (this.focus && this.focus.lane === index)
        this.paintFocus(pen, colour, lane, lane.marks[this.focus.index]);
    });
    // The lanes' names stay at the left edge: each voice's, with the note
    // names of its octaves; each band's colour, and its name above its marks,
    // since colour alone does not tell every band apart.
    pen.fillStyle = colour('--background');
    pen.fillRect(0, RULER_HEIGHT, LANE_LABEL_WIDTH, height - RULER_HEIGHT);
    for (const lane of lanes) {
      pen.font = '11px system-ui, sans-serif';
      pen.textBaseline = 'alphabetic';
      if (lane.kind === 'place') {
        pen.fillStyle = lane.colour;
        pen.fillRect(4, lane.top + BAND_NAME_HEIGHT, LANE_LABEL_WIDTH - 8, BAND_MARKS_HEIGHT - 1);
        pen.font = '10px system-ui, sans-serif';
        pen.fillStyle = colour('--background');
        pen.fillRect(0, lane.top, pen.measureText(lane.name).width + 8, BAND_NAME_HEIGHT);
        pen.fillStyle = colour('--text');
        pen.fillText(lane.name, 4, lane.top + BAND_NAME_HEIGHT - 2);
        continue;
      }
      pen.fillStyle = colour('--muted');
      pen.fillText(lane.short, 2, lane.top + 12);
      if (lane.kind !== 'voice')
        continue;
      pen.font = '9px system-ui, sans-serif';
      pen.textBaseline = 'middle';
      for (let note = 0; note < DRIVER_NOTES; note += OCTAVE_NOTES)
        pen.fillText('C-' + (LOWEST_OCTAVE + note / OCTAVE_NOTES), 2, this.noteY(lane, note));
    }
    pen.textBaseline = 'alphabetic';
    if (this.cursorFrame !== null) {
      pen.strokeStyle = colour('--focus');
      pen.lineWidth = 2;
      pen.beginPath();
      pen.moveTo(this.x(this.cursorFrame), 0);
      pen.lineTo(this.x(this.cursorFrame), height);
      pen.stroke();
    }
  }

  // Positions and patterns along the top: a line across every lane where a
  // position starts, with its number and its block's label; a tick every
  // 16 rows; the loop's start.
  paintRuler(pen, colour, first, last, height) {
    pen.font = '11px system-ui, sans-serif';
    pen.lineWidth = 1;
    for (const [frame, position, row, , label] of this.picture.rows) {
      if (frame < first - LABEL_WIDTH / this.zoom || frame > last)
        continue;
      const x = Math.round(this.x(frame)) + 0.5;
      if (row === 0) {
        pen.strokeStyle = colour('--border');
        pen.beginPath();
        pen.moveTo(x, 0);
        pen.lineTo(x, height);
        pen.stroke();
        pen.fillStyle = colour('--text');
        pen.fillText(position + ' ' + label, x + 3, 12);
      } else if (row % 16 === 0) {
        pen.strokeStyle = colour('--muted');
        pen.beginPath();
        pen.moveTo(x, RULER_HEIGHT - 8);
        pen.lineTo(x, RULER_HEIGHT);
        pen.stroke();
        if (this.zoom * 16 > 24) {
          pen.fillStyle = colour('--muted');
          pen.fillText(String(row), x + 2, RULER_HEIGHT - 4);
        }
      }
    }
    const loop = this.x(this.picture.loop_frame);
    pen.fillStyle = colour('--accent');
    pen.fillText('\u21ba loop', loop + 3, RULER_HEIGHT - 4);
  }

  // The height of a share of the lane (0 bottom, 1 top), and of a note there.
  inLane(lane, share) {
    return lane.top + lane.height - 4 - share * (lane.height - 8);
  }

  noteY(lane, note) {
    return this.inLane(lane, note / ((lane.kind === 'fourth' ? MODULE_NOTES : DRIVER_NOTES) - 1));
  }

  // A faint line across a voice's lane at each octave's C.
  paintOctaves(pen, colour, lane, width) {
    pen.strokeStyle = colour('--border');
    pen.globalAlpha = 0.25;
    pen.lineWidth = 1;
    pen.beginPath();
    for (let note = 0; note < DRIVER_NOTES; note += OCTAVE_NOTES) {
      const y = Math.round(this.noteY(lane, note)) + 0.5;
      pen.moveTo(LANE_LABEL_WIDTH, y);
      pen.lineTo(width, y);
    }
    pen.stroke();
    pen.globalAlpha = 1;
  }

  paintMark(pen, colour, lane, mark) {
    const x = this.x(mark.frame);
    const length = Math.max(mark.length * this.zoom - 1, 2);
    if (lane.kind === 'place') {
      pen.fillStyle = lane.colour;
      pen.fillRect(x, lane.top + BAND_NAME_HEIGHT, length, BAND_MARKS_HEIGHT - 1);
      return;
    }
    const inLane = (share) => this.inLane(lane, share);
    if (mark.drum) {
      const y = inLane(mark.drum.height);
      pen.fillStyle = colour('--text');
      pen.strokeStyle = colour('--text');
      pen.lineWidth = 1.5;
      pen.beginPath();
      if (mark.drum.shape === 'circle') {
        pen.arc(x + 3, y, 3, 0, 2 * Math.PI);
        pen.fill();
      } else if (mark.drum.shape === 'diamond') {
        pen.moveTo(x + 3, y - 4);
        pen.lineTo(x + 7, y);
        pen.lineTo(x + 3, y + 4);
        pen.lineTo(x - 1, y);
        pen.fill();
      } else if (mark.drum.shape === 'cross') {
        pen.moveTo(x, y - 3);
        pen.lineTo(x + 6, y + 3);
        pen.moveTo(x + 6, y - 3);
        pen.lineTo(x, y + 3);
        pen.stroke();
      } else {
        pen.fillRect(x, y - 3, 6, 6);
      }
      return;
    }
    pen.fillStyle = lane.kind === 'fourth' ? colour('--text') : colour('--accent');
    pen.fillRect(x, this.noteY(lane, mark.note) - 2, length, 4);
  }

  paintFocus(pen, colour, lane, mark) {
    pen.strokeStyle = colour('--focus');
    pen.lineWidth = 2;
    const length = Math.max(mark.length * this.zoom, 8);
    pen.strokeRect(this.x(mark.frame) - 3, lane.top + 1, length + 6, lane.height - 2);
  }

  // One page of the events table, the picture's text alternative.
  showEvents() {
    const events = this.picture.events;
    const pages = Math.max(1, Math.ceil(events.length / EVENTS_PAGE_ROWS));
    this.eventsPage = Math.min(Math.max(this.eventsPage, 0), pages - 1);
    const start = this.eventsPage * EVENTS_PAGE_ROWS;
    const shown = events.slice(start, start + EVENTS_PAGE_ROWS);
    this.eventsBody.replaceChildren(...shown.map(([frame, position, label, row, voice, byte, plays]) => {
      const line = document.createElement('tr');
      for (const value of [frame, position, label, row, voice, hex(byte), plays]) {
        const cell = document.createElement('td');
        cell.textContent = value;
        line.append(cell);
      }
      return line;
    }));
    this.eventsRange.textContent = events.length === 0 ? 'No events: the song plays nothing.'
      : 'Events ' + (start + 1).toLocaleString('en') + ' to ' + (start + shown.length).toLocaleString('en') +
        ' of ' + events.length.toLocaleString('en');
    document.getElementById('events-previous').disabled = this.eventsPage === 0;
    document.getElementById('events-next').disabled = this.eventsPage === pages - 1;
  }

  // The mark in focus: drawn, kept in view and said.
  focusMark(lane, index) {
    const marks = this.layout.lanes[lane].marks;
    if (marks.length === 0)
      return;
    this.focus = { lane, index: Math.min(Math.max(index, 0), marks.length - 1) };
    const mark = marks[this.focus.index];
    const x = this.x(mark.frame);
    if (x < LANE_LABEL_WIDTH || x > this.scroller.clientWidth - MARK_REACH)
      this.scroller.scrollLeft += x - this.scroller.clientWidth / 2;
    this.markSaid.textContent = this.layout.lanes[lane].say(mark);
    this.draw();
  }

  // Left and right along the lane, up and down to the nearest mark in time
  // of the next lane that has marks, Home and End; plus and minus zoom.
  moveFocus(key) {
    const lanes = this.layout.lanes;
    if (!this.focus) {
      const lane = lanes.findIndex((candidate) => candidate.marks.length > 0);
      if (lane >= 0)
        this.focusMark(lane, 0);
      return;
    }
    const { lane, index } = this.focus;
    const frame = lanes[lane].marks[index].frame;
    if (key === 'ArrowLeft' || key === 'ArrowRight')
      this.focusMark(lane, index + (key === 'ArrowRight' ? 1 : -1));
    else if (key === 'Home' || key === 'End')
      this.focusMark(lane, key === 'Home' ? 0 : lanes[lane].marks.length - 1);
    else {
      const step = key === 'ArrowDown' ? 1 : -1;
      let next = lane + step;
      while (next >= 0 && next < lanes.length && lanes[next].marks.length === 0)
        next += step;
      if (next < 0 || next >= lanes.length)
        return;
      const marks = lanes[next].marks;
      const after = Math.min(firstMarkFrom(lanes[next], frame), marks.length - 1);
      const before = Math.max(after - 1, 0);
      const nearer = Math.abs(marks[before].frame - frame) <= Math.abs(marks[after].frame - frame) ? before : after;
      this.focusMark(next, nearer);
    }
  }

  // What is under the pointer: the nearest mark of its lane, if near enough
  // ({lane, index}), or null.
  markPointed(event) {
    const box = this.canvas.getBoundingClientRect();
    const y = event.clientY - box.top;
    const laneIndex = this.layout.lanes.findIndex((candidate) => y >= candidate.top &&
      y < candidate.top + candidate.height);
    if (laneIndex < 0)
      return null;
    const lane = this.layout.lanes[laneIndex];
    const frame = (event.clientX - box.left - LANE_LABEL_WIDTH + this.scroller.scrollLeft) / this.zoom;
    const reach = MARK_REACH / this.zoom;
    const marks = lane.marks;
    for (let at = firstMarkFrom(lane, frame - LONGEST_ROW - reach); marks[at]?.frame <= frame + reach; ++at) {
      if (frame <= marks[at].frame + Math.max(marks[at].length, reach))
        return { lane: laneIndex, index: at };
    }
    return null;
  }

  sayPointed(event) {
    const pointed = this.markPointed(event);
    if (pointed) {
      const lane = this.layout.lanes[pointed.lane];
      this.markSaid.textContent = lane.say(lane.marks[pointed.index]);
    }
  }

  // A tap (or a click) moves no pointer over the picture first: it says the
  // mark under it, which the arrow keys then go on from.
  focusPointed(event) {
    const pointed = this.markPointed(event);
    if (pointed)
      this.focusMark(pointed.lane, pointed.index);
  }

  togglePlay() {
    if (this.playing)
      this.stop();
    else
      this.play();
  }

  // One sound at a time, whatever the timing: the panel plays from the press
  // on, while the audio context resumes, so that a second press (Space twice,
  // a key's repeat) stops it rather than starting a second sound; a sound
  // stopped before the context has resumed never starts.
  async play() {
    if (!this.wav)
      return;
    this.audio ??= new AudioContext();
    this.audioBuffer ??= audioBufferOf(this.audio, this.wav);
    const node = this.audio.createBufferSource();
    node.buffer = this.audioBuffer;
    node.connect(this.audio.destination);
    const playing = { node, startedAt: null };
    this.playing = playing;
    this.playButton.textContent = 'Stop';
    try {
      await this.audio.resume();
    } catch (error) {
      if (this.playing === playing)
        this.stop();
      return;
    }
    if (this.playing !== playing)
      return;
    node.addEventListener('ended', () => {
      if (this.playing === playing)
        this.stop();
    });
    playing.startedAt = this.audio.currentTime;
    node.start();
    this.followCursor(playing);
  }

  stop() {
    if (!this.playing)
      return;
    const { node, startedAt } = this.playing;
    this.playing = null;
    if (startedAt !== null)
      node.stop();
    node.disconnect();
    this.audio.suspend();
    this.cursorFrame = null;
    this.playButton.textContent = 'Play';
    this.draw();
  }

  // Where the sound is, in the picture's frames: after one pass the song
  // goes on from its loop position. Each sound's cursor ends with it.
  followCursor(playing) {
    if (this.playing !== playing)
      return;
    const played = Math.floor(this.clock() * this.rate);
    const { frames, loop_frame: loop } = this.picture;
    this.cursorFrame = played < frames || loop >= frames ? Math.min(played, frames)
      : loop + (played - frames) % (frames - loop);
    const x = this.x(this.cursorFrame);
    if (x < LANE_LABEL_WIDTH || x > this.scroller.clientWidth)
      this.scroller.scrollLeft += x - LANE_LABEL_WIDTH;
    this.draw();
    requestAnimationFrame(() => this.followCursor(playing));
  }
}

const listenView = new ListenView();

// The panel's own file field, its options and its controls. A picked music
// source is proved alone (or waits for the options to be put right);
// changing an option proves the last source again.
function listenOptionsValid() {
  return updateCountFields() === '' && listenForm.checkValidity();
}

sourceInput.addEventListener('change', async () => {
  const file = sourceInput.files[0];
  if (file)
    listenView.prove({ name: file.name, bytes: await bytesOf(file), module: null });
});
frameRateChoice.addEventListener('change', () => {
  frameRateOther.disabled = frameRateChoice.value !== 'other';
  updateCountFields();
});
for (const { input } of COUNT_FIELDS)
  input.addEventListener('input', updateCountFields);
for (const field of [frameRateChoice, frameRateOther, loopInput]) {
  field.addEventListener('change', () => {
    if (listenView.source && listenOptionsValid())
      listenView.prove(listenView.source);
  });
}
listenForm.addEventListener('submit', async (event) => {
  event.preventDefault();
  updateCountFields();
  if (!listenForm.reportValidity())
    return;
  const file = sourceInput.files[0];
  if (file)
    listenView.prove({ name: file.name, bytes: await bytesOf(file), module: null });
  else if (listenView.source)
    listenView.prove(listenView.source);
  else
    listenView.result.clear('Convert a module above, or pick a music source here, first.');
});
acceptDrops(listenForm, sourceInput);
listenView.playButton.addEventListener('click', () => listenView.togglePlay());
document.getElementById('zoom-in').addEventListener('click', () => listenView.fitZoom(listenView.zoom * ZOOM_STEP));
document.getElementById('zoom-out').addEventListener('click', () => listenView.fitZoom(listenView.zoom / ZOOM_STEP));
document.getElementById('zoom-fit').addEventListener('click', () => listenView.fitZoom(listenView.fittingZoom()));
document.getElementById('events-previous').addEventListener('click', () => {
  listenView.eventsPage -= 1;
  listenView.showEvents();
});
document.getElementById('events-next').addEventListener('click', () => {
  listenView.eventsPage += 1;
  listenView.showEvents();
});
listenView.scroller.addEventListener('scroll', () => listenView.draw());
window.addEventListener('resize', () => listenView.draw());
listenView.canvas.addEventListener('pointermove', (event) => listenView.sayPointed(event));
listenView.canvas.addEventListener('pointerdown', (event) => listenView.focusPointed(event));
listenView.canvas.addEventListener('keydown', (event) => {
  const zooms = { '+': ZOOM_STEP, '=': ZOOM_STEP, '-': 1 / ZOOM_STEP };
  if (['ArrowLeft', 'ArrowRight', 'ArrowUp', 'ArrowDown', 'Home', 'End'].includes(event.key))
    listenView.moveFocus(event.key);
  else if (zooms[event.key])
    listenView.fitZoom(listenView.zoom * zooms[event.key]);
  else
    return;
  event.preventDefault();
});
// Focus from the keyboard starts at the first mark; a tap or a click starts
// at the mark under it, and one beside every mark leaves the view where it is.
listenView.canvas.addEventListener('focus', () => {
  if (!listenView.focus && listenView.canvas.matches(':focus-visible'))
    listenView.moveFocus('Home');
});

// Space plays and stops, unless the focus is where Space already means
// something: a field or a button.
const SPACE_KEEPERS = 'input, select, textarea, button, [contenteditable]';
document.addEventListener('keydown', (event) => {
  if (event.key !== ' ' || !listenView.wav || listenView.shown.hidden || event.target.closest?.(SPACE_KEEPERS))
    return;
  event.preventDefault();
  listenView.togglePlay();
});

toneproof.load().catch((error) => {
  toneproof.unavailable = true;
  listenForm.querySelector('button[type=submit]').disabled = true;
  listenView.result.clear('Toneproof could not be loaded in this browser: ' +
    String(error?.message ?? error).replace(/\.$/, '') + '. The other forms still work.');
});

acceptDrops(converterForm, moduleInput);
acceptDrops(listingForm, effectInput);
onSubmit(converterForm, tonewright, convert);
onSubmit(listingForm, blobfold, append);
listingInput.addEventListener('change', () => {
  letGoOfListing();
  updateListingName();
});
listingNameInput.addEventListener('input', () => {
  letGoOfListing();
  updateListingName();
});
document.getElementById('listing-clear').addEventListener('click', () => {
  listingInput.value = '';
  letGoOfListing();
  updateListingName();
});
updateListingName();
