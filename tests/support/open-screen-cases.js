// What a second start of Kivaro may ask of the running window, and where its page must
// then be: the listed screens, a start without --open (the window only comes to the front),
// and names off the list, hostile ones among them, which lead home. For the host tests and
// the Windows tests alike.

/** @type {[string[], string][]} */
export const handOverCases = [
  [['--open', 'renew'], '#/pay'],
  [['--open', 'bundles'], '#/hotspot'],
  [['--open', 'help'], '#/help'],
  [[], '#/help'],
  [['--open', "'; location.hash = '#/usage'; '"], '#/'],
  [['--open', 'renew'], '#/pay'],
  [['--open', '#/usage'], '#/'],
  [['--open', 'Renew'], '#/'],
];
