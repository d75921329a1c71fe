// e2e.js: the browser build played in Debian's chromium through playwright-core: the site folder and
// its compressed serving, the screen's size on phone and laptop screens and under zoom, the download's
// progress and failures, a level picked into by touch, focus and pausing, the page's buttons by key,
// the storage full, an unfinished level kept across closing, hiding and a crash, Exit and Play again,
// the other-tab notice and Play here on secure and plain origins, the offline start and a new build's
// cache, the audio clock against the buffers played, and the return from the back/forward cache.
// Prints the measured figures.
// Usage: node e2e.js SITE_DIR [--level-seconds N]
'use strict';
const assert = require('assert');
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const { spawn } = require('child_process');
const { chromium } = require('playwright-core');

const siteDir = path.resolve(process.argv[2] || 'build-web/site');
const levelArg = process.argv.indexOf('--level-seconds');
const levelSeconds = levelArg > 0 ? Number(process.argv[levelArg + 1]) : 0;
const chromiumPath = process.env.CHROMIUM || '/usr/bin/chromium';
const siteFiles = ['favicon.png', 'icon-180.png', 'icon-192.png', 'icon-512.png', 'index.html',
  'manifest.webmanifest', 'shell.js', 'sw.js', 'velmarine.data', 'velmarine.js', 'velmarine.wasm'];

function startServer(dir = siteDir) {
  return new Promise((resolve, reject) => {
    const server = spawn('python3', [path.join(__dirname, '..', 'serve.py'), dir, '0']);
    server.stdout.on('data', (d) => {
      const m = /http:\/\/127\.0\.0\.1:(\d+)\//.exec(String(d));
      if (m) resolve({ server, url: m[0] });
    });
    server.on('exit', (code) => reject(new Error('the server ended: ' + code)));
  });
}

function stopServer(server) {
  return new Promise((resolve) => {
    server.removeAllListeners('exit');
    server.on('exit', resolve);
    server.kill();
  });
}

function get(url, headers) {
  return new Promise((resolve, reject) => {
    http.get(url, { headers }, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => resolve({ headers: res.headers, body: Buffer.concat(chunks) }));
    }).on('error', reject);
  });
}

// A phone: its viewport in CSS pixels at its usual device pixel ratio, with touch.
function phone(width, height, dpr) {
  return { viewport: { width, height }, deviceScaleFactor: dpr, isMobile: true, hasTouch: true };
}

async function openGame(context, url) {
  const page = await context.newPage();
  page.on('pageerror', (e) => { throw new Error('page error: ' + e.message); });
  if (process.env.E2E_CONSOLE) page.on('console', (m) => console.log('console: ' + m.text()));
  const started = Date.now();
  await page.goto(url);
  await page.waitForFunction(() => window.Module && Module.vmStats && Module.vmStats().frames.count > 0);
  page.firstFrameMs = Date.now() - started;
  return page;
}

async function waitScene(page, name, timeout = 15000) {
  await page.waitForFunction((n) => Module.vmScene() === n, name, { timeout });
}

// A tap at a point of the game's 240 x 320 screen, whatever the page's scale: a touch on a touch
// screen, the mouse elsewhere.
async function tap(page, x, y) {
  const box = await page.locator('#screen').boundingBox();
  const px = box.x + (x + 0.5) * box.width / 240;
  const py = box.y + (y + 0.5) * box.height / 320;
  if (page.context().vmTouch) {
    await page.touchscreen.tap(px, py);
  } else {
    await page.mouse.move(px, py);
    await page.mouse.down();
    await page.waitForTimeout(60);
    await page.mouse.up();
  }
  await page.waitForTimeout(60);
}

async function tapTwice(page, x, y) {
  await tap(page, x, y);
  await page.waitForTimeout(300);
  await tap(page, x, y);
}

function canvasPixels(page) {
  return page.evaluate(() => {
    const c = document.getElementById('screen');
    return Array.from(c.getContext('2d').getImageData(0, 0, c.width, c.height).data);
  });
}

// The canvas's picture once it passes the check, or null after five seconds.
async function pictureWhere(page, check) {
  for (const end = Date.now() + 5000; Date.now() < end;) {
    const pixels = await canvasPixels(page);
    if (check(pixels)) return pixels;
    await page.waitForTimeout(100);
  }
  return null;
}

