// Runs the back scripts in a bare script context standing in for a top-level document,
// and checks which keys and buttons reach the page's back hook and which of them the
// web view may still act on. Usage: node back_script_harness.mjs <keys script file>
// <web view script file>. Exits with status 0 when every check holds.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import vm from 'node:vm';

const [keysFile, webViewFile] = process.argv.slice(2);

class HTMLElement {
  isContentEditable = false;
}
class HTMLInputElement extends HTMLElement {
  constructor(type) {
    super();
    this.type = type;
  }
}
class HTMLTextAreaElement extends HTMLElement {}
class HTMLSelectElement extends HTMLElement {}

// A document with the scripts installed and a hook answering `hookAnswer`.
const newDocument = (scripts, hookAnswer) => {
  const listeners = [];
  const context = vm.createContext({ Set, HTMLElement, HTMLInputElement, HTMLTextAreaElement, HTMLSelectElement });
  context.globalThis = context;
  context.top = context;
  context.addEventListener = (type, listener, capture) => {
    assert.equal(capture, true, 'heard ahead of the page');
    listeners.push({ type, listener });
  };
  context.hookCalls = 0;
  context.__kivBack = () => {
    context.hookCalls += 1;
    return hookAnswer;
  };
  for (const script of scripts) vm.runInContext(readFileSync(script, 'utf8'), context);
  const dispatch = (type, fields) => {
    const event = {
      altKey: false,
      ctrlKey: false,
      shiftKey: false,
      metaKey: false,
      repeat: false,
      isComposing: false,
      target: new HTMLElement(),
      ...fields,
      defaultPrevented: false,
      stopped: false,
      preventDefault() {
        this.defaultPrevented = true;
      },
      stopImmediatePropagation() {
        this.stopped = true;
      },
    };
    for (const entry of listeners) {
      if (entry.type === type && !event.stopped) entry.listener(event);
    }
    return { hook: context.hookCalls, prevented: event.defaultPrevented };
  };
  return { context, dispatch };
};

const cases = [
  // [what, event type, fields, hook called, prevented with keys only (hook true), with the web view script (hook true), with the web view script (hook false)]
  ['Alt+Left', 'keydown', { key: 'ArrowLeft', altKey: true }, 1, true, true, true],
  ['Escape', 'keydown', { key: 'Escape' }, 1, true, true, false],
  ['Escape in a text field', 'keydown', { key: 'Escape', target: new HTMLInputElement('text') }, 0, false, false, false],
  ['Escape on a checkbox', 'keydown', { key: 'Escape', target: new HTMLInputElement('checkbox') }, 1, true, true, false],
  ['Escape in a text area', 'keydown', { key: 'Escape', target: new HTMLTextAreaElement() }, 0, false, false, false],
  ['Escape in a list', 'keydown', { key: 'Escape', target: new HTMLSelectElement() }, 0, false, false, false],
  ['a held Alt+Left', 'keydown', { key: 'ArrowLeft', altKey: true, repeat: true }, 0, false, true, true],
  ['Alt+Left while composing', 'keydown', { key: 'ArrowLeft', altKey: true, isComposing: true }, 0, false, true, true],
  ['Ctrl+Alt+Left', 'keydown', { key: 'ArrowLeft', altKey: true, ctrlKey: true }, 0, false, false, false],
  ['Left alone', 'keydown', { key: 'ArrowLeft' }, 0, false, false, false],
  ['Shift+Escape', 'keydown', { key: 'Escape', shiftKey: true }, 0, false, false, false],
];
const mouseCases = [
  ['the mouse Back button', 'mouseup', { button: 3 }, 1, true],
  ['the primary button', 'mouseup', { button: 0 }, 0, false],
  ['the mouse Forward button', 'mouseup', { button: 4 }, 0, false],
];

for (const [what, type, fields, hook, keysOnly, webView, webViewNowhere] of cases) {
  const keys = newDocument([keysFile], true).dispatch(type, fields);
  assert.deepEqual(keys, { hook, prevented: keysOnly }, `${what}, keys only`);
  const withWebView = newDocument([keysFile, webViewFile], true).dispatch(type, fields);
  assert.deepEqual(withWebView, { hook, prevented: webView }, `${what}, in a web view`);
  const nowhere = newDocument([keysFile, webViewFile], false).dispatch(type, fields);
  assert.deepEqual(nowhere, { hook, prevented: webViewNowhere }, `${what}, in a web view, nowhere to go`);
}
for (const [what, type, fields, hook, prevented] of mouseCases) {
  assert.deepEqual(newDocument([keysFile], true).dispatch(type, fields), { hook: 0, prevented: false }, what);
  for (const answer of [true, false]) {
    const outcome = newDocument([keysFile, webViewFile], answer).dispatch(type, fields);
    assert.deepEqual(outcome, { hook, prevented }, `${what}, hook ${answer}`);
  }
}

// A page without the hook, and a frame inside the page, are left alone.
const withoutHook = newDocument([keysFile, webViewFile], true);
delete withoutHook.context.__kivBack;
assert.equal(withoutHook.dispatch('keydown', { key: 'Escape' }).prevented, false);
const frame = vm.createContext({ top: {}, addEventListener: () => assert.fail('a frame listens') });
frame.globalThis = frame;
for (const script of [keysFile, webViewFile]) vm.runInContext(readFileSync(script, 'utf8'), frame);
console.log('back scripts: every check holds');
