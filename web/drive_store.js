// The drives kept in the browser: Emscripten's in-memory file system under /veldran, and each
// change to it written to IndexedDB (in the layout of Emscripten's IDBFS, which loads it back)
// as one transaction per changed path. The program's fsync waits for those transactions
// (src/host/web/drive_sync.js), so that what it reports saved is stored.
'use strict';

const DriveStore = (() => {
  const ROOT = '/veldran';  // the program's drive folders A, B and C live here
  const LETTERS = ['A', 'B', 'C'];
  const O_ACCMODE = 3;
  const TEXTS = {
    noStorage: 'This browser keeps no files for the page (private browsing?): '
      + 'saved files last only until the tab is closed.',
    full: 'The browser refused to store the last change to the drives: its storage for this page '
      + 'is full. The change is not kept; delete files, or make room in the browser, and save again.',
    refused: (why) => `The browser refused to store the last change to the drives (${why}). `
      + 'The change is not kept.',
  };

  const changed = new Set();  // paths whose state IndexedDB does not have yet
  const storedListeners = [];
  let kept = true;            // false when the browser gives the page no IndexedDB
  let tell = () => {};
  let chain = Promise.resolve();
  let timer = null;

  const onDrives = (path) => typeof path === 'string' && path.startsWith(ROOT + '/');
  const isQuota = (e) => Boolean(e) && e.name === 'QuotaExceededError';
  const exists = (path) => FS.analyzePath(path).exists;

  // Every path at or under `path` in the file system now.
  function pathsUnder(path) {
    const out = [path];
    if (!exists(path) || !FS.isDir(FS.stat(path).mode)) return out;
    for (const name of FS.readdir(path)) {
      if (name !== '.' && name !== '..') out.push(...pathsUnder(`${path}/${name}`));
    }
    return out;
  }

  // A change the program waits for is stored by its fsync; the rest soon after.
  function markChanged(path) {
    if (!onDrives(path)) return;
    changed.add(path);
    if (timer === null) timer = setTimeout(() => { timer = null; commit().catch(() => {}); });
  }

  // Changes to the drives, wherever they come from: a closed file that was open for writing, a
  // removal, a rename (of everything under a folder), a new folder.
  function watch() {
    const close = FS.close;
    FS.close = function (stream) {
      const wrote = (stream.flags & O_ACCMODE) !== 0;
      const result = close.apply(this, arguments);
      if (wrote) markChanged(stream.path);
      return result;
    };
    for (const name of ['unlink', 'rmdir', 'mkdir']) {
      const op = FS[name];
      FS[name] = function (path) {
        const result = op.apply(this, arguments);
        markChanged(path);
        return result;
      };
    }
    const rename = FS.rename;
    FS.rename = function (from, to) {
      const result = rename.apply(this, arguments);
      for (const p of pathsUnder(to)) {
        markChanged(p);
        markChanged(from + p.slice(to.length));
      }
      return result;
    };
    const utime = FS.utime;
    FS.utime = function (path) {
      const result = utime.apply(this, arguments);
      markChanged(path);
      return result;
    };
  }

  const database = () => new Promise((resolve, reject) => {
    IDBFS.getDB(ROOT, (err, db) => (err ? reject(err) : resolve(db)));
  });

  // One transaction: the path's entry as the file system has it now, or its removal.
  function storePath(db, path) {
    return new Promise((resolve, reject) => {
      let tx;
      const fail = (e) => {
        try { tx.abort(); } catch (ignored) { /* already finished */ }
        reject(e);
      };
      try {
        tx = db.transaction([IDBFS.DB_STORE_NAME], 'readwrite');
      } catch (e) {
        reject(e);
        return;
      }
      tx.oncomplete = () => resolve();
      tx.onabort = () => reject(tx.error || new DOMException('storage denied', 'AbortError'));
      const store = tx.objectStore(IDBFS.DB_STORE_NAME);
      const done = (e) => { if (e) fail(e); };
      try {
        if (!exists(path)) {
          IDBFS.removeRemoteEntry(store, path, done);
        } else {
          IDBFS.loadLocalEntry(path, (err, entry) => {
            if (err) fail(err);
            else IDBFS.storeRemoteEntry(store, path, entry, done);
          });
        }
      } catch (e) {
        fail(e);
      }
    });
  }

  async function storeChanges() {
    // The page said so at the start.
    if (!kept || DriveTabs.readOnly) changed.clear();
    if (changed.size === 0) return;
    const paths = [...changed];
    changed.clear();
    const files = paths.filter((p) => exists(p) && FS.isFile(FS.stat(p).mode)).length;
    const db = await database();
    const results = await Promise.allSettled(paths.map((p) => storePath(db, p)));
    const failures = results.filter((r) => r.status === 'rejected');
    // What was not stored is tried again with the next change.
    results.forEach((r, i) => { if (r.status === 'rejected') changed.add(paths[i]); });
    if (failures.length > 0) {
      const e = failures[0].reason;
      tell(isQuota(e) ? TEXTS.full : TEXTS.refused(e && e.name ? e.name : String(e)));
      throw e;
    }
    storedListeners.forEach((f) => f({ files }));
  }

  // Resolves once every change made so far is in IndexedDB; rejects with the browser's reason
  // when it refused one. Commits run one after another.
  function commit() {
    const run = chain.then(storeChanges);
    chain = run.catch(() => {});
    return run;
  }

  // Before the program starts: this tab's claim on the drives (web/drive_tabs.js), then the
  // drives loaded from IndexedDB and watched. `say` shows the page's messages; `show` runs once
  // the drives are there and after each stored change.
  function mount({ say, show }) {
    tell = say;
    storedListeners.push(show);
    FS.mkdir(ROOT);
    FS.mount(IDBFS, {}, ROOT);
    Module.addRunDependency('drives');
    DriveTabs.claim(say).then(() => FS.syncfs(true, (err) => {
      if (err) {
        kept = false;
        say(TEXTS.noStorage);
      }
      watch();
      for (const d of LETTERS) {
        if (!exists(`${ROOT}/${d}`)) FS.mkdir(`${ROOT}/${d}`);
      }
      show();
      Module.removeRunDependency('drives');
    }));
  }

  return {
    ROOT,
    LETTERS,
    mount,
    commit,
    isQuota,
    // Resolves once everything changed so far is stored or refused.
    whenStored: () => commit().catch(() => {}),
    // `f({ files })` runs after each change stored, with the number of files it stored.
    onStored: (f) => storedListeners.push(f),
  };
})();
