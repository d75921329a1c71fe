// online.js: the browser build's online scores against the real velmarine-scores: the page served from
// one loopback origin with an online.cfg naming the service on another (so every request is CORS), a
// level played in chromium to its end, accepted by the service with the score the game showed and
// ranked on the high score page; the service worker's cache holds none of the service's answers. Then
// the site without online.cfg (and a stale stored copy of it), and with a bad one: no request leaves
// the site's origin; a service that does not allow the site's origin, or answers too much, is said
// in the log.
// Usage: node online.js SITE_DIR SCORES_SERVER [SCREENSHOT_DIR]
'use strict';
const assert = require('assert');
const fs = require('fs');
const http = require('http');
const net = require('net');
const os = require('os');
const path = require('path');
const { spawn, execFileSync } = require('child_process');
const { chromium } = require('playwright-core');
const e2e = require('./e2e.js');

const siteDir = path.resolve(process.argv[2] || 'build-web/site');
const serverPath = path.resolve(process.argv[3] || 'build/velmarine-scores');
const shotsDir = process.argv[4] ? path.resolve(process.argv[4]) : null;
const levelMs = 300000;

function freePort() {
  return new Promise((resolve, reject) => {
    const probe = net.createServer();
    probe.once('error', reject);
    probe.listen(0, '127.0.0.1', () => {
      const { port } = probe.address();
      probe.close(() => resolve(port));
    });
  });
}

// The service on its own SQLite store in `work`, its clock `offset` seconds ahead (so a level's 300 s
// need not be waited out), calls allowed from the site's origin only. As root it runs as nobody, since
// it refuses to run as root.
async function startService(work, port, origin, offset) {
  const store = path.join(work, 'store');
  fs.mkdirSync(store, { recursive: true, mode: 0o777 });
  fs.chmodSync(store, 0o777);
  const config = path.join(store, 'scores.conf');
  fs.writeFileSync(config, [`listen = 127.0.0.1`, `port = ${port}`, 'database = sqlite',
    `sqlite_path = ${store}/scores.db`, `cors_origins = ${origin}`, `clock_offset_seconds = ${offset}`,
    `access_log = ${store}/access.log`, 'verify_workers = 1', ''].join('\n'));
  const asRoot = process.getuid && process.getuid() === 0;
  const [command, args] = asRoot ?
    ['setpriv', ['--reuid=nobody', `--regid=${execFileSync('id', ['-g', 'nobody']).toString().trim()}`,
      '--clear-groups', serverPath, '--config', config]] :
    [serverPath, ['--config', config]];
  const child = spawn(command, args, { cwd: store, stdio: ['ignore', 'ignore', 'pipe'] });
  let errors = '';
  child.stderr.on('data', (d) => { errors += d; });
  const url = `http://127.0.0.1:${port}`;
  for (let i = 0; i < 200; i++) {
    if (child.exitCode !== null) throw new Error('the service did not start: ' + errors);
    try {
      if ((await fetch(url + '/v1/health')).ok) return { child, url };
    } catch (e) { /* not listening yet */ }
    await new Promise((r) => setTimeout(r, 50));
  }
  child.kill('SIGKILL');
  throw new Error('the service did not answer its health check: ' + errors);
}

function stopService(service) {
  return new Promise((resolve) => {
    if (service.child.exitCode !== null) { resolve(); return; }
    service.child.on('exit', resolve);
    service.child.kill('SIGTERM');
  });
}

// Every request of the page and its service worker's cache, by origin.
function watchRequests(context) {
  const seen = [];
  context.on('request', (r) => seen.push({ url: r.url(), method: r.method() }));
  return seen;
}

function otherOrigins(seen, siteOrigin) {
  return seen.filter((r) => new URL(r.url).origin !== siteOrigin).map((r) => r.method + ' ' + r.url);
}

function cachedUrls(page) {
  return page.evaluate(async () => {
    const urls = [];
    for (const k of await caches.keys()) for (const r of await (await caches.open(k)).keys()) urls.push(r.url);
    return urls;
  });
}

function stateFile(page, name) {
  return page.evaluate((n) => {
    const p = '/state/Data/' + n;
    return Module.FS.analyzePath(p).exists ? Module.FS.readFile(p, { encoding: 'utf8' }) : null;
  }, name);
}

function storedNames(page) {
  return page.evaluate(() => {
    const names = [];
    for (let i = 0; i < localStorage.length; i++) names.push(localStorage.key(i));
    return names.filter((k) => k.startsWith('velmarine:')).map((k) => k.substring(k.lastIndexOf('/') + 1)).sort();
  });
}

