'use strict';
// The page's side of both tools. Each program is the command-line program
// compiled to WebAssembly: the page puts the picked files into the program's
// in-memory file system, runs it there with the arguments a shell would give,
// and shows what it printed and offers what it wrote. Nothing is sent
// anywhere.

const BELL = '\x07';

// One program: its WebAssembly instance, made on first use and made again
// after a run that broke it (out of memory, say). Standard output and
// standard error are devices of our own, not a terminal, so the converter
// adds no colour codes; both are gathered into one console.
class Program {
  constructor(name, factory) {
    this.name = name;
    this.factory = factory;
    this.instance = null;
    this.consoleBytes = [];
    this.runs = 0;
  }

  load() {
    if (!this.instance) {
      const gather = (byte) => { if (byte !== null) this.consoleBytes.push(byte); };
      this.instance = this.factory({ stdout: gather, stderr: gather }).catch((error) => {
        this.instance = null;
        throw error;
      });
    }
    return this.instance;
  }

  // Runs the program in a fresh folder holding the inputs (name to bytes).
  // Returns the exit status, the console text and every file in the folder
  // afterwards except those named in `unchanged`.
  async run(args, inputs, unchanged) {
    const module = await this.load();
    const FS = module.FS;
    const folder = '/run' + ++this.runs;
    FS.mkdir(folder);
    // The bytes were read for this run alone: the file system keeps them
    // rather than a copy, which for a module of megabytes is noticeable.
    for (const [name, bytes] of inputs)
      FS.writeFile(folder + '/' + name, bytes, { canOwn: true });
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
    const files = new Map();
    for (const name of FS.readdir(folder)) {
      if (name === '.' || name === '..')
        continue;
      if (!unchanged.includes(name))
        files.set(name, FS.readFile(folder + '/' + name));
      FS.unlink(folder + '/' + name);
    }
    FS.chdir('/');
    FS.rmdir(folder);
    const consoleText = new TextDecoder().decode(new Uint8Array(this.consoleBytes));
    return { status, consoleText, files };
  }
}

const tonewright = new Program('Tonewright', window.createTonewright);
const blobfold = new Program('Blobfold', window.createBlobfold);
// Both are made while the user picks files; a failure shows at the first run.
tonewright.load().catch(() => {});
blobfold.load().catch(() => {});

// What the converter's console says, and what to do about it.
const cautionAdvice = [
  [' >> Caution: Unknown tracker id', 'The file was converted anyway. If it is not a module at all, the ' +
    'output is nonsense; if it is an old 15-sample module, load it into a tracker and save it again as a ' +
    '31-sample one.'],
  [' >> Caution: The modfile ends early', 'The file was cut off; the converted song is complete only up ' +
    'to the cut. Get the whole file again.'],
  [' >> Caution: More than one loop found', 'Only the last position jump in the file goes into the ' +
    'music source. Remove the jumps you do not mean.'],
  [' >> Caution: The loop position', 'The last position jump goes to a position the song does not have, ' +
    'so the music source loops to the start, as a tracker plays it. Set the jump to a position the song ' +
    'has if you meant another.'],
  [' is too low! ***', 'A note below C-3 (a typical tracker\'s C-1) plays two octaves too high. Transpose ' +
    'that channel up in the tracker and convert again.'],
  [' is lost: alone in its row', 'A note alone in its row is written as $00, which reads as an empty row, ' +
    'so the driver never plays it. Move it to another octave, or give the row another note.'],
];

function converterRefusal(status, consoleText) {
  if (status === 65 && consoleText.includes(' >> Error: The module has '))
    return 'Not converted: the converter reads four channels a row. Save the song as a four-channel ' +
      'module in the tracker (most trackers can reduce the channel count), then convert again. ' +
      'Nothing is written.';
  if (status === 65)
    return 'Not converted: the module is damaged or not a four-channel module; nothing is written.';
  if (status === 73)
    return 'Not converted: the module would be overwritten by its own report or music source. ' +
      'Rename the file and pick it again.';
  if (status === 100)
    return 'Not converted (status 100): the module is too short to hold its header.';
  return 'The run ended with status ' + status + '; the last lines say what went wrong. ' +
    'Nothing to download.';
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

// A form is busy while its program runs: its button is off until the run ends.
async function whileBusy(form, work) {
  const button = form.querySelector('button[type=submit]');
  button.disabled = true;
  form.setAttribute('aria-busy', 'true');
  try {
    await work();
  } finally {
    button.disabled = false;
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
    const run = await tonewright.run([file.name], [[file.name, await bytesOf(file)]], [file.name]);
    const offered = [];
    const sentences = [];
    if (run.status === 0) {
      const report = [...run.files.keys()].find((name) => name.endsWith('txt'));
      const music = [...run.files.keys()].find((name) => name.endsWith('asm'));
      offered.push([report, run.files.get(report)], [music, run.files.get(music)]);
      sentences.push('Both files written: ' + report + ' and ' + music + '.');
      for (const [mark, advice] of cautionAdvice)
        if (run.consoleText.includes(mark))
          sentences.push(advice);
    } else {
      sentences.push(converterRefusal(run.status, run.consoleText));
    }
    converterView.show(run.consoleText, sentences, offered);
  } catch (error) {
    converterView.fail(error);
  }
}

const listingForm = document.getElementById('listing-form');
const effectInput = document.getElementById('effect-file');
const labelInput = document.getElementById('label-name');
const listingInput = document.getElementById('listing-file');
const listingNameInput = document.getElementById('listing-name');
const listingView = new ResultView('listing');

// The new listing's name counts only while no listing is picked.
function updateListingName() {
  listingNameInput.disabled = listingInput.files.length > 0;
}

async function append() {
  const effect = effectInput.files[0];
  const listing = listingInput.files[0];
  const listingName = listing ? listing.name : listingNameInput.value;
  listingView.clear('Appending ' + effect.name + '\u2026');
  try {
    // Both names given alike are one file, as in a shell: Blobfold then
    // refuses to append to its own input.
    const inputs = [[effect.name, await bytesOf(effect)]];
    if (listing && listing.name !== effect.name)
      inputs.push([listing.name, await bytesOf(listing)]);
    const run = await blobfold.run([effect.name, listingName, labelInput.value], inputs, [effect.name]);
    if (run.status === 0) {
      listingView.show(run.consoleText, ['Block appended: ' + listingName + ' now ends with the label ' +
        labelInput.value + '.'], [[listingName, run.files.get(listingName)]]);
    } else {
      listingView.show(run.consoleText, ['Blobfold refused (status ' + run.status + ', ' + (run.status & 255) +
        ' in a shell); its last lines say why. Nothing to download.'], []);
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

function onSubmit(form, work) {
  form.addEventListener('submit', (event) => {
    event.preventDefault();
    if (form.reportValidity())
      whileBusy(form, work);
  });
}

acceptDrops(converterForm, moduleInput);
acceptDrops(listingForm, effectInput);
onSubmit(converterForm, convert);
onSubmit(listingForm, append);
listingInput.addEventListener('change', updateListingName);
document.getElementById('listing-clear').addEventListener('click', () => {
  listingInput.value = '';
  updateListingName();
});
updateListingName();
