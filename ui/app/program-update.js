// The program's own update, where the host offers one (the Windows program downloads and
// checks it by itself): what is ready to install, and the customer's yes to install it.
// Elsewhere (the Linux program, whose updates come with the system's, or a browser)
// there is none.
import { hostCommands } from './lib/host-commands.js';

/**
 * @typedef {{version: string, notes: string}} ProgramUpdate
 * @typedef {import('./lib/host-commands.js').HostCommands} HostCommands
 */

/**
 * The update ready to install, if any; never rejects.
 * @param {HostCommands | undefined} [commands]
 * @returns {Promise<ProgramUpdate | null>}
 */
export async function readyProgramUpdate(commands = hostCommands()) {
  if (!commands) return null;
  /** @type {unknown} */
  let answer;
  try {
    answer = await commands.call('update', {});
  } catch {
    // A host that does not update itself declines the command.
    return null;
  }
  if (typeof answer !== 'object' || answer === null) return null;
  const { version, notes } = /** @type {{version?: unknown, notes?: unknown}} */ (answer);
  if (typeof version !== 'string' || version === '') return null;
  return { version, notes: typeof notes === 'string' ? notes : '' };
}

/**
 * Asks the host to close the window, install the ready update and start again.
 * @param {HostCommands | undefined} [commands]
 * @returns {Promise<boolean>} false when the host has no update to install after all
 */
export async function restartToUpdate(commands = hostCommands()) {
  if (!commands) return false;
  try {
    return (await commands.call('update', { restart: true })) === true;
  } catch {
    return false;
  }
}
