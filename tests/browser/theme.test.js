// The look that only a browser shows: tokens in both colour schemes, the provider's
// colour against fixed colours, clipping, motion, focus, insets and fonts. The page
// is the real one from the development server under its real content security
// policy; a specimen of every class, side by side, is drawn by a stand-in view through
// the page's own `page` builder.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { suiteForFile } from './support/app-page.js';
import { auditBothSchemes } from './support/axe.js';
import { ACME, HOME } from '../support/fixtures.js';

const provider = (color) => ({ ...ACME, color });
const CONFIG = { features: { usage: true, router: true } };
/** @type {('light' | 'dark')[]} */
const SCHEMES = ['light', 'dark'];

const suite = suiteForFile();

const SPECIMEN = `
<h1 class="title">Specimen</h1>
<p>Text with <a id="link" href="#/help">a link</a> and <span class="accent">accent text</span>.</p>
<div class="card list">
  <div class="row" id="long"><span class="ic"></span><span class="grow"><b>KamauHomeFibreExtenderUpstairs5G</b><small>5 GHz</small></span></div>
  <div class="row" id="spaced"><span class="grow"><b>A network name with ordinary spaces that wraps</b></span></div>
  <a class="row" id="row-link" href="#/help"><span class="grow"><b>Row link</b></span></a>
  <div class="row dim"><span class="grow"><b>Desktop</b><small>192.168.1.3 · 00:E0:4C:68:01:22</small></span><small>Offline</small></div>
  <div class="row"><span class="grow"><b>Slow evenings</b><small>TK-1043 · 4 May</small></span><span class="tag">Open</span></div>
</div>
<p class="hint">A new plan starts straight away.</p>
<p class="note warn">Renew before 5 May to stay connected.</p>
<div class="seg" role="tablist" aria-label="Service"><button type="button" role="tab" aria-selected="true">Home internet</button><button type="button" role="tab" aria-selected="false">Hotspot Wi-Fi</button></div>
<div class="row2" id="row2-none"></div>
<form class="card stack" id="hidden-form" hidden><button type="button" class="btn">Continue</button></form>
<div class="row2" id="row2-some"><button type="button" class="btn" id="filled">Pay</button><button type="button" class="btn ghost">Reconnect</button></div>
<div class="status on" id="status"><span class="pill">Online</span><div class="plan">Home 20 Mbps</div><div class="sub">20 Mbps</div><div class="due">Paid to 5 May · 3 days left</div></div>
<div class="status off"><span class="pill">Offline</span><div class="plan">No plan</div><div class="due">Ended 1 May</div></div>
<button type="button" class="btn mpesa" id="mpesa">Pay with M-Pesa</button>
<button type="button" class="btn link" id="text-button">Try the demo</button>
<label class="switch-row"><span class="grow"><b>Safe browsing</b></span><input type="checkbox" role="switch"></label>
<span class="num" id="number">-19.4</span>
<span class="ic" id="tile"></span>
<span class="spin big" id="big-spinner"></span>`;

/**
 * Opens the app signed in, showing the stand-in screen under the Home tab.
 * @param {{color?: string, scheme?: 'light' | 'dark', width?: number}} [options]
 */
async function openSpecimen({ color = '#15803D', scheme = 'light', width } = {}) {
  const opened = await suite.open({
    storage: { provider: provider(color), home: HOME, config: CONFIG },
    hash: '#/help',
  });
  const { page, app } = opened;
  await page.emulateMedia({ colorScheme: scheme });
  if (width) await page.setViewportSize({ width, height: 700 });
  await app.evaluate((app, markup) => {
    app.views.specimen = async () => app.page({ title: 'Specimen', tab: 'home', body: new app.Markup(markup) });
  }, SPECIMEN);
  await page.evaluate(() => {
    location.hash = '#/specimen';
  });
  await page.waitForSelector('#row2-some');
  return opened;
}

