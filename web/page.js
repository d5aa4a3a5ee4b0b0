// The page's thread: the forms, the files, and the graphs painted from the worker's latest
// drawings at the browser's frame rate. Every drawing is made by the program's own drawing
// routines in the worker; this side only replays their canvas calls.
'use strict';

const $ = (id) => document.getElementById(id);
const worker = new Worker('worker.js');
const canvases = { structure: $('structure-graph'), charge: $('charge-graph'), transmission: $('transmission-graph') };
const latest = { structure: '', charge: '', transmission: '' };
const painted = { structure: null, charge: null, transmission: null };
let phase = 0;
let paused = false;
let framesWhileRunning = 0;
let runningSince = 0;
let runningUntil = 0;
const seriesUrls = [];

function setStatus(message, refused) {
  $('status').textContent = message;
  $('status').classList.toggle('refused', !!refused);
}

// Replays a list of canvas calls on an HTML canvas: a white area, one-pixel solid pens, lines
// whose end point is not painted, text with its top-left corner at the given point.
function paint(canvas, calls) {
  const g = canvas.getContext('2d');
  g.setTransform(window.devicePixelRatio || 1, 0, 0, window.devicePixelRatio || 1, 0, 0);
  g.lineWidth = 1;
  g.textBaseline = 'top';
  g.font = '12px "DejaVu Sans", sans-serif';
  let x = 0, y = 0, pen = 'rgb(0,0,0)', open = false;
  const flush = () => { if (open) { g.stroke(); open = false; } };
  for (const line of calls.split('\n')) {
    const op = line[0];
    if (op === 'L') {
      const p = line.split(' ');
      const nx = +p[1], ny = +p[2];
      if (!open) { g.beginPath(); g.moveTo(x + 0.5, y + 0.5); open = true; }
      g.lineTo(nx + 0.5, ny + 0.5);
      x = nx; y = ny;
      continue;
    }
    flush();
    if (op === 'M') {
      const p = line.split(' ');
      x = +p[1]; y = +p[2];
    } else if (op === 'P') {
      const p = line.split(' ');
      pen = `rgb(${p[1]},${p[2]},${p[3]})`;
      g.strokeStyle = pen;
    } else if (op === 'C') {
      g.fillStyle = '#fff';
      g.fillRect(0, 0, canvas.width, canvas.height);
      g.strokeStyle = pen;
    } else if (op === 'R') {
      const p = line.split(' ').map(Number);
      g.strokeRect(p[1] + 0.5, p[2] + 0.5, p[3] - p[1] - 1, p[4] - p[2] - 1);
    } else if (op === 'T') {
      const first = line.indexOf(' '), second = line.indexOf(' ', first + 1), third = line.indexOf(' ', second + 1);
      g.fillStyle = '#000';
      g.fillText(line.slice(third + 1), +line.slice(first + 1, second), +line.slice(second + 1, third));
    }
  }
  flush();
}

// What an empty graph says instead.
const emptyText = {
  structure: 'Open an example or a project, or lay out a structure.',
  charge: 'Press Run: the charge transmitted through the structure is drawn here.',
  transmission: '',
};

function frame() {
  let drew = false;
  for (const k of Object.keys(canvases)) {
    if (painted[k] !== latest[k]) {
      paint(canvases[k], latest[k] === 'C\n' && emptyText[k] ? `C\nT 30 30 ${emptyText[k]}\n` : latest[k]);
      painted[k] = latest[k];
      drew = true;
    }
  }
  if (phase === 1 && !paused) {
    if (drew) ++framesWhileRunning;
    worker.postMessage({ op: 'frame' });
  }
  requestAnimationFrame(frame);
}

function cssSize(canvas) {
  const r = canvas.getBoundingClientRect();
  return [Math.max(60, Math.floor(r.width)), Math.max(60, Math.floor(r.height))];
}

