// The page in headless Chromium, driven over the DevTools protocol (node's own WebSocket):
// opens examples/double-barrier.prj, runs its first case and compares the charge series the page
// offers for download with `zelmora-cli run` on the same project; lays out one barrier through
// the form and compares the region table and the saved project with `zelmora-cli new`; opens a
// damaged project and expects the reader's message; reaches every control by Tab. Takes the
// pictures idle, running, after a case and on a phone held sideways, and prints the step time
// and the frames per second of the running page.
//   node --experimental-websocket tests/web/page_test.mjs WEBDIR ZELMORA-CLI SHOTDIR
import { spawn, execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

const [webDir, cli, shotDir] = process.argv.slice(2);
const root = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../..');
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'zelmora-page-'));
fs.mkdirSync(shotDir, { recursive: true });
const children = [];
let failures = 0;

function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures += 1;
}

let closeBrowser = async () => {};
async function finish(code) {
  await closeBrowser();
  await Promise.all(children.map((c) => new Promise((resolve) => {
    if (c.exitCode !== null || c.signalCode !== null) { resolve(); return; }
    c.once('exit', resolve);
    c.kill('SIGTERM');
  })));
  // The browser's helper processes may still be closing their files.
  for (let attempt = 0; attempt < 20; ++attempt) {
    try {
      fs.rmSync(work, { recursive: true, force: true });
      break;
    } catch {
      await new Promise((resolve) => setTimeout(resolve, 250));
    }
  }
  process.exit(code);
}
process.on('uncaughtException', (e) => { console.error(e); finish(1); });
process.on('unhandledRejection', (e) => { console.error(e); finish(1); });
setTimeout(() => { console.error('page test: timed out'); finish(1); }, 600000).unref();

// A child whose output line matching `pattern` gives its address.
function startChild(command, args, pattern) {
  return new Promise((resolve, reject) => {
    const child = spawn(command, args, { stdio: ['ignore', 'pipe', 'pipe'] });
    children.push(child);
    let seen = '';
    const look = (data) => {
      seen += data;
      const m = seen.match(pattern);
      if (m) resolve(m[1]);
    };
    child.stdout.on('data', look);
    child.stderr.on('data', look);
    child.once('exit', (code) => reject(new Error(`${command} ended (${code}): ${seen}`)));
  });
}

const port = await startChild('python3', ['-u', '-m', 'http.server', '0', '--bind', '127.0.0.1',
  '--directory', webDir], /port (\d+)/);
const browserWs = await startChild('chromium', ['--headless', '--no-sandbox', '--disable-gpu',
  '--remote-debugging-port=0', `--user-data-dir=${path.join(work, 'profile')}`,
  '--window-size=1366,768', 'about:blank'], /DevTools listening on (ws:\S+)/);
const devtools = new URL(browserWs);
const targets = await (await fetch(`http://${devtools.host}/json/list`)).json();
const socket = new WebSocket(targets.find((t) => t.type === 'page').webSocketDebuggerUrl);
await new Promise((resolve) => socket.addEventListener('open', resolve));
closeBrowser = async () => {
  closeBrowser = async () => {};
  const browser = new WebSocket(browserWs);
  await new Promise((resolve) => browser.addEventListener('open', resolve));
  browser.send(JSON.stringify({ id: 1, method: 'Browser.close' }));
  await new Promise((resolve) => setTimeout(resolve, 500));
};

let nextId = 0;
const waiting = new Map();
const consoleErrors = [];
socket.addEventListener('message', (event) => {
  const m = JSON.parse(event.data);
  if (m.id && waiting.has(m.id)) {
    const { resolve, reject } = waiting.get(m.id);
    waiting.delete(m.id);
    if (m.error) reject(new Error(m.error.message));
    else resolve(m.result);
  } else if (m.method === 'Runtime.exceptionThrown') {
    consoleErrors.push(m.params.exceptionDetails.exception?.description || m.params.exceptionDetails.text);
  } else if (m.method === 'Runtime.consoleAPICalled' && m.params.type === 'error') {
    consoleErrors.push(m.params.args.map((a) => a.value ?? a.description).join(' '));
  }
});
const send = (method, params = {}) => new Promise((resolve, reject) => {
  const id = ++nextId;
  waiting.set(id, { resolve, reject });
  socket.send(JSON.stringify({ id, method, params }));
});
async function evaluate(expression) {
  const r = await send('Runtime.evaluate', { expression, awaitPromise: true, returnByValue: true });
  if (r.exceptionDetails) throw new Error(`${expression}: ${r.exceptionDetails.exception?.description}`);
  return r.result.value;
}
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
async function waitFor(expression, what, seconds = 120) {
  for (let t = 0; t < seconds * 10; ++t) {
    // While the page is still loading the expression may not yet find what it looks for.
    const value = await evaluate(expression).catch(() => null);
    if (value) return value;
    await sleep(100);
  }
  throw new Error(`waited ${seconds} s for ${what}; the page says "${await status()}"; ${consoleErrors.join('; ')}`);
}
async function shot(name) {
  const { data } = await send('Page.captureScreenshot', { format: 'png' });
  fs.writeFileSync(path.join(shotDir, name), Buffer.from(data, 'base64'));
}
const click = (id) => evaluate(`document.getElementById(${JSON.stringify(id)}).click()`);
const changes = () => evaluate('Number(document.body.dataset.changes || 0)');
async function afterChange(action) {
  const before = await changes();
  await action();
  await waitFor(`Number(document.body.dataset.changes || 0) > ${before}`, 'the page to take the change');
}
const status = () => evaluate("document.getElementById('status').textContent");

