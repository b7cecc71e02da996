// A whole drive out as one .zip (folders kept, DOS names, modification times) and back in. The
// zip format is fflate's (the site's fflate.js); this file only reads the two things fflate does
// not report of an entry, its kind and its time, from the archive's central directory. What is
// brought back must fit a drive: an archive that could harm one (a path leaving the drive, a
// link, sizes past any drive, too many entries, a damaged or foreign file) is refused whole; an
// entry that is merely not a drive's file is refused alone and the rest stored.
'use strict';

const DriveBackup = (() => {
  const CAPACITY = 1261568;          // bytes on a drive, as the program maps them
  const MAX_ARCHIVE_BYTES = 4 * CAPACITY;  // a full drive's archive, stored, with room to spare
  const MAX_ENTRIES = 500;           // more than a person's drive holds, few enough to check at once
  const FOLDER_NAME = /^[A-Z0-9_^$~!#%&@{}'()`-]{1,8}(\.[A-Z0-9_^$~!#%&@{}'()`-]{1,3})?$/;
  const ZIP = {
    endSignature: 0x06054b50, endBytes: 22, endCommentMax: 65535,
    endCount: 10, endOffset: 16,
    entrySignature: 0x02014b50, entryBytes: 46,
    madeBy: 5, time: 12, date: 14, nameLength: 28, extraLength: 30, commentLength: 32,
    attributes: 38,
  };
  const UNIX_HOST = 3, FILE_TYPE = 0o170000, LINK = 0o120000;
  const TEXTS = {
    download: (d) => `Download drive ${d}:`,
    restoreLabel: 'Restore the chosen drive from a .zip',
    tooLarge: (a, n) => `${a}: ${n} bytes is more than a drive's back-up; nothing restored.`,
    notZip: (a) => `${a}: not a zip archive; nothing restored.`,
    damaged: (a) => `${a}: the archive is damaged; nothing restored.`,
    tooMany: (a, n) => `${a}: ${n} entries, more than a drive's back-up holds `
      + `(${MAX_ENTRIES}); nothing restored.`,
    outside: (a, e) => `${a}: ${e} points outside the drive; nothing restored.`,
    link: (a, e) => `${a}: ${e} is a link, which a drive cannot hold; nothing restored.`,
    bomb: (a, e, n) => `${a}: with ${e} its entries claim ${n} bytes, more than a drive holds; `
      + 'nothing restored.',
    badName: (e) => `${e}: not a DOS name for a .PTN, .p16 or .C16 file or a folder; not restored.`,
    badSize: (e, n) => `${e}: ${n} bytes is not a size that file kind has; not restored.`,
    noRoom: (e, d) => `${e}: drive ${d}: has no room for it; not restored.`,
    ask: (a, d, n, replaced) => `Restore ${n} file${n === 1 ? '' : 's'} from ${a} onto drive ${d}:? `
      + (replaced.length ? `This replaces ${replaced.join(', ')}.` : 'No file there is replaced.'),
    restored: (n, d) => `${n} file${n === 1 ? '' : 's'} restored on drive ${d}:.`,
    cancelled: (a) => `${a}: nothing restored.`,
    notStored: (a) => `${a}: the browser did not store what was restored (see above).`,
    yes: 'Restore', no: 'Cancel',
  };

  class Refusal extends Error {}
  const refuse = (text) => { throw new Refusal(text); };
  const u16 = (d, at) => d[at] | (d[at + 1] << 8);
  const u32 = (d, at) => (u16(d, at) | (u16(d, at + 2) << 16)) >>> 0;
  const dosTime = (date, time) => new Date(1980 + (date >> 9), ((date >> 5) & 15) - 1, date & 31,
                                           time >> 11, (time >> 5) & 63, (time & 31) * 2);

  // Each entry's kind and time, in the order of the central directory (fflate's order too).
  function directoryOf(bytes, archive) {
    let end = -1;
    const lowest = Math.max(0, bytes.length - ZIP.endBytes - ZIP.endCommentMax);
    for (let at = bytes.length - ZIP.endBytes; at >= lowest; --at) {
      if (u32(bytes, at) === ZIP.endSignature) { end = at; break; }
    }
    if (end < 0) refuse(TEXTS.notZip(archive));
    const count = u16(bytes, end + ZIP.endCount);
    if (count > MAX_ENTRIES) refuse(TEXTS.tooMany(archive, count));
    const entries = [];
    let at = u32(bytes, end + ZIP.endOffset);
    for (let i = 0; i < count; ++i) {
      if (at + ZIP.entryBytes > end || u32(bytes, at) !== ZIP.entrySignature) {
        refuse(TEXTS.damaged(archive));
      }
      const mode = u32(bytes, at + ZIP.attributes) >>> 16;
      entries.push({
        link: bytes[at + ZIP.madeBy] === UNIX_HOST && (mode & FILE_TYPE) === LINK,
        mtime: dosTime(u16(bytes, at + ZIP.date), u16(bytes, at + ZIP.time)),
      });
      at += ZIP.entryBytes + u16(bytes, at + ZIP.nameLength) + u16(bytes, at + ZIP.extraLength)
        + u16(bytes, at + ZIP.commentLength);
    }
    return entries;
  }

  // The archive's entries as folders and files for drive `drive`, or a Refusal of the whole.
  function entriesOf(bytes, archive) {
    const kinds = directoryOf(bytes, archive);
    const listed = [];
    let claimed = 0;
    let data;
    try {
      data = fflate.unzipSync(bytes, {
        filter(entry) {
          const { link, mtime } = kinds[listed.length] || refuse(TEXTS.damaged(archive));
          const name = entry.name.replace(/\\/g, '/');
          const parts = name.split('/');
          if (name.startsWith('/') || /^[A-Za-z]:/.test(name) || parts.includes('..')) {
            refuse(TEXTS.outside(archive, entry.name));
          }
          if (link) refuse(TEXTS.link(archive, entry.name));
          claimed += entry.originalSize;
          if (claimed > CAPACITY) refuse(TEXTS.bomb(archive, entry.name, claimed));
          const folder = name.endsWith('/');
          listed.push({ name: entry.name, parts: parts.filter((p) => p !== '' && p !== '.')
            .map((p) => p.toUpperCase()), folder, mtime, size: entry.originalSize });
          return !folder;
        },
      });
    } catch (e) {
      if (e instanceof Refusal) throw e;
      refuse(TEXTS.damaged(archive));
    }
    for (const entry of listed) {
      if (!entry.folder) entry.bytes = data[entry.name];
      if (!entry.folder && (!entry.bytes || entry.bytes.length !== entry.size)) {
        refuse(TEXTS.damaged(archive));
      }
    }
    return listed;
  }

  // Why an entry cannot go on the drive, or ''; `room` is what the drive has left.
  function entryRefusal(entry, drive, room) {
    const dosPath = entry.parts.join('\\') || entry.name;
    const folders = entry.folder ? entry.parts : entry.parts.slice(0, -1);
    if (entry.parts.length === 0 || !folders.every((p) => FOLDER_NAME.test(p))) {
      return TEXTS.badName(entry.name);
    }
    if (entry.folder) return '';
    const m = DOS_NAME.exec(entry.parts[entry.parts.length - 1]);  // page.js: a drive's files
    if (!m) return TEXTS.badName(dosPath);
    if (!FILE_KINDS[m[1]](entry.size)) return TEXTS.badSize(dosPath, entry.size);
    if (entry.size > room) return TEXTS.noRoom(dosPath, drive);
    return '';
  }

  const pathOn = (drive, parts) => [DriveStore.ROOT, drive, ...parts].join('/');
  const exists = (path) => FS.analyzePath(path).exists;
  const sizeOf = (path) => (exists(path) ? FS.stat(path).size : 0);

  // The entries that go on the drive, with a refusal for each of the others.
  function planFor(entries, drive) {
    let room = CAPACITY - bytesOnDrive(drive);
    const plan = { folders: [], files: [], refused: [] };
    for (const entry of entries) {
      const path = pathOn(drive, entry.parts);
      const why = entryRefusal(entry, drive, room + sizeOf(path));
      if (why) { plan.refused.push(why); continue; }
      if (entry.folder) { plan.folders.push({ path, mtime: entry.mtime }); continue; }
      room += sizeOf(path) - entry.size;
      plan.files.push({ path, dosPath: entry.parts.join('\\'), bytes: entry.bytes, mtime: entry.mtime,
                        replaces: exists(path) });
    }
    return plan;
  }

  // Asks in the drives panel; resolves with the answer.
  function confirmed(question) {
    const dialog = document.createElement('dialog');
    dialog.id = 'restore-question';
    const text = document.createElement('p');
    text.textContent = question;
    const yes = document.createElement('button');
    yes.textContent = TEXTS.yes;
    yes.value = 'yes';
    const no = document.createElement('button');
    no.textContent = TEXTS.no;
    no.value = 'no';
    dialog.append(text, yes, no);
    document.getElementById('drives').append(dialog);
    return new Promise((resolve) => {
      const answer = (value) => { dialog.close(); dialog.remove(); resolve(value); };
      yes.addEventListener('click', () => answer(true));
      no.addEventListener('click', () => answer(false));
      dialog.addEventListener('cancel', () => answer(false));
      dialog.showModal();
    });
  }

  function store(plan) {
    for (const f of plan.folders) FS.mkdirTree(f.path);
    for (const f of plan.files) FS.mkdirTree(f.path.slice(0, f.path.lastIndexOf('/')));
    for (const f of plan.files) {
      FS.writeFile(f.path, f.bytes);
      FS.utime(f.path, f.mtime.getTime(), f.mtime.getTime());
    }
    for (const f of plan.folders) FS.utime(f.path, f.mtime.getTime(), f.mtime.getTime());
  }

  // Restores drive `drive` from a .zip the person gave, after asking.
  async function restore(file, drive) {
    const locked = DriveTabs.refusal();
    if (locked) { say(locked); return; }
    try {
      if (file.size > MAX_ARCHIVE_BYTES) refuse(TEXTS.tooLarge(file.name, file.size));
      const plan = planFor(entriesOf(new Uint8Array(await file.arrayBuffer()), file.name), drive);
      const replaced = plan.files.filter((f) => f.replaces).map((f) => `${drive}:\\${f.dosPath}`);
      if ((plan.files.length || plan.folders.length) &&
          !await confirmed(TEXTS.ask(file.name, drive, plan.files.length, replaced))) {
        say(TEXTS.cancelled(file.name));
        return;
      }
      store(plan);
      let stored = true;
      await DriveStore.commit().catch(() => { stored = false; });
      showDrives();
      say([...plan.refused, stored ? TEXTS.restored(plan.files.length, drive)
        : TEXTS.notStored(file.name)].join(' '));
    } catch (e) {
      if (!(e instanceof Refusal)) throw e;
      say(e.message);
    }
  }

  // The drive as a zip: its folders, then its files, with their modification times.
  function download(drive) {
    const entries = {};
    const walk = (folder, prefix) => {
      for (const name of FS.readdir(folder).sort()) {
        if (name === '.' || name === '..' || name.startsWith('.')) continue;  // hidden: not DOS's
        const path = `${folder}/${name}`;
        const st = FS.stat(path);
        if (FS.isDir(st.mode)) {
          entries[`${prefix}${name}/`] = [new Uint8Array(0), { mtime: st.mtime }];
          walk(path, `${prefix}${name}/`);
        } else {
          entries[prefix + name] = [FS.readFile(path), { mtime: st.mtime }];
        }
      }
    };
    walk(`${DriveStore.ROOT}/${drive}`, '');
    saveBlob(new Blob([fflate.zipSync(entries)], { type: 'application/zip' }), `drive-${drive}.zip`);
  }

  // The buttons in the drives panel, before the listing.
  function addControls() {
    const box = document.createElement('div');
    box.id = 'backup';
    for (const d of DriveStore.LETTERS) {
      const b = document.createElement('button');
      b.type = 'button';
      b.dataset.drive = d;
      b.textContent = TEXTS.download(d);
      b.addEventListener('click', () => download(d));
      box.append(b);
    }
    const label = document.createElement('label');
    label.textContent = `${TEXTS.restoreLabel} `;
    const picker = document.createElement('input');
    picker.type = 'file';
    picker.id = 'restore';
    picker.accept = '.zip,application/zip';
    picker.addEventListener('change', () => {
      const [f] = picker.files;
      picker.value = '';
      if (f) restore(f, document.getElementById('drive').value);
    });
    label.append(picker);
    box.append(label);
    const listing = document.getElementById('listing');
    listing.parentNode.insertBefore(box, listing);
  }
  addControls();

  return {
    restore,
    download,
    isArchive: (file) => /\.zip$/i.test(file.name),
  };
})();
