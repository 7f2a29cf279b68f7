'use strict';
// The Listen panel's picture of the song as the driver gets it, drawn from
// Toneproof's reading (the JSON of web/toneproof_entry.cpp): the lanes of
// marks, the drawing on the canvas, the zoom, the events table that is the
// picture as text, and moving from mark to mark by keyboard and pointer. The
// panel (listen_panel.js) builds on it and wires its controls.

// The columns of `Toneproof --events`, in its order.
const EVENT_COLUMNS = ['frame', 'position', 'pattern', 'row', 'voice', 'byte', 'plays'];
const EVENTS_PAGE_ROWS = 256;
const DRIVER_VOICES = 3;
const DRIVER_NOTES = 60;        // note bytes $00 (C-3) to $3B (H-7)
const MODULE_NOTES = 84;        // the song model's notes, 0 = C-1, for the fourth channel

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

// Each kind of place Toneproof finds (toneproof/module_comparison.cpp), in a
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
  'never played': '#be123c',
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

function hex(byte) {
  return byte.toString(16).toUpperCase().padStart(2, '0');
}

// The song as Toneproof reads it, made into lanes of marks for drawing and
// for moving from mark to mark: the three voices, the fourth channel, then a
// band per kind of place, these last only when there is a module to compare
// with. Every lane is in time order. What a mark says is made when it is
// said: a long song has a hundred thousand marks.
function lanesOf(picture, framesPerSecond, compared) {
  // The driver's row that holds a frame, and the frames left of it from
  // there: a note starts its row, but a packed copy joins empty rows to the
  // row before, so a module's row may start inside one.
  const rowHolding = (frame) => {
    let low = 0;
    let high = picture.rows.length - 1;
    while (low < high) {
      const middle = (low + high + 1) >> 1;
      if (picture.rows[middle][0] <= frame)
        low = middle;
      else
        high = middle - 1;
    }
    const [start, , , speed, label] = picture.rows[low];
    return { label, rest: start + speed - frame };
  };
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
    voices[voice].marks.push({ frame, length: rowHolding(frame).rest, note, drum, entry });
  }
  const fourth = { name: 'fourth channel, never played', short: 'Ch3', height: FOURTH_HEIGHT, kind: 'fourth',
    marks: picture.fourth.filter(([frame]) => frame >= 0).map((entry) =>
      ({ frame: entry[0], length: rowHolding(entry[0]).rest, note: entry[3], entry })),
    say: ({ entry: [frame, position, row] }) => 'Fourth channel, never played: a note at ' +
      where(frame, position, rowHolding(frame).label, row) };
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
      band.marks.push({ frame, length: rowHolding(frame).rest, entry });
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

// The canvas, the events table and where the view of them stands: what the
// Listen panel shows of a proved song, apart from its sound and its proof.
class SongPicture {
  constructor() {
    this.canvas = document.getElementById('picture');
    this.scroller = document.getElementById('picture-scroller');
    this.widthKeeper = document.getElementById('picture-width');
    this.markSaid = document.getElementById('picture-mark');
    this.eventsBody = document.querySelector('#events-table tbody');
    this.eventsRange = document.getElementById('events-range');
    this.picture = null;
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
}
