// What the host needs to remind the customer, with the window closed, that their
// internet ends: handed over whenever an overview brings fresh answers, withdrawn when
// the session that brought them ends (events.js). The host keeps it beside the page's
// data, the session's token in the system's keyring, and asks the service afresh with it
// before it reminds. Outside the host nobody reminds, and nothing is handed over.
import { homeSession, provider, wifiSession } from './sessions.js';
import { currentLanguage } from '../language/messages.js';
import { hostCommands } from '../lib/host-commands.js';
import { isRecord } from '../lib/fields.js';

/**
 * @typedef {import('./sessions.js').Mode} Mode
 * @typedef {import('./sessions.js').HomeSession} HomeSession
 * @typedef {import('./sessions.js').WifiSession} WifiSession
 * @typedef {import('../lib/host-commands.js').HostCommands} HostCommands
 */

/**
 * A host that reminds nobody declines the command; the page goes on as before.
 * @param {HostCommands | undefined} commands
 * @param {Record<string, unknown>} args
 */
function tell(commands, args) {
  commands?.call('reminder', args).catch(() => {});
}

/**
 * @param {Mode} mode
 * @param {{token: string}} session
 */
function handover(mode, session) {
  return {
    mode,
    provider: { code: String(provider?.code ?? ''), name: String(provider?.name ?? '') },
    language: currentLanguage(),
    token: String(session.token),
  };
}

/**
 * The home overview's fresh subscriber record: its plan and paid-to moment. Answers
 * loaded for a session that has since ended belong to nobody.
 * @param {HomeSession} session the session the answers were loaded for
 * @param {Record<string, unknown>} record the subscriber record
 * @param {HostCommands | undefined} [commands]
 */
export function handOverHomeReminder(session, record, commands = hostCommands()) {
  if (session !== homeSession || !provider) return;
  const { planName, subscriptionEnd } = record;
  tell(commands, { ...handover('home', session), record: { planName, subscriptionEnd } });
}

/**
 * The hotspot screen's fresh bundles: which are active and when they end, and whether
 * one waits to follow. Their access codes stay in the page.
 * @param {WifiSession} session the session the answers were loaded for
 * @param {unknown[]} bundles
 * @param {HostCommands | undefined} [commands]
 */
export function handOverHotspotReminder(session, bundles, commands = hostCommands()) {
  if (session !== wifiSession || !provider) return;
  const ends = bundles.filter(isRecord).map(({ state, planName, expiresAt }) => ({ state, planName, expiresAt }));
  tell(commands, { ...handover('hotspot', session), bundles: ends });
}

/**
 * @param {Mode} mode
 * @param {HostCommands | undefined} [commands]
 */
export function withdrawReminder(mode, commands = hostCommands()) {
  tell(commands, { mode });
}
