// The program's fsync in the browser: the drives live in memory and in IndexedDB, so a file is
// as lasting as a drive's file on disk once the changes to the drives are committed there
// (web/drive_store.js). The program waits for that commit; a quota the browser enforces is a
// full disk, any other refusal an I/O error.
mergeInto(LibraryManager.library, {
  fd_sync__deps: ['$FS'],
  fd_sync__sig: 'ii',
  fd_sync: function(fd) {
    if (!FS.getStream(fd)) return {{{ cDefine('EBADF') }}};
    return Asyncify.handleSleep(function(wakeUp) {
      DriveStore.commit().then(function() { wakeUp(0); }, function(e) {
        wakeUp(DriveStore.isQuota(e) ? {{{ cDefine('ENOSPC') }}} : {{{ cDefine('EIO') }}});
      });
    });
  },
});
