// Real input for the host's window: key presses and mouse buttons sent through the X
// server's test extension, so that they reach GTK and the web view the way a
// person's would (a WebDriver action is injected past the window's own handlers).
import { execFile } from 'node:child_process';
import { promisify } from 'node:util';

const run = promisify(execFile);
const xdotool = (...args) => run('xdotool', args, { timeout: 10_000 });

export async function findWindow(title) {
  const { stdout } = await xdotool('search', '--sync', '--onlyvisible', '--name', `^${title}$`);
  return stdout.trim().split('\n')[0];
}

// keys as xdotool names them: "alt+Left", "Escape".
export async function pressKeys(window, keys) {
  await xdotool('windowfocus', '--sync', window, 'key', '--clearmodifiers', keys);
}

// Pointer over the middle of the window, then a press and release of the button.
export async function clickButton(window, button) {
  await xdotool('mousemove', '--window', window, '210', '430', 'click', String(button));
}
