'use strict';
// The Listen panel: Toneproof on the music source just converted (with its
// module) or on one opened alone. The proof is what Toneproof prints, the
// sound is the WAV it writes, and the picture (listen_picture.js) is drawn
// from the song as Toneproof read it in that same run (web_picture): the
// page decodes and synthesises nothing itself. Here: the panel's options
// (frames a second, loops, the copy for the game), the runs, play and stop,
// and the controls of the panel and of its picture.

const toneproof = new Program('Toneproof', 'toneproof.js', 'createToneproof', null);

const PCM_SCALE = 32768;        // 16-bit samples to Web Audio's -1 to 1

const listenForm = document.getElementById('listen-form');
const sourceInput = document.getElementById('source-file');
const frameRateChoice = document.getElementById('frame-rate');
const frameRateOther = document.getElementById('frame-rate-other');
const loopInput = document.getElementById('loop-count');
const asPlayedInput = document.getElementById('as-played');
const songChoice = document.getElementById('copy-song');
const fewestInput = document.getElementById('fewest-bytes');
const copyHint = document.getElementById('copy-hint');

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

// The copy for the game the options ask of a music source: null for none,
// or {song, packed}, song being the module's song as the tracker plays it
// (null for the source's own song). Only a source with its module has songs
// to play as the tracker does; one alone can only be packed.
function copyWanted(source) {
  const asPlayed = asPlayedInput.checked && Boolean(source.module);
  if (!asPlayed && !fewestInput.checked)
    return null;
  return { song: asPlayed ? Number(songChoice.value) : null, packed: fewestInput.checked };
}

// The copy is named after the music source, less its ".asm": demo.asm gives
// demo-song-1.asm for song 1 as the tracker plays it, demo-song-1-packed.asm
// for that in the fewest bytes, and demo-packed.asm for the source itself in
// the fewest bytes. Toneproof refuses to write over an input, so where that
// is an input's name, -2, -3 and on come before ".asm", the first that names
// no input.
function copyName(sourceName, { song, packed }, inputNames) {
  const stem = sourceName.replace(/\.asm$/i, '') + (song === null ? '' : '-song-' + song) + (packed ? '-packed' : '');
  for (let count = 1; ; ++count) {
    const name = stem + (count > 1 ? '-' + count : '') + '.asm';
    if (!inputNames.includes(name))
      return name;
  }
}

// The command line of the copy, from the inputs it reads: the source and
// the module for a song as the tracker plays it, at the panel's frame rate;
// the source alone for the fewest bytes of its own song.
function copyArguments({ song, packed }, output, rate, inputNames) {
  const how = song === null ? ['--pack']
    : ['--as-played', '--song', String(song), ...(packed ? ['--pack'] : []), '--frames-per-second', String(rate)];
  return [...how, '--output', output, '--', ...inputNames];
}

// What a copy is, in the panel's words.
function copySaid({ song, packed }) {
  return (song === null ? 'the song' : 'song ' + song + ' as the tracker plays it') +
    (packed ? ' in the fewest bytes' : '');
}

// The song list: song 0 alone until a proof against the module names them
// all, each as the proof lists it ("0: 11 entries from position $00, ...");
// the song chosen stays chosen while the module has it.
function showSongs(songs) {
  const chosen = songChoice.value;
  songChoice.replaceChildren(...(songs.length ? songs : [null]).map((song, number) =>
    new Option(song ? number + ': ' + song : String(number), String(number))));
  songChoice.value = Math.max(songs.length, 1) > Number(chosen) ? chosen : '0';
}

