// Provider resolution in the service client (ui/api/providers.js, provider-record.js).
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { fakeBridge, serviceClient, settle } from './support/service-harness.js';

const NOT_FOUND = "We couldn't find that provider. Check the code or web address on your bill or SMS.";
const UNREACHABLE = "We couldn't reach your provider. Check your connection and try again.";
const PUBLIC_HEADERS = { Accept: 'application/json' };
const NO_ANSWER = 'no answer';

/** A relay that answers every call alike, or rejects as it does when the network fails. */
const relay = (answer) => fakeBridge(() => (answer === NO_ANSWER ? Promise.reject(new Error('network')) : answer));

/** @param {unknown} data */
const envelope = (data) => ({ status: 200, body: JSON.stringify({ success: true, message: 'OK', data }) });

const ISP1_INFO = {
  tenantCode: 'ISP1',
  companyName: 'Isp One Fibre',
  logoUrl: '/files/logos/isp1.png',
  primaryColor: '#1D4ED8',
  contactPhone: '0711 000 111',
  contactEmail: 'care@isp1.example',
  tagline: 'Fast and fair',
};

/**
 * A platform that knows the domain portal.isp1.example and the provider ISP1.
 * @param {Record<string, object>} [overrides] answers by path, in place of the normal ones
 */
function platform(overrides = {}) {
  return fakeBridge(({ path }) => {
    if (path in overrides) return overrides[path];
    if (path === '/api/public/tenant-by-domain?domain=portal.isp1.example') return envelope('ISP1');
    if (path.startsWith('/api/public/tenant-by-domain')) return { status: 404, body: '' };
    if (path === '/api/public/tenant-info?tenantCode=ISP1') return envelope(ISP1_INFO);
    return { status: 404, body: JSON.stringify({ success: false, message: 'Tenant not found' }) };
  });
}

const paths = (calls) => calls.map(({ args }) => args.path);

