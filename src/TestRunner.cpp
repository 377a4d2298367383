// TestRunner: to be written.