// Whether cell (column, row) of picture a differs from cell (column2, row2) of picture b (by default the
// same cell) inside `inset` pixels from the cell's edges.
function cellDiffers(a, b, column, row, column2 = column, row2 = row, inset = 2) {
  for (let y = inset; y < 24 - inset; y++) {
    for (let x = inset; x < 24 - inset; x++) {
      const i = ((52 + row * 24 + y) * 240 + 12 + column * 24 + x) * 4;
      const j = ((52 + row2 * 24 + y) * 240 + 12 + column2 * 24 + x) * 4;
      if (a[i] !== b[j] || a[i + 1] !== b[j + 1] || a[i + 2] !== b[j + 2]) return true;
    }
  }
  return false;
}

// Two neighbouring cells of one colour: every colour has its own stone picture, so the cells' middles
// match pixel for pixel (the sea shows between a stone's points).
function findPair(pixels) {
  const same = (c1, r1, c2, r2) => !cellDiffers(pixels, pixels, c1, r1, c2, r2, 8);
  for (let r = 0; r < 10; r++) {
    for (let c = 0; c < 9; c++) {
      if (c + 1 < 9 && same(c, r, c + 1, r)) return [c, r, c + 1, r];
      if (r + 1 < 10 && same(c, r, c, r + 1)) return [c, r, c, r + 1];
    }
  }
  return null;
}

// The screen's box and the page's parts, in CSS pixels.
function measure(page) {
  return page.evaluate(() => {
    const box = (e) => { const r = e.getBoundingClientRect(); return { l: r.left, t: r.top, r: r.right, b: r.bottom }; };
    const shown = (e) => e.offsetParent !== null && getComputedStyle(e).visibility !== 'hidden';
    const stage = document.getElementById('stage');
    return {
      w: innerWidth, h: innerHeight, dpr: devicePixelRatio, stage: box(stage),
      scrollW: document.documentElement.scrollWidth, scrollH: document.documentElement.scrollHeight,
      mode: document.getElementById('game').className,
      parts: ['title', 'bar'].map((id) => document.getElementById(id)).filter(shown).map(box),
      rendering: getComputedStyle(document.getElementById('screen')).imageRendering,
      touch: getComputedStyle(stage).touchAction,
    };
  });
}

// Whole device pixels per game pixel, inside the page, no scroll bars, the title and controls clear of
// the screen unless folded over the page's corner; the screen's share of the side that limits it.
function checkLayout(m, label) {
  const s = m.stage, w = s.r - s.l, h = s.b - s.t;
  const near = (v) => Math.abs(v - Math.round(v)) < 0.02;
  const steps = w * m.dpr / 240;
  assert(near(steps) && steps >= 0.98 && Math.abs(h * m.dpr / 320 - steps) < 0.02, label + ': not whole device pixels: ' + w + ' x ' + h);
  assert(near(s.l * m.dpr) && near(s.t * m.dpr), label + ': the screen sits between device pixels: ' + JSON.stringify(s));
  assert(s.l >= -0.01 && s.t >= -0.01 && s.r <= m.w + 0.01 && s.b <= m.h + 0.01, label + ': off the page: ' + JSON.stringify(m));
  assert(m.scrollW <= m.w && m.scrollH <= m.h, label + ': scroll bars: ' + JSON.stringify(m));
  if (m.mode !== 'bare') {
    for (const p of m.parts) {
      const clear = p.b <= s.t + 0.5 || p.t >= s.b - 0.5 || p.r <= s.l + 0.5 || p.l >= s.r - 0.5;
      assert(clear, label + ': the page covers the screen: ' + JSON.stringify(m));
    }
  }
  assert.strictEqual(m.rendering, 'pixelated');
  assert.strictEqual(m.touch, 'none');
  const widthLimits = m.w / 240 <= m.h / 320;
  return Math.round((widthLimits ? w / m.w : h / m.h) * 1000) / 10;
}

