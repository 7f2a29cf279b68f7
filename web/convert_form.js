'use strict';
// The forms of Tonewright (convert a module) and Blobfold (append a sound
// effect to a listing): each program's advice on its messages, its form, its
// run and what the page offers of it. A conversion hands its music source to
// the Listen panel (listen_panel.js).

// What to do about each kind of message the converter prints, by the kind's
// name in its own table (tonewright/message_kinds.cpp). The page learns which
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

// The same for Blobfold (blobfold/message_kinds.cpp), whose messages are all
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

const tonewright = new Program('Tonewright', 'tonewright.js', 'createTonewright', CONVERTER_ADVICE);
const blobfold = new Program('Blobfold', 'blobfold.js', 'createBlobfold', BLOBFOLD_ADVICE);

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

// Tonewright and Blobfold are made while the user picks files. One that
// cannot be made takes its own form out of use and says why there; the
// other works on. (The Listen panel makes Toneproof alike.)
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
