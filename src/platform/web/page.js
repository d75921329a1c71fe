// page.js: the page around the game: one tab at a time, the page's end and return, the notice and full
// screen. Runs before the game's module starts.
(function() {
  var tabKey = 'velmarine-tab';
  var staleMs = 70000;  // a hidden tab's timers may slow to one a minute

  // Calls done(true) once this tab holds the game, done(false) when another tab does.
  function claimTab(done) {
    if (window.isSecureContext && navigator.locks) {
      navigator.locks.request('velmarine-game', {ifAvailable: true}, function(lock) {
        if (!lock) { done(false); return; }
        done(true);
        return new Promise(function(resolve) { Module['vmReleaseTab'] = resolve; });
      }).catch(function() { done(false); });
      return;
    }
    // Without the Web Locks API (a page not served from a secure origin): a heartbeat in localStorage.
    var id = Math.random().toString(36).slice(2);
    try {
      var seen = JSON.parse(localStorage.getItem(tabKey) || 'null');
      if (seen && seen.id !== id && Date.now() - seen.time < staleMs) { done(false); return; }
      var beat = function() { localStorage.setItem(tabKey, JSON.stringify({id: id, time: Date.now()})); };
      beat();
      var timer = setInterval(beat, 1000);
      Module['vmReleaseTab'] = function() { clearInterval(timer); localStorage.removeItem(tabKey); };
    } catch (e) {}
    done(true);
  }

  Module['vmShowNotice'] = function(text) {
    var notice = document.getElementById('notice');
    if (!notice) return;
    notice.textContent = text;
    notice.hidden = false;
    var canvas = document.getElementById('screen');
    if (canvas) canvas.hidden = true;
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
    claimTab(function(mine) {
      Module['vmOtherTab'] = !mine;
      removeRunDependency('vm-tab');
    });
  });

  window.addEventListener('pagehide', function() {
    if (Module['calledRun'] && !Module['vmOtherTab']) Module['_vm_web_page_hide']();
    if (Module['vmReleaseTab']) { Module['vmReleaseTab'](); Module['vmReleaseTab'] = null; }
  });

  // Back from the back/forward cache: the game starts again, if no other tab took it meanwhile.
  window.addEventListener('pageshow', function(e) {
    if (!e.persisted || !Module['calledRun'] || Module['vmOtherTab']) return;
    console.log('velmarine: back from the back/forward cache, starting again');
    claimTab(function(mine) {
      Module['vmRestarts'] = (Module['vmRestarts'] || 0) + 1;
      if (mine) Module['_vm_web_page_show']();
      else Module['vmShowNotice']('Kestan Velmarine II is already open in another tab. Close that one and reload this page.');
    });
  });

  Module['vmScene'] = function() { return Module['calledRun'] ? UTF8ToString(Module['_vm_web_scene']()) : ''; };
})();