// The console's lines of the context's pages (the game's log among them) from now on.
function consoleLines(context) {
  const lines = [];
  context.on('console', (m) => lines.push(m.text()));
  return lines;
}

async function waitLine(lines, pattern, what, ms = 20000) {
  for (const end = Date.now() + ms; Date.now() < end;) {
    const hit = lines.find((l) => pattern.test(l));
    if (hit) return hit;
    await new Promise((r) => setTimeout(r, 100));
  }
  throw new Error('no ' + what + ' in the log:\n' + lines.join('\n'));
}

// The page's frames on the test's own clock: once held, frames are run on demand, one callback of
// requestAnimationFrame each 1/60 s of page time, as fast as the game draws them; let go, the page's
// clock goes on from there in real time. (Playwright's page.clock waits about 4 ms of real time between
// two timers, which makes a 300 s level last 80 s.)
function frameStepper() {
  const realNow = performance.now.bind(performance);
  const realFrame = window.requestAnimationFrame.bind(window);
  let ahead = 0, held = false, now = 0, waiting = [];
  performance.now = () => (held ? now : realNow() + ahead);
  window.requestAnimationFrame = (f) => {
    if (!held) return realFrame((t) => f(t + ahead));
    waiting.push(f);
    return 0;
  };
  window.vmFrames = {
    hold() { now = realNow() + ahead; held = true; },
    holding() { return waiting.length > 0; },  // the frame asked for before the hold has come
    run(n) {
      for (let i = 0; i < n; i++) {
        now += 1000 / 60;
        const due = waiting;
        waiting = [];
        due.forEach((f) => f(now));
      }
    },
    release() {
      ahead = now - realNow();
      held = false;
      const due = waiting;
      waiting = [];
      due.forEach((f) => window.requestAnimationFrame(f));
    },
  };
}

// The level's 300 s run out frame by frame, until the level has ended.
async function playOut(page) {
  await page.evaluate(() => vmFrames.hold());
  await page.waitForFunction(() => vmFrames.holding(), null, { polling: 50 });
  for (let frames = 0; frames < (levelMs + 30000) * 60 / 1000; frames += 600) {
    await page.evaluate(() => vmFrames.run(600));
    if (await page.evaluate(() => Module.vmScene()) !== 'STD_GAMEPLAY') break;
  }
  await page.evaluate(() => vmFrames.release());
  assert.notStrictEqual(await page.evaluate(() => Module.vmScene()), 'STD_GAMEPLAY', 'the level did not end');
}

