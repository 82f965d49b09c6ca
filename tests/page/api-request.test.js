// The service client's one request (ui/api/request.js, envelope.js, transport.js,
// api-error.js): headers, transports, and what every response or failure means.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { fakeBridge, serviceClient, setOnline, settle } from './support/service-harness.js';

const DEFAULT = 'Something went wrong. Please try again.';
const UNREACHABLE = "We couldn't reach your provider. Check your connection and try again.";
const OFFLINE = 'You are offline. Check your connection and try again.';

/** @param {unknown} value */
const json = (value) => JSON.stringify(value);

describe('answers and the envelope', () => {
  // Each answer comes back through the relay for a request that carried the token "tok".
  /** @type {any[]} */
  const cases = [
    { name: '204 with an empty body', status: 204, body: '', value: null },
    { name: '200 whose body is not JSON', status: 200, body: 'hello', value: null },
    { name: '200 with JSON null', status: 200, body: 'null', value: null },
    { name: 'a bare text', status: 200, body: '"ISP1"', value: 'ISP1' },
    { name: 'a bare number', status: 200, body: '42', value: 42 },
    { name: 'an array', status: 200, body: '[1,{"a":2}]', value: [1, { a: 2 }] },
    {
      name: 'envelope with data',
      status: 200,
      body: json({ success: true, message: 'OK', data: { a: 1 } }),
      value: { a: 1 },
    },
    { name: 'envelope with data null', status: 200, body: json({ success: true, data: null }), value: null },
    {
      name: 'success and message without data',
      status: 200,
      body: json({ success: true, message: 'Saved' }),
      value: { success: true, message: 'Saved' },
    },
    { name: 'data without success', status: 200, body: json({ data: { a: 1 } }), value: { data: { a: 1 } } },
    { name: 'success that is not exactly false', status: 201, body: json({ success: 'false', data: 7 }), value: 7 },
    {
      name: 'success false under 200',
      status: 200,
      body: json({ success: false, message: 'That plan is closed.' }),
      error: { status: 200, message: 'That plan is closed.', token: 'tok' },
    },
    {
      name: 'success false with an empty message',
      status: 200,
      body: json({ success: false, message: '' }),
      error: { status: 200, message: DEFAULT, token: 'tok' },
    },
    {
      name: '401 with a message of its own',
      status: 401,
      body: json({ success: false, message: 'Token expired' }),
      error: { status: 401, message: 'Please sign in again.', token: 'tok' },
    },
    {
      name: '404 without a message',
      status: 404,
      body: '',
      error: { status: 404, message: 'Not available.', token: 'tok' },
    },
    {
      name: '404 with a message',
      status: 404,
      body: json({ message: 'No such account.' }),
      error: { status: 404, message: 'No such account.', token: 'tok' },
    },
    {
      name: '500 with an HTML page',
      status: 500,
      body: '<html><body><h1>Internal Server Error</h1></body></html>',
      error: { status: 500, message: DEFAULT, token: 'tok' },
    },
    {
      name: '400 whose message is not a text',
      status: 400,
      body: json({ message: { code: 7 } }),
      error: { status: 400, message: DEFAULT, token: 'tok' },
    },
    {
      name: '300, the first status past success',
      status: 300,
      body: '',
      error: { status: 300, message: DEFAULT, token: 'tok' },
    },
    { name: '199', status: 199, body: json({ data: 1 }), error: { status: 199, message: DEFAULT, token: 'tok' } },
  ];

  for (const { name, status, body, value, error } of cases) {
    test(name, async () => {
      const { kivaroHost } = fakeBridge(() => ({ status, body }));
      const api = await serviceClient({ kivaroHost });
      const pending = api.request('GET', '/api/portal/me', { token: 'tok', tenant: 'ISP1' });
      if (!error) {
        assert.deepEqual(await pending, value);
        return;
      }
      await assert.rejects(pending, (thrown) => {
        assert.ok(thrown instanceof api.ApiError);
        assert.ok(thrown instanceof Error);
        assert.deepEqual({ status: thrown.status, message: thrown.message, token: thrown.token }, error);
        return true;
      });
    });
  }

  test('a refusal of a request without a token names no token', async () => {
    const { kivaroHost } = fakeBridge(() => ({ status: 400, body: json({ success: false, message: 'No.' }) }));
    const api = await serviceClient({ kivaroHost });
    await assert.rejects(api.request('POST', '/api/public/x', { token: '' }), (/** @type {any} */ thrown) => {
      assert.equal(thrown.status, 400);
      assert.equal('token' in thrown, false);
      return true;
    });
  });
});