/** Installs `window.rgba`: a computed colour as [red, green, blue] bytes and alpha. */
function installColourReader(page) {
  return page.evaluate(() => {
    window.rgba = (selector, property = 'color', pseudo = null) => {
      const element = typeof selector === 'string' ? document.querySelector(selector) : selector;
      const text = getComputedStyle(element, pseudo)[property];
      const srgb = text.match(/^color\(srgb ([\d.e-]+) ([\d.e-]+) ([\d.e-]+)(?: \/ ([\d.]+))?\)$/);
      if (srgb) return [...srgb.slice(1, 4).map((channel) => Math.round(Number(channel) * 255)), Number(srgb[4] ?? 1)];
      const rgb = text.match(/^rgba?\((\d+), (\d+), (\d+)(?:, ([\d.]+))?\)$/);
      if (rgb) return [...rgb.slice(1, 4).map(Number), Number(rgb[4] ?? 1)];
      throw new Error(`unreadable colour ${text}`);
    };
  });
}

const bytes = (hex) => [1, 3, 5].map((index) => parseInt(hex.slice(index, index + 2), 16));
const opaque = (hex) => [...bytes(hex), 1];
/** The accent mixed 45% with white in sRGB, as the dark scheme draws text in it. */
const lightened = (hex) => [...bytes(hex).map((channel) => Math.round(channel * 0.45 + 255 * 0.55)), 1];

function assertColour(actual, expected, what) {
  const close =
    actual.length === expected.length && actual.every((value, index) => Math.abs(value - expected[index]) <= 1);
  assert.ok(close, `${what}: ${JSON.stringify(actual)} instead of ${JSON.stringify(expected)}`);
}

function contrastOfWhiteOn([red, green, blue]) {
  const linear = (byte) => {
    const value = byte / 255;
    return value <= 0.03928 ? value / 12.92 : ((value + 0.055) / 1.055) ** 2.4;
  };
  const luminance = 0.2126 * linear(red) + 0.7152 * linear(green) + 0.0722 * linear(blue);
  return 1.05 / (luminance + 0.05);
}

const TOKENS = {
  '--bg': ['#F6F6F7', '#111113'],
  '--card': ['#FFFFFF', '#18181B'],
  '--line': ['#E4E4E7', '#2A2A2F'],
  '--soft': ['#F6F6F7', '#1F1F23'],
  '--text': ['#18181B', '#F6F6F7'],
  '--muted': ['#5F5F68', '#8B8B94'],
  '--good': ['#15803D', '#4ADE80'],
  '--good-bg': ['#DCFCE7', '#0F2A1A'],
  '--warn': ['#92400E', '#FCD34D'],
  '--warn-bg': ['#FEF3C7', '#3A2A06'],
  '--bad': ['#B91C1C', '#FCA5A5'],
  '--bad-bg': ['#FEE2E2', '#3B0D0D'],
  '--mpesa': ['#15803D', '#15803D'],
};

test('design tokens take their light and dark values, and the page wears them', async () => {
  const { page } = await suite.open({ hash: '#/provider' });
  await installColourReader(page);
  for (const [index, scheme] of SCHEMES.entries()) {
    await page.emulateMedia({ colorScheme: scheme });
    const resolved = await page.evaluate((names) => {
      // The style sheet's own starting accent, before the branding step sets one.
      document.documentElement.style.removeProperty('--accent');
      const probe = document.body.appendChild(document.createElement('i'));
      const colours = {};
      for (const name of [...names, '--accent']) {
        probe.style.color = `var(${name})`;
        colours[name] = window.rgba(probe);
      }
      probe.remove();
      const root = getComputedStyle(document.documentElement);
      return {
        colours,
        radius: root.getPropertyValue('--radius').trim(),
        colorScheme: root.colorScheme,
        page: [window.rgba(document.body, 'backgroundColor'), window.rgba(document.body)],
      };
    }, Object.keys(TOKENS));
    for (const [name, values] of Object.entries(TOKENS))
      assertColour(resolved.colours[name], opaque(values[index]), `${scheme} ${name}`);
    assertColour(resolved.colours['--accent'], opaque('#15803D'), `${scheme} --accent`);
    assert.equal(resolved.radius, '16px');
    assert.equal(resolved.colorScheme, 'light dark');
    assertColour(resolved.page[0], opaque(TOKENS['--bg'][index]), `${scheme} page background`);
    assertColour(resolved.page[1], opaque(TOKENS['--text'][index]), `${scheme} page text`);
  }
});