// One visit with online.cfg on the site: the level played and sent, the rank on the page.
async function onlineVisit(context, site, service, siteOrigin, work) {
  const seen = watchRequests(context);
  const answers = [];
  context.on('response', (r) => {
    if (new URL(r.url()).origin === service.url) answers.push({ url: r.url(), status: r.status(), headers: r.headers() });
  });
  const lines = consoleLines(context);
  const page = await e2e.openGame(context, site);
  await e2e.playToLevel(page);
  await e2e.enterLevel(page);
  // A stage at start-up, and its replacement once the level took it.
  for (const end = Date.now() + 15000; answers.filter((a) => /\/v1\/stages$/.test(a.url)).length < 2;) {
    assert(Date.now() < end, 'no two stages from the service: ' + JSON.stringify(answers));
    await page.waitForTimeout(100);
  }
  // One group picked, so the score the service replays is more than the board's.
  const pair = e2e.findPair(await e2e.canvasPixels(page));
  if (pair) await e2e.tapTwice(page, 12 + pair[0] * 24 + 12, 52 + pair[1] * 24 + 12);
  // The service's clock moved past the level (the same store and port), so the level does not come
  // too soon for it.
  await stopService(service);
  Object.assign(service, await startService(work, Number(new URL(service.url).port), siteOrigin, 400));

  e2e.step('the level played out');
  const started = Date.now();
  await playOut(page);
  const playedMs = Date.now() - started;
  const finished = await waitLine(lines, /level finished with score \d+, in the outbox/, 'finished level');
  const score = Number(/score (\d+)/.exec(finished)[1]);
  // The line the high score page puts on top (the scene tests check the page shows it).
  await waitLine(lines, /level accepted, World #1 of 1, today #1/, 'accepted level');
  // A score that makes the table asks for a name first.
  await page.waitForTimeout(1500);
  if (await page.evaluate(() => Module.vmScene()) === 'STD_EDITNAME') {
    await page.keyboard.type('WEB');
    await page.keyboard.press('Enter');
  }
  // The level's place in the world heads the page, on this visit and the next one from the menu.
  await e2e.waitScene(page, 'STD_HIGHSCORE');
  const afterLevel = await page.locator('#screen').screenshot();
  await page.waitForTimeout(1000);
  await page.keyboard.press('Escape');
  await e2e.waitScene(page, 'STD_MAINMENU');
  await page.waitForTimeout(1500);
  await page.keyboard.press('ArrowDown');
  await page.keyboard.press('Enter');
  await e2e.waitScene(page, 'STD_HIGHSCORE');
  await page.waitForTimeout(3000);
  const visit = await page.locator('#screen').screenshot();
  if (shotsDir) {
    fs.writeFileSync(path.join(shotsDir, 'web-online-level.png'), afterLevel);
    fs.writeFileSync(path.join(shotsDir, 'web-online-visit.png'), visit);
  }

  // The service holds the score the game showed, sent from the page's origin through CORS.
  const top = await (await fetch(service.url + '/v1/boards/1/top')).json();
  assert(JSON.stringify(top).includes(`"score":${score}`), 'the board lacks ' + score + ': ' + JSON.stringify(top));
  const posts = answers.filter((a) => /\/v1\/scores$/.test(a.url));
  assert(posts.length >= 1 && posts.every((a) => a.headers['access-control-allow-origin'] === siteOrigin),
    'the answers to the page: ' + JSON.stringify(answers));
  const log = fs.readFileSync(path.join(work, 'store', 'access.log'), 'utf8').trim().split('\n').map(JSON.parse);
  const preflights = log.filter((l) => l.method === 'OPTIONS');
  assert(preflights.length >= 1 && preflights.every((l) => l.status === 204), 'no preflight: ' + JSON.stringify(log));
  assert(log.some((l) => l.method === 'POST' && l.path === '/v1/scores' && l.status < 300), JSON.stringify(log));

  // The outbox is empty again; the player file and the outbox are stored, the online file is not.
  assert.strictEqual((await stateFile(page, 'OnlineOutbox.dat')).trim().split('\n').length, 1, 'the outbox kept the level');
  const stored = await storedNames(page);
  for (const kept of ['OnlineOutbox.dat', 'OnlinePlayer.dat']) assert(stored.includes(kept), 'not stored: ' + kept);
  assert(!stored.includes('Online.cfg'), 'the online file is in the storage: ' + stored);
  // The service worker, in control now, keeps the site's online.cfg (for a visit without network) and
  // nothing of the service's.
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 15000 });
  await page.evaluate(() => fetch('online.cfg').then((r) => r.text()));
  const cached = await cachedUrls(page);
  assert(cached.some((u) => u === siteOrigin + '/online.cfg'), 'online.cfg not cached: ' + cached);
  assert(!cached.some((u) => new URL(u).origin !== siteOrigin), 'the cache holds another origin\'s answer: ' + cached);
  assert(seen.some((r) => r.url.startsWith(service.url)), 'no request reached the service');
  await page.close({ runBeforeUnload: true });
  return { score, playedMs, requests: answers.length, preflights: preflights.length };
}

// A visit to the site as it stands now: no request to any origin but the site's, and no online file.
async function offlineVisit(context, site, siteOrigin, before) {
  const seen = watchRequests(context);
  const lines = consoleLines(context);
  const page = await e2e.openGame(context, site);
  if (before) await before(page);
  await e2e.playToLevel(page);
  const others = otherOrigins(seen, siteOrigin);
  assert.deepStrictEqual(others, [], 'requests to other origins');
  const config = await stateFile(page, 'Online.cfg');
  const stored = await storedNames(page);
  const cached = await cachedUrls(page);
  assert(!cached.some((u) => new URL(u).origin !== siteOrigin), 'the cache holds another origin\'s answer: ' + cached);
  await page.close({ runBeforeUnload: true });
  return { lines, config, stored, cached };
}

// A service that answers wrongly for a browser: without the CORS headers (as one that does not list
// the site's origin), or with more than the client takes.
function wrongService() {
  let huge = false;
  const server = http.createServer((req, res) => {
    const cors = huge ? { 'Access-Control-Allow-Origin': req.headers.origin || '*',
      'Access-Control-Allow-Headers': 'Authorization, Content-Type', 'Access-Control-Allow-Methods': 'GET, POST, PATCH' } : {};
    if (req.method === 'OPTIONS') { res.writeHead(204, cors); res.end(); return; }
    res.writeHead(200, { 'Content-Type': 'application/json', ...cors });
    if (!huge) { res.end('{}'); return; }
    const chunk = Buffer.alloc(64 * 1024, 32);
    for (let i = 0; i < 40; i++) res.write(chunk);  // 2.5 MiB, no length said beforehand
    res.end();
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve({
    server, url: `http://127.0.0.1:${server.address().port}`, setHuge(on) { huge = on; } })));
}