describe('ApiError', () => {
  test('an empty or absent message becomes the default text', async () => {
    const { ApiError } = await serviceClient();
    assert.equal(new ApiError(500).message, DEFAULT);
    assert.equal(new ApiError(500, '').message, DEFAULT);
    assert.equal(new ApiError(403, 'Forbidden.', 't').message, 'Forbidden.');
    assert.equal(new ApiError(403, 'Forbidden.', 't').token, 't');
  });
});

describe('transport failures', () => {
  /** @type {any[]} */
  const failures = [
    {
      name: 'the relay refuses the path',
      world: () => ({ kivaroHost: fakeBridge(() => Promise.reject(new Error('bad path'))).kivaroHost }),
    },
    {
      name: 'the relay times out with a bare text',
      world: () => ({ kivaroHost: fakeBridge(() => Promise.reject('timeout')).kivaroHost }),
    },
    {
      name: 'the bridge throws before it answers',
      world: () => ({
        kivaroHost: {
          commands: {
            call: () => {
              throw new TypeError('not callable');
            },
          },
        },
      }),
    },
    {
      name: 'the same-origin request fails',
      world: () => ({}),
      fetch: async () => {
        throw new TypeError('Failed to fetch');
      },
    },
    {
      name: 'reading the same-origin body fails',
      world: () => ({}),
      fetch: async () => ({
        status: 200,
        text: async () => {
          throw new TypeError('network error');
        },
      }),
    },
  ];

  for (const { name, world, fetch } of failures) {
    for (const onLine of [true, false, undefined]) {
      test(`${name}, online flag ${onLine}`, async (t) => {
        const api = await serviceClient(world());
        if (fetch) t.mock.method(globalThis, 'fetch', fetch);
        if (onLine !== undefined) setOnline(t, onLine);
        await assert.rejects(
          api.request('POST', '/api/portal/pay', { token: 'tok', tenant: 'ISP1', body: {} }),
          (thrown) => {
            assert.ok(thrown instanceof api.ApiError);
            assert.equal(thrown.status, 0);
            assert.equal(thrown.message, onLine === false ? OFFLINE : UNREACHABLE);
            assert.equal('token' in thrown, false);
            return true;
          },
        );
      });
    }
  }
});

describe('answers of the wrong make', () => {
  // What a host could hand back instead of {status, body}: none of it is an answer.
  /** @type {[string, unknown][]} */
  const answers = [
    ['null', null],
    ['nothing', undefined],
    ['an empty object', {}],
    ['a body without a status', { body: JSON.stringify({ success: true, data: { a: 1 } }) }],
    ['a status in text', { status: '200', body: '{}' }],
    ['a status that is not a number', { status: NaN, body: '{}' }],
    ['a fractional status', { status: 200.5, body: '{}' }],
    ['a bare number', 200],
    ['a bare text', '{"status":200}'],
    [
      'an answer whose body cannot be read',
      Object.defineProperty({ status: 200 }, 'body', {
        get() {
          throw new TypeError('Cannot read properties of null');
        },
      }),
    ],
  ];
  for (const [name, answer] of answers) {
    for (const onLine of [true, false]) {
      test(`${name}, online flag ${onLine}`, async (t) => {
        const api = await serviceClient({ kivaroHost: fakeBridge(() => answer).kivaroHost });
        setOnline(t, onLine);
        await assert.rejects(api.request('GET', '/api/portal/me', { token: 'tok', tenant: 'ISP1' }), (thrown) => {
          assert.ok(thrown instanceof api.ApiError);
          assert.equal(thrown.status, 0);
          assert.equal(thrown.message, onLine ? UNREACHABLE : OFFLINE);
          assert.equal('token' in thrown, false);
          return true;
        });
      });
    }
  }
});

