// The demo provider: answers every route of the service API inside the page.