// A visit whose first request to the service fails as `pattern` says; the game goes on playing.
async function failingVisit(context, site, pattern, what) {
  const lines = consoleLines(context);
  const page = await e2e.openGame(context, site);
  await waitLine(lines, pattern, what);
  await e2e.playToLevel(page);
  await page.close({ runBeforeUnload: true });
}

async function main() {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'velmarine-online-'));
  fs.chmodSync(work, 0o755);
  const siteCopy = path.join(work, 'site');
  fs.mkdirSync(siteCopy);
  for (const f of e2e.siteFiles) fs.copyFileSync(path.join(siteDir, f), path.join(siteCopy, f));
  const servicePort = await freePort();
  const { server, url: site } = await e2e.startServer(siteCopy);
  const siteOrigin = new URL(site).origin;
  const onlineFile = path.join(siteCopy, 'online.cfg');
  fs.writeFileSync(onlineFile, `# the test service\naddress = http://127.0.0.1:${servicePort}\n`);
  const service = await startService(work, servicePort, siteOrigin, 0);
  const browser = await chromium.launch({ executablePath: e2e.chromiumPath, args: ['--no-sandbox'] });
  const figures = {};
  try {
    const context = await browser.newContext({ viewport: { width: 390, height: 760 } });
    await context.addInitScript(frameStepper);
    e2e.step('online: a level sent from ' + siteOrigin + ' to ' + service.url);
    Object.assign(figures, await onlineVisit(context, site, service, siteOrigin, work));

    e2e.step('online: the site without online.cfg, a stale stored copy of it');
    fs.unlinkSync(onlineFile);
    const stale = 'velmarine:/state/Data/Online.cfg';
    const gone = await offlineVisit(context, site, siteOrigin, async (page) => {
      await page.evaluate((k) => localStorage.setItem(k, 'address = http://127.0.0.1:9\n'), stale);
      await page.reload();
      await page.waitForFunction(() => window.Module && Module.vmStats && Module.vmStats().frames.count > 0);
    });
    assert.strictEqual(gone.config, null, 'an online file without online.cfg on the site');
    assert(!gone.stored.includes('Online.cfg'), 'the stale stored copy stays: ' + gone.stored);
    assert(!gone.cached.some((u) => u.endsWith('/online.cfg')), 'the removed online.cfg stays cached');
    assert(!gone.lines.some((l) => /Online scores on/.test(l)), 'online without online.cfg');

    e2e.step('online: a bad online.cfg');
    fs.writeFileSync(onlineFile, `address = ftp://127.0.0.1:${servicePort}\n`);
    const bad = await offlineVisit(context, site, siteOrigin);
    assert(bad.lines.some((l) => /Online scores off: .*line 1: /.test(l)), 'the bad line not said: ' + bad.lines.join('\n'));

    e2e.step('online: a service that does not allow the site, one that answers too much');
    const wrong = await wrongService();
    try {
      fs.writeFileSync(onlineFile, `address = ${wrong.url}\n`);
      await failingVisit(context, site, /cannot be reached \(no answer: .*not allowed by the service\)/, 'CORS refusal');
      wrong.setHuge(true);
      await failingVisit(context, site, /cannot be reached \(the answer is over 1 MiB\)/, 'answer cut off');
    } finally {
      wrong.server.close();
    }
    await context.close();

    // A site that never answers for online.cfg still starts the game, offline, after the page's wait.
    e2e.step('online: online.cfg never answered');
    const held = await browser.newContext({ viewport: { width: 390, height: 760 }, serviceWorkers: 'block' });
    await held.addInitScript(frameStepper);
    await held.route('**/online.cfg', () => {});  // neither answered nor refused
    const heldLines = consoleLines(held);
    const heldPage = await e2e.openGame(held, site);
    await e2e.playToLevel(heldPage);
    assert(!heldLines.some((l) => /Online scores on/.test(l)), 'online without an answer for online.cfg');
    await held.close();
  } finally {
    await browser.close();
    await e2e.stopServer(server);
    await stopService(service);
    fs.rmSync(work, { recursive: true, force: true });
  }
  console.log('web online e2e passed: ' + JSON.stringify(figures));
}

main().catch((e) => { console.error(e); process.exit(1); });