describe('request headers and body', () => {
  /** @type {any[]} */
  const cases = [
    { name: 'no options', options: undefined, headers: { Accept: 'application/json' }, body: null },
    {
      name: 'empty token and tenant',
      options: { token: '', tenant: '' },
      headers: { Accept: 'application/json' },
      body: null,
    },
    {
      name: 'every option',
      options: { token: 'tok', tenant: 'ISP1', body: { phone: '254712345789', amount: 2000 } },
      headers: {
        Accept: 'application/json',
        'Content-Type': 'application/json',
        Authorization: 'Bearer tok',
        'X-Tenant-Code': 'ISP1',
      },
      body: '{"phone":"254712345789","amount":2000}',
    },
    {
      name: 'a null body is present',
      options: { body: null },
      headers: { Accept: 'application/json', 'Content-Type': 'application/json' },
      body: 'null',
    },
    {
      name: 'a false body is present',
      options: { body: false },
      headers: { Accept: 'application/json', 'Content-Type': 'application/json' },
      body: 'false',
    },
    {
      name: 'a lower-case demo tenant is an ordinary tenant',
      options: { tenant: 'demo' },
      headers: { Accept: 'application/json', 'X-Tenant-Code': 'demo' },
      body: null,
    },
  ];

  for (const { name, options, headers, body } of cases) {
    test(`through the relay: ${name}`, async () => {
      const { calls, kivaroHost } = fakeBridge(() => ({ status: 200, body: '{}' }));
      const api = await serviceClient({ kivaroHost });
      await api.request('PUT', '/api/portal/dns?x=%20', options);
      assert.deepEqual(calls, [
        { command: 'api', args: { method: 'PUT', path: '/api/portal/dns?x=%20', headers, body } },
      ]);
    });

    test(`same origin: ${name}`, async (t) => {
      const api = await serviceClient();
      const fetch = t.mock.method(globalThis, 'fetch', async () => ({ status: 200, text: async () => '{"ok":1}' }));
      assert.deepEqual(await api.request('PUT', '/api/portal/dns', options), { ok: 1 });
      assert.equal(fetch.mock.callCount(), 1);
      const [address, init] = fetch.mock.calls[0].arguments;
      assert.equal(address, '/api/api/portal/dns');
      const expected = { method: 'PUT', headers };
      if (body !== null) expected.body = body;
      assert.deepEqual(init, expected);
    });
  }
});

describe('choice of transport', () => {
  test('the demo tenant never leaves the page', async (t) => {
    const { calls, kivaroHost } = fakeBridge(() => ({ status: 500, body: '' }));
    const api = await serviceClient({ kivaroHost });
    const fetch = t.mock.method(globalThis, 'fetch', async () => ({ status: 500, text: async () => '' }));
    t.mock.timers.enable({ apis: ['setTimeout'] });
    const info = await settle(
      t.mock.timers,
      api.request('GET', '/api/public/tenant-info?tenantCode=DEMO', { tenant: 'DEMO' }),
    );
    assert.equal(info.tenantCode, 'DEMO');
    assert.equal(calls.length, 0);
    assert.equal(fetch.mock.callCount(), 0);
  });

  test('the demo answers its refusals through the same envelope rules', async (t) => {
    const api = await serviceClient();
    t.mock.timers.enable({ apis: ['setTimeout'] });
    await assert.rejects(
      settle(t.mock.timers, api.request('GET', '/api/portal/nothing', { tenant: 'DEMO', token: 'x' })),
      {
        status: 404,
        message: 'Not available in the demo.',
        token: 'x',
      },
    );
  });

  test('the bridge is looked for once, when the module loads', async (t) => {
    const api = await serviceClient();
    const { calls, kivaroHost } = fakeBridge(() => ({ status: 200, body: '1' }));
    globalThis.kivaroHost = kivaroHost;
    t.after(() => delete globalThis.kivaroHost);
    const fetch = t.mock.method(globalThis, 'fetch', async () => ({ status: 200, text: async () => '2' }));
    assert.equal(await api.request('GET', '/api/portal/me'), 2);
    assert.equal(calls.length, 0);
    assert.equal(fetch.mock.callCount(), 1);
  });

  test('a bridge present at load keeps serving after it is gone from the global', async (t) => {
    const { calls, kivaroHost } = fakeBridge(() => ({ status: 200, body: '1' }));
    const api = await serviceClient({ kivaroHost });
    const fetch = t.mock.method(globalThis, 'fetch', async () => ({ status: 200, text: async () => '2' }));
    assert.equal(await api.request('GET', '/api/portal/me'), 1);
    assert.equal(calls.length, 1);
    assert.equal(fetch.mock.callCount(), 0);
  });
});
