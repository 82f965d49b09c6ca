import { test } from 'node:test';
import assert from 'node:assert/strict';
import { callAddress, mailAddress } from '../../ui/app/lib/addresses.js';

test('a provider’s e-mail is one recipient: nothing in it adds fields to the message', () => {
  /** @type {[string, string, string][]} */
  const rows = [
    ['plain', 'care@acme.example', 'mailto:care@acme.example'],
    [
      'dots and dashes stay, a plus goes encoded',
      'first.last+care@mail-1.acme.example',
      'mailto:first.last%2Bcare@mail-1.acme.example',
    ],
    ['spaces around are dropped', '  care@acme.example\n', 'mailto:care@acme.example'],
    ['a query after the address', 'care@acme.example?subject=x', 'mailto:care@acme.example%3Fsubject%3Dx'],
    [
      'an attachment asked for',
      'care@acme.example?attach=/etc/passwd&body=hi',
      'mailto:care@acme.example%3Fattach%3D%2Fetc%2Fpasswd%26body%3Dhi',
    ],
    ['"&" inside the local part', 'a&b@acme.example', 'mailto:a%26b@acme.example'],
    [
      'a second recipient after a comma',
      'care@acme.example,boss@acme.example',
      'mailto:care@acme.example%2Cboss@acme.example',
    ],
    ['a fragment', 'care@acme.example#x', 'mailto:care@acme.example%23x'],
    ['a percent that would decode', 'care%3F@acme.example', 'mailto:care%253F@acme.example'],
    ['a line break inside', 'care@acme.example\r\nBcc: x@y', 'mailto:care@acme.example%0D%0ABcc%3A%20x@y'],
    ['not ASCII', 'müller@acme.example', 'mailto:m%C3%BCller@acme.example'],
    ['empty', '', 'mailto:'],
  ];
  for (const [label, email, address] of rows) assert.equal(mailAddress(email), address, label);
});

test('a provider’s phone keeps only what a dialler takes', () => {
  /** @type {[string, string, string][]} */
  const rows = [
    ['spaced local number', '0700 000 000', 'tel:0700000000'],
    ['international', '+254 712 345 789', 'tel:+254712345789'],
    ['brackets, dashes and dots', '(0712) 345-789.', 'tel:0712345789'],
    ['a plus inside is dropped', '0712+345', 'tel:0712345'],
    ['only one plus in front', '++254 700', 'tel:+254700'],
    ['a plus after a bracket still leads', '(+254) 700 000', 'tel:+254700000'],
    ['service code with star and hash', '*144#', 'tel:*144%23'],
    ['the delimiters of parameters and queries are dropped', '0700;ext=12?x=1&y', 'tel:0700121'],
    ['a second address', '0700 000 000, mailto:x@y', 'tel:0700000000'],
    ['letters and digits outside ASCII', '0800-FIBRE ٣', 'tel:0800'],
    ['nothing to dial', 'call us', 'tel:'],
  ];
  for (const [label, phone, address] of rows) assert.equal(callAddress(phone), address, label);
});