// Item by item: the phones at their usual ratios in both orientations, two laptops, and zoom.
async function checkScreens(browser, url, figures) {
  const phones = [[360, 800, 3], [390, 844, 3], [412, 915, 2.625], [430, 932, 3]];
  figures.share = {};
  for (const [w, h, dpr] of phones) {
    for (const [vw, vh] of [[w, h], [h, w]]) {
      const context = await browser.newContext(phone(vw, vh, dpr));
      const page = await openGame(context, url);
      const label = vw + 'x' + vh + '@' + dpr;
      const share = checkLayout(await measure(page), label);
      figures.share[label] = share + ' %';
      assert(share >= 75, label + ': the screen spans ' + share + ' % of the side that limits it');
      await context.close();
    }
  }
  // Laptops, and browser zoom (fewer CSS pixels at a higher ratio): never a smaller screen.
  const deviceWidth = async (viewport, dpr, label) => {
    const context = await browser.newContext({ viewport, deviceScaleFactor: dpr });
    const page = await openGame(context, url);
    const m = await measure(page);
    const share = checkLayout(m, label);
    await context.close();
    return { device: (m.stage.r - m.stage.l) * m.dpr, share };
  };
  for (const [w, h] of [[1366, 657], [1280, 695]]) {
    const plain = await deviceWidth({ width: w, height: h }, 1, w + 'x' + h);
    figures.share[w + 'x' + h] = plain.share + ' %';
    assert(plain.share >= 75, w + 'x' + h + ': ' + plain.share + ' %');
    for (const zoom of [0.67, 1.25, 2]) {
      const zoomed = await deviceWidth({ width: Math.round(w / zoom), height: Math.round(h / zoom) }, zoom,
        w + 'x' + h + ' at ' + zoom * 100 + ' %');
      assert(Math.round(zoomed.device) >= Math.round(plain.device), 'zoom ' + zoom + ' shrinks the screen: ' + zoomed.device + ' < ' + plain.device);
    }
  }
}

// The site folder holds the page's files only; the server sends them compressed.
async function checkSite(url) {
  assert.deepStrictEqual(fs.readdirSync(siteDir).sort(), siteFiles, 'the site folder');
  for (const name of ['velmarine.wasm', 'velmarine.data', 'index.html']) {
    const got = await get(url + name, { 'Accept-Encoding': 'gzip, deflate, br' });
    assert.strictEqual(got.headers['content-encoding'], 'gzip', name + ' not compressed');
    assert(zlib.gunzipSync(got.body).equals(fs.readFileSync(path.join(siteDir, name))), name + ' compressed wrong');
    assert(got.body.length < fs.statSync(path.join(siteDir, name)).size, name);
  }
  const manifest = JSON.parse((await get(url + 'manifest.webmanifest', {})).body);
  assert(manifest.description && manifest.icons.some((i) => i.sizes === '512x512'), 'manifest: ' + JSON.stringify(manifest));
}

// A slow download shows its progress with the screen at its final size; a blocked file says which
// one failed, and Retry loads the game without a reload; no WebAssembly says so.
async function checkLoading(browser, url) {
  let context = await browser.newContext(phone(390, 844, 3));
  let page = await context.newPage();
  let release;
  const held = new Promise((resolve) => { release = resolve; });
  await page.route('**/velmarine.data', async (route) => { await held; await route.continue(); });
  await page.goto(url);
  await page.waitForFunction(() => document.getElementById('progress').value > 0);
  const during = await measure(page);
  assert(/Loading .* \d+ %/.test(await page.textContent('#cover-text')), 'no progress shown');
  assert(await page.isHidden('#screen'), 'the black screen shows while loading');
  release();
  await page.waitForFunction(() => window.Module && Module.vmStats && Module.vmStats().frames.count > 0);
  assert.deepStrictEqual((await measure(page)).stage, during.stage, 'the screen changed size after loading');
  await context.close();

  for (const name of ['velmarine.wasm', 'velmarine.data', 'velmarine.js']) {
    context = await browser.newContext({ viewport: { width: 800, height: 700 } });
    page = await context.newPage();
    const pattern = '**/' + name;
    await page.route(pattern, (route) => route.abort());
    await page.goto(url);
    await page.waitForSelector('#cover-button:not([hidden])');
    assert(new RegExp('could not be loaded: ' + name.replace('.', '\\.')).test(await page.textContent('#cover-text')),
      name + ': ' + await page.textContent('#cover-text'));
    assert.strictEqual(await page.textContent('#cover-button'), 'Retry');
    await page.evaluate(() => { window.vmMarker = 1; });
    await page.unroute(pattern);
    await page.click('#cover-button');
    await page.waitForFunction(() => window.Module && Module.vmStats && Module.vmStats().frames.count > 0);
    assert.strictEqual(await page.evaluate(() => window.vmMarker), 1, 'Retry reloaded the page');
    await waitScene(page, 'STD_LOAD');
    await context.close();
  }

  context = await browser.newContext();
  await context.addInitScript(() => { delete window.WebAssembly; });
  page = await context.newPage();
  await page.goto(url);
  await page.waitForFunction(() => /cannot run WebAssembly/.test(document.getElementById('cover-text').textContent));
  await context.close();
}

