// The Windows build as the Windows tests meet it: its files, and its programs run
// under wine in the project's own wine prefix.
import { spawn } from 'node:child_process';
import { fileURLToPath } from 'node:url';

export const projectFolder = fileURLToPath(new URL('../../../', import.meta.url));
export const buildFolder = `${projectFolder}build/windows/`;
export const program = `${buildFolder}host/win32/kivaro.exe`;
const wineRunner = `${projectFolder}cmake/windows/wine-run`;

/**
 * Runs a Windows program to its end; resolves with its status and output.
 * `environment` adds variables to the program's environment.
 */
export function wine(args, { timeout = 60_000, environment = {} } = {}) {
  return new Promise((resolve, reject) => {
    const child = spawn(wineRunner, args, {
      stdio: ['ignore', 'pipe', 'pipe'],
      env: { ...process.env, ...environment },
    });
    let stdout = '';
    let stderr = '';
    child.stdout.on('data', (chunk) => (stdout += chunk));
    child.stderr.on('data', (chunk) => (stderr += chunk));
    const timer = setTimeout(() => {
      child.kill();
      reject(new Error(`${args.join(' ')} did not end within ${timeout} ms`));
    }, timeout);
    child.on('error', reject);
    child.on('close', (status) => {
      clearTimeout(timer);
      resolve({ status, stdout, stderr });
    });
  });
}

/** The Unix path of a Windows path in the wine prefix. */
export async function unixPath(windowsPath) {
  const { stdout } = await wine(['winepath', '-u', windowsPath]);
  return stdout.trim();
}

/** The value of an environment variable as Windows programs see it. */
export async function windowsVariable(name) {
  const { stdout } = await wine(['cmd', '/c', `echo %${name}%`]);
  return stdout.trim();
}

/** Standard output of a Debian tool. */
export function tool(name, args) {
  return new Promise((resolve, reject) => {
    const child = spawn(name, args, { stdio: ['ignore', 'pipe', 'inherit'] });
    const output = [];
    child.stdout.on('data', (chunk) => output.push(chunk));
    child.on('error', reject);
    child.on('close', (status) =>
      status === 0 ? resolve(Buffer.concat(output)) : reject(new Error(`${name} ${args.join(' ')} failed`)),
    );
  });
}