test('a near-white provider colour, once darkened by the branding step, carries white text', async () => {
  const { page } = await openSpecimen({ color: '#F8FAFC' });
  await installColourReader(page);
  for (const scheme of SCHEMES) {
    await page.emulateMedia({ colorScheme: scheme });
    for (const selector of ['#filled', '#status']) {
      const [background, text] = await page.evaluate(
        (selector) => [window.rgba(selector, 'backgroundColor'), window.rgba(selector)],
        selector,
      );
      assertColour(text, [255, 255, 255, 1], `${scheme} ${selector} text`);
      assert.ok(contrastOfWhiteOn(background) >= 4.5, `${scheme} ${selector} on ${background} is readable`);
    }
  }
});

test('text and icons in the provider colour are lightened in the dark scheme; filled buttons keep white text', async () => {
  const navy = '#1E3A8A';
  const { page } = await openSpecimen({ color: navy });
  await installColourReader(page);
  const expected = { light: opaque(navy), dark: lightened(navy) };
  for (const scheme of SCHEMES) {
    await page.emulateMedia({ colorScheme: scheme });
    const colours = await page.evaluate(() => ({
      link: window.rgba('#link'),
      accent: window.rgba('.accent'),
      textButton: window.rgba('#text-button'),
      currentTab: window.rgba('.tabs a.on'),
      iconTile: window.rgba('#tile'),
      bigSpinner: window.rgba('#big-spinner', 'borderTopColor'),
      otherTab: window.rgba('.tabs a:not(.on)'),
      rowLink: window.rgba('#row-link'),
      filledText: window.rgba('#filled'),
      filledBackground: window.rgba('#filled', 'backgroundColor'),
      text: window.rgba(document.body),
    }));
    for (const what of ['link', 'accent', 'textButton', 'currentTab', 'iconTile', 'bigSpinner'])
      assertColour(colours[what], expected[scheme], `${scheme} ${what}`);
    assertColour(
      colours.otherTab,
      opaque(scheme === 'light' ? '#5F5F68' : '#8B8B94'),
      `${scheme} other tab stays muted`,
    );
    assertColour(colours.rowLink, colours.text, `${scheme} a row link inherits the text colour`);
    assertColour(colours.filledText, [255, 255, 255, 1], `${scheme} filled button text`);
    assertColour(colours.filledBackground, opaque(navy), `${scheme} filled button background`);
  }
});

test('every text of the specimen passes the audit in both schemes, the status panel and dimmed rows included', async () => {
  // The default green carries white at about 5:1, the demo provider's teal at about 5.4:1.
  for (const color of ['#15803D', '#0E7490']) {
    const { page } = await openSpecimen({ color });
    assert.deepEqual(await auditBothSchemes(page), { light: [], dark: [] }, color);
  }
});

test('the M-Pesa button keeps its green and the danger button its red, whatever the accent and scheme', async () => {
  const { page, app } = await openSpecimen({ color: '#0E7490' });
  await installColourReader(page);
  await app.evaluate((app) => {
    app.confirmSheet('Restart your router?', 'Everyone at home loses internet.', 'Restart', true);
  });
  for (const scheme of SCHEMES) {
    await page.emulateMedia({ colorScheme: scheme });
    const [mpesa, danger, dangerText] = await page.evaluate(() => [
      window.rgba('#mpesa', 'backgroundColor'),
      window.rgba('.sheet .btn.danger', 'backgroundColor'),
      window.rgba('.sheet .btn.danger'),
    ]);
    assertColour(mpesa, opaque('#15803D'), `${scheme} M-Pesa button`);
    assertColour(danger, opaque('#B91C1C'), `${scheme} danger button`);
    assertColour(dangerText, [255, 255, 255, 1], `${scheme} danger button text`);
  }
});

