// page.js: the game's side of the page: one tab at a time (and "Play here" to take it over), the page's
// hiding, end and return, and full screen. Runs before the game's module starts; the page's own script
// (VmPage, shell.js) shows what it says.
(function() {
  var channel = null;   // closed while the page sits in the back/forward cache
  var tabId = Math.random().toString(36).slice(2);
  var holding = false;  // this tab has the game
  var askMs = 300;      // how long a tab waits for the holder's answer without the Web Locks API

  function page() { return window.VmPage || {cover: function() {}, playing: function() {}}; }

  function release() {
    holding = false;
    if (Module['vmReleaseTab']) { Module['vmReleaseTab'](); Module['vmReleaseTab'] = null; }
  }

  // Calls done(true) once this tab holds the game, done(false) when another tab does; with `wait`, it
  // waits for the other tab to let go instead.
  function claimTab(wait, done) {
    if (window.isSecureContext && navigator.locks) {
      navigator.locks.request('velmarine-game', wait ? {} : {ifAvailable: true}, function(lock) {
        if (!lock) { done(false); return; }
        holding = true;
        done(true);
        return new Promise(function(resolve) { Module['vmReleaseTab'] = resolve; });
      }).catch(function() { done(false); });
      return;
    }
    // Without the Web Locks API (a page not served from a secure origin) the holder answers on the
    // channel at once, hidden or not; a tab that crashed answers nothing, so it blocks nobody.
    if (!channel) { holding = true; done(true); return; }
    var settled = false;
    var finish = function(mine) {
      if (settled) return;
      settled = true;
      channel.removeEventListener('message', listen);
      holding = mine;
      done(mine);
    };
    var listen = function(e) {
      var m = e.data || {};
      if (m.type === 'mine') finish(false);
      else if (m.type === 'who' && m.id < tabId) finish(false);  // two starting at once: the lower id plays
      else if (m.type === 'who') channel.postMessage({type: 'mine'});
    };
    channel.addEventListener('message', listen);
    channel.postMessage({type: 'who', id: tabId});
    setTimeout(function() { finish(true); }, askMs);
  }

  // The holder answers the others: it is there, or it lets go for a tab that asks to play.
  function openChannel() {
    if (!window.BroadcastChannel) return;
    channel = new BroadcastChannel('velmarine');
    channel.addEventListener('message', function(e) {
      var m = e.data || {};
      if (!holding) return;
      if (m.type === 'who') channel.postMessage({type: 'mine'});
      if (m.type === 'leave') {
        leave();
        page().cover('Kestan Velmarine II went on in another tab.', 'Play here', playHere);
        channel.postMessage({type: 'left'});
      }
    });
  }
  openChannel();

  // This tab stops its game (saving a level under way) and gives the game up.
  function leave() {
    if (Module['calledRun'] && !Module['vmOtherTab']) Module['_vm_web_page_hide']();
    Module['vmOtherTab'] = true;
    release();
  }

  // "Play here": the tab that has the game is asked to let go; once it has, this tab starts its game
  // with the saves read back from the storage, without a reload.
  function playHere() {
    page().cover('Waiting for the other tab to let go...');
    var start = function(mine) {
      if (!mine) { Module['vmOtherTabNotice'](); return; }
      Module['vmOtherTab'] = false;
      page().playing();
      Module['_vm_web_page_show'](1);
    };
    if (window.isSecureContext && navigator.locks) {
      claimTab(true, start);
      if (channel) channel.postMessage({type: 'leave'});
      return;
    }
    if (!channel) { start(true); return; }
    var asked = false;
    var retry = function() {
      if (asked) return;
      asked = true;
      channel.removeEventListener('message', onLeft);
      claimTab(false, start);
    };
    var onLeft = function(e) { if ((e.data || {}).type === 'left') retry(); };
    channel.addEventListener('message', onLeft);
    channel.postMessage({type: 'leave'});
    setTimeout(retry, 1000);  // nobody answered: the other tab is gone
  }

  Module['vmOtherTabNotice'] = function(text) {
    page().cover(text || 'Kestan Velmarine II is already open in another tab.', 'Play here', playHere);
  };

  Module['vmEnded'] = function() {
    page().cover('The game has ended.', 'Play again', function() {
      page().playing();
      Module['_vm_web_page_show'](0);
    });
  };

  Module['vmToggleFullScreen'] = function() {
    var box = document.getElementById('game') || document.documentElement;
    if (document.fullscreenElement) {
      document.exitFullscreen();
    } else if (box.requestFullscreen) {
      box.requestFullscreen().catch(function(e) { console.log('velmarine: no full screen: ' + e); });
    }
  };

  Module['preRun'] = Module['preRun'] || [];
  Module['preRun'].push(function() {
    addRunDependency('vm-tab');
    claimTab(false, function(mine) {
      Module['vmOtherTab'] = !mine;
      removeRunDependency('vm-tab');
    });
  });

  function running() { return Module['calledRun'] && !Module['vmOtherTab']; }

  document.addEventListener('visibilitychange', function() {
    if (document.hidden && running()) Module['_vm_web_page_hidden']();
  });

  // Any click or key on the page brings a paused game back.
  var wake = function() { if (running()) Module['_vm_web_wake'](); };
  document.addEventListener('pointerdown', wake, true);
  document.addEventListener('keydown', wake, true);

  window.addEventListener('pagehide', function(e) {
    if (running()) Module['_vm_web_page_hide']();
    release();
    if (e.persisted && channel) { channel.close(); channel = null; }
  });

  // Back from the back/forward cache: the game starts again, if no other tab took it meanwhile.
  window.addEventListener('pageshow', function(e) {
    if (e.persisted && !channel) openChannel();
    if (!e.persisted || !Module['calledRun'] || Module['vmOtherTab']) return;
    console.log('velmarine: back from the back/forward cache, starting again');
    claimTab(false, function(mine) {
      Module['vmRestarts'] = (Module['vmRestarts'] || 0) + 1;
      if (mine) Module['_vm_web_page_show'](1);
      else { Module['vmOtherTab'] = true; Module['vmOtherTabNotice'](); }
    });
  });

  Module['vmScene'] = function() { return Module['calledRun'] ? UTF8ToString(Module['_vm_web_scene']()) : ''; };
})();
