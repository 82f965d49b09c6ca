// What the browser tests leave on the page's window between their steps, and the back
// hook the page installs for hosts with a system Back key.
interface Window {
  __kivBack: () => boolean;
  __pwned: unknown;
  action: any;
  answer: any;
  checkInFlight: any;
  drawn: any;
  gates: any;
  opened: any;
  printed: number;
  refused: string[];
  result: any;
  ringsSeen: WeakSet<Element>;
  rgba: any;
  sendButton: any;
  updateCalls: unknown[][];
}

