// TestFailure: to be written.
