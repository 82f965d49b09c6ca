// Takes the screenshots that the AppStream metainfo lists, from the real window of
// the test build showing the demo provider. Run it under Xvfb after `scripts/build`:
//   xvfb-run --auto-servernum --server-args='-screen 0 1024x1024x24' node packaging/linux/take-screenshots.js
// and commit the images in packaging/linux/screenshots/ when the screens change.
import { writeFile } from 'node:fs/promises';
import { makeHome } from '../../tests/support/kivaro.js';
import { storeScript } from '../../tests/support/stored-items.js';
import { waitFor } from '../../tests/support/wait.js';
import { startDriver, startSession } from '../../tests/support/webdriver.js';

const DEMO = {
  code: 'DEMO', name: 'Sample Fibre', logoUrl: null, color: '#0E7490',
  phone: '0700 000 000', email: 'help@samplefibre.co.ke', tagline: 'Demo provider · sample data',
};
const DEMO_HOME = { token: 'demo-home', username: 'jane.mwikali', fullName: 'Jane Mwikali' };
const DEMO_WIFI = { token: 'demo-wifi', phone: '254712345789' };

const shots = [
  { name: 'provider', address: '#/provider', storage: {} },
  { name: 'home', address: '#/home', storage: { provider: DEMO, home: DEMO_HOME } },
  { name: 'hotspot', address: '#/hotspot', storage: { provider: DEMO, home: DEMO_HOME, wifi: DEMO_WIFI } },
];

const home = await makeHome();
const driver = await startDriver({ env: home.env });
const session = await startSession(driver, home.launcher);
try {
  for (const { name, address, storage } of shots) {
    await session.execute(
      `localStorage.clear();
       ${storeScript(storage)}
       location.hash = arguments[0];
       location.reload();`,
      [address],
    );
    const drawn = await waitFor(
      () => session.execute("return document.querySelector('.screen h1, .screen .brand') !== null && !document.querySelector('.loading, .spin')"),
      { timeoutMs: 15_000 },
    );
    if (!drawn) throw new Error(`the ${name} screen was not drawn`);
    // The demo answers after a short pause and the fonts swap in.
    await new Promise((resolve) => setTimeout(resolve, 1500));
    const file = new URL(`screenshots/${name}.png`, import.meta.url);
    await writeFile(file, Buffer.from(await session.screenshot(), 'base64'));
    console.log(`saved ${file.pathname}`);
  }
} finally {
  await session.end().catch(() => {});
  await driver.stop();
  await home.remove();
}