describe('resolveProvider', () => {
  /** @type {any[]} */
  const found = [
    { input: 'isp1', paths: ['/api/public/tenant-info?tenantCode=ISP1'] },
    { input: ' ISP1\n', paths: ['/api/public/tenant-info?tenantCode=ISP1'] },
    { input: 'https://isp1.zarvion.net/login', paths: ['/api/public/tenant-info?tenantCode=ISP1'] },
    { input: 'HTTP://ISP1.Zarvion.CO.KE', paths: ['/api/public/tenant-info?tenantCode=ISP1'] },
    { input: 'isp1.zarvion.co.ke/', paths: ['/api/public/tenant-info?tenantCode=ISP1'] },
    {
      input: 'https://portal.isp1.example/signin?x=1',
      paths: ['/api/public/tenant-by-domain?domain=portal.isp1.example', '/api/public/tenant-info?tenantCode=ISP1'],
    },
  ];
  for (const { input, paths: expected } of found) {
    test(`${JSON.stringify(input)} finds ISP1`, async () => {
      const { calls, kivaroHost } = platform();
      const api = await serviceClient({ kivaroHost });
      const provider = await api.resolveProvider(input);
      assert.equal(provider.code, 'ISP1');
      assert.deepEqual(paths(calls), expected);
      for (const { args } of calls) {
        assert.equal(args.method, 'GET');
        assert.deepEqual(args.headers, PUBLIC_HEADERS);
      }
    });
  }

  // Names that look like portal addresses but are not one label under a parent domain.
  /** @type {any[]} */
  const lookedUp = [
    { input: 'a.isp1.zarvion.net', domain: 'a.isp1.zarvion.net' },
    { input: 'isp1.zarvion.net:8080', domain: 'isp1.zarvion.net%3A8080' },
    { input: 'evilzarvion.net', domain: 'evilzarvion.net' },
    { input: 'zarvion.net', domain: 'zarvion.net' },
    { input: '.zarvion.net', domain: '.zarvion.net' },
    { input: 'isp_1.zarvion.net', domain: 'isp_1.zarvion.net' },
    { input: 'isp1.zarvion.net.example', domain: 'isp1.zarvion.net.example' },
    { input: 'my isp.zarvion.net', domain: 'my%20isp.zarvion.net' },
    { input: 'www.isp-one.co.ke', domain: 'www.isp-one.co.ke' },
  ];
  for (const { input, domain } of lookedUp) {
    test(`${JSON.stringify(input)} is looked up as a domain`, async () => {
      const { calls, kivaroHost } = platform();
      const api = await serviceClient({ kivaroHost });
      await assert.rejects(api.resolveProvider(input), { status: 404, message: NOT_FOUND });
      assert.deepEqual(paths(calls), [`/api/public/tenant-by-domain?domain=${domain}`]);
    });
  }

  test('a portal label may hold digits and hyphens', async () => {
    const { calls, kivaroHost } = platform();
    const api = await serviceClient({ kivaroHost });
    await assert.rejects(api.resolveProvider('my-isp-2.zarvion.co.ke'), { status: 404 });
    assert.deepEqual(paths(calls), ['/api/public/tenant-info?tenantCode=MY-ISP-2']);
  });

  for (const input of ['', '   ', '\t\n', null, undefined]) {
    test(`${JSON.stringify(input)} asks for a code`, async () => {
      const { calls, kivaroHost } = platform();
      const api = await serviceClient({ kivaroHost });
      await assert.rejects(api.resolveProvider(input), (error) => {
        assert.ok(error instanceof api.ApiError);
        assert.equal(error.status, 400);
        assert.equal(error.message, "Enter your provider's code or web address.");
        assert.equal('token' in error, false);
        return true;
      });
      assert.equal(calls.length, 0);
    });
  }

  for (const input of ['demo', 'Demo', '  DEMO  ', 'https://demo', 'https://Demo/path']) {
    test(`${JSON.stringify(input)} is the demo provider without leaving the page`, async (t) => {
      const { calls, kivaroHost } = platform();
      const api = await serviceClient({ kivaroHost });
      t.mock.timers.enable({ apis: ['setTimeout'] });
      const provider = await settle(t.mock.timers, api.resolveProvider(input));
      assert.equal(provider.code, 'DEMO');
      assert.equal(provider.name, 'Sample Fibre');
      assert.equal(calls.length, 0);
    });
  }

  /** @type {any[]} */

  const lookupFailures = [
    { name: '404', answer: { status: 404, body: '' } },
    { name: '500', answer: { status: 500, body: '<html></html>' } },
    { name: '401', answer: { status: 401, body: '' } },
    { name: '403', answer: { status: 403, body: '' } },
    { name: 'success false', answer: { status: 200, body: JSON.stringify({ success: false, message: 'No.' }) } },
    { name: 'an empty success', answer: { status: 200, body: '' } },
    { name: 'a success that is not a code', answer: envelope({ tenantCode: 'ISP1' }) },
  ];
  for (const { name, answer } of lookupFailures) {
    test(`a domain lookup answered with ${name} means not found`, async () => {
      const { calls, kivaroHost } = platform({ '/api/public/tenant-by-domain?domain=portal.isp1.example': answer });
      const api = await serviceClient({ kivaroHost });
      await assert.rejects(api.resolveProvider('portal.isp1.example'), (/** @type {any} */ error) => {
        assert.deepEqual([error.status, error.message, 'token' in error], [404, NOT_FOUND, false]);
        return true;
      });
      assert.equal(calls.length, 1);
    });
  }

  test('a domain lookup that gets no answer keeps the unreachable text', async () => {
    const { kivaroHost } = relay(NO_ANSWER);
    const api = await serviceClient({ kivaroHost });
    await assert.rejects(api.resolveProvider('portal..isp1.example'), { status: 0, message: UNREACHABLE });
  });

  test('the code is the one the platform spells', async () => {
    const { kivaroHost } = platform({
      '/api/public/tenant-by-domain?domain=portal.isp1.example': envelope('isp1'),
      '/api/public/tenant-info?tenantCode=isp1': envelope({ ...ISP1_INFO, tenantCode: 'Isp1' }),
    });
    const api = await serviceClient({ kivaroHost });
    assert.equal((await api.resolveProvider('portal.isp1.example')).code, 'Isp1');
  });
});

