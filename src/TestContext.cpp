// TestContext: to be written.
