// The page's side of the game (put before the program's own script): the loading bar, the saved
// state in the browser's storage, sound after the first touch or key, fullscreen on a tap, and
// the frame counts the browser test reads.

// The browser's copy of the main menu leaves out what a tab cannot do (web/CMakeLists.txt).
Module.arguments = (Module.arguments || []).concat(['--content', '/web-content']);
// index.html?scene=Park&mode=circuit starts there, as --scene and --mode do.
(function () {
  var query = new URLSearchParams(window.location.search);
  ['scene', 'mode'].forEach(function (name) {
    var value = query.get(name);
    if (value) Module.arguments.push('--' + name, value);
  });
})();
Module.canvas = document.getElementById('canvas');

// What the browser test and the measurements read.
Module.droneFrames = 0;
Module.droneFirstFrameMs = null;
Module.droneSaves = 0;
Module.droneOnFrame = function () {
  if (Module.droneFrames++ === 0) {
    Module.droneFirstFrameMs = performance.now();
    document.getElementById('loading').style.display = 'none';
  }
};

Module.setStatus = function (text) {
  var status = document.getElementById('status');
  var fill = document.getElementById('fill');
  // "Downloading data... (loaded/total)" while the content comes in.
  var m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || '');
  if (m) {
    fill.style.width = (100 * Number(m[1]) / Number(m[2])).toFixed(1) + '%';
    status.textContent = 'Loading ' + (Number(m[2]) / 1048576).toFixed(1) + ' MB...';
  } else if (text) {
    status.textContent = text;
  } else {
    fill.style.width = '100%';
    status.textContent = 'Starting...';
  }
};
Module.droneErrors = [];
Module.printErr = function (text) {
  console.warn(text);
  Module.droneErrors.push(text);
};
function droneShowError(text) {
  var error = document.getElementById('error');
  error.style.display = 'block';
  error.textContent = text;
  document.getElementById('loading').style.display = 'flex';
}
Module.onAbort = function (what) {
  droneShowError('The game stopped: ' + what + '. Reload the page to start again.');
};

// The saved state: its folder is kept in IndexedDB, read in before the game starts and written
// back after every change (the game asks through droneSaveState) and when the page goes away.
var droneStateFolder = '/home/web_user/.local/share/drone-game';
Module.preRun = (Module.preRun || []).concat([function () {
  FS.mkdirTree(droneStateFolder);
  FS.mount(IDBFS, {}, droneStateFolder);
  addRunDependency('drone-saved-state');
  FS.syncfs(true, function (err) {
    if (err) console.warn('the saved state could not be read from the browser: ' + err);
    removeRunDependency('drone-saved-state');
  });
}]);
(function () {
  var busy = false, again = false;
  // Whether a copy to the browser's storage is under way or waiting.
  Module.droneSaving = function () { return busy || again; };
  Module.droneSaveState = function () {
    if (busy) { again = true; return; }
    busy = true;
    FS.syncfs(false, function (err) {
      busy = false;
      if (err) console.warn('the saved state could not be stored in the browser: ' + err);
      else Module.droneSaves++;
      if (again) { again = false; Module.droneSaveState(); }
    });
  };
  document.addEventListener('visibilitychange', function () {
    if (document.hidden && typeof FS !== 'undefined') Module.droneSaveState();
  });
})();

// Browsers start sound suspended until the page is touched or a key is pressed. A hidden tab
// runs no frames (the game pauses when it is shown again), so its sound is held meanwhile.
(function () {
  function eachSound(action) {
    if (typeof AL === 'undefined' || !AL.contexts) return;
    for (var id in AL.contexts) {
      var context = AL.contexts[id];
      if (context && context.audioCtx) action(context.audioCtx);
    }
  }
  function resumeSound() {
    if (document.hidden) return;
    eachSound(function (audio) { if (audio.state === 'suspended') audio.resume(); });
  }
  ['pointerdown', 'pointerup', 'touchend', 'keydown'].forEach(function (type) {
    window.addEventListener(type, resumeSound, {capture: true, passive: true});
  });
  document.addEventListener('visibilitychange', function () {
    if (document.hidden) {
      eachSound(function (audio) { if (audio.state === 'running') audio.suspend(); });
    } else if (navigator.userActivation && navigator.userActivation.hasBeenActive) {
      resumeSound();
    }
  });
})();

// On a touch screen a tap goes full screen (allowed only from a gesture) and holds landscape.
(function () {
  function goFullscreen(event) {
    if (event.pointerType !== 'touch' || document.fullscreenElement) return;
    var root = document.documentElement;
    if (!root.requestFullscreen) return;
    root.requestFullscreen({navigationUI: 'hide'}).then(function () {
      if (screen.orientation && screen.orientation.lock) return screen.orientation.lock('landscape');
    }).catch(function (e) { Module.droneFullscreenError = String(e); });
  }
  // A touch grants the page a gesture only as it ends.
  window.addEventListener('pointerup', goFullscreen, {capture: true, passive: true});
})();

// The game follows the canvas's size; tell it once it runs, and whenever the window turns.
// The game refuses to start on a bad scene or mode in the address: say why on the page.
Module.postRun = (Module.postRun || []).concat([function () {
  window.dispatchEvent(new Event('resize'));
  setTimeout(function () {
    if (Module.droneFrames === 0 && Module.droneErrors.length) {
      droneShowError('The game did not start: ' + Module.droneErrors[Module.droneErrors.length - 1]);
    }
  }, 1000);
}]);