describe('providerInfo', () => {
  test('builds the provider record from the tenant information', async () => {
    const { kivaroHost } = platform();
    const api = await serviceClient({ kivaroHost });
    assert.deepEqual(await api.providerInfo('ISP1'), {
      code: 'ISP1',
      name: 'Isp One Fibre',
      logoUrl: 'https://api.zarvion.net/files/logos/isp1.png',
      color: '#1D4ED8',
      phone: '0711 000 111',
      email: 'care@isp1.example',
      tagline: 'Fast and fair',
    });
  });

  test('missing fields fall back', async () => {
    const { kivaroHost } = platform({
      '/api/public/tenant-info?tenantCode=ISP1': envelope({ tenantCode: 'ISP1', companyName: '', contactEmail: '' }),
    });
    const api = await serviceClient({ kivaroHost });
    const provider = await api.providerInfo('ISP1');
    assert.deepEqual(provider, { code: 'ISP1', name: 'ISP1', logoUrl: null, phone: null, email: null, tagline: null });
    assert.equal('color' in provider, false);
  });

  test('a colour is kept as sent, whatever its form', async () => {
    const { kivaroHost } = platform({
      '/api/public/tenant-info?tenantCode=ISP1': envelope({ tenantCode: 'ISP1', primaryColor: 'blue' }),
    });
    const api = await serviceClient({ kivaroHost });
    assert.equal((await api.providerInfo('ISP1')).color, 'blue');
  });

  test('the code travels percent-encoded and only the demo code names a tenant', async () => {
    const { calls, kivaroHost } = platform();
    const api = await serviceClient({ kivaroHost });
    await assert.rejects(api.providerInfo('A&B=C D'), { status: 404 });
    assert.deepEqual(calls[0].args.path, '/api/public/tenant-info?tenantCode=A%26B%3DC%20D');
    assert.deepEqual(calls[0].args.headers, PUBLIC_HEADERS);
  });

  /** @type {any[]} */

  const failures = [
    { name: '404', answer: { status: 404, body: '' }, error: { status: 404, message: NOT_FOUND } },
    { name: '400', answer: { status: 400, body: '' }, error: { status: 404, message: NOT_FOUND } },
    { name: '500', answer: { status: 500, body: '' }, error: { status: 404, message: NOT_FOUND } },
    { name: 'an empty success', answer: { status: 200, body: '' }, error: { status: 404, message: NOT_FOUND } },
    { name: 'data null', answer: envelope(null), error: { status: 404, message: NOT_FOUND } },
    {
      name: 'no tenant code',
      answer: envelope({ companyName: 'Nameless' }),
      error: { status: 404, message: NOT_FOUND },
    },
    {
      name: '502',
      answer: { status: 502, body: JSON.stringify({ message: 'Bad gateway.' }) },
      error: { status: 502, message: 'Bad gateway.' },
    },
    {
      name: '403',
      answer: { status: 403, body: '' },
      error: { status: 403, message: 'Something went wrong. Please try again.' },
    },
    { name: '401', answer: { status: 401, body: '' }, error: { status: 401, message: 'Please sign in again.' } },
    { name: 'no answer', answer: NO_ANSWER, error: { status: 0, message: UNREACHABLE } },
  ];
  for (const { name, answer, error } of failures) {
    test(`an answer of ${name}`, async () => {
      const { kivaroHost } = relay(answer);
      const api = await serviceClient({ kivaroHost });
      await assert.rejects(api.providerInfo('ISP1'), (thrown) => {
        assert.ok(thrown instanceof api.ApiError);
        assert.deepEqual({ status: thrown.status, message: thrown.message }, error);
        return true;
      });
    });
  }
});

describe('absolute', () => {
  /** @type {any[]} */
  const cases = [
    ['https://cdn.isp1.example/logo.png', 'https://cdn.isp1.example/logo.png'],
    ['/files/logo.png', 'https://api.zarvion.net/files/logo.png'],
    ['//cdn.example/logo.png', 'https://api.zarvion.net//cdn.example/logo.png'],
    ['http://cdn.isp1.example/logo.png', null],
    ['HTTPS://cdn.isp1.example/logo.png', null],
    ['logo.png', null],
    ['javascript:alert(1)', null],
    ['data:image/png;base64,AAAA', null],
    ['', null],
    [undefined, null],
    [null, null],
  ];
  test('logo addresses', async () => {
    const api = await serviceClient();
    for (const [url, expected] of cases) assert.equal(api.absolute(url), expected, String(url));
  });
});

describe('providerDirectory', () => {
  test('asks without credentials, with the query percent-encoded', async () => {
    const entries = [{ tenantCode: 'ISP1', companyName: 'Isp One Fibre' }];
    const { calls, kivaroHost } = relay(envelope(entries));
    const api = await serviceClient({ kivaroHost });
    assert.deepEqual(await api.providerDirectory('fibre & co'), entries);
    assert.deepEqual(await api.providerDirectory(), entries);
    assert.deepEqual(
      calls.map(({ args }) => [args.path, args.headers]),
      [
        ['/api/public/portal-directory?q=fibre%20%26%20co', PUBLIC_HEADERS],
        ['/api/public/portal-directory?q=', PUBLIC_HEADERS],
      ],
    );
  });

  for (const status of [404, 403]) {
    test(`a platform without a directory (${status}) gives null`, async () => {
      const { kivaroHost } = relay({ status, body: '' });
      const api = await serviceClient({ kivaroHost });
      assert.equal(await api.providerDirectory('x'), null);
    });
  }

  for (const [status, answer] of [
    [500, { status: 500, body: '' }],
    [0, NO_ANSWER],
  ]) {
    test(`a failure with status ${status} is passed on`, async () => {
      const { kivaroHost } = relay(answer);
      const api = await serviceClient({ kivaroHost });
      await assert.rejects(api.providerDirectory('x'), { status });
    });
  }
});
