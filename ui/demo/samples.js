// Sample values that more than one area of the demo answers with.

export const SUPPORT_EMAIL = 'help@samplefibre.co.ke';
export const SUPPORT_PHONE = '0700 000 000';
export const SUBSCRIBER_PHONE = '0712345789';
