// The speed a plan promises, read from its name, and a measured speed set against it.
import { t } from '../language/messages.js';
import { FASTEST_MBPS } from './speed-history.js';

/** A number followed by Mbps or Gbps, as plan names carry it: "Home 20 Mbps", "10Mbps". */
const SPEED_IN_NAME = /(?<![\d.])(\d+(?:\.\d+)?)\s*([mg])bps\b/i;

/**
 * @param {unknown} name the plan's name
 * @returns {number | null} the download speed the name gives, Mbps; null when it names none
 */
export function planSpeedFromName(name) {
  if (typeof name !== 'string') return null;
  const match = SPEED_IN_NAME.exec(name);
  if (!match) return null;
  const speed = Number(match[1]) * (match[2].toLowerCase() === 'g' ? 1000 : 1);
  return speed > 0 && speed <= FASTEST_MBPS ? speed : null;
}

/**
 * Whether a speed reaches a share of the plan, judged on the speed as the customer
 * reads it, to one decimal: a speed shown as "8.0" reaches 80% of 10. Counted in
 * whole tenths so that speeds on a threshold count as reaching it.
 * @param {number} speed Mbps
 * @param {number} plan Mbps
 * @param {number} percent
 */
export function reachesShare(speed, plan, percent) {
  const tenths = Math.round(Number(speed.toFixed(1)) * 10);
  return tenths * 10 >= plan * percent;
}

/**
 * The newest result set against the plan, in words.
 * @param {number} speed Mbps
 * @param {number} plan Mbps
 */
export function planComparison(speed, plan) {
  if (reachesShare(speed, plan, 120)) return t('speed.fasterThanPlan', { plan });
  if (reachesShare(speed, plan, 80)) return t('speed.aboutPlan');
  if (reachesShare(speed, plan, 50)) return t('speed.bitBelowPlan', { plan });
  return t('speed.wellBelowPlan', { plan });
}
