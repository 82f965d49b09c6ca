// The service client: request envelope and transport, provider resolution, endpoints.