function resize() {
  const sizes = {};
  const ratio = window.devicePixelRatio || 1;
  for (const k of Object.keys(canvases)) {
    const [w, h] = cssSize(canvases[k]);
    canvases[k].width = Math.round(w * ratio);
    canvases[k].height = Math.round(h * ratio);
    painted[k] = null;
    sizes[k] = [w, h];
  }
  worker.postMessage({ op: 'sizes', sizes });
}

function takeDrawings(d) {
  if (!d) return;
  for (const k of Object.keys(d)) latest[k] = d[k];
}

function fillRegions(rows) {
  const body = $('regions').tBodies[0];
  body.textContent = '';
  const names = ['z (Å)', 'V start (eV)', 'V step (eV)', 'V end (eV)', 'm (me)'];
  rows.split('\n').filter((r) => r.trim()).forEach((row, i) => {
    const tr = body.insertRow();
    const th = document.createElement('th');
    th.scope = 'row';
    th.textContent = i + 1;
    tr.appendChild(th);
    row.split(' ').forEach((v, j) => {
      const input = document.createElement('input');
      input.type = 'text';
      input.inputMode = 'decimal';
      input.value = v;
      input.setAttribute('aria-label', `Region ${i + 1} ${names[j]}`);
      tr.insertCell().appendChild(input);
    });
  });
}

function fillSettings(s) {
  const set = (id, key) => { $(id).value = s[key] ?? ''; };
  set('centre', 'centre'); set('width', 'width'); set('e-start', 'eStart'); set('e-step', 'eStep');
  set('e-stop', 'eStop'); set('direction', 'direction'); set('v-start', 'vStart'); set('v-step', 'vStep');
  set('v-stop', 'vStop'); set('dz', 'dz'); set('dt', 'dt');
  document.title = `Zelmora – ${s.title}`;
  return s;
}

function showFiles(files) {
  if (!files) return;
  seriesUrls.splice(0).forEach((u) => URL.revokeObjectURL(u));
  const list = $('series');
  list.textContent = '';
  if (files.length === 0) {
    list.innerHTML = '<li>None yet: run a case.</li>';
    return;
  }
  for (const f of files) {
    const url = URL.createObjectURL(new Blob([f.text], { type: 'text/plain' }));
    seriesUrls.push(url);
    const a = document.createElement('a');
    a.href = url;
    a.download = f.name;
    a.textContent = f.name;
    a.dataset.series = f.name;
    const li = document.createElement('li');
    li.appendChild(a);
    list.appendChild(li);
  }
}

function showPhase(newPhase, isPaused) {
  if (newPhase === 1 && phase !== 1) { framesWhileRunning = 0; runningSince = performance.now(); runningUntil = 0; }
  if (newPhase !== 1 && phase === 1) runningUntil = performance.now();
  phase = newPhase;
  paused = !!isPaused;
  $('run').textContent = phase === 1 ? (paused ? 'Resume' : 'Running…') : 'Run';
  $('pause').disabled = phase !== 1;
  $('pause').setAttribute('aria-pressed', String(paused));
  $('quit').disabled = phase !== 1;
  document.body.dataset.phase = ['idle', 'running', 'finished'][phase] || 'idle';
  for (const el of document.querySelectorAll('#controls button, #controls input, #controls select')) {
    el.disabled = phase === 1;
  }
}

function download(name, bytes) {
  const a = document.createElement('a');
  a.href = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
  a.download = name;
  document.body.appendChild(a);
  a.click();
  setTimeout(() => { URL.revokeObjectURL(a.href); a.remove(); }, 1000);
}