await send('Runtime.enable');
await send('Page.enable');
await send('Emulation.setDeviceMetricsOverride', { width: 1366, height: 768, deviceScaleFactor: 1, mobile: false });
await send('Page.navigate', { url: `http://127.0.0.1:${port}/` });
await waitFor("document.getElementById('status').textContent.startsWith('Choose')", 'the simulator to load', 60);

// --- The double-barrier example: its first case against zelmora-cli.
await evaluate("document.getElementById('example').value = 'double-barrier.prj'");
await afterChange(() => click('open-example'));
check((await status()).includes('double-barrier'), `the example opens: "${await status()}"`);
await sleep(300);
// Painted from the drawing routine's calls: the box, the potential in red, the density in blue.
const structureCalls = await evaluate('painted.structure');
check(/^C\n/.test(structureCalls) && structureCalls.includes('P 255 0 0') && structureCalls.includes('P 0 0 255') &&
  (structureCalls.match(/\nL /g) || []).length > 100, 'the Entire Structure graph is drawn on the page');
await shot('idle.png');
await click('run');
await waitFor("document.body.dataset.phase !== 'idle'", 'the run to start');
await waitFor("!!document.querySelector('[data-series=\"double-barrier1.zel\"]')", 'case 1 to end', 400);
await waitFor("document.body.dataset.phase === 'finished'", 'the run to end', 400);
await evaluate("document.getElementById('series').scrollIntoView()");
await shot('after-case.png');
const series = await evaluate(`Promise.all([...document.querySelectorAll('[data-series]')]
  .map(async (a) => [a.dataset.series, await (await fetch(a.href)).text()]))`);
const cliOut = path.join(work, 'cli');
execFileSync(cli, ['run', path.join(root, 'examples/double-barrier.prj'), '--out', cliOut, '--cases', '1-1', '--quiet']);
for (const name of ['double-barrier.zel', 'double-barrier1.zel']) {
  const page = series.find(([n]) => n === name);
  const expected = fs.readFileSync(path.join(cliOut, name), 'utf8');
  check(page !== undefined && page[1] === expected,
    `${name} offered by the page equals zelmora-cli run's (${expected.length} bytes)`);
}

// --- One barrier laid out through the form, against zelmora-cli new.
await afterChange(() => click('new-project'));
await evaluate("document.getElementById('layout').value = '0'; document.getElementById('layout-count').value = '1'");
await afterChange(() => click('lay-out'));
const formRows = await evaluate(`[...document.querySelectorAll('#regions tbody tr')]
  .map((tr) => [...tr.querySelectorAll('input')].map((i) => Number(i.value)))`);
const cliProject = path.join(work, 'Untitled.prj');
execFileSync(cli, ['new', 'square-barrier:1', cliProject]);
const cliText = fs.readFileSync(cliProject, 'utf8');
// The region table of the file: the rows after the "region z V(eV) m" heading.
const lines = cliText.split(/\r?\n/);
const heading = lines.findIndex((l) => /^region\s+z\s+V\(eV\)\s+m/.test(l));
const fileRows = [];
let row = heading + 1;
while (row < lines.length && !/^\d/.test(lines[row])) ++row;
for (; row < lines.length && /^\d/.test(lines[row]); ++row) {
  fileRows.push(lines[row].trim().split(/\s+/).slice(1).map(Number));
}
check(heading > 0 && fileRows.length === 5, `zelmora-cli new lays out 5 regions (${fileRows.length})`);
check(JSON.stringify(formRows) === JSON.stringify(fileRows),
  `the form's region table equals the desktop's layout: ${JSON.stringify(formRows)}`);
await evaluate("window.zelmoraProject = null");
await click('save-project');
const saved = await waitFor('window.zelmoraProject', 'the saved project');
const firstDifference = cliText.split('\n').findIndex((l, i) => l !== saved.text.split('\n')[i]);
check(saved.name === 'Untitled.prj' && saved.text === cliText, 'Save project gives the file zelmora-cli new writes' +
  (firstDifference < 0 ? '' : ` (${saved.name}; line ${firstDifference + 1} is ${JSON.stringify(saved.text.split('\n')[firstDifference])})`));

