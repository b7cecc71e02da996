// Whether the browser keeps the drives: the first file stored asks it for persistent storage,
// and the drives panel says what it granted, with the space used and the quota.
'use strict';

const DriveKeeping = (() => {
  const TEXTS = {
    kept: 'Your drives are kept until you delete them.',
    mayClear: 'The browser may clear your drives under storage pressure: back up your drives.',
    unknown: 'This browser does not say whether it keeps your drives: back up your drives.',
    room: (used, quota) => ` ${kilobytes(used)} used of ${megabytes(quota)}.`,
  };
  const kilobytes = (n) => `${Math.ceil(n / 1024)} KB`;
  const megabytes = (n) => `${Math.floor(n / (1024 * 1024))} MB`;
  const storage = navigator.storage;
  let asked = false;

  async function show() {
    const line = document.getElementById('storage-status');
    if (!line) return;
    const persisted = storage && storage.persisted ? await storage.persisted() : null;
    let text = persisted === null ? TEXTS.unknown : persisted ? TEXTS.kept : TEXTS.mayClear;
    if (storage && storage.estimate) {
      const { usage, quota } = await storage.estimate();
      text += TEXTS.room(usage, quota);
    }
    line.textContent = text;
    line.dataset.persisted = String(persisted);
  }

  // Asked once a page visit, when the person first has something to lose; a browser that asks
  // the person may leave the answer pending for a while, so the status is shown again after it.
  function stored({ files }) {
    if (files > 0 && !asked && storage && storage.persist) {
      asked = true;
      storage.persisted().then((already) => (already ? true : storage.persist()))
        .then(show, show);
    }
    show().catch(() => {});
  }

  return { show, stored };
})();
DriveStore.onStored(DriveKeeping.stored);
DriveKeeping.show().catch(() => {});
