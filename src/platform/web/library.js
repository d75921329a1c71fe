// library.js: the page side of the web backend: the canvas, the pointer as the stylus, the state files
// in localStorage, Web Audio devices whose finished buffers the game collects, and the online scores'
// requests through fetch. The page's own script (VmPage, shell.js) sizes the canvas, shows the notices
// and fetches the site's online.cfg.
var VmLibrary = {
  $vm: {
    canvas: null,
    context: null,
    image: null,
    width: 0,
    height: 0,
    pointer: null,
    listening: false,
    frames: {count: 0, first: 0, last: 0, late: []},
    audio: {context: null, devices: {}, nextId: 1, finished: []},
    http: {},  // ticket -> the request under way: its AbortController and time limit

    httpSeconds: 15,         // the whole request, a replayed level's answer included, as on the desktop
    httpMaxBytes: 1 << 20,   // an answer this long is no answer of the service

    // The answer's bytes, read as they come; more than the cap fails the request.
    httpBody: function(response) {
      var limit = vm.httpMaxBytes, tooLong = new Error('the answer is over 1 MiB');
      if (Number(response.headers.get('Content-Length')) > limit) return Promise.reject(tooLong);
      if (!response.body || !response.body.getReader) {
        return response.arrayBuffer().then(function(b) {
          if (b.byteLength > limit) throw tooLong;
          return new Uint8Array(b);
        });
      }
      var reader = response.body.getReader(), chunks = [], total = 0;
      var next = function() {
        return reader.read().then(function(step) {
          if (step.done) {
            var all = new Uint8Array(total), at = 0;
            chunks.forEach(function(c) { all.set(c, at); at += c.length; });
            return all;
          }
          total += step.value.length;
          if (total > limit) { reader.cancel(); throw tooLong; }
          chunks.push(step.value);
          return next();
        });
      };
      return next();
    },

    // Into the game's memory for the length of the call; a request abandoned meanwhile says nothing.
    httpDeliver: function(ticket, status, bytes, failure) {
      var h = vm.http[ticket];
      if (!h) return;
      delete vm.http[ticket];
      clearTimeout(h.timer);
      var why = failure ? new TextEncoder().encode(failure) : null;
      var n = bytes ? bytes.length : 0, body = _malloc(n + 1), text = why ? _malloc(why.length + 1) : 0;
      if (!body || (why && !text)) {
        // No memory for the answer: the request still ends, as one that got no answer.
        _free(body);
        _free(text);
        Module['_vm_web_http_answer'](ticket, 0, 0, 0, 0);
        return;
      }
      if (n) HEAPU8.set(bytes, body);
      if (why) { HEAPU8.set(why, text); HEAPU8[text + why.length] = 0; }
      try {
        Module['_vm_web_http_answer'](ticket, status, body, n, text);
      } finally {
        _free(body);
        _free(text);
      }
    },

    point: function(e) {
      var r = vm.canvas.getBoundingClientRect();
      var x = Math.floor((e.clientX - r.left) * vm.width / r.width);
      var y = Math.floor((e.clientY - r.top) * vm.height / r.height);
      return [Math.min(Math.max(x, 0), vm.width - 1), Math.min(Math.max(y, 0), vm.height - 1)];
    },

    listen: function() {
      var c = vm.canvas;
      c.addEventListener('pointerdown', function(e) {
        if (e.button !== 0 || vm.pointer !== null) return;
        vm.pointer = e.pointerId;
        c.setPointerCapture(e.pointerId);
        var p = vm.point(e);
        // A mouse points at what it presses first: one click chooses a menu item. Touch and pen
        // keep their two taps.
        if (e.pointerType === 'mouse') Module['_vm_web_stylus'](3, p[0], p[1]);
        Module['_vm_web_stylus'](0, p[0], p[1]);
        e.preventDefault();
      });
      c.addEventListener('pointermove', function(e) {
        if (vm.pointer === null && e.pointerType === 'mouse') {
          var h = vm.point(e);
          Module['_vm_web_stylus'](3, h[0], h[1]);  // the menus' highlight follows the mouse
          return;
        }
        if (e.pointerId !== vm.pointer) return;
        var p = vm.point(e);
        Module['_vm_web_stylus'](1, p[0], p[1]);
        e.preventDefault();
      });
      var up = function(e) {
        if (e.pointerId !== vm.pointer) return;
        vm.pointer = null;
        var p = vm.point(e);
        Module['_vm_web_stylus'](2, p[0], p[1]);
        e.preventDefault();
      };
      c.addEventListener('pointerup', up);
      c.addEventListener('pointercancel', up);
      c.addEventListener('contextmenu', function(e) { e.preventDefault(); });
      // Browsers start sound only from a tap or a key.
      document.addEventListener('pointerdown', vm.audioUnlock, true);
      document.addEventListener('keydown', vm.audioUnlock, true);
      document.addEventListener('visibilitychange', function() {
        var a = vm.audio.context;
        if (!a) return;
        if (document.hidden) a.suspend(); else a.resume();
      });
    },

    audioUnlock: function() {
      var a = vm.audio;
      if (!a.context) {
        var C = window.AudioContext || window.webkitAudioContext;
        if (!C) return;
        try { a.context = new C(); } catch (e) { console.log('velmarine: no audio: ' + e); return; }
        for (var id in a.devices) {
          a.devices[id].entries.forEach(function(entry) {
            if (!entry.node && !entry.done) vm.audioSchedule(a.devices[id], entry);
          });
        }
      }
      if (a.context.state === 'suspended' && !document.hidden) a.context.resume();
    },

    // Right after the device's previous buffer, or now when the device has run dry.
    audioSchedule: function(d, entry) {
      var ctx = vm.audio.context;
      var b = ctx.createBuffer(d.channels, entry.frames, d.rate);
      for (var c = 0; c < d.channels; c++) b.copyToChannel(entry.samples[c], c);
      var n = ctx.createBufferSource();
      n.buffer = b;
      n.connect(ctx.destination);
      var at = Math.max(d.next, ctx.currentTime);
      n.start(at);
      d.next = at + entry.frames / d.rate;
      entry.node = n;
      entry.samples = null;
      n.onended = function() {
        if (entry.dead) return;
        entry.done = true;
        d.finished += entry.frames / d.rate;
        vm.audioCollect(d);
      };
    },

    // Finished buffers go to the game in their queue order.
    audioCollect: function(d) {
      while (d.entries.length && d.entries[0].done) {
        d.entries.shift();
        vm.audio.finished.push(d.id);
      }
    }
  },

  vm_web_open_canvas__deps: ['$vm'],
  vm_web_open_canvas: function(width, height) {
    var c = Module['canvas'] || document.getElementById('screen');
    vm.canvas = c;
    c.width = width;
    c.height = height;
    vm.width = width;
    vm.height = height;
    vm.context = c.getContext('2d', {alpha: false});
    vm.image = vm.context.createImageData(width, height);
    if (!vm.listening) {
      vm.listening = true;
      vm.listen();
    }
    if (window.VmPage) VmPage.playing();
    Module['vmStats'] = function() {
      var a = vm.audio;
      var devices = [];
      for (var id in a.devices) devices.push({id: a.devices[id].id, rate: a.devices[id].rate, finished: a.devices[id].finished});
      return {frames: vm.frames, clock: a.context ? a.context.currentTime : 0,
              audioState: a.context ? a.context.state : 'none', devices: devices};
    };
  },

  vm_web_present__deps: ['$vm'],
  vm_web_present: function(rgba, width, height) {
    if (!vm.image || width !== vm.width || height !== vm.height) return;
    vm.image.data.set(HEAPU8.subarray(rgba, rgba + width * height * 4));
    vm.context.putImageData(vm.image, 0, 0);
    var now = performance.now(), f = vm.frames;
    if (f.count === 0) f.first = now;
    else if (now - f.last > 1000 / 30) f.late.push({at: now, gap: now - f.last});
    if (f.late.length > 1000) f.late.shift();
    f.last = now;
    f.count++;
  },

  vm_web_full_screen: function() {
    if (Module['vmToggleFullScreen']) Module['vmToggleFullScreen']();
  },

  vm_web_other_tab: function() { return Module['vmOtherTab'] ? 1 : 0; },

  vm_web_notice: function(text) {
    if (Module['vmOtherTabNotice']) Module['vmOtherTabNotice'](UTF8ToString(text));
  },

  vm_web_ended: function() {
    if (Module['vmEnded']) Module['vmEnded']();
  },

  vm_web_paused: function(paused) {
    if (window.VmPage) VmPage.paused(paused !== 0);
  },

  vm_web_control_focused: function() {
    var e = document.activeElement;
    return e && e !== document.body && e !== vm.canvas && e.matches('button, a, input, select, textarea') ? 1 : 0;
  },

  vm_web_log: function(line) { console.log(UTF8ToString(line)); },

  vm_web_document_hidden: function() { return document.hidden ? 1 : 0; },

  // Bytes as the low halves of a string's units: localStorage keeps strings only.
  vm_web_store_put: function(path, data, length) {
    var parts = [];
    for (var i = 0; i < length; i += 8192) {
      parts.push(String.fromCharCode.apply(null, HEAPU8.subarray(data + i, data + Math.min(length, i + 8192))));
    }
    var name = UTF8ToString(path);
    try {
      localStorage.setItem('velmarine:' + name, parts.join(''));
      if (window.VmPage) VmPage.storageKept(name);
      return 1;
    } catch (e) {
      // A refused write leaves the stored copy as it was: the next visit finds the one before.
      console.log('velmarine: the storage refused ' + name + ': ' + e);
      if (window.VmPage) VmPage.storageRefused(name);
      return 0;
    }
  },

  vm_web_store_remove: function(path) {
    try { localStorage.removeItem('velmarine:' + UTF8ToString(path)); } catch (e) {}
  },

  // The folder made to match the storage: files the storage no longer has go (another tab may have
  // removed them), except the log's. A stored copy of `unkept` is never written back, and is removed.
  vm_web_store_restore__deps: ['$FS', '$PATH'],
  vm_web_store_restore: function(folder, unkept) {
    var root = UTF8ToString(folder), prefix = root + '/', leftOut = 'velmarine:' + UTF8ToString(unkept);
    var restored = 0, keys = [];
    try {
      for (var i = 0; i < localStorage.length; i++) keys.push(localStorage.key(i));
    } catch (e) {
      return 0;
    }
    var drop = function(dir) {
      FS.readdir(dir).forEach(function(name) {
        var p = PATH.join2(dir, name);
        if (name === '.' || name === '..' || p === prefix + 'Log') return;
        if (FS.isDir(FS.stat(p).mode)) drop(p);
        else if (keys.indexOf('velmarine:' + p) < 0) FS.unlink(p);
      });
    };
    try { drop(root); } catch (e) { console.log('velmarine: cannot clear ' + root + ': ' + e); }
    keys.forEach(function(key) {
      if (key === leftOut) {
        try { localStorage.removeItem(key); } catch (e) {}
        return;
      }
      if (key.indexOf('velmarine:') !== 0) return;
      var path = key.substring(10);
      if (path.indexOf(prefix) !== 0 || path.indexOf('/../') >= 0) return;
      var text = localStorage.getItem(key) || '';
      var bytes = new Uint8Array(text.length);
      for (var j = 0; j < text.length; j++) bytes[j] = text.charCodeAt(j) & 255;
      try {
        FS.mkdirTree(PATH.dirname(path));
        FS.writeFile(path, bytes);
        restored++;
      } catch (e) {
        console.log('velmarine: cannot restore ' + path + ': ' + e);
      }
    });
    return restored;
  },

  // Every file below the folder read-only: the pack, before any state file joins it.
  vm_web_read_only__deps: ['$FS', '$PATH'],
  vm_web_read_only: function(folder) {
    var walk = function(dir) {
      FS.readdir(dir).forEach(function(name) {
        if (name === '.' || name === '..') return;
        var p = PATH.join2(dir, name), mode = FS.stat(p).mode;
        if (FS.isDir(mode)) walk(p); else FS.chmod(p, 292);  // 0444
      });
    };
    try { walk(UTF8ToString(folder)); } catch (e) { console.log('velmarine: the pack stays writable: ' + e); }
  },

  // The request goes out as a plain cross-origin fetch: no cookies, no HTTP cache, no referrer, no
  // redirects followed; JSON both ways, the player's token as a bearer. A failure of any kind (refused,
  // offline, not allowed from this site's origin, timed out) is status 0 and its reason.
  vm_web_http_start__deps: ['$vm'],
  vm_web_http_start: function(ticket, method, url, bearer, body, length) {
    if (typeof fetch !== 'function' || typeof AbortController !== 'function') return 0;
    // Every argument read now: the game's strings are gone once this call returns.
    var verb = UTF8ToString(method), address = UTF8ToString(url), token = UTF8ToString(bearer);
    var headers = {'Content-Type': 'application/json'};
    if (token) headers['Authorization'] = 'Bearer ' + token;
    var controller = new AbortController();
    var h = {controller: controller, timedOut: false};
    h.timer = setTimeout(function() { h.timedOut = true; controller.abort(); }, vm.httpSeconds * 1000);
    vm.http[ticket] = h;
    var options = {method: verb, headers: headers, mode: 'cors', credentials: 'omit', cache: 'no-store',
                   redirect: 'error', referrerPolicy: 'no-referrer', signal: controller.signal};
    if (verb !== 'GET' && verb !== 'HEAD') options.body = HEAPU8.slice(body, body + length);
    fetch(address, options).then(function(response) {
      return vm.httpBody(response).then(function(bytes) {
        vm.httpDeliver(ticket, response.status, bytes, '');
      });
    }).catch(function(e) {
      var why = h.timedOut ? 'timed out after ' + vm.httpSeconds + ' s' :
          e && e.name === 'TypeError' ? 'no answer: refused, offline, or this site not allowed by the service' :
          String(e && e.message || e);
      vm.httpDeliver(ticket, 0, null, why);
    });
    return 1;
  },

  vm_web_http_cancel_all__deps: ['$vm'],
  vm_web_http_cancel_all: function() {
    var all = vm.http;
    vm.http = {};
    for (var ticket in all) {
      clearTimeout(all[ticket].timer);
      all[ticket].controller.abort();
    }
  },

  // The page fetched the site's online.cfg before the game started (shell.js); its bytes are this
  // visit's online file. No online.cfg: no file there, whatever was there before.
  vm_web_online_config__deps: ['$FS'],
  vm_web_online_config: function(path) {
    var p = UTF8ToString(path), bytes = Module['vmOnlineConfig'];
    try {
      if (FS.analyzePath(p).exists) FS.unlink(p);
      if (bytes) FS.writeFile(p, bytes);
    } catch (e) {
      console.log('velmarine: cannot place the online file ' + p + ': ' + e);
      return 0;
    }
    return bytes ? 1 : 0;
  },

  vm_audio_open__deps: ['$vm'],
  vm_audio_open: function(rate, channels, bits) {
    var a = vm.audio, id = a.nextId++;
    a.devices[id] = {id: id, rate: rate, channels: channels, bits: bits, entries: [], next: 0, finished: 0};
    return id;
  },

  vm_audio_write__deps: ['$vm'],
  vm_audio_write: function(id, data, length, loops) {
    var d = vm.audio.devices[id];
    if (!d) return;
    var size = d.channels * d.bits / 8, frames = Math.floor(length / size);
    var samples = [];
    for (var c = 0; c < d.channels; c++) samples.push(new Float32Array(frames * loops));
    for (var f = 0; f < frames; f++) {
      for (c = 0; c < d.channels; c++) {
        var at = data + f * size + c * d.bits / 8, v;
        if (d.bits === 8) v = (HEAPU8[at] - 128) / 128;
        else v = ((HEAPU8[at] | (HEAPU8[at + 1] << 8)) << 16 >> 16) / 32768;
        for (var l = 0; l < loops; l++) samples[c][l * frames + f] = v;
      }
    }
    var entry = {samples: samples, frames: frames * loops, node: null, done: false, dead: false};
    d.entries.push(entry);
    if (entry.frames === 0) {
      entry.done = true;  // nothing to sound: finished at once, in its turn
      vm.audioCollect(d);
    } else if (vm.audio.context) {
      vm.audioSchedule(d, entry);
    }
  },

  vm_audio_take__deps: ['$vm'],
  vm_audio_take: function(ids, capacity) {
    var f = vm.audio.finished, n = Math.min(f.length, capacity);
    for (var i = 0; i < n; i++) HEAP32[(ids >> 2) + i] = f[i];
    f.splice(0, n);
    return n;
  },

  vm_audio_reset__deps: ['$vm'],
  vm_audio_reset: function(id) {
    var a = vm.audio, d = a.devices[id];
    if (!d) return;
    d.entries.forEach(function(entry) {
      entry.dead = true;
      if (entry.node) { try { entry.node.stop(); } catch (e) {} }
    });
    d.entries = [];
    d.next = 0;
    a.finished = a.finished.filter(function(x) { return x !== id; });
  },

  vm_audio_close__deps: ['$vm', 'vm_audio_reset'],
  vm_audio_close: function(id) {
    _vm_audio_reset(id);
    delete vm.audio.devices[id];
  }
};

VmLibrary.$vm__deps = ['malloc', 'free'];
autoAddDeps(VmLibrary, '$vm');
mergeInto(LibraryManager.library, VmLibrary);
