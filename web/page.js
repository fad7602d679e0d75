// Added to the page's script before the program: the saved-progress folder and fossilfares.command.
if (typeof ENVIRONMENT_IS_PTHREAD === 'undefined' || !ENVIRONMENT_IS_PTHREAD) {
  // The data folder (progress and settings) lives in the browser's IndexedDB: mounted and read in before
  // the program starts, so the store opens on what an earlier visit saved. So does the cache of painted
  // pictures (the game's cache folder under the page's home), which the game copies back once it wrote to
  // it; a cache that cannot be read only means the pictures are painted again.
  Module.dataFolder = '/home/web_user/.local/share/fossilfares';
  Module.cacheFolder = '/home/web_user/.cache/fossilfares';
  Module.preRun = [].concat(Module.preRun || [], function () {
    var readIn = function (folder, failed) {
      FS.mkdirTree(folder);
      FS.mount(IDBFS, {}, folder);
      var mount = FS.lookupPath(folder).node.mount;
      addRunDependency('fossilfares-storage ' + folder);
      mount.type.syncfs(mount, true, function (err) {
        if (err) failed(err);
        removeRunDependency('fossilfares-storage ' + folder);
      });
    };
    readIn(Module.dataFolder, function (err) {
      console.error('fossilfares: the saved progress could not be read: ' + err);
    });
    readIn(Module.cacheFolder, function (err) {
      console.warn('fossilfares: the painted pictures kept earlier could not be read: ' + err);
    });
  });

  var fossilfaresStarted = new Promise(function (resolve) {
    var before = Module.onRuntimeInitialized;
    Module.onRuntimeInitialized = function () {
      if (before) before();
      // main runs right after this; commands go once it handed the frames to the browser.
      setTimeout(resolve, 0);
    };
  });
  var fossilfaresQueue = fossilfaresStarted;

  // fossilfares.command(line): a promise of the game's reply to one automation command, the same JSON object
  // the desktop's --automation prints for that line ({ok: true, value} or {ok: false, error}). Commands run
  // one at a time, in the order sent, between frames.
  var fossilfares = (typeof window !== 'undefined' ? window : globalThis).fossilfares || {};
  fossilfares.module = Module;
  fossilfares.command = function (line) {
    var reply = fossilfaresQueue.then(function () {
      var text = Module.ccall('ff_page_command', 'string', ['string'], [String(line)]);
      return JSON.parse(text);
    });
    fossilfaresQueue = reply.catch(function () {});
    return reply;
  };
  (typeof window !== 'undefined' ? window : globalThis).fossilfares = fossilfares;
}
