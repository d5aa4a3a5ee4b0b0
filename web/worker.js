// The simulator in a Web Worker: the WebAssembly core holds the project and steps the run a few
// milliseconds at a time, so that the page's messages (Pause, Quit, a frame) are answered between
// steps. Drawings go to the page as lists of canvas calls (see command_canvas.h).
'use strict';

let ready = false;
const pending = [];
var Module = {
  onRuntimeInitialized() {
    ready = true;
    Module.FS.mkdir('/projects');
    Module.FS.mkdir('/series');
    Module.FS.mkdir('/saved');
    postMessage({ op: 'ready' });
    pending.splice(0).forEach(handle);
  },
};
importScripts('zelmora.js');

const call = (name, types = {}, args = []) =>
  Module.ccall(name, types.ret || null, types.args || [], args);
const text = (name, argTypes, args) => call(name, { ret: 'string', args: argTypes }, args);

const sizes = { structure: [600, 300], charge: [400, 300], transmission: [400, 300] };
let paused = false;
let stepping = false;
let wantFrame = false;
let caseFilesSeen = '';

function settings() {
  const values = {};
  for (const line of text('web_settings').split('\n')) {
    const space = line.indexOf(' ');
    if (space > 0) values[line.slice(0, space)] = line.slice(space + 1);
  }
  return values;
}

function drawings(withTransmission) {
  const d = {
    structure: text('web_draw', ['number', 'number', 'number'], [0, ...sizes.structure]),
    charge: text('web_draw', ['number', 'number', 'number'], [1, ...sizes.charge]),
  };
  if (withTransmission) {
    d.transmission = text('web_draw_transmission', ['number', 'number'], sizes.transmission);
  }
  return d;
}

// The series files the runs have written so far, when they changed.
function seriesFiles(force) {
  // In the order of their case numbers, the header file first.
  const names = Module.FS.readdir('/series').filter((n) => n.endsWith('.zel'))
    .sort((a, b) => a.localeCompare(b, 'en', { numeric: true }));
  const key = names.map((n) => n + ':' + Module.FS.stat('/series/' + n).size).join('|');
  if (!force && key === caseFilesSeen) return null;
  caseFilesSeen = key;
  return names.map((name) => ({ name, text: Module.FS.readFile('/series/' + name, { encoding: 'utf8' }) }));
}

function clearSeries() {
  for (const name of Module.FS.readdir('/series')) {
    if (name !== '.' && name !== '..') Module.FS.unlink('/series/' + name);
  }
  caseFilesSeen = null;  // the page's list is emptied by the next look
}

// After a command that may change the structure: its message, the forms' values, every graph.
function changed(message) {
  postMessage({
    op: 'changed', message, settings: settings(), regions: text('web_regions'),
    drawings: drawings(true), phase: call('web_phase', { ret: 'number' }), files: seriesFiles(false),
  });
}

function state(message) {
  const phase = call('web_phase', { ret: 'number' });
  postMessage({ op: 'state', message: message || '', phase, paused, progress: text('web_progress'),
    drawings: drawings(false), files: seriesFiles(false) });
}

function tick() {
  stepping = false;
  if (paused || call('web_phase', { ret: 'number' }) !== 1) return;
  const message = text('web_step', ['number'], [8]);
  const phase = call('web_phase', { ret: 'number' });
  if (message || phase !== 1) {
    state(message);
    return;
  }
  if (wantFrame) {
    wantFrame = false;
    const files = seriesFiles(false);
    postMessage({ op: 'frame', progress: text('web_progress'), drawings: drawings(false), files });
  }
  schedule();
}

function schedule() {
  if (!stepping) {
    stepping = true;
    setTimeout(tick, 0);
  }
}

function openPath(path) {
  const message = text('web_open', ['string'], [path]);
  if (!message) clearSeries();
  changed(message);
}

function handle(m) {
  switch (m.op) {
    case 'sizes':
      Object.assign(sizes, m.sizes);
      postMessage({ op: 'redraw', drawings: drawings(true) });
      break;
    case 'open': {
      const path = '/projects/' + m.name.replace(/[\/\\]/g, '_');
      Module.FS.writeFile(path, new Uint8Array(m.bytes));
      paused = false;
      openPath(path);
      break;
    }
    case 'new':
      paused = false;
      call('web_new');
      clearSeries();
      changed('');
      break;
    case 'layout':
      changed(text('web_lay_out', ['number', 'number'], [m.well, m.count]));
      break;
    case 'regions':
      changed(text('web_set_regions', ['string'], [m.rows]));
      break;
    case 'packet':
      changed(text('web_set_packet', ['number', 'number', 'number', 'number', 'number', 'number'],
        [m.centre, m.width, m.eStart, m.eStep, m.eStop, m.direction]));
      break;
    case 'bias':
      changed(text('web_set_bias', ['number', 'number', 'number'], [m.start, m.step, m.stop]));
      break;
    case 'resolution':
      changed(text('web_set_resolution', ['number', 'number'], [m.dz, m.dt]));
      break;
    case 'run':
      if (call('web_phase', { ret: 'number' }) === 1) {
        paused = !paused;  // Run again resumes a paused run
      } else {
        clearSeries();
        paused = false;
        const message = text('web_start');
        if (message) {
          state(message);
          break;
        }
      }
      state('');
      schedule();
      break;
    case 'pause':
      if (call('web_phase', { ret: 'number' }) === 1) {
        paused = !paused;
        state('');
        schedule();
      }
      break;
    case 'quit':
      paused = false;
      call('web_quit');
      changed('');
      break;
    case 'frame':
      wantFrame = true;
      break;
    case 'project': {
      const [message, file] = text('web_save_project').split('\n');
      if (message) {
        postMessage({ op: 'state', message, phase: call('web_phase', { ret: 'number' }), paused,
          progress: text('web_progress'), drawings: drawings(false), files: null });
        break;
      }
      const bytes = Module.FS.readFile(file);
      Module.FS.unlink(file);
      postMessage({ op: 'project', name: file.slice(file.lastIndexOf('/') + 1), bytes }, [bytes.buffer]);
      break;
    }
    case 'bench': {
      // The median of five rounds: a shared machine's other work lengthens single rounds.
      const rounds = [0, 1, 2, 3, 4].map(() => call('web_bench_step', { ret: 'number', args: ['number'] }, [m.count]));
      const ms = rounds.sort((a, b) => a - b)[2];
      postMessage({ op: 'bench', msPerStep: ms, points: Number(settings().points) });
      break;
    }
  }
}

onmessage = (e) => (ready ? handle(e.data) : pending.push(e.data));
