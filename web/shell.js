// shell.js: the page around the game: the screen's size in whole device pixels, the download with its
// progress (or what failed, and Retry), the notices over the screen and beside it, the paused sign, and
// the offline copy (service worker). Loads velmarine.js once its .wasm and .data are in, and the site's
// online.cfg, if it has one.
(function() {
  'use strict';
  var $ = function(id) { return document.getElementById(id); };
  var game = $('game'), stage = $('stage'), canvas = $('screen');
  var refused = {};   // state files whose last write the storage refused
  var started = false;

  // The largest whole number of device pixels per game pixel that fits; the title and controls go
  // beside the screen, or over the page's corner, when above and below it they would cost a step.
  function fit() {
    var dpr = window.devicePixelRatio || 1;
    var W = document.documentElement.clientWidth, H = document.documentElement.clientHeight;
    var gw = canvas.width, gh = canvas.height;
    var steps = function(w, h) { return Math.floor(Math.min(w * dpr / gw, h * dpr / gh) + 1e-6); };
    var best = steps(W, H), title = $('title'), bar = $('bar');
    stage.style.transform = '';
    game.className = 'row';
    var rowW = Math.max(title.offsetWidth, bar.offsetWidth) + 16;
    game.className = 'column';
    var colH = title.offsetHeight + bar.offsetHeight + 12;
    var mode = 'bare';
    if (document.fullscreenElement) mode = 'bare';
    else if (steps(W, H - colH) >= best) mode = 'column';
    else if (steps(W - rowW, H) >= best) mode = 'row';
    game.className = mode;
    var w, h;
    if (best >= 1) {
      w = gw * best / dpr;
      h = gh * best / dpr;
    } else {  // a screen under one device pixel per game pixel: the fraction that fits
      var s = Math.min(W / gw, H / gh);
      w = gw * s;
      h = gh * s;
    }
    stage.style.width = w + 'px';
    stage.style.height = h + 'px';
    // Centring can leave the screen between device pixels, where whole pixels would blur.
    var r = stage.getBoundingClientRect();
    var dx = Math.round(r.left * dpr) / dpr - r.left, dy = Math.round(r.top * dpr) / dpr - r.top;
    if (dx || dy) stage.style.transform = 'translate(' + dx + 'px,' + dy + 'px)';
  }

  // A message in place of the screen, with one button or none; null shows the screen again.
  function cover(text, label, action) {
    $('cover').hidden = text === null;
    canvas.hidden = text !== null;
    if (text === null) return;
    $('paused').hidden = true;
    $('cover-text').textContent = text;
    $('progress').hidden = true;
    var button = $('cover-button');
    button.hidden = !label;
    button.textContent = label || '';
    button.onclick = action ? function(e) { e.stopPropagation(); action(); } : null;
    if (label) button.focus();
  }

  var names = {'Sound.dat': 'sound setting', 'Highscore.dat': 'high scores', 'Continue.dat': 'unfinished level'};

  function showStorage() {
    var list = Object.keys(refused).map(function(p) {
      var base = p.substring(p.lastIndexOf('/') + 1);
      return names[base] || base;
    });
    var status = $('status');
    status.hidden = list.length === 0;
    status.textContent = list.length ? "The browser's storage is full: the latest " + list.join(', ') +
        ' could not be kept; the copy saved before stays. Free some space for this site to keep new saves.' : '';
    fit();
  }

  window.VmPage = {
    fit: fit,
    cover: function(text, label, action) { cover(text, label, action); },
    // The game's window is open: the screen shows, the page asks to keep its storage and its files.
    playing: function() {
      cover(null);
      fit();
      if (started) return;
      started = true;
      if (navigator.storage && navigator.storage.persist) {
        navigator.storage.persist().then(function(granted) {
          console.log('velmarine: persistent storage ' + (granted ? 'granted' : 'not granted'));
        }, function() {});
      }
      if (navigator.serviceWorker && window.isSecureContext) {
        navigator.serviceWorker.register('sw.js').catch(function(e) { console.log('velmarine: no offline copy: ' + e); });
      }
    },
    paused: function(on) { $('paused').hidden = !on || !$('cover').hidden; },
    storageRefused: function(path) { refused[path] = true; showStorage(); },
    storageKept: function(path) { if (refused[path]) { delete refused[path]; showStorage(); } }
  };

  // The download: the .wasm (compiled here) and the .data, each fetched once, with their progress.
  var sizes = {wasm: Number(game.dataset.wasmSize) || 0, data: Number(game.dataset.dataSize) || 0};
  var parts = {wasm: {url: 'velmarine.wasm', loaded: 0}, data: {url: 'velmarine.data', loaded: 0}};

  var loading = false;

  function progress() {
    if (!loading) return;
    var total = sizes.wasm + sizes.data, loaded = parts.wasm.loaded + parts.data.loaded;
    $('progress').value = total ? Math.min(loaded / total, 1) : 0;
    $('cover-text').textContent = 'Loading Kestan Velmarine II... ' +
        (total ? Math.min(100, Math.floor(100 * loaded / total)) + ' %' : '');
  }

  function download(part, size) {
    part.loaded = 0;
    return fetch(part.url).then(function(response) {
      if (!response.ok) throw new Error(part.url + ' did not download (HTTP ' + response.status + ')');
      if (!response.body || !response.body.getReader) return response.arrayBuffer();
      var reader = response.body.getReader(), chunks = [];
      var next = function() {
        return reader.read().then(function(step) {
          if (step.done) return new Blob(chunks).arrayBuffer();
          chunks.push(step.value);
          part.loaded += step.value.length;
          progress();
          return next();
        });
      };
      return next();
    }, function() {
      throw new Error(part.url + ' did not download (no connection)');
    }).then(function(bytes) {
      part.loaded = size || bytes.byteLength;
      progress();
      return bytes;
    });
  }

  function fail(message, retry) {
    loading = false;
    console.log('velmarine: ' + message);
    cover('The game could not be loaded: ' + message + '.', retry ? 'Retry' : null, retry);
  }

  function startGame() {
    Module['getPreloadedPackage'] = function() { return parts.data.bytes; };
    Module['instantiateWasm'] = function(imports, done) {
      WebAssembly.instantiate(parts.wasm.module, imports).then(function(instance) {
        done(instance, parts.wasm.module);
      }, function(e) { fail('velmarine.wasm does not start (' + e.message + ')', function() { location.reload(); }); });
      return {};
    };
    Module['onAbort'] = function(what) {
      fail('the game stopped (' + what + ')', function() { location.reload(); });
    };
    var old = $('game-script');
    if (old) old.remove();
    var script = document.createElement('script');
    script.id = 'game-script';
    script.src = 'velmarine.js';
    script.onerror = function() { fail('velmarine.js did not download', load); };
    document.body.appendChild(script);
  }

  // The site opts in to the online scores with an online.cfg beside this page; its bytes become the
  // game's online file for this visit. No such file (404) or no answer within 5 s: the game has no
  // online path, and the page asks nothing of any other site; the game starts either way.
  function onlineConfig() {
    var controller = typeof AbortController === 'function' ? new AbortController() : null;
    var timer = controller ? setTimeout(function() { controller.abort(); }, 5000) : 0;
    return fetch('online.cfg', {cache: 'no-cache', credentials: 'same-origin',
                                signal: controller ? controller.signal : undefined}).then(function(response) {
      return response.ok ? response.arrayBuffer() : null;
    }).then(function(bytes) {
      Module['vmOnlineConfig'] = bytes ? new Uint8Array(bytes) : null;  // checked by the game, as on the desktop
    }, function() {
      Module['vmOnlineConfig'] = null;
    }).then(function() { clearTimeout(timer); });
  }

  // Each part is asked for once; one that failed is fetched again by the next load.
  function want(part, size, keep) {
    if (!part.promise) {
      part.promise = download(part, size).then(keep).catch(function(e) { part.promise = null; throw e; });
    }
    return part.promise;
  }

  function load() {
    cover('Loading Kestan Velmarine II...');
    loading = true;
    $('progress').hidden = false;
    progress();
    var wasm = want(parts.wasm, sizes.wasm, function(bytes) {
      return WebAssembly.compile(bytes).then(function(module) { parts.wasm.module = module; }, function(e) {
        throw new Error('velmarine.wasm is damaged or was blocked (' + e.message + ')');
      });
    });
    var data = want(parts.data, sizes.data, function(bytes) { parts.data.bytes = bytes; });
    Promise.all([wasm, data, onlineConfig()]).then(function() { loading = false; startGame(); },
                                                   function(e) { fail(e.message, load); });
  }

  $('full').addEventListener('click', function() { if (Module['vmToggleFullScreen']) Module['vmToggleFullScreen'](); });
  window.addEventListener('resize', fit);
  document.addEventListener('fullscreenchange', fit);
  fit();
  if (typeof WebAssembly !== 'object' || !window.fetch) {
    cover('This browser cannot run WebAssembly, which Kestan Velmarine II needs. A current Chrome, ' +
          'Firefox, Safari or Edge runs it.');
  } else {
    load();
  }
})();