// --- The laid-out barrier running (5138 points) with the packet of 0.05 eV set through the
// form: frames per second, then the step alone.
await evaluate(`for (const [id, v] of [['e-start', '0.05'], ['e-stop', '0.05']]) document.getElementById(id).value = v`);
await afterChange(() => click('apply-packet'));
// A time step short enough for a case of some hundred thousand steps: it runs for seconds.
await evaluate("document.getElementById('dt').value = '0.01'");
await afterChange(() => click('apply-resolution'));
await click('run');
await waitFor("document.body.dataset.phase === 'running'", 'the run to start');
await sleep(1500);
const fps = await evaluate('window.zelmoraFps()');
const points = await evaluate('Number(window.zelmoraSettings.points)');
await shot('running.png');
check(await evaluate("document.body.dataset.phase === 'running'"), 'the run of the laid-out barrier is still running');
await afterChange(() => click('quit'));
check(await evaluate("document.body.dataset.phase === 'idle' && document.getElementById('quit').disabled"),
  'Quit ends the run');
check(await evaluate("document.querySelectorAll('[data-series]').length === 0"),
  'the case Quit ended offers no series file');
await evaluate("window.zelmoraBench = null; worker.postMessage({ op: 'bench', count: 500 })");
const bench = await waitFor('window.zelmoraBench', 'the step benchmark');
check(bench.msPerStep > 0, 'the step benchmark ran');

// --- A damaged project: the reader's message, as zelmora-cli info gives it.
const damaged = path.join(work, 'damaged.prj');
fs.writeFileSync(damaged, fs.readFileSync(path.join(root, 'examples/double-barrier.prj'), 'utf8').replace('region\t\t7', 'region\t\tseven'));
let cliMessage = '';
try {
  execFileSync(cli, ['info', damaged], { stdio: ['ignore', 'pipe', 'pipe'] });
} catch (e) {
  cliMessage = e.stderr.toString().trim().replace(/^zelmora-cli: /, '');
}
const { root: dom } = await send('DOM.getDocument');
const { nodeId } = await send('DOM.querySelector', { nodeId: dom.nodeId, selector: '#file' });
await afterChange(() => send('DOM.setFileInputFiles', { nodeId, files: [damaged] }));
const pageMessage = await status();
check(cliMessage !== '' && pageMessage === cliMessage.replaceAll(damaged, '/projects/damaged.prj'),
  `a damaged file is refused with the reader's message: "${pageMessage}"`);

// --- Every control is reached by Tab and has a label.
await afterChange(async () => {
  await evaluate("document.getElementById('example').value = 'single-barrier.prj'");
  await click('open-example');
});
const controls = await evaluate(`[...document.querySelectorAll('button, input, select')]
  .filter((e) => !e.disabled).map((e) => e.id || e.getAttribute('aria-label'))`);
const unlabelled = await evaluate(`[...document.querySelectorAll('input, select')]
  .filter((e) => e.labels.length === 0 && !e.getAttribute('aria-label')).map((e) => e.id)`);
check(unlabelled.length === 0, `every field has a label (${unlabelled.join(', ') || 'none without'})`);
await evaluate('document.activeElement.blur()');
const reached = new Set();
for (let i = 0; i < 2 * controls.length; ++i) {
  await send('Input.dispatchKeyEvent', { type: 'keyDown', key: 'Tab', code: 'Tab', windowsVirtualKeyCode: 9 });
  await send('Input.dispatchKeyEvent', { type: 'keyUp', key: 'Tab', code: 'Tab', windowsVirtualKeyCode: 9 });
  reached.add(await evaluate("document.activeElement.id || document.activeElement.getAttribute('aria-label')"));
}
const missed = controls.filter((c) => !reached.has(c));
check(missed.length === 0, `Tab reaches every control (${controls.length}; missed: ${missed.join(', ') || 'none'})`);

// --- A phone held sideways: nothing wider than the screen.
await send('Emulation.setDeviceMetricsOverride', { width: 844, height: 390, deviceScaleFactor: 2, mobile: true });
await sleep(500);
const overflow = await evaluate('document.documentElement.scrollWidth - window.innerWidth');
check(overflow <= 0, `the page fits a phone in landscape (${overflow} px too wide)`);
await shot('phone-landscape.png');

check(consoleErrors.length === 0, `no script errors (${consoleErrors.join('; ') || 'none'})`);
console.log(`step in the browser: ${bench.msPerStep.toFixed(3)} ms at ${bench.points} points`);
console.log(`frames per second while running: ${fps.toFixed(1)} at ${points} points`);
console.log(`pictures in ${shotDir}`);
finish(failures === 0 ? 0 : 1);