worker.onmessage = (e) => {
  const m = e.data;
  switch (m.op) {
    case 'ready':
      setStatus('Choose an example or open a project.');
      resize();
      break;
    case 'redraw':
      takeDrawings(m.drawings);
      break;
    case 'changed':
      takeDrawings(m.drawings);
      fillRegions(m.regions);
      showFiles(m.files);
      window.zelmoraSettings = fillSettings(m.settings);
      showPhase(m.phase, false);
      $('progress').textContent = '';
      if (m.message) setStatus(m.message, true);
      else setStatus(`${m.settings.title}: ${m.settings.structure === '1' ? m.settings.points + ' points' : 'no structure yet'}.`);
      document.body.dataset.changes = String(Number(document.body.dataset.changes || 0) + 1);
      break;
    case 'state':
      takeDrawings(m.drawings);
      showFiles(m.files);
      showPhase(m.phase, m.paused);
      $('progress').textContent = m.progress;
      if (m.message) setStatus(m.message, true);
      else if (m.phase === 2) setStatus('Every case has run.');
      else if (m.phase === 1) setStatus(m.paused ? 'Paused.' : 'Running.');
      break;
    case 'frame':
      takeDrawings(m.drawings);
      showFiles(m.files);
      $('progress').textContent = m.progress;
      break;
    case 'project':
      download(m.name, m.bytes);
      window.zelmoraProject = { name: m.name, text: new TextDecoder().decode(m.bytes) };
      break;
    case 'bench':
      window.zelmoraBench = m;
      break;
  }
};

worker.onerror = (e) => {
  setStatus(`The simulator stopped: ${e.message}`, true);
  console.error(`worker: ${e.message}`);
};

const number = (id) => Number($(id).value);

async function openFile(file) {
  const bytes = await file.arrayBuffer();
  worker.postMessage({ op: 'open', name: file.name, bytes }, [bytes]);
}

$('open-example').onclick = async () => {
  const name = $('example').value;
  const response = await fetch('examples/' + name);
  if (!response.ok) { setStatus(`${name}: cannot be loaded`, true); return; }
  const bytes = await response.arrayBuffer();
  worker.postMessage({ op: 'open', name, bytes }, [bytes]);
};
$('file').onchange = () => { if ($('file').files[0]) openFile($('file').files[0]); };
$('new-project').onclick = () => worker.postMessage({ op: 'new' });
$('save-project').onclick = () => worker.postMessage({ op: 'project' });
$('lay-out').onclick = () => worker.postMessage({ op: 'layout', well: number('layout'), count: number('layout-count') });
$('apply-regions').onclick = () => {
  const rows = [...$('regions').tBodies[0].rows].map((tr) => [...tr.querySelectorAll('input')].map((i) => i.value.trim()).join(' '));
  worker.postMessage({ op: 'regions', rows: rows.join('\n') + '\n' });
};
$('apply-packet').onclick = () => worker.postMessage({ op: 'packet', centre: number('centre'), width: number('width'),
  eStart: number('e-start'), eStep: number('e-step'), eStop: number('e-stop'), direction: number('direction') });
$('apply-bias').onclick = () => worker.postMessage({ op: 'bias', start: number('v-start'), step: number('v-step'), stop: number('v-stop') });
$('apply-resolution').onclick = () => worker.postMessage({ op: 'resolution', dz: number('dz'), dt: number('dt') });
$('run').onclick = () => worker.postMessage({ op: 'run' });
$('pause').onclick = () => worker.postMessage({ op: 'pause' });
$('quit').onclick = () => worker.postMessage({ op: 'quit' });

document.addEventListener('dragover', (e) => { e.preventDefault(); document.body.classList.add('dragging'); });
document.addEventListener('dragleave', () => document.body.classList.remove('dragging'));
document.addEventListener('drop', (e) => {
  e.preventDefault();
  document.body.classList.remove('dragging');
  if (e.dataTransfer.files[0]) openFile(e.dataTransfer.files[0]);
});
let resizeTimer = 0;
window.addEventListener('resize', () => { clearTimeout(resizeTimer); resizeTimer = setTimeout(resize, 100); });

// Frames painted per second while the last run ran (the benchmark reads it).
window.zelmoraFps = () => framesWhileRunning / (((runningUntil || performance.now()) - runningSince) / 1000);
requestAnimationFrame(frame);
