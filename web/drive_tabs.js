// One tab at a time changes the drives. The first tab of the painter holds a Web Lock while it is
// open; a tab that finds the lock held opens the drives read-only and says so, and says again
// when the other tab has gone. Without the lock a second tab's saves would overwrite the first's
// in IndexedDB unseen, since each tab works on its own copy of the drives in memory.
'use strict';

const DriveTabs = (() => {
  const LOCK = 'veldran-drives';
  const TEXTS = {
    elsewhere: 'The drives are open in another tab of the painter, so this tab opens them '
      + 'read-only: saves here end in FILE WRITE PROTECTED and nothing can be put on them. '
      + 'Close the other tab and reload this one to change them.',
    free: 'The other tab has closed: reload this one to change the drives.',
  };
  let readOnly = false;

  // Resolves with whether this tab may change the drives; `say` tells the person.
  function claim(say) {
    if (!navigator.locks) return Promise.resolve(true);  // nothing to tell the tabs apart by
    return new Promise((resolve) => {
      navigator.locks.request(LOCK, { ifAvailable: true }, (lock) => {
        if (lock) {
          resolve(true);
          return new Promise(() => {});  // held until the tab goes
        }
        readOnly = true;
        say(TEXTS.elsewhere);
        resolve(false);
        navigator.locks.request(LOCK, () => say(TEXTS.free));
        return undefined;
      });
    }).catch(() => true);
  }

  return {
    claim,
    // The message for a change the page was asked to make, or '' when it may.
    refusal: () => (readOnly ? TEXTS.elsewhere : ''),
    get readOnly() { return readOnly; },
  };
})();