// The page's own buttons, the canvas's role and label, announced notices, zoom allowed.
async function checkAccessibility(page) {
  const a = await page.evaluate(() => ({
    role: document.getElementById('screen').getAttribute('role'),
    label: document.getElementById('screen').getAttribute('aria-label'),
    live: ['cover', 'paused', 'status'].map((id) => document.getElementById(id).getAttribute('aria-live')),
    viewport: document.querySelector('meta[name=viewport]').content,
  }));
  assert(a.role && a.label && a.label.length > 10, 'canvas: ' + JSON.stringify(a));
  assert(a.live.every((v) => v === 'polite' || v === 'assertive'), 'notices: ' + JSON.stringify(a));
  assert(!/user-scalable\s*=\s*(no|0)|maximum-scale/.test(a.viewport), 'zoom forbidden: ' + a.viewport);
}

// Enter and Space on the Full screen button are the button's (the menu stays where it is).
async function checkButtonKeys(page) {
  for (const key of ['Enter', 'Space']) {
    await page.focus('#full');
    await page.keyboard.press(key);
    await page.waitForFunction(() => document.fullscreenElement !== null);
    await page.waitForTimeout(300);
    assert.strictEqual(await page.evaluate(() => Module.vmScene()), 'STD_MAINMENU', key + ' on the button reached the game');
    await page.evaluate(() => document.exitFullscreen());
    await page.waitForFunction(() => document.fullscreenElement === null);
  }
}

// The frames the game has presented so far.
function frames(page) { return page.evaluate(() => Module.vmStats().frames.count); }

async function assertRunning(page, running, label) {
  const before = await frames(page);
  await page.waitForTimeout(400);
  const moved = (await frames(page)) > before + 5;
  assert.strictEqual(moved, running, label + (running ? ': the game stands still' : ': the game runs on'));
  assert.strictEqual(await page.isVisible('#paused'), !running, label + ': the paused sign');
}

// A page button's focus and blur leave the game running; the window's own blur pauses it with a
// sign over the screen, and a click anywhere on the page or a key brings it back.
async function checkFocus(page) {
  await page.focus('#full');
  await page.evaluate(() => document.activeElement.blur());
  await assertRunning(page, true, 'a button lost the focus');
  const blurWindow = () => page.evaluate(() => window.dispatchEvent(new FocusEvent('blur')));
  await blurWindow();
  await assertRunning(page, false, 'the window lost the focus');
  await page.click('#title');
  await assertRunning(page, true, 'a click on the title');
  await blurWindow();
  await assertRunning(page, false, 'the window lost the focus again');
  await page.keyboard.press('Shift');
  await assertRunning(page, true, 'a key');
}

