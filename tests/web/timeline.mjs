// What a person does in the browser test, step by step. The same steps run headless (as a
// script) and in the browser (through puppeteer); each `shot` is where the two pictures must be
// the same, pixel for pixel.

// The first visit: the title, the empty picture, a stroke with paint size 5, the panel, and the
// edited tile 0 saved as A:\EDITED.PTN.
export const firstVisit = [
  ['wait', 100], ['shot', 'title'],
  ['tap', 'RETURN'], ['wait', 200], ['shot', 'picture'], ['idle', 1000],
  ['tap', 'SHIFT'], ['wait', 100], ['tap', '5'], ['wait', 1200],
  ['mouse', 300, 100], ['wait', 50], ['down', 'right'], ['wait', 40],
  ['mouse', 304, 100], ['wait', 40], ['mouse', 308, 100], ['wait', 40],
  ['up', 'right'], ['wait', 100], ['shot', 'stroke'],
  ['mouse', 40, 40], ['wait', 50], ['click', 'left'], ['wait', 200], ['shot', 'panel'],
  ['click', 'left'], ['wait', 200], ['shot', 'closed'], ['picture', 'closed'],
  ['tap', 'f9'], ['wait', 300], ['blinking', 1000], ['tap', 'ESC'], ['wait', 100],
  ['type', 'F'], ['wait', 100], ['type', 'F'], ['wait', 100], ['tap', 'ESC'], ['wait', 100],
  ['tap', 'SPACE'], ['wait', 100], ['type', '1'], ['wait', 100],
  ['type', 'A'], ['tap', 'RETURN'], ['wait', 100], ['tap', 'RETURN'], ['wait', 100],
  ['type', 'EDITED'], ['tap', 'RETURN'], ['wait', 300], ['shot', 'saved'],
];

// Headless only: a picture saved as A:\PIC.P16 and A:\PIC.C16, for the browser to be given.
export const pictureFiles = [
  ['wait', 100], ['tap', 'RETURN'], ['wait', 200],
  ['tap', 'SHIFT'], ['wait', 100], ['tap', '5'], ['wait', 1200],
  ['mouse', 320, 200], ['click', 'right'], ['wait', 50],
  ['mouse', 100, 300], ['click', 'right'], ['wait', 50],
  ['tap', 'f9'], ['wait', 300], ['tap', 'SPACE'], ['wait', 100], ['type', '3'], ['wait', 100],
  ['type', 'A'], ['tap', 'RETURN'], ['wait', 100], ['tap', 'RETURN'], ['wait', 100],
  ['type', 'PIC'], ['tap', 'RETURN'], ['wait', 500],
];

// The second visit, with EDITED.PTN kept from the first and the picture files brought in: the
// pattern loads back (the tile editor shows the edited byte), the picture loads, and the
// keep-or-clear question of f1 sounds the buzzer while it waits, and the on-page STOP and Y end
// the program.
export const secondVisit = [
  ['wait', 100], ['shot', 'title'],
  ['tap', 'RETURN'], ['wait', 200],
  ['tap', 'f9'], ['wait', 300], ['tap', 'SPACE'], ['wait', 100], ['type', '2'], ['wait', 100],
  ['type', 'A'], ['tap', 'RETURN'], ['wait', 100], ['tap', 'RETURN'], ['wait', 100],
  ['type', 'EDITED'], ['tap', 'RETURN'], ['wait', 300],
  ['tap', 'ESC'], ['wait', 100], ['shot', 'pattern-back'], ['tap', 'ESC'], ['wait', 100],
  ['tap', 'SPACE'], ['wait', 100], ['type', '4'], ['wait', 100], ['type', 'n'], ['wait', 100],
  ['type', 'A'], ['tap', 'RETURN'], ['wait', 100], ['tap', 'RETURN'], ['wait', 100],
  ['type', 'PIC'], ['tap', 'RETURN'], ['wait', 600],
  ['tap', 'HOME'], ['wait', 300], ['shot', 'picture-back'],
  ['tap', 'f1'], ['wait', 300], ['sound', true], ['type', 'y'], ['wait', 300], ['sound', false],
  ['stop'], ['wait', 200], ['ime', 'Ｙ'], ['tap', 'RETURN'], ['wait', 300], ['shot', 'ended'],
];

// `ime` is text composed with an input method (headless: typed as it is); `idle` waits and, in
// the browser, checks that no frame was made or presented meanwhile; `blinking` waits and, in
// the browser, checks that the text cursor's phases alone made frames; `sound` checks the page's
// buzzer.

// The steps as a headless script.
export function asScript(steps) {
  const line = ([what, ...a]) => {
    switch (what) {
      case 'wait': return `wait ${a[0]}`;
      case 'tap': return `tap ${a[0]}`;
      case 'type':
      case 'ime': return `type "${a[0]}"`;
      case 'mouse': return `mouse ${a[0]} ${a[1]}`;
      case 'down': return `button ${a[0]} down`;
      case 'up': return `button ${a[0]} up`;
      case 'click': return `click ${a[0]}`;
      case 'shot': return `shot ${a[0]}.png`;
      case 'idle':
      case 'blinking': return `wait ${a[0]}`;
      case 'sound': return `# the buzzer ${a[0] ? 'sounds' : 'is silent'}`;
      case 'picture': return `dump page 0 ${a[0]}.pgm\ndump palette ${a[0]}.pal`;
      case 'stop': return 'tap STOP';
      default: throw new Error(`no such step ${what}`);
    }
  };
  return steps.map(line).join('\n') + '\n';
}
