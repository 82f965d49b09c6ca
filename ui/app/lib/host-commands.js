// The host's commands, where the page runs inside the host: its bridge object's
// `commands`. Outside the host (a browser, the development server) there are none.

/** @typedef {{call: (command: string, args: unknown) => Promise<unknown>}} HostCommands */

/** @returns {HostCommands | undefined} */
export function hostCommands() {
  return /** @type {{kivaroHost?: {commands?: HostCommands}}} */ (globalThis).kivaroHost?.commands;
}
