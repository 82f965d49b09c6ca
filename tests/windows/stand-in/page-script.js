// What every document of the view gets before any script of its own: the page's side
// of web messages, `window.chrome.webview`, as the runtime documents it. Messages go
// out through a CDP binding and come in through a function the driver calls in the
// document's own execution context.

export const bindingName = '__kivaroStandInPost';
export const deliveryName = '__kivaroStandInDeliver';

export const pageScript = `(() => {
  const send = globalThis[${JSON.stringify(bindingName)}];
  delete globalThis[${JSON.stringify(bindingName)}];
  if (typeof send !== 'function') return;
  const listeners = [];
  const webview = {
    postMessage(message) {
      const json = JSON.stringify(message);
      if (json === undefined) throw new TypeError('the message cannot be turned into JSON');
      send(JSON.stringify({ json, string: typeof message === 'string' ? message : null }));
    },
    addEventListener(type, listener) {
      if (type === 'message' && listener && !listeners.includes(listener)) listeners.push(listener);
    },
    removeEventListener(type, listener) {
      const index = listeners.indexOf(listener);
      if (type === 'message' && index >= 0) listeners.splice(index, 1);
    },
  };
  Object.defineProperty(globalThis, ${JSON.stringify(deliveryName)}, {
    value(json) {
      const event = new MessageEvent('message', { data: JSON.parse(json) });
      for (const listener of [...listeners]) {
        try {
          if (typeof listener === 'function') listener.call(webview, event);
          else listener.handleEvent(event);
        } catch (error) {
          setTimeout(() => { throw error; });
        }
      }
    },
  });
  if (!globalThis.chrome) globalThis.chrome = {};
  Object.defineProperty(globalThis.chrome, 'webview', { value: webview, enumerable: true });
})();`;
