// The demo's problem reports: the list, newest first, and a new report put first.
import { ok } from '../answers.js';
import { iso } from '../time.js';

/** @typedef {import('../answers.js').Route} Route */
/** @typedef {import('../state.js').DemoContext} DemoContext */
/** @typedef {import('../../api/home-records.js').Ticket} Ticket */

/**
 * @param {DemoContext} demo
 * @returns {Record<string, Route>}
 */
export function ticketRoutes({ state, now }) {
  return {
    'GET /api/portal/tickets': () => ok(state.tickets),
    'POST /api/portal/tickets': (body) => {
      const count = state.tickets.length;
      /** @type {Ticket} */
      const ticket = {
        id: `t${count + 1}`,
        ticketNumber: `T-${2300 + count}`,
        subject: body.subject,
        description: body.description,
        status: 'OPEN',
        category: body.category ?? 'GENERAL',
        createdAt: iso(now()),
      };
      state.tickets.unshift(ticket);
      return ok(ticket, 'Ticket created');
    },
  };
}
