'use strict';
// The page's side of the three tools, first what their forms share. Each
// program is the command-line program compiled to WebAssembly: the page puts
// the picked files into the program's in-memory file system, runs it there
// with the arguments a shell would give, and shows what it printed and offers
// what it wrote. Nothing is sent anywhere.
//
// The page's scripts, loaded in this order by index.html, share one global
// scope, as plain scripts do (no modules, so that the page works when opened
// from disk):
//   programs.js        loading a program and running it; the console, the
//                      outcome and the advice each form shows
//   convert_form.js    the forms of Tonewright and Blobfold
//   listen_picture.js  the Listen panel's picture of the song: its lanes, its
//                      drawing, moving from mark to mark, the events table
//   listen_panel.js    the Listen panel: its options, Toneproof's run, the
//                      proof, play and stop

const BELL = '\x07';

// Each program is a script of its own that defines its factory. The page
// loads the three itself, one apart from the other, so that a script that is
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

// Dropping a file on a form picks it, as the file chooser would: a module on
// the converter, the sound effect on Blobfold's form, a music source on the
// Listen panel.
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