test('a pair row without any child is not displayed, nor a hidden stack; a pair row with buttons shares its width', async () => {
  const { page } = await openSpecimen();
  const shown = await page.evaluate(() =>
    ['#row2-none', '#hidden-form', '#row2-some'].map((selector) => {
      const row = document.querySelector(selector);
      const widths = [...row.children].map((child) => Math.round(child.getBoundingClientRect().width));
      return { display: getComputedStyle(row).display, widths };
    }),
  );
  assert.deepEqual(shown[0], { display: 'none', widths: [] });
  assert.deepEqual(shown[1], { display: 'none', widths: [0] });
  assert.equal(shown[2].display, 'grid');
  assert.equal(shown[2].widths[0], shown[2].widths[1], 'equal columns');
});

test('in the narrowest window a word wider than its row is cut with an ellipsis, not the row widened', async () => {
  const { page } = await openSpecimen({ width: 360 });
  const layout = await page.evaluate(() => {
    const measure = (selector) => {
      const row = document.querySelector(selector);
      const bold = row.querySelector('b');
      return {
        rowFits: row.scrollWidth <= row.clientWidth,
        clipped: bold.scrollWidth > bold.clientWidth,
        ellipsis: getComputedStyle(bold).textOverflow,
        lines: Math.round(bold.getBoundingClientRect().height / parseFloat(getComputedStyle(bold).lineHeight)),
      };
    };
    return {
      long: measure('#long'),
      spaced: measure('#spaced'),
      pageFits: document.documentElement.scrollWidth <= window.innerWidth,
    };
  });
  assert.deepEqual(layout.long, { rowFits: true, clipped: true, ellipsis: 'ellipsis', lines: 1 });
  assert.equal(layout.spaced.clipped, false, 'text with spaces wraps instead');
  assert.ok(layout.spaced.lines >= 2, 'text with spaces wraps onto more lines');
  assert.ok(layout.pageFits, 'nothing scrolls sideways');
});

test('reduced motion: toast, sheet and switch change without animation; the spinner turns once at once', async () => {
  const { page, app } = await openSpecimen();
  /** @type {any[]} */
  const cases = [
    {
      reducedMotion: 'no-preference',
      ends: { toast: [200, 200], sheet: [200, 200], knob: [150, 150], spinner: [null] },
    },
    { reducedMotion: 'reduce', ends: { toast: [], sheet: [0.01, 0.01], knob: [], spinner: [0.01] } },
  ];
  for (const { reducedMotion, ends } of cases) {
    await page.emulateMedia({ reducedMotion });
    // Everything is started and read within one task, before any frame can finish it.
    const started = await app.evaluate((app) => {
      /** @type {HTMLElement | null} */ (document.querySelector('.sheet-backdrop'))?.click();
      app.toast('Saved.');
      const toast = document.querySelector('#toast');
      toast.className = 'toast';
      getComputedStyle(toast).opacity;
      app.toast('Saved again.');
      app.confirmSheet('Change Wi-Fi?', 'Devices will disconnect.', 'Change');
      const knob = /** @type {HTMLElement} */ (document.querySelector('[role="switch"]'));
      knob.click();
      const spinner = document.body.appendChild(document.createElement('span'));
      spinner.className = 'spin';
      const endTimes = (element) =>
        element.getAnimations({ subtree: true }).map((animation) => {
          const end = animation.effect.getComputedTiming().endTime;
          return Number.isFinite(end) ? Math.round(end * 100) / 100 : null;
        });
      const result = {
        toast: endTimes(toast),
        sheet: endTimes(document.querySelector('.sheet-backdrop')),
        knob: endTimes(knob),
        spinner: endTimes(spinner),
      };
      spinner.remove();
      return result;
    });
    assert.deepEqual(started, ends, reducedMotion);
  }
});

