// TestDriver: to be written.
