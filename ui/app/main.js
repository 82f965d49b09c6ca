// Start-up: the table of views, then, in a page, the state, the brand colour, the
// back hook and the first drawing. Importable without a document: node's test
// runner loads the page's modules for their pure parts.
import { loadState } from './state/events.js';
import { provider } from './state/sessions.js';
import { applyBrand } from './lib/brand.js';
import { render, useViews } from './frame/navigation.js';
import { handleError } from './frame/errors.js';
import { kivBack } from './frame/back.js';
import { listenForRefresh } from './frame/refresh.js';
import { listenForReconnect } from './frame/reconnect.js';
import { startLanguage } from './frame/language.js';
import { providerView } from './screens/provider.js';
import { signinView } from './screens/signin.js';
import { homeView } from './screens/home.js';
import { payView } from './screens/pay.js';
import { plansView } from './screens/plans.js';
import { usageView } from './screens/usage.js';
import { routerView } from './screens/router.js';
import { wifiView } from './screens/wifi.js';
import { devicesView } from './screens/devices.js';
import { speedView } from './screens/speed.js';
import { safeBrowsingView } from './screens/safe-browsing.js';
import { hotspotView } from './screens/hotspot.js';
import { buyView } from './screens/buy.js';
import { helpView } from './screens/help.js';
import { reportView } from './screens/report.js';

/**
 * Route name → view: the addresses the page answers.
 * @type {Record<string, import('./frame/navigation.js').View>}
 */
export const views = {
  provider: providerView,
  signin: signinView,
  home: homeView,
  pay: payView,
  plans: plansView,
  usage: usageView,
  router: routerView,
  'router-wifi': wifiView,
  clients: devicesView,
  speed: speedView,
  dns: safeBrowsingView,
  hotspot: hotspotView,
  buy: buyView,
  help: helpView,
  ticket: reportView,
};
useViews(views, handleError);

function start() {
  loadState();
  applyBrand(provider);
  Object.assign(window, { __kivBack: kivBack });
  window.addEventListener('hashchange', () => render());
  listenForRefresh();
  listenForReconnect();
  // The first drawing waits for the language: one that is not English is loaded first.
  startLanguage().then(() => render());
}

if (typeof document !== 'undefined') start();

// The bundle's exports: what the page's browser tests reach through `import('/app.js')`
// to draw stand-in views, navigate and read the state.
export { config, homeSession, hs, provider, wifiSession, ws } from './state/sessions.js';
export { Markup, html } from './lib/markup.js';
export { fmtDate } from './lib/formats.js';
export { icon } from './lib/icons.js';
export { page } from './frame/page.js';
export { toast } from './frame/toast.js';
export { confirmSheet } from './frame/sheet.js';
export { busy } from './frame/busy.js';
export { go, render } from './frame/navigation.js';
export { chooseLanguage } from './frame/language.js';
export { kivBack };