test('keyboard focus draws the ring; the heading focused after navigation draws none', async () => {
  const { page } = await openSpecimen({ color: '#0E7490' });
  await installColourReader(page);
  const ringOf = (selector) =>
    page.evaluate((selector) => {
      const element = document.querySelector(selector);
      const style = getComputedStyle(element);
      return {
        focused: document.activeElement === element,
        focusVisible: element.matches(':focus-visible'),
        style: style.outlineStyle,
        width: style.outlineWidth,
        offset: style.outlineOffset,
        colour: style.outlineStyle === 'none' ? null : window.rgba(element, 'outlineColor'),
      };
    }, selector);

  await page.click('#filled');
  assert.equal((await ringOf('#filled')).style, 'none', 'a pointer click draws no ring');

  await page.focus('#link');
  await page.keyboard.press('Tab');
  assert.deepEqual(await ringOf('#row-link'), {
    focused: true,
    focusVisible: true,
    style: 'solid',
    width: '3px',
    offset: '2px',
    colour: opaque('#0E7490'),
  });

  // Following a link with the keyboard: the new screen's heading takes the focus.
  await page.keyboard.press('Enter');
  await page.waitForSelector('h1:text-is("Help")');
  const heading = await ringOf('#app h1');
  assert.equal(heading.focused, true);
  assert.equal(heading.focusVisible, true, 'the browser would draw its ring here');
  assert.equal(heading.style, 'none');
});

test('without device insets every inset term is 0px', async () => {
  const { page, app } = await openSpecimen();
  await app.evaluate((app) => {
    app.toast('Saved.');
    app.confirmSheet('Change Wi-Fi?', 'Devices will disconnect.', 'Change');
  });
  const spacing = await page.evaluate(() => {
    const style = (selector) => getComputedStyle(document.querySelector(selector));
    const root = getComputedStyle(document.documentElement);
    return {
      safeTop: root.getPropertyValue('--safe-top').trim(),
      safeBottom: root.getPropertyValue('--safe-bottom').trim(),
      bar: style('.bar').paddingTop,
      tabs: style('.tabs').paddingBottom,
      content: style('.has-tabs .content').paddingBottom,
      toast: style('#toast').bottom,
      sheet: style('.sheet').paddingBottom,
    };
  });
  assert.deepEqual(spacing, {
    safeTop: '0px',
    safeBottom: '0px',
    bar: '6px',
    tabs: '6px',
    content: '96px',
    toast: '100px',
    sheet: '18px',
  });
});

test('the three font families load from the page’s own files and swap in', async () => {
  const { page } = await openSpecimen();
  const fonts = await page.evaluate(async () => {
    await Promise.all([...document.fonts].map((face) => face.load()));
    const faces = Object.fromEntries(
      [...document.fonts].map(({ family, weight, display, status }) => [
        family.replaceAll('"', ''),
        { weight, display, status },
      ]),
    );
    const familyOf = (selector) =>
      getComputedStyle(document.querySelector(selector)).fontFamily.split(',')[0].replaceAll('"', '');
    const files = performance
      .getEntriesByType('resource')
      .map((entry) => entry.name)
      .filter((name) => /\.woff2?(\?|$)/.test(name));
    return {
      faces,
      used: [familyOf('body'), familyOf('.title'), familyOf('#number')],
      files: [...new Set(files)].sort(),
    };
  });
  const loaded = (weight) => ({ weight, display: 'swap', status: 'loaded' });
  assert.deepEqual(fonts.faces, {
    Inter: loaded('100 900'),
    'Inter Tight': loaded('100 900'),
    'JetBrains Mono': loaded('100 800'),
  });
  assert.deepEqual(fonts.used, ['Inter', 'Inter Tight', 'JetBrains Mono']);
  assert.deepEqual(
    fonts.files,
    ['Inter', 'InterTight', 'JetBrainsMono'].map((name) => `${suite.origin}/fonts/${name}.woff2`),
  );
});
