// The provider's colour as the page's accent, readable under white text.

export const DEFAULT_ACCENT = '#15803D';

/** @param {string} hex "#rrggbb" */
function channelsOf(hex) {
  return [1, 3, 5].map((start) => parseInt(hex.slice(start, start + 2), 16));
}

/** @param {string} hex "#rrggbb" */
export function relativeLuminance(hex) {
  const [red, green, blue] = channelsOf(hex).map((byte) => {
    const value = byte / 255;
    return value <= 0.03928 ? value / 12.92 : ((value + 0.055) / 1.055) ** 2.4;
  });
  return 0.2126 * red + 0.7152 * green + 0.0722 * blue;
}

/** @param {string} hex */
function whiteContrast(hex) {
  return 1.05 / (relativeLuminance(hex) + 0.05);
}

/** @param {string} hex */
function darken(hex) {
  // Math.round rounds halves upward, which is the rule for these non-negative bytes.
  const bytes = channelsOf(hex).map((byte) => Math.round(byte * 0.88));
  return '#' + bytes.map((byte) => byte.toString(16).padStart(2, '0')).join('');
}

/**
 * The provider's colour, darkened until white text on it is readable.
 * @param {unknown} color
 */
export function accentFor(color) {
  let accent = typeof color === 'string' && /^#[0-9a-f]{6}$/i.test(color) ? color : DEFAULT_ACCENT;
  for (let steps = 0; steps < 20 && whiteContrast(accent) < 4.5; steps += 1) {
    accent = darken(accent);
  }
  return accent;
}

/**
 * Wears the provider's colour, or the default one without a provider.
 * @param {{color?: unknown} | null} chosen the Provider
 */
export function applyBrand(chosen) {
  const accent = accentFor(chosen?.color);
  document.documentElement.style.setProperty('--accent', accent);
  document.querySelector('meta[name="theme-color"]')?.setAttribute('content', accent);
}
