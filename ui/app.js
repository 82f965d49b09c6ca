// The application module: state, display formats, layout, router, screens and start-up.
