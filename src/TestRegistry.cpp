// TestRegistry: to be written.
