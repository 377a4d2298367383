// Debug: to be written.