// The copy's options as far as the music source allows them.
function updateCopyOptions(source) {
  asPlayedInput.disabled = Boolean(source) && !source.module;
  songChoice.disabled = asPlayedInput.disabled || !asPlayedInput.checked;
  copyHint.textContent = asPlayedInput.disabled
    ? 'A music source alone can be copied in the fewest bytes; as the tracker plays it needs its module: ' +
      'convert the module above.'
    : 'Prove then makes the copy, plays it and offers it for download.';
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

// The panel: the picture, with the proof and the sound of the song.
class ListenView extends SongPicture {
  constructor() {
    super();
    this.result = new ResultView('listen');
    this.shown = document.getElementById('listen-shown');
    this.legend = document.getElementById('picture-legend');
    this.playButton = document.getElementById('play-button');
    this.source = null;       // {name, bytes, module: {name, bytes} or null}
    this.wav = null;
    this.audio = null;
    this.playing = null;      // {node, startedAt}
    this.clock = () => this.audio.currentTime - this.playing.startedAt;  // seconds played; tests may replace it
  }

  framesPerSecond() {
    return Number(frameRateChoice.value === 'other' ? frameRateOther.value : frameRateChoice.value);
  }

  // The music source (and module) the next proof is of; a conversion or a
  // file picked in the panel replaces the last. Another module has songs
  // of its own, named by its first proof.
  prove(source) {
    if (source.module !== this.source?.module)
      showSongs([]);
    this.source = source;
    updateCopyOptions(source);
    listenForm.setAttribute('aria-busy', 'true');
    // Busy until the last run asked for has ended, not only the first.
    const running = (this.running ?? Promise.resolve()).then(() => this.run()).finally(() => {
      if (this.running === running)
        listenForm.removeAttribute('aria-busy');
    });
    this.running = running;
    return running;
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
    const moduleInputs = module ? [[module.name, module.bytes]] : [];
    const rate = this.framesPerSecond();
    const copy = copyWanted(this.source);
    this.shown.hidden = true;
    try {
      // The copy first, then its proof: what is proved, played and drawn is
      // the copy, against the module as the music source would be.
      let proved = [name, bytes];
      if (copy) {
        const read = copy.song === null ? [[name, bytes]] : [[name, bytes], ...moduleInputs];
        const readNames = read.map(([input]) => input);
        const output = copyName(name, copy, [name, ...moduleInputs.map(([input]) => input)]);
        this.result.clear('Making ' + output + ', ' + copySaid(copy) + '\u2026');
        const made = await toneproof.run(copyArguments(copy, output, rate, readNames), read, { unchanged: readNames });
        if (made.status !== 0) {
          this.showRefusal(made, 'Not made: ');
          return;
        }
        proved = [output, made.files.get(output)];
      }
      const inputs = [proved, ...moduleInputs];
      const wav = wavName(proved[0], inputs.map(([input]) => input));
      // The names after "--": a music source named -x.asm is no option.
      const args = ['--frames-per-second', String(rate), '--loops', loopInput.value, '--wav', wav,
        '--', ...inputs.map(([input]) => input)];
      this.result.clear('Proving ' + proved[0] + '\u2026');
      // The picture of what the run read, which Toneproof keeps after it.
      const picture = (instance, status) => {
        if (status !== 0)
          return null;
        return JSON.parse(instance.UTF8ToString(instance._web_picture()));
      };
      const run = await toneproof.run(args, inputs,
        { unchanged: inputs.map(([input]) => input), streamed: [wav], inFolder: picture });
      if (run.status !== 0) {
        this.showRefusal(run, 'Not proved: ');
        return;
      }
      this.wav = run.files.get(wav);
      this.audioBuffer = null;
      if (module)
        showSongs(run.read.songs ?? []);
      const what = copy ? 'Made ' + proved[0] + ', ' + copySaid(copy) + ' of ' + name + ', and proved it'
        : 'Proved ' + name;
      const offered = copy ? [proved, [wav, this.wav]] : [[wav, this.wav]];
      this.result.show(run.consoleText, [what + (module ? ' against ' + module.name : '') +
        ': play it, look at it below, or download ' + offered.map(([file]) => file).join(' or ') + '.'], offered);
      this.showPicture(run.read, Boolean(module), rate);
    } catch (error) {
      this.result.fail(error);
    }
  }

  // A run Toneproof refused: its last line says why.
  showRefusal(run, notDone) {
    const said = run.consoleText.trim().split('\n').pop();
    this.result.show(run.consoleText, [notDone + said,
      'Nothing to play or download; Toneproof ended with status ' + run.status + '.'], []);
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
asPlayedInput.addEventListener('change', () => updateCopyOptions(listenView.source));
for (const field of [frameRateChoice, frameRateOther, loopInput, asPlayedInput, songChoice, fewestInput]) {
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