function setHidden(page, hidden) {
  return page.evaluate((h) => {
    Object.defineProperty(document, 'hidden', { value: h, configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
}

// The renderer killed, as a phone's system discards a hidden tab: no pagehide, nothing more runs.
// Every renderer of the browser goes, so this page must be the only one open.
async function crash(browser, page) {
  const session = await browser.newBrowserCDPSession();
  const { processInfo } = await session.send('SystemInfo.getProcessInfo');
  const crashed = page.waitForEvent('crash');
  for (const p of processInfo) if (p.type === 'renderer') process.kill(p.id, 'SIGKILL');
  await crashed;
  await page.close();
  await session.detach();
}

async function playToLevel(page) {
  await waitScene(page, 'STD_TITLE');
  await tap(page, 120, 160);
  await waitScene(page, 'STD_MAINMENU');
  await page.waitForTimeout(1500);
}

async function soundOff(page) {
  await tapTwice(page, 120, 217);
  await waitScene(page, 'STD_OPTION');
  await page.waitForTimeout(1500);
  await tapTwice(page, 120, 173);
  await waitScene(page, 'STD_MAINMENU');
  await page.waitForTimeout(1500);
}

// Every state file the storage holds, by name.
function storedFiles(page) {
  return page.evaluate(() => {
    const files = {};
    for (let i = 0; i < localStorage.length; i++) {
      const k = localStorage.key(i);
      if (k.startsWith('velmarine:')) files[k] = localStorage.getItem(k);
    }
    return files;
  });
}

// The storage full in a level: the level saved as the page hides is refused; the page says so beside
// the screen, every stored copy stays as it was, and the next save that fits clears the line.
async function checkStorageFull(page) {
  const before = await storedFiles(page);
  assert(!('velmarine:/state/Data/Continue.dat' in before), 'a saved level stored while playing one');
  const filled = await page.evaluate(() => {
    let n = 0;
    for (let size = 1 << 20; size >= 1; size >>= 1) {
      for (;;) {
        try { localStorage.setItem('filler' + n, 'x'.repeat(size)); n++; } catch (e) { break; }
      }
    }
    return n;
  });
  assert(filled > 0);
  await setHidden(page, true);
  await setHidden(page, false);
  assert(await page.isVisible('#status'), 'no notice of the storage full');
  assert(/storage is full.*unfinished level/.test(await page.textContent('#status')), await page.textContent('#status'));
  assert.deepStrictEqual(await storedFiles(page), before, 'a stored copy changed');
  const inside = await measure(page);
  const status = await page.locator('#status').boundingBox();
  assert(status.y >= inside.stage.b - 0.5 || status.y + status.height <= inside.stage.t + 0.5 ||
         status.x >= inside.stage.r - 0.5, 'the notice covers the screen');
  await page.evaluate(() => {
    for (let i = localStorage.length - 1; i >= 0; i--) {
      const k = localStorage.key(i);
      if (k.startsWith('filler')) localStorage.removeItem(k);
    }
  });
  await setHidden(page, true);
  await setHidden(page, false);
  assert(await page.isHidden('#status'), 'the notice stays after a save that fitted');
  assert('velmarine:/state/Data/Continue.dat' in await storedFiles(page));
}

async function enterLevel(page) {
  await tap(page, 120, 109);
  await waitScene(page, 'STD_CHOOSELEVEL');
  await page.waitForTimeout(1500);
  const choice = await canvasPixels(page);
  await tap(page, 120, 118);
  await waitScene(page, 'STD_GAMEPLAY');
  await page.waitForTimeout(2500);
  return choice;
}

// After Exit the page offers Play again (the canvas hidden, the title in view), which starts anew.
async function checkExit(page) {
  await tapTwice(page, 120, 289);
  await page.waitForFunction(() => document.getElementById('cover-button').textContent === 'Play again');
  assert(await page.isHidden('#screen'), 'the last frame stays after Exit');
  assert((await page.locator('#title').boundingBox()).y >= 0, 'the title is off the page');
  await page.click('#cover-button');
  await waitScene(page, 'STD_TITLE');
  assert(await page.isVisible('#screen'));
}

// A second tab says the game is open elsewhere (no black box) and offers Play here, which takes the
// game over, saves and all, without a reload; the first tab then says where the game went.
async function checkSecondTab(context, url, first) {
  const second = await context.newPage();
  await second.goto(url);
  await second.waitForSelector('#cover-button:not([hidden])');
  assert(/another tab/.test(await second.textContent('#cover-text')));
  assert.strictEqual(await second.textContent('#cover-button'), 'Play here');
  assert(await second.isHidden('#screen'), 'the second tab shows a black box');
  assert.strictEqual(await second.evaluate(() => Module.vmStats === undefined), true, 'the second tab started a game');
  await second.evaluate(() => { window.vmMarker = 1; });
  await second.click('#cover-button');
  await waitScene(second, 'STD_TITLE');
  assert.strictEqual(await second.evaluate(() => window.vmMarker), 1, 'Play here reloaded the page');
  assert(await second.evaluate(() => Module.FS.analyzePath('/state/Data/Continue.dat').exists), 'the saves stayed behind');
  await first.waitForSelector('#cover-button:not([hidden])');
  assert(/another tab/.test(await first.textContent('#cover-text')));
  return second;
}

// Without the Web Locks API: a second tab waits its turn, closing the first lets the next one play,
// and a crashed tab blocks nobody.
async function checkPlainOrigin(browser, url) {
  const plain = await browser.newContext({ viewport: { width: 390, height: 760 } });
  const insecure = url.replace('127.0.0.1', 'velmarine.test');
  const first = await openGame(plain, insecure);
  assert.strictEqual(await first.evaluate(() => window.isSecureContext), false);
  const other = await plain.newPage();
  await other.goto(insecure);
  await other.waitForSelector('#cover-button:not([hidden])');
  await other.close();
  await first.close({ runBeforeUnload: true });
  const next = await openGame(plain, insecure);
  await waitScene(next, 'STD_TITLE');
  await crash(browser, next);
  const started = Date.now();
  const after = await openGame(plain, insecure);
  await waitScene(after, 'STD_TITLE');
  assert(Date.now() - started < 10000, 'the crashed tab held the game');
  // A mouse picks a menu item with one click, since the highlight follows it; Escape goes back.
  await tap(after, 120, 160);
  await waitScene(after, 'STD_MAINMENU');
  await after.waitForTimeout(1500);
  await tap(after, 120, 217);
  await waitScene(after, 'STD_OPTION', 5000);
  await after.waitForTimeout(1500);
  await after.keyboard.press('Escape');
  await waitScene(after, 'STD_MAINMENU', 5000);
  await plain.close();
}

// A phone hides the page in a level, then discards it without a word: the level is kept. Shown
// again, the level goes on.
async function checkHiddenLevel(browser, url) {
  const context = await browser.newContext(phone(390, 844, 3));
  context.vmTouch = true;
  let page = await openGame(context, url);
  await playToLevel(page);
  await enterLevel(page);
  await setHidden(page, true);
  await setHidden(page, false);
  await assertRunning(page, true, 'shown again');
  assert.strictEqual(await page.evaluate(() => Module.vmScene()), 'STD_GAMEPLAY');
  await setHidden(page, true);
  await crash(browser, page);
  page = await openGame(context, url);
  assert(await page.evaluate(() => Module.FS.analyzePath('/state/Data/Continue.dat').exists), 'the level was lost');
  await context.close();
}

// After one visit the game starts with the server gone and the browser offline; the cache holds the
// site's files only; a new build's service worker replaces the old cache.
async function checkOffline(browser) {
  const copy = fs.mkdtempSync(path.join(os.tmpdir(), 'velmarine-site-'));
  try {
    for (const f of siteFiles) fs.copyFileSync(path.join(siteDir, f), path.join(copy, f));
    fs.writeFileSync(path.join(copy, 'notes.txt'), 'not part of the site');
    let { server, url } = await startServer(copy);
    try {
    const context = await browser.newContext();
    let page = await openGame(context, url);
    const cacheOf = () => page.evaluate(async () => {
      await navigator.serviceWorker.ready;
      const keys = await caches.keys();
      const files = [];
      for (const k of keys) for (const r of await (await caches.open(k)).keys()) files.push(new URL(r.url).pathname.slice(1));
      return { keys, files: files.sort() };
    });
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 15000 });
    await page.evaluate(() => fetch('notes.txt').then((r) => r.text()));
    let cached = await cacheOf();
    assert.strictEqual(cached.keys.length, 1, JSON.stringify(cached));
    assert.deepStrictEqual(cached.files, siteFiles.filter((f) => f !== 'sw.js'), 'cached: ' + cached.files);
    const oldKey = cached.keys[0];

    // A new build: another version in the worker, a changed page.
    const sw = fs.readFileSync(path.join(copy, 'sw.js'), 'utf8');
    fs.writeFileSync(path.join(copy, 'sw.js'), sw.replace(/const version = '[^']*'/, "const version = 'next-build'"));
    const index = fs.readFileSync(path.join(copy, 'index.html'), 'utf8');
    fs.writeFileSync(path.join(copy, 'index.html'), index.replace('<title>', '<title>Next: '));
    await page.reload();
    for (const end = Date.now() + 15000; Date.now() < end;) {
      cached = await cacheOf();
      if (!cached.keys.includes(oldKey)) break;
      await page.waitForTimeout(200);
    }
    assert.deepStrictEqual(cached.keys, ['velmarine-next-build'], 'the old build stays cached');

    await page.close();
    await stopServer(server);
    server = null;
    await context.setOffline(true);
    page = await openGame(context, url);
    assert(/^Next: /.test(await page.title()), 'the offline page is the old build');
    await waitScene(page, 'STD_LOAD');
    await context.close();
    } finally {
      if (server) await stopServer(server);
    }
  } finally {
    fs.rmSync(copy, { recursive: true, force: true });
  }
}

// Each part of the run named as it starts, so a run that stops says where.
function step(name) { console.log('e2e: ' + name); }

async function main() {
  const { server, url } = await startServer();
  // Playwright turns the back/forward cache off by default; the page's return from it is tested here.
  // velmarine.test reaches the same server from an origin that is not secure (no Web Locks API there).
  const browser = await chromium.launch({ executablePath: chromiumPath,
    args: ['--no-sandbox', '--host-resolver-rules=MAP velmarine.test 127.0.0.1'],
    ignoreDefaultArgs: ['--disable-back-forward-cache'] });
  const figures = {};
  try {
    step('the site folder');
    await checkSite(url);
    step('screens');
    await checkScreens(browser, url, figures);
    step('loading');
    await checkLoading(browser, url);

    step('a phone');
    // A phone, by touch; the page asks to keep its storage.
    const context = await browser.newContext(phone(390, 844, 3));
    context.vmTouch = true;
    await context.addInitScript(() => {
      if (navigator.storage && navigator.storage.persist) {
        const ask = navigator.storage.persist.bind(navigator.storage);
        navigator.storage.persist = () => { window.vmPersistAsked = true; return ask(); };
      }
    });
    let page = await openGame(context, url);
    figures.firstFrameMs = page.firstFrameMs;
    await checkAccessibility(page);
    assert.strictEqual(await page.evaluate(() => window.vmPersistAsked), true, 'no persistent storage asked for');

    // A hidden page runs no frame (the browser is told the page is hidden, as when its tab is left).
    await setHidden(page, true);
    await page.waitForTimeout(100);
    const hiddenFrames = await frames(page);
    await page.waitForTimeout(500);
    assert.strictEqual(await frames(page), hiddenFrames, 'frames while hidden');
    await setHidden(page, false);
    await page.waitForFunction((n) => Module.vmStats().frames.count > n + 10, hiddenFrames);
    await playToLevel(page);
    await checkButtonKeys(page);

    // Options: sound off, saved.
    await soundOff(page);

    // Play: the level choice without a saved game, then level 1.
    const freshChoice = await enterLevel(page);

    // A group of two: highlighted by the first tap, picked by the second.
    const before = await canvasPixels(page);
    const pair = findPair(before);
    assert(pair, 'no two neighbouring stones of one colour on the board');
    const [c, r] = pair;
    await tap(page, 12 + c * 24 + 12, 52 + r * 24 + 12);
    const highlighted = await pictureWhere(page, (p) => cellDiffers(before, p, c, r));
    assert(highlighted, 'the first tap drew no highlight');
    await tap(page, 12 + c * 24 + 12, 52 + r * 24 + 12);
    const picked = await pictureWhere(page,
      (p) => cellDiffers(highlighted, p, pair[0], pair[1]) && cellDiffers(highlighted, p, pair[2], pair[3]));
    assert(picked, 'the picked group is still on the board');
    await checkFocus(page);
    await checkStorageFull(page);

    if (levelSeconds > 0) {
      const start = await page.evaluate(() => ({ n: Module.vmStats().frames.count, late: Module.vmStats().frames.late.length }));
      const t0 = Date.now();
      await page.waitForTimeout(levelSeconds * 1000);
      const end = await page.evaluate(() => Module.vmStats().frames);
      figures.levelFps = Math.round((end.count - start.n) * 1000 / (Date.now() - t0) * 10) / 10;
      figures.lateFrames = end.late.slice(start.late).map((f) => Math.round(f.gap) + ' ms');
    }

    // The page closed in the middle of the level: the level and the setting are kept.
    await page.close({ runBeforeUnload: true });
    page = await openGame(context, url);
    const kept = await page.evaluate(() => ({
      sound: Array.from(Module.FS.readFile('/state/Data/Sound.dat')),
      saved: Module.FS.analyzePath('/state/Data/Continue.dat').exists,
    }));
    assert.deepStrictEqual(kept.sound, [0, 0, 0, 0], 'the sound setting was not kept');
    assert(kept.saved, 'the unfinished level was not kept');
    const packWritable = await page.evaluate(() => {
      try { Module.FS.writeFile('/pack/Data/std.gan', 'x'); return true; } catch (e) { return false; }
    });
    assert(!packWritable, 'the pack can be overwritten');
    await playToLevel(page);
    await tap(page, 120, 109);
    await waitScene(page, 'STD_CHOOSELEVEL');
    await page.waitForTimeout(1500);
    const savedChoice = await canvasPixels(page);
    assert.notDeepStrictEqual(savedChoice, freshChoice, 'the level choice offers no saved game');

    const second = await checkSecondTab(context, url, page);
    await page.close({ runBeforeUnload: true });
    await playToLevel(second);
    await checkExit(second);
    await second.close({ runBeforeUnload: true });
    await context.close();

    step('plain origin');
    await checkPlainOrigin(browser, url);
    step('hidden level');
    await checkHiddenLevel(browser, url);
    step('offline');
    await checkOffline(browser);

    step('audio');
    // Audio: 30 s of menu music in a fresh profile (sound on); the buffers played keep up with the clock.
    const quiet = await browser.newContext({ viewport: { width: 390, height: 760 } });
    page = await openGame(quiet, url);
    await waitScene(page, 'STD_TITLE');
    await tap(page, 120, 160);  // the first tap lets the page make sound
    await waitScene(page, 'STD_MAINMENU');
    await page.waitForTimeout(2000);
    const music = (s) => s.devices.reduce((a, d) => (d.finished > a.finished ? d : a), { finished: 0 });
    const a = await page.evaluate(() => Module.vmStats());
    await page.waitForTimeout(30000);
    const b = await page.evaluate(() => Module.vmStats());
    assert.strictEqual(b.audioState, 'running');
    const played = music(b).finished - music(a).finished;
    const clock = b.clock - a.clock;
    figures.audio = { played: played.toFixed(3), clock: clock.toFixed(3) };
    assert(clock > 25 && Math.abs(played - clock) <= 0.02 * clock, 'audio: ' + JSON.stringify(figures.audio));
    figures.menuFps = Math.round((b.frames.count - a.frames.count) / 30 * 10) / 10;

    // Away and back through the back/forward cache: the page's end shut the game down, its return
    // starts it again from the loading scene.
    await page.goto(url + 'velmarine.js');
    await page.goBack({ waitUntil: 'commit' });
    await page.waitForFunction(() => Module.vmRestarts === 1 && Module.vmScene() === 'STD_LOAD', null, { timeout: 10000 });
    await waitScene(page, 'STD_TITLE');
    await quiet.close();
  } finally {
    await browser.close();
    server.kill();
  }
  console.log('web e2e passed: ' + JSON.stringify(figures));
}

// The online test (online.js) plays through the same helpers.
module.exports = { startServer, stopServer, get, openGame, waitScene, tap, tapTwice, canvasPixels, findPair,
  playToLevel, enterLevel, step, chromiumPath, siteFiles };

if (require.main === module) main().catch((e) => { console.error(e); process.exit(1); });
