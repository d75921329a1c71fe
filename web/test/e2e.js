// e2e.js: the browser build played in Debian's chromium through playwright-core: page layout, a level
// picked into, the sound setting and an unfinished level kept across closing the page, the other-tab
// notice on secure and plain origins, the audio clock against the buffers played, and the return from
// the back/forward cache. Prints the measured figures.
// Usage: node e2e.js BUILD_WEB_DIR [--level-seconds N]
'use strict';
const assert = require('assert');
const path = require('path');
const { spawn } = require('child_process');
const { chromium } = require('playwright-core');

const webDir = path.resolve(process.argv[2] || 'build-web');
const levelArg = process.argv.indexOf('--level-seconds');
const levelSeconds = levelArg > 0 ? Number(process.argv[levelArg + 1]) : 0;
const chromiumPath = process.env.CHROMIUM || '/usr/bin/chromium';

function startServer() {
  return new Promise((resolve, reject) => {
    const server = spawn('python3', [path.join(__dirname, '..', 'serve.py'), webDir, '0']);
    server.stdout.on('data', (d) => {
      const m = /http:\/\/127\.0\.0\.1:(\d+)\//.exec(String(d));
      if (m) resolve({ server, url: m[0] });
    });
    server.on('exit', (code) => reject(new Error('the server ended: ' + code)));
  });
}

async function openGame(context, url) {
  const page = await context.newPage();
  page.on('pageerror', (e) => { throw new Error('page error: ' + e.message); });
  const started = Date.now();
  await page.goto(url);
  await page.waitForFunction(() => window.Module && Module.vmStats && Module.vmStats().frames.count > 0);
  page.firstFrameMs = Date.now() - started;
  return page;
}

async function waitScene(page, name, timeout = 15000) {
  await page.waitForFunction((n) => Module.vmScene() === n, name, { timeout });
}

// A tap at a point of the game's 240 x 320 screen, whatever the page's scale.
async function tap(page, x, y) {
  const box = await page.locator('#screen').boundingBox();
  const px = box.x + (x + 0.5) * box.width / 240;
  const py = box.y + (y + 0.5) * box.height / 320;
  await page.mouse.move(px, py);
  await page.mouse.down();
  await page.waitForTimeout(60);
  await page.mouse.up();
  await page.waitForTimeout(60);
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

async function checkLayout(page) {
  const layout = await page.evaluate(() => {
    const c = document.getElementById('screen').getBoundingClientRect();
    const parts = Array.from(document.querySelectorAll('.controls > *')).map((e) => e.getBoundingClientRect().top);
    return {
      scrollW: document.documentElement.scrollWidth, scrollH: document.documentElement.scrollHeight,
      innerW: innerWidth, innerH: innerHeight, left: c.left, right: c.right, width: c.width,
      rendering: getComputedStyle(document.getElementById('screen')).imageRendering,
      touch: getComputedStyle(document.getElementById('game')).touchAction, tops: parts,
    };
  });
  assert(layout.scrollW <= layout.innerW && layout.scrollH <= layout.innerH, 'scroll bars: ' + JSON.stringify(layout));
  assert(Math.abs(layout.left - (layout.innerW - layout.right)) <= 1, 'canvas not centred');
  assert(layout.width % 240 === 0, 'not a whole scale: ' + layout.width);
  assert.strictEqual(layout.rendering, 'pixelated');
  assert.strictEqual(layout.touch, 'none');
  assert(layout.tops.every((t) => Math.abs(t - layout.tops[0]) < 4), 'controls on more than one line');
}

async function playToLevel(page) {
  await waitScene(page, 'STD_TITLE');
  await tap(page, 120, 160);
  await waitScene(page, 'STD_MAINMENU');
  await page.waitForTimeout(1500);
}

async function main() {
  const { server, url } = await startServer();
  // Playwright turns the back/forward cache off by default; the page's return from it is tested here.
  // velmarine.test reaches the same server from an origin that is not secure (no Web Locks API there).
  const browser = await chromium.launch({ executablePath: chromiumPath,
    args: ['--no-sandbox', '--host-resolver-rules=MAP velmarine.test 127.0.0.1'],
    ignoreDefaultArgs: ['--disable-back-forward-cache'] });
  const figures = {};
  try {
    // A phone-sized page.
    const context = await browser.newContext({ viewport: { width: 390, height: 760 }, hasTouch: false });
    let page = await openGame(context, url);
    figures.firstFrameMs = page.firstFrameMs;
    await checkLayout(page);

    // A hidden page runs no frame (the browser is told the page is hidden, as when its tab is left).
    const setHidden = (hidden) => page.evaluate((h) => {
      Object.defineProperty(document, 'hidden', { value: h, configurable: true });
      document.dispatchEvent(new Event('visibilitychange'));
    }, hidden);
    await setHidden(true);
    await page.waitForTimeout(100);
    const hiddenFrames = await page.evaluate(() => Module.vmStats().frames.count);
    await page.waitForTimeout(500);
    assert.strictEqual(await page.evaluate(() => Module.vmStats().frames.count), hiddenFrames, 'frames while hidden');
    await setHidden(false);
    await page.waitForFunction((n) => Module.vmStats().frames.count > n + 10, hiddenFrames);
    await playToLevel(page);

    // Options: sound off, saved; one mouse click each, since the menus' highlight follows the mouse.
    await tap(page, 120, 217);
    await waitScene(page, 'STD_OPTION');
    await page.waitForTimeout(1500);
    await tap(page, 120, 173);
    await waitScene(page, 'STD_MAINMENU');
    await page.waitForTimeout(1500);

    // Play: the level choice without a saved game, then level 1.
    await tap(page, 120, 109);
    await waitScene(page, 'STD_CHOOSELEVEL');
    await page.waitForTimeout(1500);
    const freshChoice = await canvasPixels(page);
    await tap(page, 120, 118);
    await waitScene(page, 'STD_GAMEPLAY');
    await page.waitForTimeout(2500);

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

    // A second tab of the game while this one is open.
    const second = await context.newPage();
    await second.goto(url);
    await second.waitForSelector('#notice:not([hidden])');
    assert(/another tab/.test(await second.textContent('#notice')));
    assert.strictEqual(await second.evaluate(() => Module.vmStats === undefined), true, 'the second tab started a game');
    await second.close();
    await page.close({ runBeforeUnload: true });
    await context.close();

    // The same rule without the Web Locks API, by the heartbeat in localStorage; closing the first
    // page lets the next one play.
    const plain = await browser.newContext({ viewport: { width: 390, height: 760 } });
    const insecure = url.replace('127.0.0.1', 'velmarine.test');
    const first = await openGame(plain, insecure);
    assert.strictEqual(await first.evaluate(() => window.isSecureContext), false);
    const other = await plain.newPage();
    await other.goto(insecure);
    await other.waitForSelector('#notice:not([hidden])');
    await other.close();
    await first.close({ runBeforeUnload: true });
    const next = await openGame(plain, insecure);
    await waitScene(next, 'STD_TITLE');
    await plain.close();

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

main().catch((e) => { console.error(e); process.exit(1); });
